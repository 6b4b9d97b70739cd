// The imager's project file "_make.mpr" from memory: the ZID path up to its line feed, then the parameters,
// read and written back.
#include <foundation/AMemFile.h>

#include "fuzz_util.h"
#include "make/AIMMPar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile in(data, size);
  CString zid;
  AIMMPar par;
  if (!ReadProjectPar(in, zid, par)) return 0;
  Sink(zid.GetLength());
  AMemFile out;
  out.SetLimit(64 << 20);
  par.Store(out);
  return 0;
}
