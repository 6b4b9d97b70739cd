/*
 * Projects the cells of a map onto one axis: a finite cell becomes a point with an abscissa
 * computed from its position and its value as ordinate, or, for the two axis kinds, a whole column
 * or row becomes one mean. SetParameters chooses the kind and may narrow the range. getMinMax and
 * GetData load the access and close it themselves, while DrawMap reads from an access that must
 * already be loaded. GatherMeans does the summing for all three.
 */
#include "maps/APrjMapGraph.h"

#include <cmath>
#include <vector>

#include <axes/ABAxis.h>

// Starts with an empty own range, which makes the access' range apply until SetParameters brings
// one.
APrjMapGraph::APrjMapGraph(ABAxis* axis, int flag) : ABMapGraph(axis, flag) { own.init(); }

void APrjMapGraph::SetParameters(int k, double angleDeg, int m, TMinMax* range) {
  kind = k;
  mean = m;
  angle = angleDeg * 0.017453292519943295;
  // A null range keeps the one set before; it does not reset it.
  if (range) own = *range;
}

double APrjMapGraph::Abscissa(double x, double y) const {
  switch (kind) {
    case pkAxisX:
      return x;
    case pkAxisY:
      return y;
    case pkRadius:
      return std::sqrt(x * x + y * y);
    case pkRotate:
      // The x coordinate after turning the point by the angle: at 90 degrees (1, 0) falls on 0 and
      // (0, 1) on -1.
      return std::cos(angle) * x - std::sin(angle) * y;
    default:
      return 0;
  }
}

TMinMax APrjMapGraph::WorkRange() {
  TMinMax r;
  // The x part alone decides whether the own range is in force.
  if (own.x.max >= own.x.min) return own;
  if (access) access->GetMinMax(r);
  return r;
}

void PadRange(TMnMx& r, double fraction) {
  // Computed once from the unpadded range, so both ends move by the same amount. A bound at 0
  // stays, and padding stops at 0 instead of crossing it: 1 to 101 with 0.05 has p = 5 and becomes
  // 0 to 106.
  const double p = (r.max - r.min) * fraction;
  if (r.max != 0) {
    const double hi = r.max + p;
    r.max = r.max < 0 && hi >= 0 ? 0 : hi;
  }
  if (r.min != 0) {
    const double lo = r.min - p;
    r.min = r.min > 0 && lo <= 0 ? 0 : lo;
  }
}

void APrjMapGraph::GatherMeans(const AMatrixRect& rect, std::vector<double>& abscissa, std::vector<double>& sums,
                               std::vector<int>& counts) {
  // One sum per column for pkAxisX, one per row otherwise. The callers use the result just for the
  // two axis kinds, where the abscissa is the same along the whole line, so one cell of it is
  // enough.
  const bool perColumn = kind == pkAxisX;
  const int n = perColumn ? rect.jsize() : rect.isize();
  abscissa.assign(n > 0 ? n : 0, 0.0);
  sums.assign(n > 0 ? n : 0, 0.0);
  counts.assign(n > 0 ? n : 0, 0);
  if (n <= 0 || rect.isize() <= 0) return;
  for (int k = 0; k < n; ++k)
    abscissa[k] = perColumn ? Abscissa(access->MPXtoRPX(rect.j0 + k), access->MPYtoRPY(rect.i0))
                            : Abscissa(access->MPXtoRPX(rect.j0), access->MPYtoRPY(rect.i0 + k));
  for (int i = rect.i0; i <= rect.i1; ++i)
    for (int j = rect.j0; j <= rect.j1; ++j) {
      const int k = perColumn ? j - rect.j0 : i - rect.i0;
      const double v = access->ReturnZ(j, i);
      // Blank cells enter neither sum nor count. A line without finite cells keeps count 0, so
      // callers must test the count before dividing.
      if (!std::isfinite(v)) continue;
      sums[k] += v;
      ++counts[k];
    }
}

void APrjMapGraph::getMinMax(TMinMax& out) {
  if (!access) return;
  TMinMax start = WorkRange();
  access->Assign(start);
  // A failed load leaves out as the caller passed it.
  if (!access->IsValidWork()) {
    access->Close();
    return;
  }
  const AMatrixRect rect = access->GetMatrixRect(start);
  out.x.init();
  out.y.init();
  const bool means = mean && (kind == pkAxisX || kind == pkAxisY);
  for (int i = rect.i0; i <= rect.i1; ++i) {
    const double y = access->MPYtoRPY(i);
    for (int j = rect.j0; j <= rect.j1; ++j) {
      const double x = access->MPXtoRPX(j), v = access->ReturnZ(j, i);
      // Blank cells still widen the x range; just the y range depends on finite values.
      out.x.check(Abscissa(x, y));
      if (!means && std::isfinite(v)) out.y.check(v);
    }
  }
  if (means) {
    std::vector<double> abscissa, sums;
    std::vector<int> counts;
    GatherMeans(rect, abscissa, sums, counts);
    // A line without finite cells counts as 0 here because DrawMap draws it at 0, and the range
    // has to include that point.
    for (size_t k = 0; k < sums.size(); ++k) out.y.check(counts[k] > 0 ? sums[k] / counts[k] : 0.0);
  }
  if (!out.x.isEmpty()) PadRange(out.x, 0.01);
  // Taken before the padding, so it is the true largest value and not the upper end of the axis.
  peak = out.y.max;
  if (!out.y.isEmpty()) PadRange(out.y, 0.05);
  out.z = TMnMx(0, 1);
  access->Close();
}

void APrjMapGraph::DrawMap(CDC&, CRect&, TMinMax&) {
  if (!access || !axis) return;
  ABAxis& ax = *axis;
  const AMatrixRect rect = access->GetMatrixRect(own.x.max >= own.x.min ? own : access->minmax());
  const DWORD color = ax.workColor(9);
  // Means exist for the two axis kinds only; radius and rotation are drawn cell by cell even with
  // the mean flag set.
  if (!mean || kind == pkRadius || kind == pkRotate) {
    for (int i = rect.i0; i <= rect.i1; ++i) {
      // Tested once per row, so a long drawing can be broken off between rows.
      if (stopped()) break;
      const double y = access->MPYtoRPY(i);
      for (int j = rect.j0; j <= rect.j1; ++j) {
        const double v = access->ReturnZ(j, i);
        if (!std::isfinite(v)) continue;
        const double a = Abscissa(access->MPXtoRPX(j), y);
        ax.pointCrossInv(ax.RPXtoGPX(a), ax.RPYtoGPY(v), color);
      }
    }
    return;
  }
  std::vector<double> abscissa, sums;
  std::vector<int> counts;
  GatherMeans(rect, abscissa, sums, counts);
  const int oldWidth = ax.getLineWidth();
  ax.setLineWidth(ax.getFHeight() / 8);
  ax.setColor(color);
  int px = 0, py = 0;
  for (size_t k = 0; k < sums.size(); ++k) {
    const double m = counts[k] > 0 ? sums[k] / counts[k] : 0.0;
    const int gx = ax.RPXtoGPX(abscissa[k]), gy = ax.RPYtoGPY(m);
    // The first point has no predecessor and only sets the start of the line.
    if (k > 0) ax.line(px, py, gx, gy);
    px = gx;
    py = gy;
  }
  ax.setLineWidth(oldWidth);
}

void APrjMapGraph::GetData(TMinMax& window, AArray<double>& xs, AArray<double>& means) {
  // Leaves both arrays untouched here; past this point they are emptied, so a failed load or
  // another kind yields empty arrays.
  if (!mean || !access) return;
  TMinMax full = access->minmax();
  access->Assign(full);
  const AMatrixRect rect = access->GetMatrixRect(own.x.max >= own.x.min ? own : full);
  xs.Free();
  means.Free();
  if (access->IsValidWork() && (kind == pkAxisX || kind == pkAxisY)) {
    std::vector<double> abscissa, sums;
    std::vector<int> counts;
    GatherMeans(rect, abscissa, sums, counts);
    for (size_t k = 0; k < sums.size(); ++k) {
      // Unlike the drawn line, lines without finite cells are left out rather than given as 0. The
      // window limits are inclusive, and both arrays grow together, so equal indices belong
      // together.
      if (counts[k] <= 0 || abscissa[k] < window.x.min || abscissa[k] > window.x.max) continue;
      const double m = sums[k] / counts[k];
      if (m < window.y.min || m > window.y.max) continue;
      xs.Add(abscissa[k]);
      means.Add(m);
    }
  }
  access->Close();
}
