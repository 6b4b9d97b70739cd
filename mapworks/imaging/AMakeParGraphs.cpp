/*
 * Draws one-dimensional cuts through two-variable functions and computes a kernel's transform on
 * the sky. In both graphs getMinMax proposes the ranges, and draw then works in the range the axis
 * holds, sampling the function and handing the points to polyline. A graph created with owns set
 * deletes its function, so two graphs sharing one function must not both own it.
 */
#include "imaging/AMakeParGraphs.h"

#include <numbers>
#include <algorithm>
#include <cmath>
#include <functional>

#include <axes/ABAxis.h>
#include <foundation/Convert.h>
#include <platgui/CDC.h>

#include "imaging/AB3DFunc.h"

namespace {


// A non-finite value is drawn at 0, since converting it to a device coordinate would be
// meaningless. One point takes the start value, as n - 1 would divide by zero.
void polyline(ABAxis* axis, int n, double from, double to, const std::function<double(double)>& f) {
  int px = 0, py = 0;
  for (int i = 0; i < n; ++i) {
    const double x = n > 1 ? from + (to - from) * i / (n - 1) : from;
    const double y = f(x);
    const int gx = axis->RPXtoGPX(x), gy = axis->RPYtoGPY(std::isfinite(y) ? y : 0);
    if (i) axis->line(px, py, gx, gy);
    px = gx;
    py = gy;
  }
}

}  // namespace

// ---------------------------------------------------------------- taper

ATaperGraph::ATaperGraph(ABAxis* a, AB3DFunc* f, double u, double v, int d, int o)
    : AGraph(a), function(f), uMax(u), vMax(v), direction(d), owns(o) {}

ATaperGraph::~ATaperGraph() {
  if (owns) delete function;
}

void ATaperGraph::getMinMax(TMinMax& range) {
  const double e = direction ? uMax : vMax;
  range.x = TMnMx(-e, e);
  range.y = TMnMx(0, 1);
  range.z = TMnMx(0, 1);
}

void ATaperGraph::draw(CDC&, CRect&, TMinMax&) {
  if (!axis || !function) return;
  // The cut follows the axis's present view and not uMax or vMax, so a narrowed view still gets
  // all 65 points.
  const TMnMx view = axis->getMinMax().x;
  axis->setColor(RGB(0, 0, 0));
  polyline(axis, 65, view.min, view.max,
           [this](double x) { return direction ? function->GetValue(x, 0) : function->GetValue(0, x); });
}

// ---------------------------------------------------------------- kernel

AKernelGraph::AKernelGraph(ABAxis* a, AB3DFunc* f, double u, double v, double cu, double cv, int d, int o)
    : AGraph(a), function(f), uMax(u), vMax(v), du(cu), dv(cv), direction(d), owns(o) {}

AKernelGraph::~AKernelGraph() {
  if (owns) delete function;
}

double AKernelGraph::Support() const {
  if (!function) return 0;
  return direction ? function->ValidXWorld() : function->ValidYWorld();
}

int AKernelGraph::FunctionRange() const {
  const double cell = Cell();
  // Adding 0.7 counts a further cell once 0.3 of it is reached: a support of 1.2 cells gives
  // trunc(1.9) = 1, one of 1.5 cells trunc(2.2) = 2.
  return cell > 0 ? (int)std::trunc(Support() / cell + 0.7) : 0;
}

CString AKernelGraph::getHeaderText(int) { return "Function range: " + toStr(FunctionRange(), "%d"); }

double AKernelGraph::value(double t) const {
  return direction ? function->GetValue(t, 0) : function->GetValue(0, t);
}

void AKernelGraph::getMinMax(TMinMax& range) {
  const double cell = Cell(), support = Support();
  const double extent = direction ? uMax : vMax;
  // With cells of 100, a support of 250 and an extent of 10000 the view is -500 to 500. A support
  // of 0 shows just the central cell.
  double e = support > 0 ? std::min(std::max(2 * cell, 2 * support), extent) : cell / 2;
  if (!(e > 0)) e = 1;
  range.x = TMnMx(-e, e);
  // Starting lo at 0 keeps the zero line in view for a kernel that stays positive.
  double lo = 0, hi = -1e38;
  if (function)
    for (int i = 0; i < kSamples; ++i) {
      const double y = value(-support + 2 * support * i / (kSamples - 1));
      if (!std::isfinite(y)) continue;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
  // A flat or missing function would leave an empty span, which the axis could not scale.
  if (!(hi > lo)) hi = lo + 1;
  range.y = TMnMx(lo, hi);
  range.z = TMnMx(0, 1);
}

void AKernelGraph::draw(CDC& dc, CRect&, TMinMax&) {
  if (!axis || !function) return;
  const double cell = Cell(), support = Support();
  const TMnMx y = axis->getMinMax().y;
  CRect shade(axis->RPXtoGPX(-cell / 2), axis->RPYtoGPY(y.max), axis->RPXtoGPX(cell / 2), axis->RPYtoGPY(y.min));
  // Device y may run opposite to the value axis, so the corners are put in order before filling.
  // The shade comes first so that the curve lies over it.
  shade.NormalizeRect();
  dc.FillSolidRect(&shade, RGB(192, 192, 192));
  axis->setColor(RGB(0, 0, 0));
  // A kernel of one cell is drawn across that cell.
  const double s = support > 0 ? support : cell / 2;
  polyline(axis, kSamples, -s, s, [this](double t) { return value(t); });
}

// ---------------------------------------------------------------- transform on the sky

void KernelSkyProfile(AB3DFunc& kernel, int axis, double cell, double step, std::vector<double>& out) {
  const double support = axis ? kernel.ValidYWorld() : kernel.ValidXWorld();
  const double g = support > 0 ? support / 512 : cell / 2 / 512;
  double t[512], k[512], sum = 0;
  for (int i = 0; i < 512; ++i) {
    t[i] = (i - 256) * g;
    k[i] = axis ? kernel.GetValue(0, t[i]) : kernel.GetValue(t[i], 0);
    sum += k[i];
  }
  out.assign(129, 0.0);
  for (int j = 0; j < 129; ++j) {
    const double o = (j - 64) * step;
    double s = 0;
    for (int i = 0; i < 512; ++i) s += std::cos(-2 * std::numbers::pi * o * t[i]) * k[i];
    // At j = 64 the offset is 0 and each cosine is 1, so the centre becomes 1.
    out[j] = sum != 0 ? s / sum : 0;
  }
}
