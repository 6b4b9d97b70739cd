// Pieces shared by the kit's axis drawings: the ticks of one drawn scale, the clip region kept across a pass, the
// frame and the tick marks.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include <foundation/AArray.h>
#include <foundation/Convert.h>
#include <platcore/CString.h>
#include <platgui/drawing.h>

#include "axes/A2DAxis.h"
#include "colour/ADIBase.h"

// A linear scale (first + i x step, labels with m decimals of value / factor), a time scale (values and labels of
// the time-scale arithmetic) or a logarithmic one (decades and their 2 to 9, labels of value / factor).

struct AxisTicks {
  bool time = false;
  bool log = false;
  AArray<ALogItem> logs;
  int few = 0;  // the logarithmic ticks are few (GetLogArray): every one is labelled
  AArray<double> times;
  AObjArray<CString> timeLabels;
  CString shown;  // displayed scale name
  double factor = 1;
  double first = 0;
  double step = 0;
  int n = -1;  // intervals between the first and the last tick
  int p = 1;
  int m = 2;
  int power = 0;

  int count() const { return log ? logs.count() : time ? times.count() : n + 1; }
  double value(int i) const {
    if (log) return logs(i).value;
    if (time) return times(i);
    double v = first + i * step;
    return std::fabs(v) < std::fabs(step) * 1e-9 ? 0.0 : v;  // no "-0.0" from rounding
  }
  CString label(int i) const {
    if (log) return valToStr(value(i) / factor);
    return time ? timeLabels(i) : stoval(value(i) / factor, 0, m);
  }
  // A major tick: every one of a linear or time scale, the powers of ten of a logarithmic one.
  bool major(int i) const { return !log || logs(i).index == 0; }
  // Ticks in the order their labels claim room: the major ones first.
  std::vector<int> byPriority() const {
    std::vector<int> order;
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < count(); ++i)
        if (major(i) == (pass == 0)) order.push_back(i);
    return order;
  }
};

// The labels of a pass: a label is drawn only where its box overlaps none of those drawn before it, and its box is
// kept (the axis's labels).
struct LabelBoxes {
  std::vector<AxisLabel>& boxes;
  bool free(const CRect& r) const {
    for (const AxisLabel& l : boxes) {
      const CRect& b = l.rect;
      if (r.left < b.right && b.left < r.right && r.top < b.bottom && b.top < r.bottom) return false;
    }
    return true;
  }
  void keep(const CRect& r, const CString& text) { boxes.push_back(AxisLabel{r, text}); }
  // Draws text with its top left at (x, y) when there is room; true when drawn.
  bool place(CDC& dc, int x, int y, const CString& text) {
    CSize sz = dc.GetTextExtent(text);
    CRect r(x, y, x + sz.cx, y + sz.cy);
    if (!free(r)) return false;
    dc.TextOut(x, y, text);
    keep(r, text);
    return true;
  }
};

// Every how many powers of ten of a logarithmic scale a label fits: decades lie spacing pixels apart, labels are
// size pixels long along the scale.
// The bullet of the power-of-ten text.
inline constexpr char kBullet[] = "\xE2\x80\xA2";

// Whether every bit of bits is set in options.
inline bool allSet(int options, int bits) { return (options & bits) == bits; }

inline int decadeStep(double spacing, int size) {
  if (!(spacing > 0)) return 1;
  return std::max(1, (int)std::ceil((size + 1) / spacing));
}

// text cut at its end with "..." to at most width pixels in the selected font.
inline CString elided(CDC& dc, const CString& text, int width) {
  if (dc.GetTextExtent(text).cx <= width) return text;
  CString s = text;
  while (!s.IsEmpty()) {
    int n = s.GetLength() - 1;
    while (n > 0 && ((unsigned char)s[n] & 0xC0) == 0x80) --n;  // whole UTF-8 characters
    s = s.Left(n);
    if (dc.GetTextExtent(s + "...").cx <= width) return s + "...";
  }
  return CString();
}

// The clip region of a context, put back by restore().
class SavedClip {
public:
  explicit SavedClip(CDC& dc) : dc_(dc), rgn_(CreateRectRgn(0, 0, 0, 0)) { had_ = GetClipRgn(dc.GetSafeHdc(), rgn_); }
  ~SavedClip() { DeleteObject(rgn_); }
  SavedClip(const SavedClip&) = delete;
  SavedClip& operator=(const SavedClip&) = delete;
  void restore() { SelectClipRgn(dc_.GetSafeHdc(), had_ == 1 ? rgn_ : nullptr); }

private:
  CDC& dc_;
  HRGN rgn_;
  int had_ = 0;
};

// The outline of r through its four corners with the selected pen.
inline void axisFrame(CDC& dc, const CRect& r) {
  dc.MoveTo(r.left, r.top);
  dc.LineTo(r.right, r.top);
  dc.LineTo(r.right, r.bottom);
  dc.LineTo(r.left, r.bottom);
  dc.LineTo(r.left, r.top);
}

inline void axisMark(CDC& dc, int x1, int y1, int x2, int y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}

// The labelled ticks of a pass: each one's mark of length len out of the frame of the plotting area, its label
// len (or gap) beyond the frame (centred under an x tick, ending at a y tick's mark, which meets the label's middle), and
// with grid its grid line across the plot, dotted in the context and, when dib is set, dashed in the bitmap. The
// frame pen is selected after each tick.
struct TickPainter {
  CDC& dc;
  CPen& framePen;
  CPen& dotPen;
  CRect plot;
  int fontHeight;
  bool grid;
  ADIBase* dib;
  LabelBoxes labels;

  // gap: the label's distance from the frame when it differs from the mark's length
  void x(int gx, const CString& text, int len, int gap = -1) {
    if (!text.IsEmpty())
      labels.place(dc, gx - (int)dc.GetTextExtent(text).cx / 2, plot.bottom + (gap < 0 ? len : gap), text);
    axisMark(dc, gx, plot.bottom, gx, plot.bottom + len);
    if (grid) gridLine(gx, plot.top, gx, plot.bottom);
  }
  void y(int gy, const CString& text, int len, int gap = -1) {
    if (!text.IsEmpty())
      labels.place(dc, plot.left - (gap < 0 ? len : gap) - (int)dc.GetTextExtent(text).cx, gy - fontHeight / 2, text);
    axisMark(dc, plot.left, gy, plot.left - len, gy);
    if (grid) gridLine(plot.left, gy, plot.right, gy);
  }

private:
  void gridLine(int x1, int y1, int x2, int y2) {
    if (dib) dib->Line(x1, y1, x2, y2);
    dc.SelectObject(&dotPen);
    axisMark(dc, x1, y1, x2, y2);
    dc.SelectObject(&framePen);
  }
};

// The minor ticks of a scale: tenths of its step after every labelled value up to hi and before the first one
// down to lo, each value handed to mark; none without a step.
template <class Mark>
void minorTicks(const AxisTicks& s, double lo, double hi, Mark mark) {
  if (!(s.step > 0)) return;
  for (int i = 0; i < s.count(); ++i)
    for (int j = 1; j <= 10; ++j) {
      const double w = s.value(i) + j * s.step / 10;
      if (w > hi) break;
      mark(w);
    }
  if (s.count() > 0)
    for (int j = 1; j <= 10; ++j) {
      const double w = s.value(0) - j * s.step / 10;
      if (w < lo) break;
      mark(w);
    }
}
