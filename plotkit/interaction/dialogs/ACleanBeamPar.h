// The shape of the restoring (CLEAN) beam: two full widths at half maximum in arcseconds, the position angle in
// degrees and the profile.
#pragma once
#include <cstdint>

struct ACleanBeamPar {
  enum { Gauss = 0, Lorentz = 1, Hat = 2 };
  double fwhm1 = 0;          // "FWHM at RA [as]"
  double fwhm2 = 0;
  double positionAngle = 0;  // degrees
  int32_t shape = Gauss;
};
