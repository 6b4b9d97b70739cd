// Maps of the spectral tests: a Gaussian source of known flux in Jy/beam at a given frequency and beam, and
// boxes in world coordinates around map cells.
#pragma once
#include <cmath>
#include <string>

#include <axes/AMatrixAccess.h>
#include <interaction/trackers/ARPRectTracker.h>
#include <interaction/trackers/ATrackerArrayInAxis.h>

#include "engine/MultibandMaps.h"

namespace spectest {

constexpr int kSize = 64;

// kSize x kSize cells of unit size centred on 0; the source at cell (row, column), beam FWHM in cells, times scale.
inline int writeGaussMap(const std::string& path, double freq, double flux, double fwhm, int row = kSize / 2,
                         int column = kSize / 2, double scale = 1) {
  AMapHeader h;
  h.freq = freq;
  h.beam.bmaj = h.beam.bmin = fwhm;
  h.SetUnit("Jy/Beam");
  TMinMax r;
  r.x = TMnMx(-kSize / 2, kSize / 2 - 1);
  r.y = TMnMx(-kSize / 2, kSize / 2 - 1);
  r.z = TMnMx(0, flux);
  AMatrix<float> m(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double d2 = (x - column) * (x - column) + (y - row) * (y - row);
      // Nothing beyond 3.5 widths (below 1e-14 of the peak): the sky there is empty.
      m(y, x) = d2 > 12.25 * fwhm * fwhm ? 0.f : (float)(scale * flux * std::exp(-4 * std::log(2.0) * d2 / (fwhm * fwhm)));
    }
  MultibandMapWriter w;
  return w.Write(path.c_str(), h, r, m) && w.Commit();
}

// A box of half-width `half` cells around cell (row, column) of a map over range.
inline void addBox(ATrackerArrayInAxis& areas, TMinMax range, int rows, int columns, int row, int column, int half) {
  const AMnMxMCTransform t(range, rows, columns);
  ARect<double> box(t.MPXtoRPX(column - half), t.MPYtoRPY(row - half), t.MPXtoRPX(column + half),
                    t.MPYtoRPY(row + half));
  areas.Add(new ARPRectTracker(box, TRK_DEFAULT_STYLE), 0);
}

}  // namespace spectest
