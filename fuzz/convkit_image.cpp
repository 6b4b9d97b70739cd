// FITS images into EXM maps through convkit: the image-import program's conversion and the converter that
// other programs call.
#include <string>

#include <kit/ConvKit.h>

#include "SkyimportConvert.h"
#include "fuzz_files.h"
#include "fuzz_util.h"

namespace {

class QuietReport : public SkyimportReport {
public:
  void AppendMessage(const std::string& text) override { Sink(text.size()); }
  void SystemBox(const std::string& text) override { Sink(text.size()); }
  void SetProgress(int percent) override { Sink(percent); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder folder;
  const std::string in = folder.Put("in.fits", data, size);
  QuietReport report;
  folder.Remove("out.exm");
  Sink(skyimport::Convert(in, folder.Path("out.exm"), report));
  folder.Remove("kit.exm");
  int cancel = 0;
  Sink(FTStoEXM(in.c_str(), folder.Path("kit.exm").c_str(), &cancel, nullptr));
  return 0;
}
