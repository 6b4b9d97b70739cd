// EXM maps from memory, read as real and as complex maps through every access path, then
// written back through the writing paths.
#include <complex>
#include <memory>

#include <foundation/AMemFile.h>
#include <maps/ACMapFile.h>
#include <maps/AMapHeader.h>

#include "fuzz_util.h"

namespace {

template <class T, class Map>
void paths(Map& f) {
  AMapHeader h;
  if (h.Load(f)) Sink(h.Source().GetLength() + h.Unit().GetLength());
  TMinMax range = f.GetMinMax();
  Sink(range);
  CSize s = f.GetMatrixSize();
  int rows = (int)s.cy, columns = (int)s.cx;
  std::unique_ptr<AArray<T>> line(f.GetLine(0));
  if (line && rows > 1) {
    f.GetLine(rows - 1, line->lpArray());
    f.PutLine(rows - 1, *line);
  }
  std::unique_ptr<AMatrix<T>> whole(f.GetMatrix());
  AMatrixRect rect(rows / 2, columns / 2, rows - 1, columns - 1);
  std::unique_ptr<AMatrix<T>> part(f.GetMatrix(rect));
  if (part) f.PutMatrix(*part, AMatrixRect(0, 0, rect.isize() - 1, rect.jsize() - 1));
  if (whole) f.PutMatrix(*whole);
  f.PutMinMax(range);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    TMemFile<AMapFile> f(data, size);
    paths<float>(f);
  }
  {
    TMemFile<ACMapFile> f(data, size);
    paths<std::complex<float>>(f);
  }
  return 0;
}
