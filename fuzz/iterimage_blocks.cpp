// The block picture's rectangle file from memory: its frame and blocks, each scaled into a few client areas.
#include <cstdio>
#include <vector>

#include <views/ZorFFPicWnd.h>

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f) return 0;
  RECT frame;
  std::vector<RECT> rects;
  Sink(ZorFFPicWnd::ReadBlockRects(f, frame, rects));
  std::fclose(f);
  for (const RECT& client : {RECT{0, 0, 200, 200}, RECT{0, 0, 1, 1}, RECT{0, 0, 4000, 3000}})
    for (const RECT& b : rects) Sink(ZorFFPicWnd::ScreenRectOf(frame, b, client).right);
  return 0;
}
