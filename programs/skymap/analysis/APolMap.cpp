/*
 * Combines three maps of equal cell size into one smaller complex map, with the amplitude in the
 * real part and the angle in the imaginary part, and draws such a map as line segments.
 * BuildPolMap cuts the inputs to their common range, averages the second and third over blocks and
 * writes a scratch file whose path it hands back. APolMapGraph reads a map file on first need: its
 * header text, ranges and drawing go through Load, and Segment scales lengths by the maximum that
 * Load found.
 */
#include "analysis/APolMap.h"

#include <algorithm>
#include <cmath>

#include <axes/ABAxis.h>
#include <axes/AMatrixAccess.h>
#include <foundation/FilePath.h>
#include <maps/ACMapFile.h>
#include <maps/AMapAccess.h>
#include <maps/AMapHeader.h>
#include <platcore/files.h>
#include <platgui/CDC.h>
#include <platgui/CPen.h>

using cfloat = std::complex<float>;

namespace {
constexpr double kPi = 3.14159265358979323846;
}

int BuildPolMap(const AIPolMapPar& par, const CString& workFolder, CString& result, CString& message) {
  AMapAccess acc[3];
  TMinMax r[3];
  for (int k = 0; k < 3; ++k) {
    const CString name = k < par.files.count() ? par.files(k) : CString();
    if (!acc[k].SetParameters(name)) {
      message = "Can`t open map file: " + name;
      return 0;
    }
    acc[k].GetMinMax(r[k]);
  }
  auto stepX = [&](int k) { return (r[k].x.max - r[k].x.min) / acc[k].columns(); };
  auto stepY = [&](int k) { return (r[k].y.max - r[k].y.min) / acc[k].rows(); };
  for (int k = 1; k < 3; ++k)
    if (stepX(k) != stepX(0) || stepY(k) != stepY(0)) {
      message = "Angular resoulutio not equivalence";
      return 0;
    }
  TMinMax common;
  // The overlap runs from the largest minimum to the smallest maximum: x ranges 0..10, 2..12 and
  // -1..9 give 2..9.
  common.x = TMnMx(std::max({r[0].x.min, r[1].x.min, r[2].x.min}), std::min({r[0].x.max, r[1].x.max, r[2].x.max}));
  common.y = TMnMx(std::max({r[0].y.min, r[1].y.min, r[2].y.min}), std::min({r[0].y.max, r[1].y.max, r[2].y.max}));
  common.z = r[0].z;
  AMatrixRect rect[3];
  for (int k = 0; k < 3; ++k) rect[k] = acc[k].GetMatrixRect(common);
  const int R = rect[0].isize(), C = rect[0].jsize();
  bool same = R >= 1 && C >= 1;
  // The averaging loop uses the same i and j offsets in each map's own rectangle, so the
  // rectangles must have equal row and column counts.
  for (int k = 1; k < 3; ++k) same = same && rect[k].isize() == R && rect[k].jsize() == C;
  if (!same) {
    message = "Map size not equivalence";
    return 0;
  }
  // The result has at least one row and never more than the overlap has, so no block below can be
  // empty. With 100 rows and a limit of 64 it gets 64, with 40 rows it keeps 40.
  const int Rp = std::max(1, std::min(R, par.mapSizeY)), Cp = std::max(1, std::min(C, par.mapSizeX));
  for (int k = 0; k < 3; ++k) acc[k].Assign(common);
  AMatrix<cfloat> out((unsigned)Rp, (unsigned)Cp);
  if (!out.lpMatrix()) {
    message = "Map size not equivalence";
    return 0;
  }
  TMinMax range;
  range.init();
  for (int n = 0; n < Rp; ++n) {
    // Integer division makes blocks that join without gaps and end at R - 1. For R = 100 and Rp =
    // 64, block 0 is row 0 and block 1 is rows 1 to 2.
    const int r0 = n * R / Rp, r1 = (n + 1) * R / Rp - 1;
    for (int m = 0; m < Cp; ++m) {
      const int c0 = m * C / Cp, c1 = (m + 1) * C / Cp - 1;
      double q = 0, u = 0;
      for (int i = r0; i <= r1; ++i)
        for (int j = c0; j <= c1; ++j) {
          q += acc[1].ReturnZ(rect[1].j0 + j, rect[1].i0 + i);
          u += acc[2].ReturnZ(rect[2].j0 + j, rect[2].i0 + i);
        }
      const int cells = (r1 - r0 + 1) * (c1 - c0 + 1);
      const float Q = (float)(q / cells), U = (float)(u / cells);
      // Q and U are averaged before the amplitude is taken, so opposite signs within a block
      // cancel. Q = 0 and U = 2 give amplitude 2 and half of pi/2, an angle of pi/4.
      out((unsigned)n, (unsigned)m) = cfloat(std::sqrt(Q * Q + U * U), 0.5f * std::atan2(U, Q));
      // The ranges grow from the middle cell of each block, rounded down: rows 1 to 2 use row 1.
      range.x.check(acc[0].MPXtoRPX(rect[0].j0 + (c0 + c1) / 2));
      range.y.check(acc[0].MPYtoRPY(rect[0].i0 + (r0 + r1) / 2));
    }
  }
  AMapHeader h;
  acc[0].GetHeader(h);
  for (AMapAccess& a : acc) a.Close();

  ACMapFile file;
  CString scratch;
  if (!OpenScratchFile(workFolder + "polmap", file, scratch)) {
    message = "Error create EXM file: " + workFolder;
    return 0;
  }
  int ok = h.Store(file) && file.PutMinMax(range) && file.PutMatrix(out);
  // Close stands first so that it runs even after a failed write, and the file is closed before it
  // is removed below.
  ok = file.Close() && ok;
  if (!ok) {
    plat::removeFile(scratch);
    message = "Error create EXM file: " + scratch;
    return 0;
  }
  result = scratch;
  return 1;
}

// ---- APolMapGraph

void APolMapGraph::SetFile(const CString& file, int colorIndex) {
  // Nothing is read here. Dropping the matrix and the maximum makes the next Load open the new
  // file and search it again.
  path = file;
  color = colorIndex;
  matrix.reset();
  maxAmp = -1e38;
}

int APolMapGraph::Load() {
  if (matrix) return 1;
  ACMapFile f;
  if (path.IsEmpty() || !f.Open(path, 0)) return 0;
  range = f.GetMinMax();
  matrix.reset(f.GetMatrix());
  if (!matrix) return 0;
  // A negative value means that no maximum has been found yet. Only the real part, the amplitude,
  // is searched.
  if (maxAmp < 0)
    for (uint64_t j = 0; j < matrix->size(); ++j) maxAmp = std::max(maxAmp, (double)matrix->lpMatrix()[j].real());
  return 1;
}

CString APolMapGraph::getHeaderText(int) {
  if (headerFormat.IsEmpty()) return CString();
  Load();
  CString s;
  // The format must hold one conversion for a double, since maxAmp is its only argument.
  s.Format(headerFormat, maxAmp);
  return s;
}

void APolMapGraph::getMinMax(TMinMax& r) {
  // When the map cannot be read, the caller's ranges stay as they were.
  if (!Load()) return;
  r.x = range.x;
  r.y = range.y;
  r.z = TMnMx(0, maxAmp);
}

bool APolMapGraph::Segment(float P, float chi, int X, int Y, int s, int xDir, int yDir, CPoint& a, CPoint& b) {
  // Taking pi - chi changes the sign of the cosine and keeps the sine, which mirrors the segment
  // left to right.
  const double t = mirror ? kPi - chi : chi;
  const double f = maxAmp > 0 ? P / maxAmp : 0;  // share of the largest amplitude
  // This is half the segment's length in pixels, cut to a whole number: an amplitude half the
  // maximum with s = 20 gives 5. A NaN, a share above 1 or an angle that is not finite gives 0.
  const int h = f > 0 && f <= 1 && std::isfinite(t) ? (int)(f * s * 0.5) : 0;
  if (h == 0) {
    a = b = CPoint(X, Y);
    return false;
  }
  int dx = (int)(std::cos(t) * h), dy = (int)(std::sin(t) * h);
  if (xDir < 0) dx = -dx;
  if (yDir < 0) dy = -dy;
  // With yDir not negative, a positive dy goes up, and screen y grows downwards, so b gets Y - dy.
  // For h = 5 at 45 degrees both offsets are 3.
  a = CPoint(X - dx, Y + dy);
  b = CPoint(X + dx, Y - dy);
  // Truncation can remove a short segment: h = 1 at 45 degrees gives 0 in both directions.
  return dx != 0 || dy != 0;
}

void APolMapGraph::draw(CDC&, CRect&, TMinMax& visible) {
  if (!axis || !Load() || matrix->rows() < 1 || matrix->columns() < 1) return;
  const int rows = (int)matrix->rows(), cols = (int)matrix->columns();
  AMnMxMCTransform t(range, rows, cols);
  AMatrixRect cells;
  t.GetRect(visible, cells);
  if (cells.i1 < cells.i0 || cells.j1 < cells.j0) return;
  // The cell size is the mean of its width and height on the screen, so 12 by 8 pixels give 10.
  // The absolute values allow for axes that run either way.
  const int s = (int)(0.5 * (std::abs(axis->RPXtoGPX(t.MPXtoRPX(1)) - axis->RPXtoGPX(t.MPXtoRPX(0))) +
                             std::abs(axis->RPYtoGPY(t.MPYtoRPY(1)) - axis->RPYtoGPY(t.MPYtoRPY(0)))));
  // The axis colour is put back after the loop, so that later drawing on the same axis is not
  // affected.
  const DWORD keep = axis->getColor();
  axis->setColor(axis->workColor(color));
  for (int i = cells.i0; i <= cells.i1; ++i)
    for (int j = cells.j0; j <= cells.j1; ++j) {
      const cfloat v = (*matrix)((unsigned)i, (unsigned)j);
      CPoint a, b;
      if (Segment(v.real(), v.imag(), axis->RPXtoGPX(t.MPXtoRPX(j)), axis->RPYtoGPY(t.MPYtoRPY(i)), s,
                  axis->getXDirect(), axis->getYDirect(), a, b))
        axis->line(a.x, a.y, b.x, b.y);
    }
  axis->setColor(keep);
}
