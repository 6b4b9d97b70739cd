/*
 * Draws a measured spectrum with error bars, a smooth curve through its points and a caption of
 * fit values, and supplies the axis ranges and palette for it. getMinMax gives a padded range of
 * the finite points, and draw then maps the same points to pixels through the shared axis. The
 * curve is a spline through the data; the reference frequency, intensity and index appear only in
 * the caption. The graph keeps the caller's array pointers, so those arrays must outlive it.
 */
#include "views/AFQSGraph.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <foundation/AArray.h>
#include <foundation/Convert.h>
#include <numerics/AInterpolate.h>
#include <platgui/CBrush.h>
#include <platgui/CDC.h>
#include <platgui/CFont.h>
#include <platgui/CPen.h>

namespace {

const COLORREF kInverted[10] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(128, 128, 128), RGB(192, 192, 192),
                                RGB(0, 255, 255),   RGB(255, 0, 255),   RGB(255, 255, 0),   RGB(0, 255, 0),
                                RGB(0, 255, 0),     RGB(255, 255, 0)};

// 5 % of the span on both sides of a linear range, the decades around a logarithmic one.
void pad(TMnMx& r, int linear) {
  // An empty range stays empty, so getMinMax can tell that there was nothing to show.
  if (r.isEmpty()) return;
  if (linear) {
    const double d = 0.05 * (r.max - r.min);
    r = TMnMx(r.min - d, r.max + d);
  } else {
    LogDecadeRange(r);
  }
}

}  // namespace

CString SpectrumAxisTitle(const char* name, int linear) {
  CString s = name;
  if (!linear) s += " (log scale)";
  return s;
}

// Widens a positive finite range to whole decades, at least one; other input is left unchanged.
// For example, 1.5e9 to 8.4e9 becomes 1e9 to 1e10.
void LogDecadeRange(TMnMx& r) {
  if (!(r.min > 0) || !(r.max >= r.min) || !std::isfinite(r.max)) return;
  AArray<ALogItem> ticks;
  ALogItem below, above;
  GetLogArray(ticks, r, &below, &above);
  // The decades of the ticks, widened to the one below when the range starts under its first power of ten;
  // a range between two ticks takes the decades of its neighbours.
  int low, high;
  if (ticks.count() > 0) {
    const ALogItem& first = ticks(0);
    const ALogItem& last = ticks(ticks.count() - 1);
    low = first.decade;
    // The relative tolerance keeps rounding in pow from adding a decade when the minimum is itself
    // a power of ten.
    if (std::pow(10.0, low) > r.min * (1 + 1e-12)) low = below.isEmpty() ? low - 1 : below.decade;
    // A maximum on a power of ten ends the range there; otherwise the next power does, so 8.4e9 in
    // decade 9 gives 1e10.
    high = last.index == 0 && last.value >= r.max * (1 - 1e-12) ? last.decade : last.decade + 1;
  } else {
    low = below.isEmpty() ? (int)std::floor(std::log10(r.min)) : below.decade;
    high = above.index == 0 ? above.decade : above.decade + 1;
  }
  // Equal ends would give a zero-width axis: 1e9 to 1e9 becomes 1e9 to 1e10.
  r = TMnMx(std::pow(10.0, low), std::pow(10.0, std::max(high, low + 1)));
}

// ---- AMSD2DAxisMulti

AMSD2DAxisMulti::AMSD2DAxisMulti(int xLinear, int yLinear, int invert)
    : A2DAxisMulti(xLinear, yLinear, nullptr, 5), invert(invert) {}

DWORD AMSD2DAxisMulti::workColor(int i) {
  // Indices outside the table fall through to the base palette even when inverted.
  if (invert && i >= 0 && i < 10) return kInverted[i];
  return A2DAxisMulti::workColor(i);
}

// ---- AFQSGraph

AFQSGraph::AFQSGraph(ABAxis* axis, const double* x, const double* y, const double* e, int n, double refFreq,
                     double refIntensity, double index, int item)
    : AGraph(axis, item), x(x), y(y), e(e), n(x && y ? std::max(0, n) : 0), refFreq(refFreq),
      refIntensity(refIntensity), index(index) {}

CString& AFQSGraph::getOY(CString& name) {
  name = "KU";
  return name;
}

CString AFQSGraph::Caption() const {
  return "Reference freq: " + valToStr(refFreq * 1e-6) + "[MHz], Reference intensity: " + valToStr(refIntensity) +
         ", Spectral index: " + valToStr(index) + " ";
}

void AFQSGraph::getMinMax(TMinMax& r) {
  TMnMx xs, ys;
  for (int j = 0; j < n; ++j) {
    if (!std::isfinite(x[j]) || !std::isfinite(y[j])) continue;
    xs.check(x[j]);
    ys.check(y[j]);
    // A missing or non-finite error counts as 0. A bar whose lower end is not positive is ignored,
    // since a logarithmic axis cannot show it: 0.5 with error 0.6 adds only 0.5.
    const double err = e && std::isfinite(e[j]) ? e[j] : 0;
    if (y[j] - err > 0) {
      ys.check(y[j] - err);
      ys.check(y[j] + err);
    }
  }
  const int linearX = axis ? axis->getXDirect() != 0 : 1, linearY = axis ? axis->getYDirect() != 0 : 1;
  pad(xs, linearX);
  pad(ys, linearY);
  if (!xs.isEmpty()) r.x.take(xs);
  if (!ys.isEmpty()) r.y.take(ys);
}

void AFQSGraph::draw(CDC& dc, CRect& rect, TMinMax&) {
  if (!axis || n == 0) return;
  const int fh = axis->getFHeight();
  {
    // Centred at 1.1 times the axis font; a caption wider than the plot gets a smaller font, at most halved,
    // and then starts at its left edge.
    const CString caption = Caption();
    CRect r(rect.left, rect.top + fh / 2, rect.right, rect.bottom);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(axis->workColor(9));
    UINT align = DT_CENTER;
    // With an axis font of 20 the heights run from 22 down to 10, and the caption is drawn at 10
    // whether it fits or not.
    for (int height = (int)std::lround(1.1 * fh);; --height) {
      CFont font;
      ABAxis::CreateAxisFont(font, height, 0, 0);
      CFont* oldFont = dc.SelectObject(&font);
      const bool fits = dc.GetTextExtent(caption).cx <= r.Width();
      if (fits || height <= std::max(1, fh / 2)) {
        if (!fits) align = DT_LEFT;
        dc.DrawText(caption, &r, align | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        dc.SelectObject(oldFont);
        break;
      }
      // The font must leave the device context before it is destroyed at the end of this pass.
      dc.SelectObject(oldFont);
    }
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
  }

  // The spline needs increasing frequencies: of equal ones the first point is taken.
  std::vector<double> xs, ys;
  // A point below the last frequency taken is also left out of the curve, though its marker is
  // still drawn.
  for (int j = 0; j < n; ++j)
    if (std::isfinite(x[j]) && std::isfinite(y[j]) && (xs.empty() || x[j] > xs.back())) {
      xs.push_back(x[j]);
      ys.push_back(y[j]);
    }
  ACubicSlineFree spline;
  if (xs.size() >= 2 && spline.SetSize(xs.data(), ys.data(), (int)xs.size())) {
    const DWORD colour = axis->workColor(7);
    // 255 equal steps in frequency give 256 samples, both end points included.
    const double x0 = xs.front(), step = (xs.back() - x0) / 255;
    int px = axis->RPXtoGPX(x0), py = axis->RPYtoGPY(spline.GetValue(x0));
    for (int k = 1; k < 256; ++k) {
      const double t = x0 + k * step;
      const int gx = axis->RPXtoGPX(t), gy = axis->RPYtoGPY(spline.GetValue(t));
      axis->setColor(colour);
      axis->setLineWidth(std::max(1, fh / 4));
      axis->line(px, py, gx, gy);
      axis->setLineWidth(1);
      px = gx;
      py = gy;
    }
  }

  const int h = std::max(1, fh / 4);
  CPen outline(PS_SOLID, 1, axis->workColor(7));
  CBrush fill(RGB(255, 255, 0));
  for (int j = 0; j < n; ++j) {
    if (!std::isfinite(x[j]) || !std::isfinite(y[j])) continue;
    const int gx = axis->RPXtoGPX(x[j]), gy = axis->RPYtoGPY(y[j]);
    const double err = e && std::isfinite(e[j]) ? e[j] : 0;
    // The same condition as in getMinMax, so each bar drawn was counted in the range.
    if (y[j] - err > 0) {
      const int top = axis->RPYtoGPY(y[j] + err), bottom = axis->RPYtoGPY(y[j] - err);
      axis->setColor(axis->workColor(9));
      axis->setLineWidth(1);
      axis->line(gx, top, gx, bottom);
      axis->line(gx - h, top, gx + h, top);
      axis->line(gx - h, bottom, gx + h, bottom);
    }
    CPen* oldPen = dc.SelectObject(&outline);
    CBrush* oldBrush = dc.SelectObject(&fill);
    // Ellipse excludes its right and bottom edges, so the added 1 centres the marker on the point.
    dc.Ellipse(gx - h, gy - h, gx + h + 1, gy + h + 1);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
  }
}
