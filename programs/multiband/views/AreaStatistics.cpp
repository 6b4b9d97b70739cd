/*
 * Turns map files and areas into numbers for tables and spectra, in two separate ways.
 * AreaStatistics reads a list of maps, reduces each area to a sum, mean and RMS, and sorts the
 * columns by frequency; FitAreaRow then fits a power law to one row, relying on that order.
 * RunSpectra works on the term maps of one run: Load must succeed before Compute, which derives
 * flux and index from the ratio of the two terms. Both ways build their masks with areaMask, and
 * count one area, the whole map, when none are given.
 */
#include "views/AreaStatistics.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>

#include <foundation/ABitArray.h>
#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <interaction/trackers/ARPTrackerArray.h>
#include <numerics/AAproximation.h>
#include <platcore/files.h>

#include "engine/MultibandMaps.h"

namespace {

// Every cell, or the cells of area k when there are areas.
void areaMask(ARPTrackerArray* areas, int k, ABitMatrix& mask, int rows, int columns, TMinMax& range) {
  mask.reSize(rows, columns);
  if (!areas || areas->count() == 0) {
    mask = 1;
    return;
  }
  mask = 0;
  areas->FillMatrixForItem(k, mask, rows, columns, range);
}

int areaCount(ARPTrackerArray* areas) { return areas && areas->count() > 0 ? areas->count() : 1; }

}  // namespace

double BeamAreaPixels(const ABeamPar& beam, const TMinMax& range, int rows, int columns) {
  if (rows < 2 || columns < 2) return 0;
  // The range spans the gaps between pixels, one fewer than the pixels, hence the test for at
  // least 2.
  const double dx = (range.x.max - range.x.min) / (columns - 1), dy = (range.y.max - range.y.min) / (rows - 1);
  // Beam widths of 4 by 4 with pixels of 1 by 1 give about 18.1 pixels. A zero pixel size makes
  // this infinite or NaN, which the next line turns into 0; an axis that runs downwards makes it
  // negative, hence fabs.
  const double a = std::numbers::pi * beam.bmaj * beam.bmin * 0.36067376022224085 / (dx * dy);
  return std::isfinite(a) && a != 0 ? std::fabs(a) : 0;
}

TMinMax CommonMapRange(const std::vector<CString>& paths) {
  TMinMax c;
  c.x = c.y = c.z = TMnMx(-1e38, 1e38);
  for (const CString& p : paths) {
    AMapHeader h;
    TMinMax r;
    AMatrix<float> m;
    if (!ReadMultibandMap(p, h, r, m)) continue;
    for (auto [cm, rm] : {std::pair{&c.x, &r.x}, std::pair{&c.y, &r.y}, std::pair{&c.z, &r.z}}) {
      // Each map can only narrow the range: -10 to 10 and -4 to 12 leave -4 to 10. Maps that do
      // not overlap leave a minimum above the maximum.
      if (rm->min > cm->min) cm->min = rm->min;
      if (rm->max < cm->max) cm->max = rm->max;
    }
  }
  return c;
}

int AreaStatistics::Compute(const std::vector<CString>& paths, ARPTrackerArray* areas) {
  error.Empty();
  const int L = areaCount(areas), n = (int)paths.size();
  sum.reSize(L, n);
  mean.reSize(L, n);
  rms.reSize(L, n);
  sum.Zero();
  mean.Zero();
  rms.Zero();
  freq.assign(n, 0);
  beam.assign(n, 0);
  order.resize(n);
  for (int j = 0; j < n; ++j) {
    order[j] = j;
    AMapHeader h;
    TMinMax r;
    AMatrix<float> m;
    // A failed read leaves the earlier columns filled but unsorted, so the results are usable only
    // after a return of 1.
    if (!ReadMultibandMap(paths[j], h, r, m)) {
      error = "Can`t read file: " + paths[j];
      return 0;
    }
    const int ny = (int)m.rows(), nx = (int)m.columns();
    freq[j] = h.freq;
    beam[j] = BeamAreaPixels(h.beam, r, ny, nx);
    ABitMatrix mask;
    for (int k = 0; k < L; ++k) {
      // The mask is rebuilt for each map, since maps may differ in size and range while the areas
      // stay the same.
      areaMask(areas, k, mask, ny, nx, r);
      double s = 0;
      long cnt = 0;
      for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
          const float v = m(y, x);
          // Zero pixels count as blank, like non-finite ones: 0, 2 and 4 give a mean of 3, not 2.
          if (mask(y, x) && std::isfinite(v) && v != 0) s += v, ++cnt;
        }
      const double mu = cnt ? s / cnt : 0;
      double q = 0;
      for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
          const float v = m(y, x);
          if (mask(y, x) && std::isfinite(v) && v != 0) q += (v - mu) * (v - mu);
        }
      sum(k, j) = s;
      mean(k, j) = mu;
      // The RMS is taken about the mean and divided by the full count: for 2 and 4 it is 1. An
      // area without usable pixels gets 0.
      rms(k, j) = cnt ? std::sqrt(q / cnt) : 0;
    }
  }
  // Adjacent exchanges until a pass swaps nothing: equal frequencies keep their list order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int j = 0; j + 1 < n; ++j) {
      // Written as a negated "greater than", so a NaN frequency is never exchanged and the loop
      // still ends.
      if (!(freq[j] > freq[j + 1])) continue;
      std::swap(freq[j], freq[j + 1]);
      std::swap(beam[j], beam[j + 1]);
      std::swap(order[j], order[j + 1]);
      // Everything held per map moves together, so that column j keeps describing one map; order
      // then tells which list entry it came from.
      for (AMatrix<double>* mx : {&sum, &mean, &rms})
        for (int k = 0; k < L; ++k) std::swap((*mx)(k, j), (*mx)(k, j + 1));
      swapped = true;
    }
  }
  return 1;
}

PowerLawFit FitAreaRow(const AreaStatistics& stats, int row) {
  PowerLawFit fit;
  const int n = stats.Maps();
  // The untouched result has status 1, which callers take as no fit.
  if (n == 0 || row < 0 || row >= stats.Areas()) return fit;
  const double f0 = stats.freq[0];
  for (int j = 0; j < n; ++j) {
    // Scaling by the lowest frequency makes x[0] equal 1, so A is the fitted flux at that
    // frequency.
    fit.x.push_back(f0 != 0 ? (float)(stats.freq[j] / f0) : 0.f);
    // Dividing the pixel sum by the beam area in pixels gives the area's flux: a sum of 36 with a
    // beam of 18 pixels gives 2.
    fit.y.push_back(stats.beam[j] != 0 ? (float)(stats.sum(row, j) / stats.beam[j]) : 0.f);
  }
  AAproxPower p;
  fit.status = p.Approximate(fit.x.data(), fit.y.data(), 0, n - 1);
  fit.alpha = p.B;
  fit.A = p.A;
  // The model is filled even when the fit failed, so check status before using it.
  for (int j = 0; j < n; ++j) fit.model.push_back(fit.A * std::pow((double)fit.x[j], fit.alpha));
  return fit;
}

int RowHasFlux(const AreaStatistics& stats, int row) {
  if (row < 0 || row >= stats.Areas() || stats.Maps() == 0) return 0;
  for (int j = 0; j < stats.Maps(); ++j)
    if (!std::isfinite(stats.sum(row, j)) || stats.sum(row, j) == 0) return 0;
  return 1;
}

CString NoIndexMessage(int areas) {
  CString s;
  s.Format("%d area(s) without usable pixels: no spectral index", areas);
  return s;
}

int WriteSpectraTrace(const CString& path, const AreaStatistics& stats, const std::vector<PowerLawFit>& fits) {
  std::ostringstream out;
  for (int k = 0; k < (int)fits.size() && k < stats.Areas(); ++k) {
    const PowerLawFit& f = fits[k];
    for (int j = 0; j < (int)f.x.size(); ++j)
      out << j << ' ' << f.x[j] << ' ' << f.y[j] << ' ' << (stats.freq[j] > 0 ? 1 / std::sqrt(stats.freq[j]) : 0)
          << "\r\n";
    out << "alpha = " << f.alpha << ", A = " << f.A << "\r\n";
    for (int j = 0; j < (int)f.model.size(); ++j) out << j << ' ' << f.model[j] << ' ' << stats.rms(k, j) << "\r\n";
  }
  const std::string text = out.str();
  AFile file;
  CString scratch;
  if (!OpenScratchFile(path, file, scratch)) return 0;
  int ok = text.empty() || file.Write(text.data(), (int)text.size());
  // Close comes first in the expression so that it runs even after a failed write.
  ok = file.Close() && ok;
  // The target is replaced only once the scratch file is written and closed; any failure leaves
  // the target alone and removes the scratch file.
  if (ok) ok = plat::renameFile(scratch, path) == 0;
  if (!ok) plat::removeFile(scratch);
  return ok;
}

int RunSpectra::Load() {
  message.Empty();
  const CString sindex = Name("^sindex.exm");
  // Only the presence of this file is checked; the index itself is recomputed from the term maps.
  if (!plat::fileExists(sindex)) {
    message = "Spectral index file not found (" + sindex + ")";
    return 0;
  }
  {
    std::ifstream in((const char*)Name("^freqrange.txt"));
    double a, b;
    // Both numbers must read, or lo and hi keep the caller's values; a missing file is no error.
    if (in >> a >> b) lo = a, hi = b;
  }
  AMapHeader h1;
  TMinMax r1;
  const CString n0 = Name("^cln0.exm"), n1 = Name("^cln1.exm");
  if (!ReadMultibandMap(n0, header, range, c0)) {
    message = "Spectral index file not found (" + n0 + ")";
    return 0;
  }
  // Compute indexes both terms with the same row and column, so their sizes must match.
  if (!ReadMultibandMap(n1, h1, r1, c1) || c1.rows() != c0.rows() || c1.columns() != c0.columns()) {
    message = "Spectral index file not found (" + n1 + ")";
    return 0;
  }
  beamArea = BeamAreaPixels(header.beam, range, (int)c0.rows(), (int)c0.columns());
  return 1;
}

int RunSpectra::Compute(ARPTrackerArray* areas, int points) {
  message.Empty();
  // At least two points, as the frequency step divides by points - 1.
  if (points < 2) points = 2;
  AMapHeader hr;
  TMinMax rr;
  AMatrix<float> res;
  const CString residual = Name("^residual0.exm");
  if (!ReadMultibandMap(residual, hr, rr, res)) {
    message = "Can`t read file: " + residual;
    return 0;
  }
  double s = 0, q = 0;
  long n = 0;
  for (unsigned y = 0; y < res.rows(); ++y)
    for (unsigned x = 0; x < res.columns(); ++x) {
      const double v = res(y, x);
      if (std::isfinite(v)) s += v, q += v * v, ++n;
    }
  // Half the standard deviation of the finite residual pixels: values 1 and 3 give 0.5 * sqrt(5 -
  // 4) = 0.5. The max keeps rounding from putting a negative number under the root.
  sigma = n ? 0.5 * std::sqrt(std::max(0.0, q / n - (s / n) * (s / n))) : 0;

  const int L = areaCount(areas), ny = (int)c0.rows(), nx = (int)c0.columns();
  const double f0 = header.freq, nan = std::numeric_limits<double>::quiet_NaN();
  freqs.resize(points);
  for (int j = 0; j < points; ++j) freqs[j] = lo + (hi - lo) * j / (points - 1);
  flux.assign(L, nan);
  alpha.assign(L, nan);
  model.reSize(L, points);
  error.reSize(L, points);
  emptyAreas = 0;
  ABitMatrix mask;
  for (int i = 0; i < L; ++i) {
    areaMask(areas, i, mask, ny, nx, range);
    double S = 0, T = 0;
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x) {
        const float a = c0(y, x), b = c1(y, x);
        // A pixel enters both sums or neither, so that the ratio compares the same pixels.
        if (mask(y, x) && std::isfinite(a) && a != 0 && std::isfinite(b)) S += a, T += b;
      }
    const bool usable = S != 0 && beamArea != 0 && f0 > 0;
    if (usable) {
      // Sums of 10 for term 0 and -7 for term 1 give an index of -0.7.
      alpha[i] = T / S;
      flux[i] = S / beamArea;
    } else {
      ++emptyAreas;
    }
    for (int j = 0; j < points; ++j) {
      // With flux 2 and index -0.7, the model at twice the reference frequency is about 1.23.
      model(i, j) = usable ? flux[i] * std::pow(freqs[j] / f0, alpha[i]) : nan;
      error(i, j) = usable ? sigma : nan;
    }
  }
  if (emptyAreas) message = NoIndexMessage(emptyAreas);
  // Areas without an index still count as success, so callers must test the result and not whether
  // message is empty.
  return 1;
}
