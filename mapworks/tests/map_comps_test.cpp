#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>

#include "foundation/ABitArray.h"
#include "maps/AMapFile.h"
#include "model/AMapComps.h"
#include "vlbi_scene.h"
#include "zid_sim.h"

namespace map_comps_test {

namespace {

constexpr double kArcsec = 4.84813681109536e-6;
constexpr double kTwoPi = 6.283185307179586;

TMinMax Range(double x0, double x1, double y0, double y1) {
  TMinMax r;
  r.x = TMnMx(x0, x1);
  r.y = TMnMx(y0, y1);
  r.z = TMnMx(0, 1);
  return r;
}

// The exact sum, in double, of the components as stored.
std::complex<double> Exact(const AMapComps& c, double u, double v) {
  std::complex<double> s;
  for (int k = 0; k < c.count(); ++k)
    s += (double)c(k).flux * std::polar(1.0, (double)c(k).x * u + (double)c(k).y * v);
  return s;
}

TEST(MapComps, SinglePixelIsPointAtItsPosition) {
  // 5 x 7 map over x in [-0.03, 0.03] arcsec (columns) and y in [-0.02, 0.02] (rows).
  struct Case { unsigned r, c; } cases[] = {{0, 0}, {2, 3}, {4, 6}, {1, 5}};
  for (auto cs : cases) {
    AMatrix<float> m(5, 7);
    m.Zero();
    m(cs.r, cs.c) = 1.f;
    TMinMax range = Range(-0.03, 0.03, -0.02, 0.02);
    AMapComps comps;
    ASSERT_EQ(comps.SetMap(&m, &range), 1);
    const double x0 = (-0.03 + cs.c * 0.01) * kArcsec, y0 = (-0.02 + cs.r * 0.01) * kArcsec;
    for (auto uv : {std::pair{0.0, 0.0}, {1e6, 0.0}, {0.0, -2e7}, {3.3e7, 1.7e7}}) {
      const std::complex<float> got = comps.GetVis(uv.first, uv.second);
      const std::complex<double> want = std::polar(1.0, kTwoPi * (uv.first * x0 + uv.second * y0));
      EXPECT_NEAR(got.real(), want.real(), 1e-6) << cs.r << "," << cs.c << " at " << uv.first << "," << uv.second;
      EXPECT_NEAR(got.imag(), want.imag(), 1e-6) << cs.r << "," << cs.c << " at " << uv.first << "," << uv.second;
    }
  }
}

// Phases beyond the fast path's range (huge, infinite) come from the library: the same values, no overflow.
TEST(MapComps, HugeAndInfinitePhasesGoToTheLibrary) {
  AMatrix<float> m(1, 1);
  m(0, 0) = 1.f;
  TMinMax range = Range(0.01, 0.01, 0, 0);
  AMapComps comps;
  ASSERT_EQ(comps.SetMap(&m, &range), 1);
  const double x = comps(0).x;
  for (double u : {1e16, -3e18, 1e300}) {
    const std::complex<float> got = comps.GetVis(u, 0);
    EXPECT_EQ(got.real(), (float)std::cos(x * u)) << u;
    EXPECT_EQ(got.imag(), (float)std::sin(x * u)) << u;
  }
  EXPECT_TRUE(std::isnan(comps.GetVis(std::numeric_limits<double>::infinity(), 0).real()));
}

TEST(MapComps, SerialAndParallelSumsAgree) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> flux(-0.5f, 1.f);
  for (int n : {1, 49, 50, 51, 1000, 20000}) {
    AMatrix<float> m(200, 200);
    m.Zero();
    std::uniform_int_distribution<unsigned> pos(0, 199);
    for (int placed = 0; placed < n;) {
      float& p = m(pos(rng), pos(rng));
      if (p != 0.f) continue;
      p = flux(rng);
      if (p != 0.f) ++placed;
    }
    TMinMax range = Range(-0.01, 0.01, -0.01, 0.01);
    AMapComps comps;
    ASSERT_EQ(comps.SetMap(&m, &range), n);
    double total = 0;
    for (int k = 0; k < n; ++k) total += std::fabs(comps(k).flux);
    // The last phases reach beyond the fast range of the sum, some of its terms and not others.
    for (auto uv : {std::pair{2e7, -1e7}, {-4.1e8, 3e8}, {5e15, -2e15}}) {
      const std::complex<float> got = comps.GetVis(uv.first, uv.second);
      const std::complex<double> want = Exact(comps, uv.first, uv.second);
      // Float running sums: a few ulps of the total flux per term.
      const double tol = 1e-6 * total + 1e-6;
      EXPECT_NEAR(got.real(), want.real(), tol) << n;
      EXPECT_NEAR(got.imag(), want.imag(), tol) << n;
    }
  }
}

TEST(MapComps, WhichPixelsBecomeComponents) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  AMatrix<float> m(4, 4);
  m.Zero();
  m(0, 0) = -0.25f;  // negative: a component
  m(1, 2) = 0.5f;
  m(2, 1) = nan;
  m(3, 3) = -inf;
  m(3, 0) = 2.f;
  TMinMax range = Range(0, 0.003, 0, 0.003);
  AMapComps comps;
  int undefined = -1;
  ASSERT_EQ(comps.SetMap(&m, &range, nullptr, &undefined), 3);
  EXPECT_EQ(undefined, 2);
  // Row-major order.
  EXPECT_EQ(comps(0).flux, -0.25f);
  EXPECT_EQ(comps(1).flux, 0.5f);
  EXPECT_EQ(comps(2).flux, 2.f);
  const std::complex<float> v = comps.GetVis(1e7, 2e7);
  EXPECT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag()));

  // A mask leaves out the pixels it does not mark, defined or not.
  ABitMatrix mask(4, 4);
  mask = 0;
  mask(1, 2, 1);
  mask(2, 1, 1);
  ASSERT_EQ(comps.SetMap(&m, &range, &mask, &undefined), 1);
  EXPECT_EQ(undefined, 1);
  EXPECT_EQ(comps(0).flux, 0.5f);

  // Nothing left: no components and a zero model.
  AMatrix<float> zero(4, 4);
  zero.Zero();
  EXPECT_EQ(comps.SetMap(&zero, &range), 0);
  EXPECT_EQ(comps.count(), 0);
  EXPECT_EQ(comps.GetVis(1e7, 1e7), std::complex<float>(0.f, 0.f));
  AMatrix<float> empty;
  EXPECT_EQ(comps.SetMap(&empty, &range), 0);
}

TEST(MapComps, OneRowOrColumnLiesAtTheMinimum) {
  struct Case { unsigned rows, cols; } cases[] = {{1, 5}, {5, 1}, {1, 1}};
  for (auto cs : cases) {
    AMatrix<float> m(cs.rows, cs.cols);
    m.Zero();
    m(cs.rows - 1, cs.cols - 1) = 1.f;
    TMinMax range = Range(0.01, 0.05, -0.02, 0.02);
    AMapComps comps;
    ASSERT_EQ(comps.SetMap(&m, &range), 1);
    const double x = cs.cols > 1 ? 0.05 : 0.01, y = cs.rows > 1 ? 0.02 : -0.02;
    EXPECT_FLOAT_EQ(comps(0).x, (float)(x * kArcsec * kTwoPi)) << cs.rows << "x" << cs.cols;
    EXPECT_FLOAT_EQ(comps(0).y, (float)(y * kArcsec * kTwoPi)) << cs.rows << "x" << cs.cols;
  }
}

TEST(MapComps, LoadMapReadsTheFile) {
  zidsim::TempDir dir;
  const std::string path = dir.path("cm.exm");
  {
    AMapFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 1));
    AMatrix<float> m(3, 3);
    m.Zero();
    m(1, 1) = 0.75f;
    m(2, 0) = -0.25f;
    TMinMax range = Range(-0.001, 0.001, -0.001, 0.001);
    ASSERT_TRUE(f.PutMinMax(range));
    ASSERT_TRUE(f.PutMatrix(m));
  }
  AMapComps comps;
  ASSERT_EQ(comps.LoadMap(path.c_str()), 2);
  EXPECT_EQ(comps(0).flux, 0.75f);
  EXPECT_FLOAT_EQ(comps(0).x, 0.f);
  EXPECT_FLOAT_EQ(comps(1).y, (float)(0.001 * kArcsec * kTwoPi));
  EXPECT_EQ(comps.LoadMap(dir.path("none.exm").c_str()), -1);
  EXPECT_EQ(comps.count(), 0);
}

// The imaging engine and the model agree on signs and axes: CLEAN components of the dirty map of a
// point east and north of the centre give back its visibilities. A short CLEAN, so that the
// gridding's faint artefacts stay out of the components.
TEST(MapComps, CleanedPointGivesItsVisibilities) {
  AComponents model;
  ACompItem p;
  p.type = ACompItem::kPoint;
  p.PeakFlux() = 0.5;
  p.Distance() = 5e-3;  // 4 mas east, 3 mas north
  p.Angle() = std::atan2(4.0, 3.0) * 180 / 3.14159265358979323846;
  model.Add(p);
  vlbiscene::Scene scene;
  ASSERT_TRUE(scene.Make(model)) << scene.error;
  AMatrix<float> components;
  vlbiscene::RunClean(scene.beam, scene.dirty, scene.kernel, false, 0, {}, 80, 1, &components);
  AMapComps comps;
  ASSERT_GT(comps.SetMap(&components, &scene.range), 0);

  AUVXFile sample;
  const std::string path = std::string(SUITE_TESTDATA) + "/sample/sample.zid";
  ASSERT_TRUE(sample.Open(path.c_str(), 0));
  AUVXRead reader(&sample, 1, nullptr);
  AUVXGroup g;
  AUVXVisibility vis(sample);
  int record = 0, n = 0;
  double worstAmp = 0, worstPhase = 0;
  while (reader.GetUVGVis(g, vis, record)) {
    for (double f : {8.4e9, 8.428e9}) {
      const double u = g.u() * f, v = g.v() * f;
      const std::complex<double> want = model.VfromUV(u, v);
      const std::complex<double> got(comps.GetVis(u, v));
      worstAmp = std::max(worstAmp, std::fabs(std::abs(got) / std::abs(want) - 1));
      worstPhase = std::max(worstPhase, std::fabs(std::arg(got / want)));
      ++n;
    }
  }
  ASSERT_GT(n, 100);
  EXPECT_LT(worstAmp, 0.02) << "phase " << worstPhase;
  EXPECT_LT(worstPhase, 0.02) << "amplitude " << worstAmp;
}

}  // namespace

}  // namespace map_comps_test
