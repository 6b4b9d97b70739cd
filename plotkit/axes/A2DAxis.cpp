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

  // The picture of the plotting area: from the cache over an unchanged frame, else a new bitmap. A cache that
  // cannot be read is reported once and drawn again, so that it is rebuilt.
  delete dib_;
  dib_ = nullptr;
  bool cached = false;
  const bool bitmap = isFlagSet(afDIB) && hasPalette();
  if (bitmap && allSet(Options, afSameFrame | afCache)) {
    dib_ = loadCachedDIB(GraphRect);
    cached = dib_ != nullptr;
  }
  if (bitmap && !dib_) {
    dib_ = new ADIBase(GraphRect);
    if (dib_->IsEmpty()) {  // no room for it: the graphs draw straight into the context
      delete dib_;
      dib_ = nullptr;
    } else {
      *dib_ = (short)(workColor(0) & 0xFFFF);
    }
  }
  if (dib_) {
    dib_->SetColor((int)(workColor(1) & 0xFFFF));
    dib_->Rectangle(GraphRect);
    dib_->SetLinePattern(0x0F0F0F0F);
  }

  CPen framePen(PS_SOLID, FH / 12, workColor(1));
  CPen dotPen(PS_DOT, 0, workColor(1));
  CPen* oldPen = dc.SelectObject(&framePen);
  const bool grid = isFlagSet(afGrid);

  // x ticks.
  for (int i = 0; i < xs.count(); ++i) {
    const double v = xs.value(i);
    const int gx = RPXtoGPX(v);
    const CString text = xs.label(i);
    dc.TextOut(gx - (int)dc.GetTextExtent(text).cx / 2, bottom + FH / 2, text);
    axisMark(dc, gx, bottom, gx, bottom + FH / 2);
    if (grid) {
      if (dib_ && !cached) dib_->Line(gx, top, gx, bottom);
      dc.SelectObject(&dotPen);
      axisMark(dc, gx, top, gx, bottom);
      dc.SelectObject(&framePen);
    }
    if (timeX || !(xs.step > 0)) continue;
    for (int j = 1; j <= 10; ++j) {
      const double w = v + j * xs.step / 10;
      if (w > MinMax.x.max) break;
      const int g = RPXtoGPX(w);
      axisMark(dc, g, bottom, g, bottom + FH / 4);
    }
  }
  if (!timeX && xs.count() > 0 && xs.step > 0)
    for (int j = 1; j <= 10; ++j) {
      const double w = xs.value(0) - j * xs.step / 10;
      if (w < MinMax.x.min) break;
      const int g = RPXtoGPX(w);
      axisMark(dc, g, bottom, g, bottom + FH / 4);
    }

  if (!xs.shown.IsEmpty()) {
    CFont nameFont;
    CreateAxisFont(nameFont, FH + 2, 1, 0);
    dc.SelectObject(&nameFont);
    const int w = dc.GetTextExtent(xs.shown).cx;
    dc.TextOut(left + ((right - left) - w) / 2, bottom + 2 * FH, xs.shown);
    dc.SelectObject(&labelFont);
  }

  // y ticks.
  for (int i = 0; i < ys.count(); ++i) {
    const double v = ys.value(i);
    const int gy = RPYtoGPY(v);
    const CString text = ys.label(i);
    dc.TextOut(left - FH / 2 - (int)dc.GetTextExtent(text).cx, gy - FH / 2, text);
    axisMark(dc, left, gy, left - FH / 2, gy);
    if (grid) {
      if (dib_ && !cached) dib_->Line(left, gy, right, gy);
      dc.SelectObject(&dotPen);
      axisMark(dc, left, gy, right, gy);
      dc.SelectObject(&framePen);
    }
    if (!(ys.step > 0)) continue;
    for (int j = 1; j <= 10; ++j) {
      const double w = v + j * ys.step / 10;
      if (w > MinMax.y.max) break;
      const int g = RPYtoGPY(w);
      axisMark(dc, left, g, left - FH / 4, g);
    }
  }
  if (ys.count() > 0 && ys.step > 0)
    for (int j = 1; j <= 10; ++j) {
      const double w = ys.value(0) - j * ys.step / 10;
      if (w < MinMax.y.min) break;
      const int g = RPYtoGPY(w);
      axisMark(dc, left, g, left - FH / 4, g);
    }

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
