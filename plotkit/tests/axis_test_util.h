// Helpers of the axis and graph tests: a palette whose work entries hold the axes' own work colours, and graphs
// that record what the axis asks of them.
#pragma once
#include <vector>

#include <platgui/drawing.h>

#include "axes/ABAxis.h"
#include "axes/AGraph.h"
#include "kit_test_util.h"

namespace axistest {

// The colours of work colour i without a palette (background white, frame black, ...).
inline COLORREF workRGB(int i) {
  static const COLORREF c[10] = {RGB(255, 255, 255), RGB(0, 0, 0),   RGB(128, 128, 128), RGB(192, 192, 192),
                                 RGB(255, 255, 0),   RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 0, 0),
                                 RGB(0, 255, 0),     RGB(0, 0, 255)};
  return c[i];
}

// 236 entries: a ramp in 0-225 (entry i is (i, 255 - i, 100)) and the work colours in 226-235. Owned by the holder.
struct WorkPalette {
  WorkPalette() {
    std::vector<unsigned char> buf(sizeof(LOGPALETTE) + 236 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 236;
    for (int i = 0; i < 236; ++i) {
      COLORREF c = i < 226 ? RGB(i, 255 - i, 100) : workRGB(i - 226);
      lp->palPalEntry[i] = {GetRValue(c), GetGValue(c), GetBValue(c), 0};
    }
    handle = CreatePalette(lp);
  }
  ~WorkPalette() { DeleteObject(handle); }
  WorkPalette(const WorkPalette&) = delete;
  WorkPalette& operator=(const WorkPalette&) = delete;
  HPALETTE handle = nullptr;
};

// A graph of a fixed range that counts its draws and its destruction.
class ProbeGraph : public AGraph {
public:
  ProbeGraph(ABAxis* axis, TMinMax r, int item = 0, int* deleted = nullptr)
      : AGraph(axis, item), range(r), deleted_(deleted) {}
  ~ProbeGraph() override {
    if (deleted_) ++*deleted_;
  }
  void getMinMax(TMinMax& r) override { r = range; }
  void draw(CDC&, CRect& rect, TMinMax& r) override {
    ++draws;
    lastRect = rect;
    lastRange = r;
    if (axis) axisRects.push_back(axis->getGraphRect());
  }
  int hasHeaderText(int phase) override { return phase >= 0 && phase < 2 && !header[phase].IsEmpty() ? 1 : 0; }
  CString getHeaderText(int phase) override { return phase >= 0 && phase < 2 ? header[phase] : CString(); }

  alignas(8) TMinMax range;  // the pairs are packed: kept aligned so that tests can bind to their doubles
  alignas(8) TMinMax lastRange;
  CString header[2];
  int draws = 0;
  CRect lastRect;
  std::vector<CRect> axisRects;

private:
  int* deleted_;
};

inline TMinMax rangeOf(double x0, double x1, double y0, double y1, double z0 = -1, double z1 = 1) {
  TMinMax r;
  r.x = TMnMx(x0, x1);
  r.y = TMnMx(y0, y1);
  r.z = TMnMx(z0, z1);
  return r;
}

// The points of the canvas (within limit) that are not white.
inline std::vector<std::pair<int, int>> inked(const kittest::Canvas& c, const CRect& limit) {
  std::vector<std::pair<int, int>> v;
  for (int y = limit.top; y < limit.bottom; ++y)
    for (int x = limit.left; x < limit.right; ++x)
      if (c.At(x, y) != RGB(255, 255, 255)) v.push_back({x, y});
  return v;
}

}  // namespace axistest
