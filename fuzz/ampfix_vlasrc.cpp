// The calibration program's flux calibrator table "VLASRC.DAT" from memory: every entry read, each looked up by
// its name and its flux density taken over the frequencies of the usual bands.
#include <string>

#include <amplitude/CalibratorTable.h>

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AArray<VLASourcePattrernItem> table;
  const int n = ParseCalibratorTable((const char*)data, size, table);
  Sink(n);
  for (int k = 0; k < table.count(); ++k) {
    Sink(std::string(table(k).srcName).size());
    for (double f : {0.0, 1.4e9, 4.8e9, 43e9}) Sink(CalibratorFlux(table(k), f));
  }
  return 0;
}
