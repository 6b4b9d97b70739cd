/*
 * Turns the point components of a CLEAN into maps that can be kept. The pixel sizes from the map's
 * ranges set the steps at which the restoring beam is sampled, and the resulting kernel spreads
 * each non-zero component over the model. The four result maps go to scratch files first and are
 * renamed only after the last one is written. No state is kept between calls; everything passes
 * through the arguments.
 */
#include "clean/ACleanRestore.h"

#include <cmath>
#include <vector>

#include <foundation/FilePath.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <numerics/A3DBFunc.h>
#include <platcore/files.h>

#include "workspace/AIWorkArray.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds to the nearest whole number of steps: 10 / 3 gives 3 and 11 / 3 gives 4.
int halfCount(double extent, double step) { return (int)(extent / step + 0.5); }

}  // namespace

bool MapPixelSizes(const TMinMax& range, unsigned rows, unsigned columns, double& dx, double& dy) {
  if (rows < 2 || columns < 2) return false;
  // The range runs from the first to the last cell position, so there is one step fewer than
  // columns: 0..10 over 11 columns gives 1.
  dx = (range.x.max - range.x.min) / (columns - 1);
  dy = (range.y.max - range.y.min) / (rows - 1);
  return dx > 0 && dy > 0 && std::isfinite(dx) && std::isfinite(dy);
}

int MakeRestoringKernel(const ACleanBeamPar& beam, double dx, double dy, AMatrix<float>& kernel) {
  // Written as a negation so that a NaN step is refused too.
  if (!(dx > 0) || !(dy > 0)) return 0;
  // The position angle counts from the y axis and the Gaussian's angle from the x axis, in
  // radians: 30 degrees becomes 60 before the conversion.
  A3DGaussFunc g(beam.fwhm1, beam.fwhm2, (90 - beam.positionAngle) * kPi / 180);
  // The odd counts give the beam a true centre cell: 4 steps to each side make 9 rows with the
  // centre at index 4.
  const int rows = 2 * halfCount(g.ValidYWorld(), dy) + 1, cols = 2 * halfCount(g.ValidXWorld(), dx) + 1;
  if (!kernel.reSize((unsigned)rows, (unsigned)cols)) return 0;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j)
      kernel((unsigned)i, (unsigned)j) = (float)g.GetValue((j - cols / 2) * dx, (i - rows / 2) * dy);
  return 1;
}

void AddConvolvedComponents(const AMatrix<float>& components, const AMatrix<float>& kernel, AMatrix<float>& model) {
  const int rows = (int)model.rows(), cols = (int)model.columns();
  const int kr = (int)kernel.rows(), kc = (int)kernel.columns();
  if ((int)components.rows() != rows || (int)components.columns() != cols) return;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const float v = components((unsigned)r, (unsigned)c);
      if (v == 0) continue;
      // the kernel rows and columns that land inside the map
      const int i0 = std::max(0, kr / 2 - r), i1 = std::min(kr, rows - r + kr / 2);
      const int j0 = std::max(0, kc / 2 - c), j1 = std::min(kc, cols - c + kc / 2);
      // With 9 kernel rows and 100 map rows, a component in row 1 uses kernel rows 3 to 8, and one
      // in row 98 uses rows 0 to 5, which end at map row 99.
      for (int i = i0; i < i1; ++i) {
        // The offset lets one index serve both rows: kernel column j falls on map column c - kc /
        // 2 + j.
        float* out = model.row((unsigned)(r - kr / 2 + i)) + (c - kc / 2);
        const float* k = kernel.row((unsigned)i);
        for (int j = j0; j < j1; ++j) out[j] += k[j] * v;
      }
    }
}

double BeamAreaPixels(double fwhm1, double fwhm2, double dx, double dy) {
  // A beam of 4 by 4 with unit steps covers about 18.1 pixels.
  return kPi * fwhm1 * fwhm2 / (4 * std::log(2.0) * dx * dy);
}

int WriteCleanMaps(const CString& folder, int number, const AMapHeader& header, const TMinMax& range,
                   AMatrix<float>& clean, AMatrix<float>& model, AMatrix<float>& components,
                   AMatrix<float>& residual, CString& failed) {
  AMapHeader componentHeader = header;
  if (header.Unit().Find("/Beam") >= 0) componentHeader.SetUnit("Jy");
  struct Out {
    int kind;
    const AMapHeader* header;
    AMatrix<float>* map;
    CString scratch;
  };
  std::vector<Out> outs = {{7, &componentHeader, &components, {}},
                           {8, &header, &residual, {}},
                           {6, &header, &model, {}},
                           {5, &header, &clean, {}}};
  auto dropScratch = [&] {
    for (Out& o : outs)
      if (!o.scratch.IsEmpty()) plat::removeFile(o.scratch);
  };
  for (Out& o : outs) {
    const CString target = folder + ProjectFileName(number, o.kind);
    AMapFile f;
    AMapHeader h = *o.header;
    TMinMax r = range;
    int ok = OpenScratchFile(target, f, o.scratch);
    if (ok) ok = h.Store(f) && f.PutMinMax(r) && f.PutMatrix(*o.map);
    // Data may reach the disk only on closing, so a failed Close counts as a failed write.
    if (ok && !f.Close()) ok = 0;
    if (!ok) {
      failed = target;
      dropScratch();
      return 0;
    }
  }
  // everything is written: the new maps take the project's names
  for (Out& o : outs) {
    const CString target = folder + ProjectFileName(number, o.kind);
    if (plat::renameFile(o.scratch, target) != 0) {
      failed = target;
      dropScratch();
      return 0;
    }
    // An empty name marks a map already moved, so that dropScratch passes over it if a later
    // rename fails.
    o.scratch.Empty();
  }
  return 1;
}
