// The imager's settings side file "qelimage.bin" from memory: the version mark, the visibility parameters and
// the make-map parameters, read and written back.
#include <foundation/AMemFile.h>

#include "fuzz_util.h"
#include "make/AIMMPar.h"
#include "workspace/AIVisParam.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile in(data, size);
  int32_t mark = 0;
  if (!in.ReadL(&mark, 4)) return 0;
  Sink(mark);
  AIVisParam vis;
  AIMMPar par;
  if (!vis.Load(in) || !par.Load(in)) return 0;
  AMemFile out;
  out.SetLimit(64 << 20);
  vis.Store(out);
  par.Store(out);
  return 0;
}
