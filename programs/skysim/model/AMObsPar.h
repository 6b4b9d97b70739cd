// One simulated observation: source, date, frequency setup, schedule, products, telescopes, output path;
// and its observation file (".obs").
#pragma once
#include <cstdint>

#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "model/AMFreqSetup.h"
#include "model/AMTimeArray.h"
#include "model/AMTlscArray.h"

class ABFile;

struct AMObsSource {
  CString name = "Model";  // at most 31 characters are stored
  double ra = 0;           // seconds of time
  double dec = 0;          // arcseconds

  int Load(ABFile& f);
  int Store(ABFile& f) const;
};

class AMObsPar {
public:
  // Today's local date, the default setup, step 20 s, products {RR}, the output in the program's folder.
  AMObsPar();
  AMObsPar(const AMObsPar&) = default;
  AMObsPar& operator=(const AMObsPar&) = default;

  // 1 when the whole layout was read; 0 at the first failed read, a count the file cannot hold or a
  // text without its line feed (the fields read so far keep their new values: read into a new object
  // and assign it only on success).
  int Load(ABFile& f);
  int Store(ABFile& f) const;

  AMObsSource source;
  int32_t day = 0, month = 0, year = 0;
  AMFreqSetup freq;
  AMTimeArray times;
  AArray<short> products;  // FITS Stokes codes
  AMTlscArray tlscs;
  CString zidPath;  // at most 127 characters are stored
};

// The observation file's text limits.
namespace skysim {
constexpr int kSourceNameChars = 31;
constexpr int kPathChars = 127;
}  // namespace skysim
