/*
 * Runs the multi-scale CLEAN engine on synthetic skies whose dirty maps are known in closed form,
 * then checks fluxes, kernels, biases, stopping and error messages. A scene owns its matrices and
 * hands the engine pointers to them; the engine changes the residual and component maps in place,
 * so a scene must outlive its engine and two engines under comparison need separate maps. The
 * calls go in the order SetMultiParameters, Start, then Iterate until it returns 0, or Run. Plain
 * AClean runs serve as the baseline, first for step-by-step agreement and later for the depth of
 * the residual. The last part repeats that comparison on a beam with sidelobes, made by the
 * imaging pipeline.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "clean/AClean.h"
#include "clean/AQelMultiClean.h"
#include "clean/MultiClean.h"
#include "imaging/AStopFlag.h"
#include "vlbi_scene.h"

namespace multi_clean_test {

namespace {

// Gaussian with peak 1 at displacement 0, displacements taken on a circle of n pixels.
double wrappedGauss(int d, int n, double sigma) {
  // The second modulo is needed because % keeps the sign of a negative operand. With n = 128, d =
  // -3 becomes 125 and then -3 again, while d = 100 becomes -28, the shorter way round the circle.
  d = ((d % n) + n) % n;
  if (d >= n / 2) d -= n;
  return std::exp(-(double)d * d / (2 * sigma * sigma));
}

// Adds up in double: the maps hold floats, and a float total would lose small pixels against
// tolerances as tight as 1e-4 of the flux.
double sum(const AMatrix<float>& m) {
  double s = 0;
  for (uint64_t i = 0; i < m.size(); ++i) s += m.lpMatrix()[i];
  return s;
}

// The square has side 2 * radius + 1 and does not wrap, so the caller must keep it inside the map;
// a negative row would turn into a huge unsigned index. The extended source at (84, 80) with
// radius 30 reaches from 50 to 114 on a map of 128.
double sumNear(const AMatrix<float>& m, int r0, int c0, int radius) {
  double s = 0;
  for (int r = r0 - radius; r <= r0 + radius; ++r)
    for (int c = c0 - radius; c <= c0 + radius; ++c) s += m((unsigned)r, (unsigned)c);
  return s;
}

// The peak is 1 at element size / 2 and the sum is left as it falls, which is why tests multiply
// by sum(kernel). The period of 1 << 20 is far larger than any kernel used here, so nothing wraps.
AMatrix<float> gaussKernel(int size, double sigma) {
  AMatrix<float> k((unsigned)size, (unsigned)size);
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c)
      k((unsigned)r, (unsigned)c) = (float)(wrappedGauss(r - size / 2, 1 << 20, sigma) * wrappedGauss(c - size / 2, 1 << 20, sigma));
  return k;
}

// A sky of a point and an extended Gaussian seen through a Gaussian beam (peak 1 at the map
// centre). Everything is separable, so the dirty map is exact: the circular convolution of
// each axis profile with the beam's.
struct Scene {
  int n;
  double sigmaBeam = 1.5;
  // A side of 128 puts the point at (40, 40) and the extended source at (84, 80); a side of 64
  // gives (20, 20) and (42, 40). The division is in integers, so other sides round down.
  int pointR, pointC;
  double pointFlux = 1.0;
  int extR, extC;
  double extSigma = 5.0, extFlux;
  AMatrix<float> beam, dirty, residual, components, kernel;

  // The point at 5/16 of the map's side, the extended source at (21/32, 5/8) of it.
  explicit Scene(int n_ = 128, double extFlux_ = 5.0)
      : n(n_), pointR(n_ * 5 / 16), pointC(n_ * 5 / 16), extR(n_ * 21 / 32), extC(n_ * 5 / 8), extFlux(extFlux_) {
    beam.reSize((unsigned)n, (unsigned)n);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c)
        beam((unsigned)r, (unsigned)c) = (float)(wrappedGauss(r - n / 2, n, sigmaBeam) * wrappedGauss(c - n / 2, n, sigmaBeam));
    // One profile per axis is enough because sky and beam are both products of a row and a column
    // factor. This takes n * n steps per axis where a direct two-dimensional convolution would
    // take n to the fourth power.
    std::vector<double> er = profile(extR), ec = profile(extC);
    dirty.reSize((unsigned)n, (unsigned)n);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c)
        dirty((unsigned)r, (unsigned)c) = (float)(pointFlux * wrappedGauss(r - pointR, n, sigmaBeam) * wrappedGauss(c - pointC, n, sigmaBeam) +
                                                  extFlux * er[(size_t)r] * ec[(size_t)c]);
    // The engine consumes the residual, while dirty stays as it was for the flux balance checked
    // after the run.
    residual = dirty;
    components.reSize((unsigned)n, (unsigned)n);
    // Tests compare the sum of this map with the flux of the sky, so it has to begin at zero.
    components.Zero();
    kernel = gaussKernel(11, sigmaBeam);
  }

  // The sky profile of the extended source (sum 1) convolved with the beam's profile.
  std::vector<double> profile(int centre) const {
    std::vector<double> sky((size_t)n), out((size_t)n, 0.0);
    double s = 0;
    // Stores the sample and adds it to s in one expression. Dividing by s below makes the sky
    // profile sum to 1, so that extFlux is the total flux of the source and not its peak.
    for (int i = 0; i < n; ++i) s += sky[(size_t)i] = wrappedGauss(i - centre, n, extSigma);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) out[(size_t)i] += sky[(size_t)j] / s * wrappedGauss(i - j, n, sigmaBeam);
    return out;
  }

  // The record points into this very Scene, so it must be called on the object that will be
  // cleaned, after any copy has been made. Tests then override single fields before the set-up.
  AMultiCleanEngineRec rec(std::vector<double> scales, int flags = MultiClean::kKeepRestored) {
    AMultiCleanEngineRec r;
    r.residual = &residual;
    r.dirtyBeam = &beam;
    r.components = &components;
    r.restoringKernel = &kernel;
    r.gain = 0.2;
    r.threshold = 1e-3;
    r.maxIterations = 5000;
    r.flags = flags;
    r.scales = std::move(scales);
    r.beta = 0.6;
    return r;
  }
};

// Returns how many calls of Iterate succeeded; the call that returns 0 is not counted. The limit
// keeps a run that fails to converge from hanging the test.
int runToEnd(AClean& e, int limit = 100000) {
  int n = 0;
  while (n < limit && e.Iterate()) ++n;
  return n;
}

TEST(MultiClean, RecoversThePointAndPutsTheExtendedFluxIntoLargeScales) {
  Scene s;
  MultiClean e;
  AMultiCleanEngineRec r = s.rec({0, 4, 8, 16, 32});
  ASSERT_EQ(e.SetMultiParameters(r), 1) << e.error.GetString();
  EXPECT_EQ(e.Start(), 0);
  ASSERT_NE(e.restored, nullptr);
  int its = runToEnd(e);
  ASSERT_GT(its, 0);
  ASSERT_LT(its, r.maxIterations) << "the run must end by the threshold";

  const double total = s.pointFlux + s.extFlux;
  // The sky holds 1 + 5 = 6 units of flux, so the tolerance is 0.06; what remains below the
  // threshold is never moved into the components.
  EXPECT_NEAR(sum(s.components), total, 0.01 * total);
  EXPECT_NEAR(e.totalFlux, sum(s.components), 1e-4 * total);
  EXPECT_NEAR(sumNear(s.components, s.pointR, s.pointC, 4), s.pointFlux, 0.02);
  EXPECT_NEAR(sumNear(s.components, s.extR, s.extC, 30), s.extFlux, 0.01 * s.extFlux);

  std::vector<double> byScale = e.FluxByScale();
  ASSERT_EQ(byScale.size(), 5u);
  EXPECT_GT(byScale[3] + byScale[4], 0.8 * s.extFlux);  // scales 16 and 32
  // Scale 0 may hold the whole point and at most 30 % of the extended flux, here 1 + 1.5 = 2.5.
  EXPECT_LT(byScale[0], 0.3 * s.extFlux + s.pointFlux);

  // Sums survive circular convolution: the residual lost components x beam, the restored map
  // got components x kernel.
  EXPECT_NEAR(sum(s.residual), sum(s.dirty) - sum(s.components) * sum(s.beam), 1e-3 * sum(s.dirty));
  EXPECT_NEAR(sum(*e.restored), sum(s.components) * sum(s.kernel), 1e-3 * sum(*e.restored));
  for (const Component& c : e.found) EXPECT_LT(c.scaleIndex, 5u);
}

TEST(MultiClean, ScaleZeroAloneIsAPointCleanOneIterationLate) {
  Scene s(48, 0.0);
  // A second point and some ringing, so that the peaks move about.
  for (int r = 0; r < 48; ++r)
    for (int c = 0; c < 48; ++c)
      s.residual((unsigned)r, (unsigned)c) += (float)(-0.4 * wrappedGauss(r - 30, 48, 1.5) * wrappedGauss(c - 12, 48, 1.5) +
                                                      0.02 * std::cos(0.7 * r) * std::sin(0.3 * c));
  // Copied after the second point and the ringing were added, so that both engines start from
  // identical maps without sharing them.
  AMatrix<float> res2 = s.residual, comp2 = s.components;
  MultiClean m;
  AMultiCleanEngineRec r = s.rec({0});
  r.gain = 0.1;
  ASSERT_EQ(m.SetMultiParameters(r), 1) << m.error.GetString();
  m.Start();
  // Copying into the base record keeps the common settings and drops the multi-scale ones. The map
  // pointers still lead to the scene at this point, so they must be redirected before the set-up,
  // or both engines would clean the same maps.
  ACleanEngineRec p = r;
  p.residual = &res2;
  p.components = &comp2;
  p.flags = 0;
  AClean h;
  h.SetParameters(p);
  h.Start();
  const int N = 40;  // later the point's two central pixels come close to a tie
  for (int i = 0; i < N; ++i) { ASSERT_TRUE(h.Iterate()); }
  // One call more than the point CLEAN gets: after N + 1 successful calls the engine has applied N
  // components, which the check of applied below confirms. With equal counts the maps would differ
  // by one component.
  for (int i = 0; i < N + 1; ++i) ASSERT_TRUE(m.Iterate());
  for (uint64_t i = 0; i < res2.size(); ++i) {
    ASSERT_NEAR(s.components.lpMatrix()[i], comp2.lpMatrix()[i], 1e-4) << i;
    ASSERT_NEAR(s.residual.lpMatrix()[i], res2.lpMatrix()[i], 1e-4) << i;
  }
  EXPECT_NEAR(m.totalFlux, h.totalFlux, 1e-4);
  EXPECT_EQ(m.applied, (uint64_t)N);
}

TEST(MultiClean, ResultsDoNotDependOnTheNumberOfThreads) {
  Scene a(64, 3.0), b(64, 3.0);
  // The constructor argument is the number of threads, and the two engines differ in nothing else.
  MultiClean one(0), many(10);
  AMultiCleanEngineRec ra = a.rec({0, 2, 8}), rb = b.rec({0, 2, 8});
  ASSERT_EQ(one.SetMultiParameters(ra), 1);
  ASSERT_EQ(many.SetMultiParameters(rb), 1);
  one.Start();
  many.Start();
  for (int i = 0; i < 80; ++i) {
    ASSERT_EQ(one.Iterate(), many.Iterate());
  }
  for (uint64_t i = 0; i < a.residual.size(); ++i) {
    // Exact equality of floats on purpose: dividing the work among threads must not alter even the
    // rounding, since a tiny difference could later choose another peak.
    ASSERT_EQ(a.residual.lpMatrix()[i], b.residual.lpMatrix()[i]);
    ASSERT_EQ(a.components.lpMatrix()[i], b.components.lpMatrix()[i]);
  }
}

TEST(MultiClean, AStopFlagStopsTheRun) {
  // Uses the engine's per-iteration hook to raise the flag from inside the run. Run must notice it
  // before another iteration begins, so the count stays at exactly 7.
  struct StopAt : MultiClean {
    int* flag = nullptr;
    int at = 0;
    void OnIteration() override {
      if (iteration == at) RaiseStop(flag);
    }
  } e;
  Scene s(64);
  int stop = 0;
  e.flag = &stop;
  e.at = 7;
  AMultiCleanEngineRec r = s.rec({0, 4, 16});
  ASSERT_EQ(e.SetMultiParameters(r), 1);
  e.Start();
  EXPECT_EQ(e.Run(&stop), 0);
  EXPECT_EQ(e.iteration, 7);
  // The stop is the driver's: lowered again, the run goes on to its end.
  stop = 0;
  // The iteration count never equals -1, so the hook no longer raises the flag and Run can return
  // 1, its result for a run that ended by itself.
  e.at = -1;
  EXPECT_EQ(e.Run(&stop), 1);
  EXPECT_GT(e.iteration, 7);
}

struct AutoCase {
  const char* name;
  int flags;
  int kernelSize;  // 0: no kernel
  double kernelSigma;
  std::vector<double> want;  // empty: the set-up fails
};

class AutoScales : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutoScales, GiveTheListInUse) {
  const AutoCase& k = GetParam();
  Scene s(128, 0.0);
  // A list holding just -1 asks the engine to choose the scales. Other negative values are
  // refused, as the NegativeScale case further down shows.
  AMultiCleanEngineRec r = s.rec({-1}, MultiClean::kKeepRestored | k.flags);
  AMatrix<float> kern = k.kernelSize ? gaussKernel(k.kernelSize, k.kernelSigma) : AMatrix<float>();
  r.restoringKernel = k.kernelSize ? &kern : nullptr;
  MultiClean e;
  int ok = e.SetMultiParameters(r);
  if (k.want.empty()) {
    EXPECT_EQ(ok, 0);
    EXPECT_STREQ(e.error.GetString(), "auto parameters without back beam is not supported");
    return;
  }
  if (!k.kernelSize) {
    // The default list is taken before the kernel is asked for.
    EXPECT_EQ(ok, 0);
    EXPECT_STREQ(e.error.GetString(), "null rec.back is not implemented");
    std::vector<double> list;
    // The set-up fails for want of a kernel before its list can be relied on, so the static
    // function is asked directly with the same flags and map size.
    ASSERT_EQ(MultiClean::AutoScales(nullptr, (uint32_t)k.flags, 128, list), 1);
    EXPECT_EQ(list, k.want);
    return;
  }
  ASSERT_EQ(ok, 1) << e.error.GetString();
  ASSERT_EQ(e.scales.size(), k.want.size());
  // The tolerance is 1 % of the wanted scale; the added 1e-9 leaves scale 0 some room too.
  for (size_t i = 0; i < k.want.size(); ++i) EXPECT_NEAR(e.scales[i], k.want[i], 0.01 * k.want[i] + 1e-9) << i;
  EXPECT_EQ(e.beta, 0.6);
}

// In the kernel-width case sigma 2 means a width at half maximum of 2 * 2.3548 = 4.71 pixels. The
// wanted scales are 4 and 8 times that, 18.84 and 37.68; 16 times would be 75.4, beyond half of
// the 128-pixel map.
INSTANTIATE_TEST_SUITE_P(
    Lists, AutoScales,
    ::testing::Values(AutoCase{"LinearBiasGivesTheDefault", 0x20, 0, 0, {0, 1, 2, 4, 8, 16, 32}},
                      AutoCase{"FittedBiasGivesTheDefault", 0x200, 0, 0, {0, 1, 2, 4, 8, 16, 32}},
                      AutoCase{"FromTheKernelWidthBelowHalfTheMap", 0, 41, 2.0, {0, 18.84, 37.68}},
                      AutoCase{"AOnePixelKernelGivesScaleZeroOnly", 0, 1, 1.0, {0}},
                      AutoCase{"NoKernelIsAnError", 0, 0, 0, {}}),
    [](const ::testing::TestParamInfo<AutoCase>& i) { return std::string(i.param.name); });

TEST(MultiClean, ScaleKernelsAndClipping) {
  Scene s(32, 0.0);
  MultiClean e;
  AMultiCleanEngineRec r = s.rec({500, 0.5, 0, 3});
  ASSERT_EQ(e.SetMultiParameters(r), 1) << e.error.GetString();
  EXPECT_EQ(e.scales, (std::vector<double>{0, 0.5, 3, 32}));  // sorted, clipped to the map
  // Kernels stored in scaleItems are normalised to sum 1 here, whereas ScaleKernel, called below,
  // returns them with peak 1.
  for (const ScaleItem& it : e.scaleItems) EXPECT_NEAR(it.kernel.Sum(), 1.0, 1e-6) << it.scale;
  EXPECT_EQ(e.scaleItems[1].kernel.image->rows, 1u);  // below 1: the point
  // Gaussians centred on the element the offsets put on the origin, odd sizes too.
  for (double sc : {2.0, 3.0, 4.0, 9.0}) {
    MatrixView k = e.ScaleKernel(sc);
    ASSERT_TRUE(k.IsValid());
    const MatrixMemory<float>& m = *k.image;
    // The cast comes before the minus because rows is unsigned. Five rows give an offset of -2,
    // which puts element 2 on the origin.
    ASSERT_EQ(m.offsetRow, -(int)(m.rows / 2));
    const uint64_t h = m.rows / 2;
    EXPECT_EQ(m(h, h), 1.0f) << sc;
    // Only an odd size has opposite corners at equal distance from the centre element; with an
    // even size the centre lies half a pixel off the middle.
    if (m.rows % 2) {
      EXPECT_FLOAT_EQ(m(0, 0), m(m.rows - 1, m.cols - 1)) << sc;
    }
  }
  // Paraboloids: 1 - r^2 / s^2 over (s/2)*2+1 pixels; one as large as the map is refused.
  Scene p(32, 0.0);
  MultiClean q;
  AMultiCleanEngineRec rp = p.rec({0, 5}, (int)MultiClean::kKeepRestored | MultiClean::kParaboloid);
  ASSERT_EQ(q.SetMultiParameters(rp), 1);
  const MatrixMemory<float>& pm = *q.scaleItems[1].kernel.image;
  ASSERT_EQ(pm.rows, 5u);
  EXPECT_EQ(pm.offsetRow, -2);
  // Element (0, 2) is two rows from the centre (2, 2), so r^2 = 4 and s^2 = 25; the corner has r^2
  // = 8. These values also show that the stored paraboloid keeps peak 1 and is not scaled to sum
  // 1.
  EXPECT_FLOAT_EQ(pm(0, 2), 1.0f - 4.0f / 25.0f);
  EXPECT_FLOAT_EQ(pm(0, 0), 1.0f - 8.0f / 25.0f);
  // Scale 32 needs (32 / 2) * 2 + 1 = 33 pixels, one more than the map has.
  rp.scales = {0, 32};
  EXPECT_EQ(q.SetMultiParameters(rp), 0);
  EXPECT_STREQ(q.error.GetString(), "get_scale_matrix incorrect size");
}

// Tapered kernels fall from the centre to the edge of the scale without a zero inside it.
TEST(MultiClean, TaperedKernelsFallMonotonicallyToTheEdge) {
  Scene sc(64, 0.0);
  for (int shape : {0, (int)MultiClean::kParaboloid})
    for (double s : {4.0, 5.0, 8.0, 13.0, 32.0}) {
      MultiClean e;
      // The list {0} is enough for the set-up: ScaleKernel builds the kernel of whatever scale it
      // is given, using the shape flags and map size set here.
      AMultiCleanEngineRec r = sc.rec({0}, (int)MultiClean::kKeepRestored | MultiClean::kTaperedKernel | shape);
      ASSERT_EQ(e.SetMultiParameters(r), 1) << e.error.GetString();
      MatrixView k = e.ScaleKernel(s);
      ASSERT_TRUE(k.IsValid());
      const MatrixMemory<float>& m = *k.image;
      std::vector<std::pair<double, float>> byRadius;
      // Collects each element with its distance from the origin. The index is converted to double
      // before the negative offset is added, because unsigned arithmetic would wrap.
      for (uint64_t i = 0; i < m.rows; ++i)
        for (uint64_t j = 0; j < m.cols; ++j)
          byRadius.push_back({std::hypot((double)i + m.offsetRow, (double)j + m.offsetCol), m(i, j)});
      // Pairs sort by radius and then by value, so elements at equal radius stand in rising order
      // of value. The comparison below therefore looks only at steps to a larger radius.
      std::sort(byRadius.begin(), byRadius.end());
      EXPECT_EQ(byRadius[0].second, 1.0f) << shape << " " << s;
      for (size_t i = 1; i < byRadius.size(); ++i) {
        // The scale is the full width of the kernel, so the edge is at x = 0.5. For s = 8 the
        // values must be positive below radius 3.92 and vanish from radius 4 on; the gap between
        // leaves room for the last fall to zero.
        const double x = byRadius[i].first / s;
        if (byRadius[i].first > byRadius[i - 1].first) {
          EXPECT_LE(byRadius[i].second, byRadius[i - 1].second) << shape << " " << s << " r " << byRadius[i].first;
        }
        if (x < 0.49) {
          EXPECT_GT(byRadius[i].second, 0.0f) << shape << " " << s << " r " << byRadius[i].first;
        }
        if (x >= 0.5) {
          EXPECT_LT(byRadius[i].second, 1e-6f) << shape << " " << s << " r " << byRadius[i].first;
        }
      }
    }
}

TEST(MultiClean, BiasRulesAndBeamNorms) {
  Scene s(64, 0.0);
  const std::vector<double> list{0, 2, 4, 8};
  {
    MultiClean e;
    AMultiCleanEngineRec r = s.rec(list);
    ASSERT_EQ(e.SetMultiParameters(r), 1);
    // The power rule: the larger the scale, the larger its bias, but never so large that a
    // point (which scores its flux x beam peak / sqrt(cross peak) on a scale) beats scale 0.
    EXPECT_EQ(e.scaleItems[0].bias, 1.0);
    EXPECT_NEAR(e.selfCross[0], 1.0, 1e-5);
    for (size_t k = 1; k < 4; ++k) {
      EXPECT_GT(e.scaleItems[k].bias, e.scaleItems[k - 1].bias) << k;
      const double point = e.scaleItems[k].bias / e.beamNorm[k] / std::sqrt(e.selfCross[k]);
      EXPECT_LT(point, 1.0) << k;
      // With q = beamNorm * sqrt(selfCross), the power rule amounts to bias = q^(1 - beta), so a
      // point scores q^-beta. For q = 10 and beta 0.6 the bias is 2.51 and the score 0.251, below
      // the 1 that scale 0 gives.
      EXPECT_NEAR(point, std::pow(1 / e.beamNorm[k] / std::sqrt(e.selfCross[k]), 0.6), 1e-9) << k;
    }
    EXPECT_NEAR(e.beamNorm[0], 1.0, 1e-5);
    for (size_t k = 1; k < 4; ++k) EXPECT_GT(e.beamNorm[k], 1.0);
  }
  {
    MultiClean e;
    AMultiCleanEngineRec r = s.rec(list, (int)MultiClean::kKeepRestored | MultiClean::kLinearBias | MultiClean::kNoBeamNorm);
    ASSERT_EQ(e.SetMultiParameters(r), 1);
    // The bias falls linearly with scale / largest scale: 1, 0.85, 0.7 and 0.4 for scales 0, 2, 4
    // and 8.
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(e.scaleItems[k].bias, 1 - 0.6 * list[k] / 8, 1e-12);
    // Without beam normalisation both factors stay at 1, so they drop out of the scoring.
    for (double f : e.beamNorm) EXPECT_EQ(f, 1.0);
    for (double f : e.selfCross) EXPECT_EQ(f, 1.0);
  }
  {
    MultiClean e;
    AMultiCleanEngineRec r = s.rec(list, (int)MultiClean::kKeepRestored | MultiClean::kFitBias);
    ASSERT_EQ(e.SetMultiParameters(r), 1) << e.error.GetString();
    EXPECT_NEAR(e.scaleItems[0].bias, 1.0, 1e-6);
    int chosen = 0;
    for (const ScaleItem& it : e.scaleItems) {
      EXPECT_GE(it.bias, 0.0);
      EXPECT_LE(it.bias, 100.0 + 1e-6);
      // Adds 1 for each scale with a positive bias. The search may give a scale bias 0, but at
      // least one has to remain or the run would have nothing to clean with.
      chosen += it.bias > 0;
    }
    EXPECT_GE(chosen, 1);
    e.Start();
    EXPECT_GT(runToEnd(e, 200), 0);
  }
  {
    MultiClean e;
    AMultiCleanEngineRec r = s.rec(list);
    r.beta = 0;
    EXPECT_EQ(e.SetMultiParameters(r), 0);
    EXPECT_STREQ(e.error.GetString(), "beta must be positive");
  }
}

struct ErrorCase {
  const char* name;
  const char* error;
  // A plain function pointer, so the lambdas below cannot capture anything; whatever they need
  // comes in through the arguments or from the globals.
  void (*spoil)(Scene&, AMultiCleanEngineRec&);
};

// These are global because the record keeps only pointers and the set-up reads them after spoil
// has returned; a local matrix would be gone by then.
AMatrix<float> gWrongSize(10, 10);
ABitMatrix gWrongWindow(10, 10);
AMatrix<float> gNegativeBeam;

class SetUpErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SetUpErrors, AreReportedAndTheRunDoesNotStart) {
  Scene s(32, 1.0);
  AMatrix<float> before = s.residual;
  AMultiCleanEngineRec r = s.rec({0, 2});
  GetParam().spoil(s, r);
  MultiClean e;
  EXPECT_EQ(e.SetMultiParameters(r), 0);
  EXPECT_STREQ(e.error.GetString(), GetParam().error);
  // Start is called in spite of the failed set-up: the engine must stay idle, with Iterate
  // returning 0 and the residual unchanged to the last bit.
  e.Start();
  EXPECT_EQ(e.Iterate(), 0);
  for (uint64_t i = 0; i < before.size(); ++i) ASSERT_EQ(s.residual.lpMatrix()[i], before.lpMatrix()[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetUpErrors,
    ::testing::Values(
        ErrorCase{"NoKernel", "null rec.back is not implemented",
                  [](Scene&, AMultiCleanEngineRec& r) { r.restoringKernel = nullptr; }},
        ErrorCase{"KernelFlagClear", "null rec.back is not implemented",
                  [](Scene&, AMultiCleanEngineRec& r) { r.flags = 0; }},
        ErrorCase{"ComponentMapOfAnotherSize", "map sizes do not match",
                  [](Scene&, AMultiCleanEngineRec& r) { r.components = &gWrongSize; }},
        ErrorCase{"WindowOfAnotherSize", "map sizes do not match",
                  [](Scene&, AMultiCleanEngineRec& r) { r.window = &gWrongWindow; }},
        ErrorCase{"NoBeam", "map sizes do not match", [](Scene&, AMultiCleanEngineRec& r) { r.dirtyBeam = nullptr; }},
        ErrorCase{"NegativeScale", "scales must be non-negative numbers",
                  [](Scene&, AMultiCleanEngineRec& r) { r.scales = {0, -2}; }},
        ErrorCase{"EmptyList", "scales must be non-negative numbers",
                  [](Scene&, AMultiCleanEngineRec& r) { r.scales.clear(); }},
        ErrorCase{"BeamWithoutPositiveMaximum", "the dirty beam has no positive maximum",
                  [](Scene& s, AMultiCleanEngineRec& r) {
                    // Works on a copy so that the scene's own beam stays intact. Negating it turns
                    // the peak of 1 into -1 and leaves no value above zero.
                    gNegativeBeam = s.beam;
                    for (uint64_t i = 0; i < gNegativeBeam.size(); ++i) gNegativeBeam.lpMatrix()[i] *= -1;
                    r.dirtyBeam = &gNegativeBeam;
                  }},
        ErrorCase{"TooManyScalesForTheBiasSearch", "too many scales for the bias search",
                  [](Scene&, AMultiCleanEngineRec& r) {
                    // The flag is part of the error: the limit on the number of scales belongs to
                    // the bias search, and the list holds 13.
                    r.flags |= MultiClean::kFitBias;
                    r.scales = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
                  }}),
    [](const ::testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.name); });

TEST(MultiClean, ANewSetUpGoesOnFromTheCurrentResidualAndKeepsTheRestoredMap) {
  Scene s(64, 3.0);
  AQelMultiClean e;
  AMultiCleanEngineRec r = s.rec({0, 4, 16});
  r.threshold = 5e-4;  // deep enough that what is left below it is under 1 % of the flux
  ASSERT_EQ(e.SetMultiParameters(r), 1);
  e.Start();
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(e.Iterate());
  // Kept as a pointer, since the checks below require the second set-up and Start to go on with
  // the same matrix and not with an equal copy.
  AMatrix<float>* restored = e.restored;
  const double restoredSum = sum(*restored), flux = e.totalFlux;
  // Count and flux are carried across the second set-up by hand. The component map gathers both
  // runs, so totalFlux can match its sum at the end only if it resumes from the first run's value.
  const int its = e.iteration;
  r.gain = 0.1;
  ASSERT_EQ(e.SetMultiParameters(r), 1);
  EXPECT_TRUE(e.found.empty());
  EXPECT_EQ(e.restored, restored);
  EXPECT_EQ(sum(*e.restored), restoredSum);
  e.iteration = its;  // as the dialog does
  e.totalFlux = flux;
  e.Start();
  EXPECT_EQ(e.restored, restored);
  runToEnd(e);
  EXPECT_NEAR(sum(s.components), s.pointFlux + s.extFlux, 0.01 * (s.pointFlux + s.extFlux));
  EXPECT_NEAR(e.totalFlux, sum(s.components), 1e-3);
  EXPECT_NEAR(sum(*e.restored), sum(s.components) * sum(s.kernel), 1e-3 * sum(*e.restored));
}

TEST(MultiClean, SignOptionsAndTheRelativeThreshold) {
  Scene s(64, 0.0);
  // A negative source stronger than the point.
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c)
      s.residual((unsigned)r, (unsigned)c) -= (float)(2 * wrappedGauss(r - 20, 64, 1.5) * wrappedGauss(c - 50, 64, 1.5));
  AMatrix<float> start = s.residual;
  {
    MultiClean e;
    AMultiCleanEngineRec r = s.rec({0, 4}, MultiClean::kKeepRestored | MultiClean::kRelativeThreshold);
    r.threshold = 0.1;
    ASSERT_EQ(e.SetMultiParameters(r), 1);
    // The strongest peak is the negative source of magnitude 2, so 0.1 becomes 0.2. The value is
    // already resolved by the set-up, before Start.
    EXPECT_NEAR(e.threshold, 0.2, 1e-5);  // a fraction of the magnitude of the first peak
  }
  {
    // Both blocks share the scene, so the residual is put back to its initial state. The
    // components are still zero because the first block never iterated.
    s.residual = start;
    MultiClean e;
    AMultiCleanEngineRec r = s.rec({0, 4}, MultiClean::kKeepRestored | MultiClean::kPositiveOnly);
    ASSERT_EQ(e.SetMultiParameters(r), 1);
    e.Start();
    runToEnd(e, 2000);
    for (const Component& c : e.found) EXPECT_GT(c.flux, 0);
    for (uint64_t i = 0; i < s.components.size(); ++i) ASSERT_GE(s.components.lpMatrix()[i], 0.0f);
    EXPECT_GT(sumNear(s.components, s.pointR, s.pointC, 4), 0.9);
    EXPECT_EQ(sumNear(s.components, 20, 50, 4), 0.0);  // the negative source is left alone
  }
  {
    // Nothing to find: the first step ends the run.
    Scene z(32, 0.0);
    z.residual.Zero();
    MultiClean e;
    AMultiCleanEngineRec r = z.rec({0, 2});
    // A negative threshold cannot be what ends this run, as even an empty map's peak of 0 lies
    // above it. The first Iterate still counts as a success without adding any flux, and the
    // second returns 0.
    r.threshold = -1;
    ASSERT_EQ(e.SetMultiParameters(r), 1);
    e.Start();
    EXPECT_EQ(runToEnd(e), 1);
    EXPECT_EQ(sum(z.components), 0.0);
  }
}

TEST(MultiClean, WindowAndABeamLargerThanTheMap) {
  Scene s(64, 2.0);
  // A beam of twice the map's size around the same peak; the engine cuts it to the map.
  AMatrix<float> big(128, 128);
  for (int r = 0; r < 128; ++r)
    for (int c = 0; c < 128; ++c)
      big((unsigned)r, (unsigned)c) = (float)(wrappedGauss(r - 64, 128, 1.5) * wrappedGauss(c - 64, 128, 1.5));
  // The window covers rows and columns 30 to 49. It takes in the centre of the extended source at
  // (42, 40) and leaves out the point at (20, 20).
  ABitMatrix window(64, 64);
  for (int r = 30; r < 50; ++r)
    for (int c = 30; c < 50; ++c) window(r, c, 1);
  // Copied before rec is called, so that rb points at the maps of t and the two engines do not
  // share a residual.
  Scene t = s;
  MultiClean a, b;
  AMultiCleanEngineRec ra = s.rec({0, 4}), rb = t.rec({0, 4});
  ra.window = rb.window = &window;
  rb.dirtyBeam = &big;
  ASSERT_EQ(a.SetMultiParameters(ra), 1);
  ASSERT_EQ(b.SetMultiParameters(rb), 1) << b.error.GetString();
  a.Start();
  b.Start();
  for (int i = 0; i < 40; ++i) ASSERT_EQ(a.Iterate(), b.Iterate());
  for (uint64_t i = 0; i < s.residual.size(); ++i) ASSERT_NEAR(s.residual.lpMatrix()[i], t.residual.lpMatrix()[i], 1e-5);
  for (const Component& c : a.found) {
    EXPECT_TRUE(window(c.row, c.col)) << c.row << "," << c.col;
  }
}

}  // namespace

namespace {

// A 1 Jy Gaussian of 2.5 mas FWHM and a 0.2 Jy point, 0.1 mas pixels, a beam of 5 pixels FWHM
// (peak 1 at the map centre): the dirty map is the sum of both through the beam, exactly.
struct PointOnExtended {
  const int n = 256;
  // The ratio of full width at half maximum to sigma for a Gaussian, 2 * sqrt(2 * ln 2). Widths of
  // 5 and 25 pixels give sigmas of about 2.12 and 10.62.
  const double fwhm = 2.3548200450309493;
  const double sigmaBeam = 5 / fwhm, sigmaExt = 25 / fwhm;
  const int extR = 128, extC = 128, pointR = 150, pointC = 110;
  const double extFlux = 1.0, pointFlux = 0.2;
  AMatrix<float> beam, residual, components, kernel;

  PointOnExtended() {
    beam.reSize((unsigned)n, (unsigned)n);
    residual.reSize((unsigned)n, (unsigned)n);
    components.reSize((unsigned)n, (unsigned)n);
    components.Zero();
    // Variances add when Gaussians are convolved, so the extended source keeps its shape and only
    // grows wider.
    const double st = std::sqrt(sigmaBeam * sigmaBeam + sigmaExt * sigmaExt);
    // The flux is spread over a larger area, which lowers the peak by the ratio of the variances:
    // 25 / (25 + 625) = 0.0385 of the total flux.
    const double extPeak = extFlux * sigmaBeam * sigmaBeam / (st * st);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        beam((unsigned)r, (unsigned)c) = (float)(wrappedGauss(r - n / 2, n, sigmaBeam) * wrappedGauss(c - n / 2, n, sigmaBeam));
        residual((unsigned)r, (unsigned)c) =
            (float)(extPeak * wrappedGauss(r - extR, n, st) * wrappedGauss(c - extC, n, st) +
                    pointFlux * wrappedGauss(r - pointR, n, sigmaBeam) * wrappedGauss(c - pointC, n, sigmaBeam));
      }
    kernel = gaussKernel(21, sigmaBeam);
  }

  static double rms(const AMatrix<float>& m) {
    double s = 0;
    for (uint64_t i = 0; i < m.size(); ++i) s += (double)m.lpMatrix()[i] * m.lpMatrix()[i];
    return std::sqrt(s / (double)m.size());
  }
};

// The baseline for BiasRule: a point CLEAN on its own fresh scene with the same gain. The zero
// threshold lets the iteration limit end the run, and the check after the loop makes sure that all
// iterations were spent.
double hogbomRms(int iterations) {
  PointOnExtended s;
  ACleanEngineRec r;
  r.residual = &s.residual;
  r.dirtyBeam = &s.beam;
  r.components = &s.components;
  r.gain = 0.1;
  r.threshold = 0;
  r.maxIterations = iterations;
  AClean h;
  h.SetParameters(r);
  h.Start();
  while (h.Iterate()) {
  }
  EXPECT_EQ(h.iteration, iterations);
  return PointOnExtended::rms(s.residual);
}

// Every bias rule: the power rule (0), the linear rule and the fitted one.
class BiasRule : public ::testing::TestWithParam<int> {};

TEST_P(BiasRule, PutsThePointIntoScaleZeroAndCleansDeeperThanHogbom) {
  const int iterations = 2000;
  PointOnExtended s;
  MultiClean e;
  AMultiCleanEngineRec r;
  r.residual = &s.residual;
  r.dirtyBeam = &s.beam;
  r.components = &s.components;
  r.restoringKernel = &s.kernel;
  r.gain = 0.1;
  r.threshold = 0;
  r.maxIterations = iterations;
  r.flags = MultiClean::kKeepRestored | GetParam();
  r.scales = {0, 8, 16, 32, 64};
  r.beta = 0.6;
  ASSERT_EQ(e.SetMultiParameters(r), 1) << e.error.GetString();
  e.Start();
  while (e.Iterate()) {
  }
  ASSERT_EQ(e.iteration, iterations);
  double pointInZero = 0;
  // Stops at applied and not at the end of found, so that just the components already taken from
  // the residual are counted.
  for (uint64_t i = 0; i < e.applied; ++i) {
    const Component& c = e.found[i];
    // Accepts a square of 5 by 5 pixels around the point, since neighbouring pixels may win the
    // peak search as the residual flattens.
    if (c.scaleIndex == 0 && std::abs(c.row - s.pointR) <= 2 && std::abs(c.col - s.pointC) <= 2) pointInZero += c.flux;
  }
  // At least 95 % of the point's flux of 0.2 must be on scale 0 and must not have leaked into the
  // larger scales.
  EXPECT_GE(pointInZero, 0.19);
  std::vector<double> byScale = e.FluxByScale();
  EXPECT_GT(byScale[3] + byScale[4], 0.9 * s.extFlux);  // scales 32 and 64
  EXPECT_LT(PointOnExtended::rms(s.residual), hogbomRms(iterations));
}

INSTANTIATE_TEST_SUITE_P(Rules, BiasRule,
                         ::testing::Values(0, (int)MultiClean::kLinearBias, (int)MultiClean::kFitBias),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(i.param == 0 ? "Power" : i.param == (int)MultiClean::kLinearBias ? "Linear" : "Fitted");
                         });

}  // namespace

// ---------------------------------------------------------------------------------------------
// Extended emission on beams with and without sidelobes

namespace {

// One beam of the table: its dirty beam and dirty map, the restoring kernel, the point's place
// and flux and the extended flux.
struct Field {
  AMatrix<float> beam, dirty, kernel;
  int pointR = 0, pointC = 0;
  double pointFlux = 0, extFlux = 0;
};

// The sample's coverage, imaged by the pipeline: a Gaussian of 1 Jy and 2.5 mas (50 pixels)
// that only the shortest baselines see, and a point of 0.2 Jy beside it.
const Field& sampleField() {
  // The static local images the scene once, on first use, and all cases share it by reference. A
  // failed scene gives an empty Field, which the tests detect by the size of its beam.
  static const Field f = [] {
    vlbiscene::Scene s;
    Field r;
    if (!s.Make(vlbiscene::GaussianAndPoint())) return r;
    auto at = vlbiscene::PixelOf(s, 1.5e-3, 1e-3);
    return Field{s.beam, s.dirty, s.kernel, at.first, at.second, 0.2, 1.0};
  }();
  return f;
}

const int kIterations = 2000;

struct ExtendedCase {
  const char* name;
  // A function and not a Field, so that the imaging runs inside the test that needs it and not
  // while the cases are being registered.
  const Field& (*field)();
  int flags;
  double maxRms;  // with the power rule; 0: the point CLEAN's residual alone bounds it
};

class ExtendedEmission : public ::testing::TestWithParam<ExtendedCase> {};

// The beam with sidelobes beside BiasRule's Gaussian beam without them: every rule leaves less
// residual than the point CLEAN in as many iterations, and the power rule keeps the point on
// scale 0 and puts the extended flux into the scales above 16 pixels.
TEST_P(ExtendedEmission, GoesIntoTheLargeScalesAndLeavesLessResidualThanPointClean) {
  const ExtendedCase& c = GetParam();
  const Field& f = c.field();
  ASSERT_GT(f.beam.size(), 0u) << "no scene";
  // The fourth argument selects the multi-scale engine; the call with false below is the point
  // CLEAN. Both get the same maps and number of iterations, so their residuals can be compared
  // directly.
  const vlbiscene::CleanRun o = vlbiscene::RunClean(f.beam, f.dirty, f.kernel, true, c.flags, {0, 4, 8, 16, 32, 64, 128}, kIterations);
  ASSERT_EQ(o.byScale.size(), 7u) << o.error;
  const double point = vlbiscene::RunClean(f.beam, f.dirty, f.kernel, false, 0, {}, kIterations).rms;
  EXPECT_LT(o.rms, point);
  // The linear and fitted rules only have to beat the point CLEAN; the checks of the split between
  // scales hold for the power rule, whose flag value is 0.
  if (c.flags) return;
  if (c.maxRms > 0) {
    EXPECT_LE(o.rms, c.maxRms);
  }
  EXPECT_NEAR(o.byScale[0], f.pointFlux, 0.1 * f.pointFlux);
  double large = 0;
  // Selects by the scales the engine reports and not by fixed positions, which here picks 32, 64
  // and 128. Their sum has to lie between 0.8 and 1.2 of the extended flux, so an overshoot fails
  // as well.
  for (size_t k = 0; k < o.scales.size(); ++k)
    if (o.scales[k] > 16) large += o.byScale[k];
  EXPECT_GE(large, 0.8 * f.extFlux);
  EXPECT_LE(large, 1.2 * f.extFlux);
}

INSTANTIATE_TEST_SUITE_P(
    BeamsAndRules, ExtendedEmission,
    ::testing::Values(ExtendedCase{"SampleCoveragePowerRule", sampleField, 0, 3.1e-5},
                      ExtendedCase{"SampleCoverageLinearRule", sampleField, MultiClean::kLinearBias, 0},
                      ExtendedCase{"SampleCoverageFittedBiases", sampleField, MultiClean::kFitBias, 0}),
    [](const ::testing::TestParamInfo<ExtendedCase>& i) { return std::string(i.param.name); });

}  // namespace

}  // namespace multi_clean_test
