#include "axes/A2DAxis.h"

#include <algorithm>
#include <cmath>

#include <foundation/Convert.h>
#include <platgui/drawing.h>

#include "axes/AxisDrawing.h"
#include "colour/ADIBase.h"

namespace {

const char kBullet[] = "\xE2\x80\xA2";  // the bullet of the power-of-ten text

CString powerText(double factor) { return CString(" ") + kBullet + valToStr(factor); }

bool allSet(int options, int bits) { return (options & bits) == bits; }

}  // namespace

// ---- AB2DAxis

CString AB2DAxis::prefixText(int index) {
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
    int t = name.Find('~');
    shown = t >= 0 ? name.Left(t) + ft + name.Mid(t + 1) : name + ft;
    return factor;
  }
  double factor = getAxisPar(min, max, n, p, m, first, step, power, 1);
  shown = putInName(name, prefixText(power / 3 + 10));
  return factor;
}

double AB2DAxis::getAxisPower(CString& name, CString& shown, double& a, double& b) {
  int q = 0;
  if (a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b))
    q = (int)std::trunc(0.5 * (std::trunc(std::log10(a)) + std::trunc(std::log10(b))));
  double factor = std::pow(10.0, q);
  const bool engineering = name.Find("%s") >= 0;
  const int t = name.Find('~');
  if (!engineering && t < 0) {
    shown = name;
    return 1;
  }
  if (!engineering) {
    if (q < -1) factor = std::pow(10.0, --q);
    shown = name.Left(t) + (q == 0 ? CString() : powerText(factor)) + name.Mid(t + 1);
    return factor;
  }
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

  // Scales, on copies of the counts, digits and ranges.
  const bool timeX = XDirect == 2;
  AxisTicks xs, ys;
  if (timeX) {
    xs.time = true;
    xs.shown = NameOX;
    getAxisTimePar(MinMax.x, m_xIntervals, xs.times, xs.timeLabels, &xs.shown);
    xs.n = xs.times.count() - 1;
    if (xs.times.count() > 0) xs.first = xs.times(0);
    if (xs.times.count() > 1) xs.step = xs.times(1) - xs.times(0);
  } else {
    double lo = MinMax.x.min, hi = MinMax.x.max;
    xs.n = m_xIntervals;
    xs.p = m_nxpDigit;
    xs.m = m_nxmDigit;
    xs.factor = getAxisParam(NameOX, xs.shown, xs.n, xs.p, xs.m, lo, hi, xs.first, xs.step, xs.power);
  }
  {
    double lo = MinMax.y.min, hi = MinMax.y.max;
    ys.n = m_yIntervals;
    ys.p = m_nypDigit;
    ys.m = m_nymDigit;
    ys.factor = getAxisParam(NameOY, ys.shown, ys.n, ys.p, ys.m, lo, hi, ys.first, ys.step, ys.power);
  }

  CFont labelFont, boldFont;
  CreateAxisFont(labelFont, FH, 0, 0);
  CreateAxisFont(boldFont, FH, 1, 0);
  CFont* oldFont = dc.SelectObject(&labelFont);

  // Margins.
  int widestY = 0;
  for (int i = 0; i < ys.count(); ++i) widestY = std::max(widestY, (int)dc.GetTextExtent(ys.label(i)).cx);
  const int L = widestY + FH + (ys.shown.IsEmpty() ? 0 : (int)(1.5 * FH));

  int usable = rect.Width();
  const double span = MinMax.x.max - MinMax.x.min;
  if (xs.count() > 0 && span > 0) {
    const int W = rect.Width() - L;
    int w, remaining;
    if (XDirect >= 0) {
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

  const bool cached = beginPlotDIB();

  CPen framePen(PS_SOLID, FH / 12, workColor(1));
  CPen dotPen(PS_DOT, 0, workColor(1));
  CPen* oldPen = dc.SelectObject(&framePen);
  const bool grid = isFlagSet(afGrid);

  TickPainter ticks{dc, framePen, dotPen, CRect(left, top, right, bottom), FH, grid, cached ? nullptr : dib_};

  // x ticks.
  for (int i = 0; i < xs.count(); ++i) ticks.x(RPXtoGPX(xs.value(i)), xs.label(i), FH / 2);
  if (!timeX)
    minorTicks(xs, MinMax.x.min, MinMax.x.max, [&](double w) {
      const int g = RPXtoGPX(w);
      axisMark(dc, g, bottom, g, bottom + FH / 4);
    });

  if (!xs.shown.IsEmpty()) {
    CFont nameFont;
    CreateAxisFont(nameFont, FH + 2, 1, 0);
    dc.SelectObject(&nameFont);
    const int w = dc.GetTextExtent(xs.shown).cx;
    dc.TextOut(left + ((right - left) - w) / 2, bottom + 2 * FH, xs.shown);
    dc.SelectObject(&labelFont);
  }

  // y ticks.
  for (int i = 0; i < ys.count(); ++i) ticks.y(RPYtoGPY(ys.value(i)), ys.label(i), FH / 2);
  minorTicks(ys, MinMax.y.min, MinMax.y.max, [&](double w) {
    const int g = RPYtoGPY(w);
    axisMark(dc, left, g, left - FH / 4, g);
  });

  if (!ys.shown.IsEmpty()) {
    CFont nameFont;
    CreateAxisFont(nameFont, FH, 1, 90);
    dc.SelectObject(&nameFont);
    const int w = dc.GetTextExtent(ys.shown).cx;
    dc.TextOut(left - 2 * FH - widestY, bottom - ((bottom - top) - w) / 2, ys.shown);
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
  if (dib_) {
    dib_->Draw(dc);
    if (!cached && allSet(Options, afDIB | afCache)) storeCachedDIB(*dib_);
    delete dib_;
    dib_ = nullptr;
  }
  clip.restore();
  {
    CPen again(PS_SOLID, FH / 12, workColor(1));
    CPen* p = dc.SelectObject(&again);
    axisFrame(dc, GraphRect);
    dc.SelectObject(p);
  }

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
