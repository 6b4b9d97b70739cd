// entromap's settings file "ENTROMAP.env" from memory: the paths, numbers and make-map parameters, read and
// written back.
#include <foundation/AMemFile.h>

#include "EntromapSettings.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile in(data, size);
  EntromapSettings s = EntromapSettings::Defaults();
  Sink((long long)s.Load(in) + s.zidPath.GetLength() + s.mapFolder.GetLength() + s.logPath.GetLength() + s.meIterations);
  AMemFile out;
  out.SetLimit(1 << 20);
  s.Store(out);
  return 0;
}
