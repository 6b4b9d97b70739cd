/*
 * Draws one x/y graph frame with its graphs. A pass first works out ticks and names of both
 * scales, then measures the labels to find the margins and sets GraphRect; values are converted to
 * pixels only after that. Ticks, labels and names come next, then the clipped graphs, and finally
 * the frame once more. The name helpers of the base class turn a name with "~" or "%s" into the
 * text shown and return the matching factor, so that name and tick labels agree.
 */
#include "axes/A2DAxis.h"

#include <algorithm>
#include <cmath>

#include <foundation/Convert.h>
#include <platgui/drawing.h>

#include "axes/AxisDrawing.h"
#include "colour/ADIBase.h"

namespace {

CString powerText(double factor) { return CString(" ") + kBullet + valToStr(factor); }

}  // namespace

// ---- AB2DAxis

CString AB2DAxis::prefixText(int index) {
  // Index 10 is the power 0 and has no prefix. Indices 0 to 20 are looked up in the string
  // resources; outside them, or when the string is missing, the power is spelled out: index 21
  // gives "1e33".
  if (index == 10) return CString();
  CString s;
  if (index >= 0 && index <= 20 && s.LoadString(IDS_AXIS_PREFIX_FIRST + index)) return s;
  return "1e" + toStr((index - 10) * 3, "%d");
}

double AB2DAxis::getAxisParam(CString& name, CString& shown, int& n, int& p, int& m, double& min, double& max,
                              double& first, double& step, int& power) {
  if (name.Find("%s") < 0) {
    double factor = getAxisPar(min, max, n, p, m, first, step, power, 0);
    CString ft = power == 0 ? CString() : powerText(factor);
    // The first "~" marks the place of the power and is removed even when the power is 0; without
    // it the text is appended to the name.
    int t = name.Find('~');
    shown = t >= 0 ? name.Left(t) + ft + name.Mid(t + 1) : name + ft;
    return factor;
  }
  double factor = getAxisPar(min, max, n, p, m, first, step, power, 1);
  // A power of 3 gives index 11, and -6 gives index 8.
  shown = putInName(name, prefixText(power / 3 + 10));
  return factor;
}

double AB2DAxis::getAxisPower(CString& name, CString& shown, double& a, double& b) {
  // The exponent is the mean of the two decades, cut towards zero: 100 to 1e6 gives (2 + 6) / 2 =
  // 4. It stays 0, and the factor 1, when an end is zero, negative or not finite.
  int q = 0;
  if (a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b))
    q = (int)std::trunc(0.5 * (std::trunc(std::log10(a)) + std::trunc(std::log10(b))));
  double factor = std::pow(10.0, q);
  const bool engineering = name.Find("%s") >= 0;
  const int t = name.Find('~');
  // The name has no place to show a power, so the labels must not be divided by one either.
  if (!engineering && t < 0) {
    shown = name;
    return 1;
  }
  if (!engineering) {
    // Small ranges go one decade further down, which makes the labels ten times larger: -3 becomes
    // -4 and the factor 1e-4.
    if (q < -1) factor = std::pow(10.0, --q);
    shown = name.Left(t) + (q == 0 ? CString() : powerText(factor)) + name.Mid(t + 1);
    return factor;
  }
  // Rounds to a multiple of three by integer division: 4 gives k = 1 and the factor 1000, 5 gives
  // k = 2 and 1e6.
  int k = (q + 1) / 3;
  shown = putInName(name, prefixText(k + 10));
  return std::pow(10.0, 3 * k);
}

// ---- A2DAxis

void A2DAxis::draw(CDC& dc, CRect& rect) {
  setDc(&dc);
  setUpParameters();
  setUpLogMnMx(MinMax);
  HPALETTE oldPalette = BeginPalette();
  {
    CBrush background(workColor(0));
    dc.FillRect(&rect, &background);
  }
  const int oldBkMode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc.SetTextColor(workColor(1));
  const CString header0 = getHeaderString(0);
  FHeight = calcFontHeight(dc, rect);
  const int FH = FHeight;

  // Scales, on copies of the counts, digits and ranges; logarithmic ones in decades.
  labels_.clear();
  LabelBoxes labels{labels_};
  // XDirect chooses the x scale: 0 is logarithmic, 2 is time, other values are linear. A negative
  // one puts the first tick, not the last, near the right edge.
  const bool timeX = XDirect == 2;
  AxisTicks xs, ys;
  auto logScale = [&](AxisTicks& t, CString& name, TMnMx r) {
    t.log = true;
    double a = r.min, b = r.max;  // the pairs are packed: no references into them
    t.factor = getAxisPower(name, t.shown, a, b);
    t.few = GetLogArray(t.logs, r, nullptr, nullptr);
  };
  if (timeX) {
    xs.time = true;
    xs.shown = NameOX;
    getAxisTimePar(MinMax.x, m_xIntervals, xs.times, xs.timeLabels, &xs.shown);
    // n counts intervals, one less than the times. first and step are set only when there are
    // enough times to read them from.
    xs.n = xs.times.count() - 1;
    if (xs.times.count() > 0) xs.first = xs.times(0);
    if (xs.times.count() > 1) xs.step = xs.times(1) - xs.times(0);
  } else if (XDirect == 0) {
    logScale(xs, NameOX, MinMax.x);
  } else {
    double lo = MinMax.x.min, hi = MinMax.x.max;
    xs.n = m_xIntervals;
    xs.p = m_nxpDigit;
    xs.m = m_nxmDigit;
    xs.factor = getAxisParam(NameOX, xs.shown, xs.n, xs.p, xs.m, lo, hi, xs.first, xs.step, xs.power);
  }
  if (YDirect == 0) {
    logScale(ys, NameOY, MinMax.y);
  } else {
    double lo = MinMax.y.min, hi = MinMax.y.max;
    ys.n = m_yIntervals;
    ys.p = m_nypDigit;
    ys.m = m_nymDigit;
    ys.factor = getAxisParam(NameOY, ys.shown, ys.n, ys.p, ys.m, lo, hi, ys.first, ys.step, ys.power);
  }
  // Which ticks are labelled: all of a linear or time scale; of a logarithmic one all when they are few, else the
  // powers of ten, and 2 and 5 as well while fewer than two powers of ten are in the range.
  // Powers of ten too close for their labels are labelled every step-th, from the lowest one.
  int xStep = 1, yStep = 1;
  // Reads xStep and yStep by reference. They are still 1 while the margins are measured and get
  // their final values once GraphRect is known, so the left margin may allow for labels that are
  // left out later.
  auto labelled = [&](const AxisTicks& t, int i) {
    if (!t.log || t.few) return true;
    int decades = 0, lowest = 0;
    // Runs downwards, so that lowest ends as the decade of the first power of ten in the list.
    // With lowest 2 and a step of 3, the decades 2, 5 and 8 are labelled.
    for (int k = t.count() - 1; k >= 0; --k)
      if (t.major(k)) ++decades, lowest = t.logs(k).decade;
    const int index = t.logs(i).index, step = &t == &xs ? xStep : yStep;
    if (index == 0) return (t.logs(i).decade - lowest) % step == 0;
    return decades < 2 && (index == 1 || index == 4);
  };
  auto labelOf = [&](const AxisTicks& t, int i) { return labelled(t, i) ? t.label(i) : CString(); };

  CFont labelFont, boldFont;
  CreateAxisFont(labelFont, FH, 0, 0);
  CreateAxisFont(boldFont, FH, 1, 0);
  CFont* oldFont = dc.SelectObject(&labelFont);

  // Margins.
  int widestY = 0;
  for (int i = 0; i < ys.count(); ++i) widestY = std::max(widestY, (int)dc.GetTextExtent(labelOf(ys, i)).cx);
  // Left margin: the widest label, one font height of space and room for the rotated name. With 40
  // pixels and a font height of 12 it is 40 + 12 + 18 = 70.
  const int L = widestY + FH + (ys.shown.IsEmpty() ? 0 : (int)(1.5 * FH));

  int usable = rect.Width();
  // The label nearest the right edge is centred on its tick and may stick out. remaining is the
  // distance from that tick to the edge; if half the label is wider, the area shrinks by the
  // difference. A label of 50 pixels with 10 remaining takes 15 pixels away.
  const double span = MinMax.x.max - MinMax.x.min;
  if (xs.count() > 0 && span > 0) {
    const int W = rect.Width() - L;
    int w, remaining;
    if (XDirect == 0) {
      int last = xs.count() - 1;
      while (last > 0 && !labelled(xs, last)) --last;
      const double lspan = std::log10(MinMax.x.max / MinMax.x.min);
      w = dc.GetTextExtent(xs.label(last)).cx;
      remaining = W - (int)(std::log10(xs.value(last) / MinMax.x.min) * W / lspan + 0.5);
    } else if (XDirect > 0) {
      const int last = xs.count() - 1;
      w = dc.GetTextExtent(xs.label(last)).cx;
      remaining = W - (int)((xs.value(last) - MinMax.x.min) * W / span + 0.5);
    } else {
      w = dc.GetTextExtent(xs.label(0)).cx;
      remaining = (int)((xs.value(0) - MinMax.x.min) * W / span + 0.5);
    }
    if (remaining < w / 2) usable -= w / 2 - remaining;
  }

  int bottom = rect.bottom - 2 * FH - (xs.shown.IsEmpty() ? 0 : (int)(1.5 * FH));
  int H = 0, topOffset = FH / 2;
  if (!header0.IsEmpty()) {
    // DT_CALCRECT only measures: the header is wrapped to the plot width, and its height H moves
    // the top of the plotting area down.
    CRect hr(rect.left + L, rect.top, rect.left + usable - FH, rect.top);
    dc.SelectObject(&boldFont);
    H = dc.DrawText(header0, &hr, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    dc.SelectObject(&labelFont);
    topOffset = H;
  }
  GraphRect = CRect(rect.left + L, rect.top + FH / 2 + topOffset, rect.left + usable - FH, bottom);
  GraphRect.left = std::max(GraphRect.left, BorderRect.left);
  GraphRect.top = std::max(GraphRect.top, BorderRect.top);
  GraphRect.right = std::min(GraphRect.right, rect.right - BorderRect.right);
  GraphRect.bottom = std::min(GraphRect.bottom, rect.bottom - BorderRect.bottom);
  const int left = GraphRect.left, top = GraphRect.top, right = GraphRect.right;
  bottom = GraphRect.bottom;

  if (!header0.IsEmpty()) {
    CRect hr(left, top - H, right, top);
    dc.SelectObject(&boldFont);
    dc.DrawText(header0, &hr, DT_CENTER | DT_BOTTOM | DT_WORDBREAK);
    dc.SelectObject(&labelFont);
  }

  // True means that the graphs need not be drawn again: drawChilds and the storing of the bitmap
  // are both skipped below, and the tick painter gets no bitmap.
  const bool cached = beginPlotDIB();

  CPen framePen(PS_SOLID, FH / 12, workColor(1));
  CPen dotPen(PS_DOT, 0, workColor(1));
  CPen* oldPen = dc.SelectObject(&framePen);
  const bool grid = isFlagSet(afGrid);

  TickPainter ticks{dc, framePen, dotPen, CRect(left, top, right, bottom), FH, grid, cached ? nullptr : dib_, labels};
  if (xs.log) {
    // The step needs the final width of the plotting area, so it cannot be found earlier.
    // Neighbouring x labels compete by their width, y labels by their height.
    int widest = 0;
    for (int i = 0; i < xs.count(); ++i) widest = std::max(widest, (int)dc.GetTextExtent(xs.label(i)).cx);
    xStep = decadeStep((right - left) / std::log10(MinMax.x.max / MinMax.x.min), widest);
  }
  if (ys.log) yStep = decadeStep((bottom - top) / std::log10(MinMax.y.max / MinMax.y.min), dc.GetTextExtent("0").cy);
  // The 2 to 9 of a logarithmic scale are marked while the 9 and the 10 of a decade lie two pixels apart or more.
  auto logMarks = [](const AxisTicks& t, int length, const TMnMx& r) {
    // The 9 and the 10 lie 0.046 of a decade apart. At 100 pixels per decade that is 4.6 pixels
    // and the marks are drawn; at 40 it is 1.8 and they are left out.
    return t.log && r.max > r.min && length * std::log10(10.0 / 9) / std::log10(r.max / r.min) >= 2;
  };

  // x ticks: the labelled major ones first, so that they keep their room.
  for (int i : xs.byPriority()) {
    const int gx = RPXtoGPX(xs.value(i));
    if (xs.major(i)) ticks.x(gx, labelOf(xs, i), FH / 2);
    else if (logMarks(xs, right - left, MinMax.x) || labelled(xs, i))
      ticks.x(gx, labelOf(xs, i), FH / 4, FH / 2);
  }
  if (!timeX && !xs.log)
    minorTicks(xs, MinMax.x.min, MinMax.x.max, [&](double w) {
      const int g = RPXtoGPX(w);
      axisMark(dc, g, bottom, g, bottom + FH / 4);
    });

  if (!xs.shown.IsEmpty()) {
    CFont nameFont;
    CreateAxisFont(nameFont, FH + 2, 1, 0);
    // The label font is selected again before nameFont goes out of scope, as a font must not be
    // deleted while a device context holds it.
    dc.SelectObject(&nameFont);
    const CString name = elided(dc, xs.shown, right - left);
    const int w = dc.GetTextExtent(name).cx;
    labels.place(dc, left + ((right - left) - w) / 2, bottom + 2 * FH, name);
    dc.SelectObject(&labelFont);
  }

  // y ticks.
  for (int i : ys.byPriority()) {
    const int gy = RPYtoGPY(ys.value(i));
    if (ys.major(i)) ticks.y(gy, labelOf(ys, i), FH / 2);
    else if (logMarks(ys, bottom - top, MinMax.y) || labelled(ys, i))
      ticks.y(gy, labelOf(ys, i), FH / 4, FH / 2);
  }
  if (!ys.log)
    minorTicks(ys, MinMax.y.min, MinMax.y.max, [&](double w) {
      const int g = RPYtoGPY(w);
      axisMark(dc, left, g, left - FH / 4, g);
    });

  if (!ys.shown.IsEmpty()) {
    CFont nameFont;
    CreateAxisFont(nameFont, FH, 1, 90);
    dc.SelectObject(&nameFont);
    const CString name = elided(dc, ys.shown, bottom - top);
    // The rotated text starts at y and runs upwards. For an area from 100 to 300 and a text 80
    // long, y is 240 and the text ends at 160, so it is centred.
    const int w = dc.GetTextExtent(name).cx, x = left - 2 * FH - widestY, y = bottom - ((bottom - top) - w) / 2;
    dc.TextOut(x, y, name);
    labels.keep(CRect(x, y - w, x + FH, y), name);  // read upwards from (x, y)
    dc.SelectObject(&labelFont);
  }

  dc.SelectObject(oldFont);
  axisFrame(dc, GraphRect);
  dc.SelectObject(oldPen);

  // The graphs, clipped to the plotting area with its right and bottom edge.
  SavedClip clip(dc);
  dc.IntersectClipRect(left, top, right + 1, bottom + 1);
  if (dib_) dib_->SetLinePattern((int)0xFFFFFFFF);
  if (!cached) drawChilds(dc, GraphRect, MinMax);
  // The bitmap serves one pass: it is copied to the screen, stored if its graphs were drawn just
  // now and both cache options are set, then deleted. The null pointer keeps a later pass from
  // using it.
  if (dib_) {
    dib_->Draw(dc);
    if (!cached && allSet(Options, afDIB | afCache)) storeCachedDIB(*dib_);
    delete dib_;
    dib_ = nullptr;
  }
  clip.restore();
  {
    // The clip area includes the frame lines, so graphs can paint over them; the frame is drawn
    // again after the clip is lifted.
    CPen again(PS_SOLID, FH / 12, workColor(1));
    CPen* p = dc.SelectObject(&again);
    axisFrame(dc, GraphRect);
    dc.SelectObject(p);
  }

  // Asked for only after the graphs were drawn, unlike the first header, whose height was needed
  // for the layout.
  const CString header1 = getHeaderString(1);
  if (!header1.IsEmpty()) {
    CRect hr(left, top - H, right, top);
    CFont* f = dc.SelectObject(&boldFont);
    dc.DrawText(header1, &hr, DT_CENTER | DT_BOTTOM | DT_WORDBREAK);
    dc.SelectObject(f);
  }

  dc.SetTextColor(oldText);
  dc.SetBkMode(oldBkMode);
  EndPalette(oldPalette);
  setFlag(afSameFrame, 0);
}
