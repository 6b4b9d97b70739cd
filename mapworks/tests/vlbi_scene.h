// A VLBI scene for the CLEAN tests and benchmarks: the (u, v) coverage of the sample observation
// (eight stations on five continents, six hours, eight channels at 8.4 GHz) with the noiseless
// visibilities of a source model, imaged by the pipeline into its dirty beam and dirty map, and
// a restoring Gaussian of the beam the pipeline estimates. The pipeline images twice the field:
// the beam keeps all of it, as CLEAN wants it, and the dirty map its inner half, away from the
// edges where the grid corrector raises the aliased sidelobes.
#pragma once
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "clean/AClean.h"
#include "clean/MultiClean.h"
#include "imaging/ABMakeParameters.h"
#include "imaging/AMakeWork.h"
#include "interaction/dialogs/AComponents.h"
#include "maps/AMapFile.h"
#include "zid/AUVXRead.h"
#include "zid_sim.h"

namespace vlbiscene {

struct Scene {
  int n = 0;                // map side, pixels
  double pixel = 0;         // arcseconds
  double bmaj = 0, bmin = 0, bpa = 0;  // estimated beam: FWHM in arcseconds, angle in degrees
  AMatrix<float> beam, dirty, kernel;  // beam 2n x 2n, dirty n x n; kernel: restoring Gaussian, peak 1
  TMinMax range;                       // the axis ranges of `dirty`, arcseconds
  std::string error;

  // The model's scene on n x n pixels of pixelMas milliarcseconds; false (and error) on failure.
  bool Make(const AComponents& model, int side = 256, double pixelMas = 0.05) {
    n = side;
    pixel = pixelMas * 1e-3;
    std::vector<AUVXGroup> groups;
    {
      AUVXFile sample;
      const std::string path = std::string(SUITE_TESTDATA) + "/sample/sample.zid";
      if (!sample.Open(path.c_str(), 0)) return fail("cannot open " + path);
      AUVXRead reader(&sample, 1, nullptr);
      AUVXGroup g;
      AUVXVisibility vis(sample);
      int record = 0;
      while (reader.GetUVGVis(g, vis, record)) groups.push_back(g);
    }
    if (groups.empty()) return fail("the sample has no records");


    zidsim::TempDir dir;
    zidsim::Observation obs;
    obs.IFs = 1;
    obs.channels = 8;
    obs.freq0 = 8.4e9;
    obs.chanStep = 4e6;
    obs.stokes = {1};
    obs.antennas = 8;
    obs.runs = {{1, 1, (int)groups.size()}};
    obs.tweak = [&](int k, AUVXGroup& g, AUVXVisibility& vis) {
      const AUVXGroup& s = groups[(size_t)k];
      g.U = s.U;
      g.V = s.V;
      g.W = s.W;
      g.time = s.time;
      g.ant1 = s.ant1;
      g.ant2 = s.ant2;
      for (int c = 0; c < obs.channels; ++c) {
        const double f = obs.Freq(1, 0, c);
        const std::complex<double> V = model.VfromUV(g.u() * f, g.v() * f);
        vis(c, 0, 0) = AUVXComplex(V.real(), V.imag(), 1.0);
      }
    };
    const std::string zid = dir.path("scene.zid");
    AUVXFile file;
    if (!zidsim::writeZID(zid, obs) || !file.Open(zid.c_str(), 0)) return fail("cannot write " + zid);
    ABMakeParameters p;
    if (!p.Setup(file, 1)) return fail("no make-map parameters");
    // Oversampled so that a pixel is `pixel` arcseconds: 1 / (2 U) radians.
    const double U = ABMakeParameters::kArcsecPerRadian / (2 * pixel);
    p.ovrX = U / p.uMax;
    p.ovrY = U / p.vMax;
    p.mapNX = p.mapNY = 2 * n;
    p.kernel.type = AGridPar::kGaussian;
    p.kernel.widthU = p.kernel.widthV = 2;
    p.useGridCorrector = 1;
    p.SetZIDFile(&file);
    AMakeWork work;
    work.SetParameters(&p, 1, AStokesMix(0, AStokesItem(0, 1), AStokesItem(-1, 0)), nullptr, nullptr, nullptr);
    work.beamMapName = dir.path("bm.amap").c_str();
    work.dirtyMapName = dir.path("dm.amap").c_str();
    work.workFolder = dir.folder().c_str();
    if (work.Run(nullptr, nullptr, nullptr) != 1) return fail("the pipeline failed");
    AMapHeader h;
    AMatrix<float> whole;
    if (!read(dir.path("bm.amap"), beam, &h) || !read(dir.path("dm.amap"), whole, nullptr)) return fail("no maps");
    {
      AMapFile f;
      if (!f.Open(dir.path("dm.amap").c_str(), 0)) return fail("no dirty map");
      const TMinMax all = f.GetMinMax();
      range = all;
      const double sx = (all.x.max - all.x.min) / (2 * n - 1), sy = (all.y.max - all.y.min) / (2 * n - 1);
      range.x = TMnMx(all.x.min + (n / 2) * sx, all.x.min + (n / 2 + n - 1) * sx);
      range.y = TMnMx(all.y.min + (n / 2) * sy, all.y.min + (n / 2 + n - 1) * sy);
    }
    dirty.reSize((unsigned)n, (unsigned)n);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) dirty((unsigned)r, (unsigned)c) = whole((unsigned)(r + n / 2), (unsigned)(c + n / 2));
    bmaj = h.beam.bmaj;
    bmin = h.beam.bmin;
    bpa = h.beam.bpa;
    makeKernel();
    return true;
  }

  // Major and minor FWHM of the beam in pixels.
  double MajorPixels() const { return bmaj / pixel; }
  double MinorPixels() const { return bmin / pixel; }

private:
  bool fail(const std::string& e) {
    error = e;
    return false;
  }

  static bool read(const std::string& path, AMatrix<float>& out, AMapHeader* h) {
    AMapFile f;
    if (!f.Open(path.c_str(), 0)) return false;
    AMapHeader header;
    if (!header.Load(f)) return false;
    if (h) *h = header;
    std::unique_ptr<AMatrix<float>> m(f.GetMatrix());
    if (!m) return false;
    out = *m;
    return true;
  }

  // The elliptical Gaussian of the estimated beam (position angle from north through east, x to
  // the east along the columns), out to twice its major FWHM.
  void makeKernel() {
    const double fwhm = 2.0 * std::sqrt(2.0 * std::log(2.0));
    const double sa = std::max(MajorPixels(), 1.0) / fwhm, sb = std::max(MinorPixels(), 1.0) / fwhm;
    const double t = bpa * 3.14159265358979323846 / 180, ct = std::cos(t), st = std::sin(t);
    const int h = (int)std::ceil(2 * std::max(MajorPixels(), 1.0));
    kernel.reSize((unsigned)(2 * h + 1), (unsigned)(2 * h + 1));
    for (int r = -h; r <= h; ++r)
      for (int c = -h; c <= h; ++c) {
        const double along = c * st + r * ct, across = c * ct - r * st;  // major axis along the angle
        kernel((unsigned)(r + h), (unsigned)(c + h)) =
            (float)std::exp(-0.5 * (along * along / (sa * sa) + across * across / (sb * sb)));
      }
  }
};

// The scene of the CLEAN comparison: a Gaussian of 1 Jy and 2.5 mas at the phase centre and a
// point of 0.2 Jy 1.5 mas to the east and 1 mas to the north of it.
inline AComponents GaussianAndPoint() {
  AComponents m;
  ACompItem g;
  g.type = ACompItem::kGaussian;
  g.PeakFlux() = 1.0;
  g.LargeAxis() = 2.5e-3;
  m.Add(g);
  ACompItem p;
  p.type = ACompItem::kPoint;
  p.PeakFlux() = 0.2;
  p.Distance() = std::hypot(1.5e-3, 1e-3);
  p.Angle() = std::atan2(1.5, 1.0) * 180 / 3.14159265358979323846;
  m.Add(p);
  return m;
}

// What one CLEAN of a dirty map leaves: the flux of every scale, the scales in use and the
// residual's rms (over the whole map).
struct CleanRun {
  std::vector<double> byScale, scales;
  double rms = 0;
  std::string error;
};

// `iterations` of the point CLEAN (multiScale false), or of the multi-scale CLEAN with these
// option bits, scales, beta 0.6 and `threads` pool workers; gain 0.1, no threshold.
inline CleanRun RunClean(const AMatrix<float>& beam, const AMatrix<float>& dirty, const AMatrix<float>& kernel,
                         bool multiScale, int flags, const std::vector<double>& scales, int iterations,
                         int threads = 10, AMatrix<float>* componentsOut = nullptr) {
  AMatrix<float> residual = dirty, components(dirty.rows(), dirty.columns()), k = kernel, b = beam;
  components.Zero();
  CleanRun out;
  AMultiCleanEngineRec r;
  r.residual = &residual;
  r.dirtyBeam = &b;
  r.components = &components;
  r.gain = 0.1;
  r.threshold = 0;
  r.maxIterations = iterations;
  if (!multiScale) {
    AClean h;
    h.SetParameters(r);
    h.Start();
    h.Run(nullptr);
  } else {
    r.restoringKernel = &k;
    r.flags = MultiClean::kKeepRestored | flags;
    r.scales = scales;
    r.beta = 0.6;
    MultiClean e(threads);
    if (!e.SetMultiParameters(r)) {
      out.error = e.error.GetString();
      return out;
    }
    e.Start();
    e.Run(nullptr);
    out.byScale = e.FluxByScale();
    out.scales = e.scales;
  }
  double q = 0;
  for (uint64_t i = 0; i < residual.size(); ++i) q += (double)residual.lpMatrix()[i] * residual.lpMatrix()[i];
  out.rms = std::sqrt(q / (double)residual.size());
  if (componentsOut) *componentsOut = components;
  return out;
}

// Pixel (row, column) of a sky offset (arcseconds east, north) on the scene's map.
inline std::pair<int, int> PixelOf(const Scene& s, double east, double north) {
  return {s.n / 2 + (int)std::lround(north / s.pixel), s.n / 2 + (int)std::lround(east / s.pixel)};
}

}  // namespace vlbiscene
