/*
 * Turns points sorted by baseline into a multi-panel time axis. BuildTimeGraph cuts the array into
 * runs of one antenna pair, and AddCurve lays an AEMemGTime over each run, ranges its values and,
 * on request, fits an approximation drawn by an AAproxGraph. Ranges, markers, fit and dispersion
 * take their values from AEMemGTime::Values, so they agree on the leveled phase. The curves point
 * into the caller's array, which must neither move nor be reordered while the axis is in use.
 */
#include "AETimeGraph.h"

#include <algorithm>
#include <cmath>

#include <platgui/CDC.h>
#include <platgui/CFont.h>
#include <platgui/winapi.h>

#include "AETimeSelection.h"
#include "axes/ABAxis.h"
#include "foundation/ABitArray.h"
#include "foundation/Convert.h"
#include "numerics/AAproximation.h"
#include "zid/AUVXAntenns.h"

// ---- AEAxisMulti

AEAxisMulti::AEAxisMulti(int style) : A2DAxisMulti(2, 1, nullptr, style) { setPageItems(4); }

// ---- AEPanelValue

double AEPanelValue::Next(const AEBFXYRec& p) {
  const double re = p.re, im = p.im;
  // A negative part is the second panel of a combined pair. Weight takes the default branch
  // because LoadGraphPoints sums weights into re.
  switch (m_part) {
    case kPartIm: case -kPartReIm: return im;
    case kPartAmplitude: case kPartAmpPhase: return std::hypot(re, im);
    case kPartPhase: case -kPartAmpPhase: break;
    default: return re;
  }
  double ph = std::atan2(im, re);
  if (m_leveling) {
    if (m_first) {
      m_first = false;
      m_sum = ph;
    } else {
      // Leveling takes the shortest way round from the previous raw phase: 170 degrees followed by
      // -170 gives d = -340, d + 360 = 20 is smaller, and the curve goes on to 190. m_last must
      // stay the raw atan2 value, since one turn of correction is enough only between two raw
      // phases.
      const double d = ph - m_last;
      double step = d;
      if (std::fabs(d - 2 * M_PI) < std::fabs(step)) step = d - 2 * M_PI;
      if (std::fabs(d + 2 * M_PI) < std::fabs(step)) step = d + 2 * M_PI;
      m_sum += step;
    }
    m_last = ph;
    ph = m_sum;
  }
  return ph * 180 / M_PI;
}

// ---- AEMemGTime

AEMemGTime::AEMemGTime(ABAxis* a) : AGraph(a, 0) { ranges.init(); }

// The points are borrowed, not copied, and first..last index into them. PanelValueRange has to run
// afterwards, because it reads the points, part and leveling set here to fill the y range.
void AEMemGTime::SetCurve(AEBFXYRec* p, int f, int l, const TMinMax& r, int pt, int lev, const CString& n,
                          const CString& u) {
  points = p;
  first = f;
  last = l;
  ranges = r;
  part = pt;
  leveling = lev;
  name = n;
  unit = u;
}

CString& AEMemGTime::getOY(CString& s) {
  switch (part) {
    case kPartPhase: case -kPartAmpPhase: s = "Ph. ~[\xC2\xB0]"; break;
    case kPartIm: case -kPartReIm: s = "Im. " + unit; break;
    case kPartRe: case kPartReIm: s = "Re. " + unit; break;
    case kPartAmplitude: case kPartAmpPhase: s = "Ampl. " + unit; break;
    case kPartWeight: s = "Weight " + unit; break;
    default: break;
  }
  return s;
}

// Each call starts a new AEPanelValue, so leveling begins again at the first point and repeated
// calls agree. Element i - first belongs to points[i]; an unset or empty curve gives an empty
// vector.
std::vector<double> AEMemGTime::Values() const {
  std::vector<double> v;
  if (!points || last < first) return v;
  v.reserve((size_t)(last - first + 1));
  AEPanelValue value(part, leveling);
  for (int i = first; i <= last; ++i) v.push_back(value.Next(points[i]));
  return v;
}

void AEMemGTime::PanelValueRange() {
  ranges.y.init();
  for (double v : Values()) ranges.y.check(v);
  // Phase panels show at least the full circle; a leveled curve may widen the range further.
  if (AEPanelValue::IsPhase(part)) {
    ranges.y.check(-180);
    ranges.y.check(180);
  }
}

void AEMemGTime::getMinMax(TMinMax& r) {
  if (ranges.x.isEmpty() || ranges.y.isEmpty()) return;
  const double dx = ranges.x.max - ranges.x.min, dy = ranges.y.max - ranges.y.min;
  // The 5% left margin stops at zero when no time is negative: times 10..1010 would start at -40
  // and start at 0 instead, while a minimum of -10 keeps its whole margin.
  r.x.check(std::max(ranges.x.min - 0.05 * dx, ranges.x.min >= 0 ? 0.0 : ranges.x.min - 0.05 * dx));
  r.x.check(ranges.x.max + 0.05 * dx);
  double y0 = ranges.y.min - 0.1 * dy;
  if ((part == kPartAmplitude || part == kPartAmpPhase) && y0 < 0) y0 = 0;
  r.y.check(y0);
  r.y.check(ranges.y.max + 0.1 * dy);
}

void AEMemGTime::draw(CDC& dc, CRect& rect, TMinMax&) {
  if (!axis || !points) return;
  const int fh = axis->getFHeight();
  {
    CFont font;
    ABAxis::CreateAxisFont(font, fh + std::max(1, fh / 5), 0, 0);
    CFont* old = dc.SelectObject(&font);
    const COLORREF oldColor = dc.SetTextColor(axis->workColor(9));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CRect r(rect.left + fh / 2, rect.top + fh / 4, rect.right, rect.bottom);
    dc.DrawText(name, &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    dc.SelectObject(old);
  }
  const std::vector<double> v = Values();
  for (int i = first; i <= last; ++i) {
    const AEBFXYRec& p = points[i];
    const int gx = axis->RPXtoGPX((double)p.time), gy = axis->RPYtoGPY(v[(size_t)(i - first)]);
    // An all-values edit that is still pending decides the marker before the point's own flag
    // does. The inverted cross is left for points with only kPointFlagged set.
    if (!(p.flags & (kPointFlagged | kFlagAllPending | kUnflagAllPending)))
      axis->pointCross(gx, gy, axis->workColor(1));
    else if (p.flags & kUnflagAllPending)
      axis->pointCross(gx, gy, axis->workColor(9));
    else if (p.flags & kFlagAllPending)
      axis->pointCross(gx, gy, axis->workColor(6));
    else
      axis->pointCrossInv(gx, gy, axis->workColor(7));
  }
  if (!approx || v.empty()) return;
  // The dispersion is the mean squared distance over all points of the curve, flagged ones
  // included, although AddCurve fits without the flagged ones.
  double s = 0;
  for (int i = first; i <= last; ++i) {
    const double d = v[(size_t)(i - first)] - approx->Value(points[i].time);
    s += d * d;
  }
  static const char* const kLabels[] = {"Chebyshev   ", "Fourier   ", "LMS   "};
  const CString text =
      CString(kind >= 0 && kind < 3 ? kLabels[kind] : "") + "Disp. = " + nValToStr(s / (double)v.size(), 4) + " ";
  CFont font;
  ABAxis::CreateAxisFont(font, std::max(1, fh - std::max(1, fh / 5)), 0, 0);
  CFont* old = dc.SelectObject(&font);
  const COLORREF oldColor = dc.SetTextColor(axis->workColor(9));
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  CRect r(rect.left, rect.top + fh / 4, rect.right - fh / 2, rect.bottom);
  dc.DrawText(text, &r, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColor);
  dc.SelectObject(old);
}

// ---- AAproxGraph

AAproxGraph::AAproxGraph(ABAxis* a) : AGraph(a, 1) { ranges.init(); }

// Defined here because the header only forward-declares ABAproximation, and unique_ptr needs the
// complete type to delete it.
AAproxGraph::~AAproxGraph() = default;

// Takes ownership of f and frees an earlier fit. The time range limits where the curve is drawn,
// so it isn't extrapolated past the fitted points.
void AAproxGraph::SetApproximation(ABAproximation* f, double tmin, double tmax) {
  fitted.reset(f);
  ranges.init();
  ranges.x = TMnMx(tmin, tmax);
}

double AAproxGraph::Value(double t) const { return fitted ? fitted->GetValue((float)t) : 0; }

void AAproxGraph::getMinMax(TMinMax& r) {
  if (!fitted || ranges.x.isEmpty()) return;
  r.x.check(ranges.x.min);
  r.x.check(ranges.x.max);
  for (int i = 0; i < samples; ++i) r.y.check(Value(ranges.x.min + i * (ranges.x.max - ranges.x.min) / samples));
}

void AAproxGraph::draw(CDC&, CRect&, TMinMax& range) {
  if (!axis || !fitted) return;
  // Samples are spread over the visible part of the fitted range, so zooming in refines the line.
  // With t0 = 0, t1 = 512 and 256 samples the step is 2 and the last sample is at 510.
  const double t0 = std::max(range.x.min, ranges.x.min), t1 = std::min(range.x.max, ranges.x.max);
  if (!(t0 <= t1)) return;
  const int width = axis->getLineWidth();
  const DWORD color = axis->getColor();
  axis->setLineWidth((int)std::lround(width / 10.0));
  axis->setColor(this->color);
  int px = 0, py = 0;
  for (int i = 0; i < samples; ++i) {
    const double t = t0 + i * (t1 - t0) / samples;
    const int gx = axis->RPXtoGPX(t), gy = axis->RPYtoGPY(Value(t));
    if (i > 0) axis->line(px, py, gx, gy);
    px = gx;
    py = gy;
  }
  // The axis is shared with the other graphs, so its colour and line width are put back.
  axis->setColor(color);
  axis->setLineWidth(width);
}

// ---- fitting

ABAproximation* NewApproximation(int type, int power) {
  switch (type) {
    case kApproxChebyshev: return new AAproxPoly(power);
    case kApproxFourier: return new AAproxFourier(power);
    case kApproxLMS: return new AAproxUser(power);
    default: return nullptr;
  }
}

double SquaredResidual(ABAproximation& a, const float* x, const float* y, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) {
    const double d = y[i] - a.GetValue(x[i]);
    s += d * d;
  }
  return s;
}

ABAproximation* BestApproximation(std::vector<std::unique_ptr<ABAproximation>> candidates, float* x, float* y,
                                  int n, int& kind) {
  kind = -1;
  std::unique_ptr<ABAproximation> best;
  double least = 1e38;
  for (size_t k = 0; k < candidates.size(); ++k) {
    // Approximate returns 0 on success; a missing or failed candidate is skipped but still counts
    // in the index.
    if (!candidates[k] || candidates[k]->Approximate(x, y, 0, n - 1) != 0) continue;
    const double s = SquaredResidual(*candidates[k], x, y, n);
    // Written as a negated "less than" so that a NaN residual is rejected too. On a tie the
    // earlier candidate stays.
    if (!(s < least)) continue;
    least = s;
    best = std::move(candidates[k]);
    kind = (int)k;
  }
  return best.release();
}

ABAproximation* FitApproximation(int type, int power, float* x, float* y, int n, int& kind) {
  kind = -1;
  if (type == kApproxAuto) {
    std::vector<std::unique_ptr<ABAproximation>> all;
    // Candidates are added in the order of the type codes from 0, so the index BestApproximation
    // reports is also the type. Keep the enum contiguous.
    for (int t = kApproxChebyshev; t <= kApproxLMS; ++t) all.emplace_back(NewApproximation(t, power));
    return BestApproximation(std::move(all), x, y, n, kind);
  }
  std::unique_ptr<ABAproximation> a(NewApproximation(type, power));
  if (!a || a->Approximate(x, y, 0, n - 1) != 0) return nullptr;
  kind = type;
  return a.release();
}

// ---- building

CString BaselineName(const AUVXAntenns* antennas, int ant1, int ant2) {
  auto named = [antennas](int a) {
    // Without an antenna table, or for an unknown number, the number stands in for the name: 3 and
    // 12 give " 3-12 (3-12)".
    if (antennas) {
      const int k = antennas->IndexForID(a);
      if (k >= 0) return (*antennas)(k).Name();
    }
    CString s;
    s.Format("%d", a);
    return s;
  };
  CString numbers;
  numbers.Format(" (%d-%d)", ant1, ant2);
  return " " + named(ant1) + "-" + named(ant2) + numbers;
}

namespace {

// The curve of the range first..last in the part, with its approximation when asked for.
void AddCurve(AEAxisMulti* axis, AEBFXYArray& points, int first, int last, int part, const AETimeSelection& s,
              const CString& name, const CString& unit) {
  auto* curve = new AEMemGTime(axis);
  TMinMax r;
  r.init();
  for (int i = first; i <= last; ++i) r.x.check(points(i).time);
  curve->SetCurve(points.lpArray(), first, last, r, part, s.leveling, name, unit);
  curve->PanelValueRange();
  if (!s.approximation) return;
  // Values are computed for the whole run before flagged points are dropped, so the fit sees the
  // same leveling as the drawn curve.
  const std::vector<double> v = curve->Values();
  std::vector<float> x, y;
  TMnMx t;
  for (int i = first; i <= last; ++i) {
    const uint16_t f = points(i).flags;
    // A pending unflag-all makes a point count as good here.
    if ((f & (kPointFlagged | kFlagAllPending)) && !(f & kUnflagAllPending)) continue;
    x.push_back((float)points(i).time);
    y.push_back((float)v[(size_t)(i - first)]);
    t.check(points(i).time);
  }
  int kind = -1;
  ABAproximation* fitted = FitApproximation(s.type, s.power, x.data(), y.data(), (int)x.size(), kind);
  if (!fitted) return;
  curve->kind = kind;
  curve->approx = new AAproxGraph(axis);
  curve->approx->SetApproximation(fitted, t.min, t.max);
}

}  // namespace

AEAxisMulti* BuildTimeGraph(AEBFXYArray& points, const AETimeSelection& s, const AUVXAntenns* antennas,
                            const CString& unit) {
  const int part = s.part;
  int style = 5;
  if (part == kPartPhase) style = s.leveling ? 1 : 3;
  if (part == kPartReIm || part == kPartAmpPhase) style = 1;
  auto* axis = new AEAxisMulti(style);
  axis->setNameOX("Time %s");
  switch (part) {
    case kPartRe: axis->setNameOY("Re. part " + unit); break;
    case kPartIm: axis->setNameOY("Im. part " + unit); break;
    case kPartAmplitude: axis->setNameOY("Amplitude " + unit); break;
    case kPartWeight: axis->setNameOY("Weight " + unit); break;
    case kPartPhase: axis->setNameOY("Phase [%s\xC2\xB0]"); break;
    default: axis->setNameOY(" "); break;
  }
  // The antenna table carries no length, so the smaller matrix dimension bounds it. With no matrix
  // or no table nothing matches and the axis gets no curves.
  const int tableSize = s.matrix ? std::min(s.matrix->Rows(), s.matrix->Columns()) : 0;
  auto inTable = [&](int a) {
    for (int k = 0; k < tableSize && s.antennaTable; ++k)
      if (s.antennaTable[k] == (uint8_t)a) return true;
    return false;
  };
  const int n = points.count();
  // Each pass takes one run of equal antenna pairs: 1-2, 1-2, 1-3 gives 0..1 and then 2..2. Points
  // not sorted by baseline would split one baseline over several panels.
  for (int first = 0; first < n;) {
    int last = first;
    while (last + 1 < n && points(last + 1).ant1 == points(first).ant1 && points(last + 1).ant2 == points(first).ant2)
      ++last;
    const int a1 = points(first).ant1, a2 = points(first).ant2;
    if (inTable(a1)) {
      const CString name = BaselineName(antennas, a1, a2);
      AddCurve(axis, points, first, last, part, s, name, unit);
      // The negated part selects the imaginary or phase half of the pair over the same points.
      if (part == kPartReIm || part == kPartAmpPhase) AddCurve(axis, points, first, last, -part, s, name, unit);
    }
    first = last + 1;
  }
  axis->setUpParameters();
  return axis;
}
