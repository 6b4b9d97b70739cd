/*
 * Contours are traced in one sweep over the visible cells, keeping the values and level indices of
 * just two neighbouring rows. DrawMap cuts each square of four cells into two triangles and passes
 * the levels between their corner indices to Cross3Angle. That method interpolates where the level
 * cuts the edges and draws the segment through the axis, in the colour the virtual GetLevColor
 * picks. The matrix is read through the access object, and nothing is drawn unless the axis is an
 * A2_3DAxis.
 */
#include "axes/ALevelsGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <platgui/drawing.h>

#include "axes/A2_3DAxis.h"
#include "colour/ADIBase.h"
#include "colour/APalette.h"

int ALevelsGraph::GetLevColor(double level) {
  if (!axis) return 0;
  // Level zero takes the positive colour.
  return (int)axis->workColor(level < 0 ? negativeColor : positiveColor);
}

AMatrixRect ALevelsGraph::GetMatrixRect(TMinMax& range) {
  AMatrixRect r = ABMapGraph::GetMatrixRect(range);
  if (!access) return r;
  // The extra cells let contours run on past the outermost visible cell centres. In a matrix of 10
  // rows, rows 3 to 6 become 2 to 7, while 0 to 9 stays as it is.
  r.i0 = std::max(0, r.i0 - 1);
  r.j0 = std::max(0, r.j0 - 1);
  r.i1 = std::min(access->rows() - 1, r.i1 + 1);
  r.j1 = std::min(access->columns() - 1, r.j1 + 1);
  access->SetRect(r);
  return r;
}

int ALevelsGraph::levelIndex(double z) {
  auto* ax = dynamic_cast<A2_3DAxis*>(axis);
  return ax && std::isfinite(z) ? ax->GetLevelIndex(z) : 0;
}

void ALevelsGraph::DrawMap(CDC& dc, CRect&, TMinMax& range) {
  auto* ax = dynamic_cast<A2_3DAxis*>(axis);
  if (!ax || !access) return;
  const AMatrixRect rect = GetMatrixRect(range);
  const int cols = rect.j1 - rect.j0 + 1;
  if (cols < 1 || rect.i1 < rect.i0) return;

  // Raster printers get a pen that grows with their resolution, 5 pixels at 600 dpi; other devices
  // use width 0.
  const int width = GetDeviceCaps(dc.GetSafeHdc(), TECHNOLOGY) == DT_RASPRINTER
                        ? GetDeviceCaps(dc.GetSafeHdc(), LOGPIXELSX) / 120
                        : 0;
  ax->setLineWidth(width);

  const int nLevels = ax->nLevels();
  if (nLevels < 1) return;
  std::vector<int> prev((size_t)cols), cur((size_t)cols);
  std::vector<double> prevZ((size_t)cols), curZ((size_t)cols);
  for (int c = 0; c < cols; ++c) {
    prevZ[(size_t)c] = ReturnZ(rect.j0 + c, rect.i0);
    prev[(size_t)c] = levelIndex(prevZ[(size_t)c]);
  }
  // Levels from the smallest to the largest index magnitude of the triangle (none when all are equal).
  auto crossings = [&](ALevelPts* t, int flip) {
    // Equal indices mean that no level separates the corners, which spares most of the work in
    // smooth areas.
    if (t[0].levelIndex == t[1].levelIndex && t[1].levelIndex == t[2].levelIndex) return;
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(t[k].z)) return;
    int hi = 0, lo = nLevels;
    for (int k = 0; k < 3; ++k) {
      hi = std::max(hi, std::abs(t[k].levelIndex));
      lo = std::min(lo, std::abs(t[k].levelIndex));
    }
    // An index past the last level is pulled back to it. Indices 2, 5 and 3 try levels 2 to 5; one
    // that misses the triangle finds no crossing in Cross3Angle and draws nothing.
    hi = std::min(hi, nLevels - 1);
    lo = std::min(lo, hi);
    for (int k = lo; k <= hi; ++k) Cross3Angle(t, ax->GetLevel(k), flip);
  };

  for (int r = rect.i0 + 1; r <= rect.i1; ++r) {
    curZ[0] = ReturnZ(rect.j0, r);
    cur[0] = levelIndex(curZ[0]);
    for (int c = 0; c + 1 < cols; ++c) {
      if (stopped()) return;
      const int col = rect.j0 + c;
      ALevelPts t1[3] = {{col, r - 1, prev[(size_t)c], prevZ[(size_t)c]},
                         {col + 1, r - 1, prev[(size_t)c + 1], prevZ[(size_t)c + 1]},
                         {col, r, cur[(size_t)c], curZ[(size_t)c]}};
      crossings(t1, 0);
      // The fourth corner is read only now, and the next square reuses it as its own left corner,
      // so each cell is read once. The second triangle shares the diagonal t1[1] to t1[2] with the
      // first.
      curZ[(size_t)c + 1] = ReturnZ(col + 1, r);
      cur[(size_t)c + 1] = levelIndex(curZ[(size_t)c + 1]);
      ALevelPts t2[3] = {{col + 1, r, cur[(size_t)c + 1], curZ[(size_t)c + 1]}, t1[2], t1[1]};
      crossings(t2, 1);
    }
    // The finished row becomes the previous one without copying; the other buffers are overwritten
    // before they are read again.
    std::swap(prev, cur);
    std::swap(prevZ, curZ);
  }
}

void ALevelsGraph::Cross3Angle(ALevelPts* tri, const double& L, int) {
  double px[2], py[2];
  int n = 0;
  auto add = [&](const ALevelPts& p, const ALevelPts& q) {
    if (n >= 2) {
      ++n;
      return;
    }
    const double d = q.z - p.z;
    // A level of 3 between corner values 2 and 6 gives t = 0.25, a quarter of the way from p to q.
    // An edge with equal values uses its first corner.
    const double t = d != 0 ? (L - p.z) / d : 0.0;
    px[n] = p.column + t * (q.column - p.column);
    py[n] = p.row + t * (q.row - p.row);
    ++n;
  };
  const double z0 = tri[0].z, z1 = tri[1].z, z2 = tri[2].z;
  if (L >= std::min(z0, z1) && L <= std::max(z0, z1)) add(tri[0], tri[1]);
  // The uneven comparisons keep a corner lying exactly on the level from being counted on both its
  // edges. For corners 1, 4, 7 and level 4, the first edge gives corner 1, this edge gives nothing
  // and the last gives its midpoint, so two points remain.
  if ((z1 > L && L >= z2) || (z1 < L && L <= z2)) add(tri[1], tri[2]);
  if ((z0 < L && L < z2) || (z2 < L && L < z0)) add(tri[0], tri[2]);
  if (n != 2) return;
  axis->setColor((DWORD)GetLevColor(L));
  const int x1 = axis->RPXtoGPX(access->MPXtoRPX(px[0])), y1 = axis->RPYtoGPY(access->MPYtoRPY(py[0]));
  const int x2 = axis->RPXtoGPX(access->MPXtoRPX(px[1])), y2 = axis->RPYtoGPY(access->MPYtoRPY(py[1]));
  axis->lineV(x1, y1, x2, y2);
}

// Both ends of the colour range count, so first 10 and last 19 make 10 colours.
int ALevelsColorGraph::getNColors() { return glPalPar().colorLast - glPalPar().colorFirst + 1; }

int ALevelsColorGraph::getFirstColor() { return glPalPar().colorFirst; }

int ALevelsColorGraph::getPlusColor() { return glPalPar().colorZero; }

int ALevelsColorGraph::GetLevColor(double level) {
  auto* ax = dynamic_cast<A2_3DAxis*>(axis);
  return ax ? (int)ax->getColor(level) : ALevelsGraph::GetLevColor(level);
}
