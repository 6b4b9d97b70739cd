// The make-map parameter record from memory, read, checked and written back.
#include <foundation/AMemFile.h>
#include <imaging/ABMakeParameters.h>

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile in(data, size);
  ABMakeParameters p;
  if (!p.Load(in)) return 0;
  Sink(p.PixelSizeX() + p.PixelSizeY() + p.CellU() + p.CellV() + p.FieldX() + p.FieldY());
  AMemFile out;
  p.Store(out);
  return 0;
}
