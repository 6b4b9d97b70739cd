// Stored tracker arrays from memory, world-coordinate and screen: the header, the trackers by class name,
// the union of their areas over a small map, and the array stored again.
#include <foundation/AMemFile.h>
#include <interaction/trackers/ARPTrackerArray.h>
#include <interaction/trackers/ATrackerArray.h>

#include "fuzz_util.h"

namespace {

template <class Array>
void load(const uint8_t* data, size_t size, TMinMax& cells) {
  AMemFile in(data, size);
  Array a;
  if (!a.Load(in)) return;
  ABitMatrix mask(16, 16);
  a.FillMatrix(mask, 16, 16, cells);
  for (int i = 0; i < a.count(); ++i) a.FillMatrixForItem(i, mask, 16, 16, cells);
  int set = 0;
  for (int r = 0; r < mask.Rows(); ++r)
    for (int c = 0; c < mask.Columns(); ++c) set += mask(r, c);
  Sink(set);
  AMemFile out;
  out.SetLimit(64 << 20);
  a.Store(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMinMax cells;
  cells.x = TMnMx(-8, 7);
  cells.y = TMnMx(-8, 7);
  load<ARPTrackerArray>(data, size, cells);
  load<ATrackerArray>(data, size, cells);
  return 0;
}
