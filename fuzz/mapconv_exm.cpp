// EXM maps in the map converter's own reader: the header view and the conversion to a FITS image.
#include <string>

#include "fuzz_files.h"
#include "mapconv_report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder folder;
  const std::string in = folder.Put("in.exm", data, size);
  std::string text, message;
  Sink(mapconv::ExmHeaderText(in, text, message));
  QuietReport report;
  folder.Remove("out.fits");
  Sink(mapconv::ConvertExmToFits(in, folder.Path("out.fits"), report));
  return 0;
}
