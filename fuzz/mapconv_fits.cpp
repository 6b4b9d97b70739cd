// FITS files in the map converter: the mode detection, unit list and header view, the image to EXM
// conversion, and both conversions to AIPS UV tables.
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "mapconv_report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder folder;
  const std::string in = folder.Put("in.fits", data, size);
  Sink(mapconv::DetectMode(in, mapconv::kNoInput).mode);
  std::vector<std::string> units;
  mapconv::ListFitsUnits(in, units);
  std::string text;
  for (size_t i = 0; i < units.size() && i < 8; ++i) mapconv::FitsHeaderText(in, (int)i, text);
  QuietReport report;
  folder.Remove("out.exm");
  Sink(mapconv::ConvertFitsToExm(in, folder.Path("out.exm"), report));
  for (int mode : {mapconv::kAipsTableToAips, mapconv::kIdiToAips}) {
    folder.Remove("out.uv");
    Sink(mapconv::ConvertToAipsUv(in, folder.Path("out.uv"), mode, report));
  }
  return 0;
}
