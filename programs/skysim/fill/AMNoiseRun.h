// Thermal noise of the radiometer equation added to the visibilities of a ZID file.
#pragma once
#include <numerics/ANormalRand.h>
#include <platcore/CString.h>

#include "model/AMTlscErrors.h"

class AUVXGroup;
class AUVXVisibility;
struct AMWorkLink;

class AMNoiseRun {
public:
  // seed of the deviates; the work dialog gives the clock.
  AMNoiseRun(const AMTlscSfd& rows, unsigned seed) : rows_(rows), noise_(seed) {}

  // The whole run from input to output (in place when they are one file). 1 when done, 0 when refused
  // (with a message), stopped or failed.
  int Run(const CString& input, const CString& output, const AMWorkLink& link);

  // One record: every channel and product of IF n gets its own complex deviate whose parts have the
  // standard deviation sqrt(SEFD1 SEFD2 / (2 DT dnu)), dnu the channel width DF / channels.
  void Apply(const AUVXGroup& g, AUVXVisibility& vis);

  int unknownTelescopes = 0;

private:
  const AMTlscSfd& rows_;
  ANormalRand noise_;
};
