// Polarisation maps: intensity and angle from Q and U, block means, the checks of the three maps, and the
// segments the graph draws.
#include <gtest/gtest.h>

#include <cmath>

#include <maps/ACMapFile.h>
#include <maps/AMapAccess.h>

#include "analysis/APolMap.h"
#include "maps_test_util.h"
#include "zid_sim.h"

namespace {

using cfloat = std::complex<float>;
constexpr double kPi = 3.14159265358979323846;

TMinMax square(double half) {
  TMinMax r;
  r.x = {-half, half};
  r.y = {-half, half};
  r.z = {0, 1};
  return r;
}

struct PolFiles {
  zidsim::TempDir dir;
  AIPolMapPar par;
  PolFiles() {
    par.files(0) = (dir.folder() + "i.exm").c_str();
    par.files(1) = (dir.folder() + "q.exm").c_str();
    par.files(2) = (dir.folder() + "u.exm").c_str();
  }
  void write(int k, int n, const std::function<double(int, int)>& f, TMinMax r) {
    ASSERT_TRUE(mapstest::writeMap((const char*)par.files(k), n, n, f, r));
  }
  std::unique_ptr<AMatrix<cfloat>> result(CString& path, TMinMax* r = nullptr) {
    CString msg;
    EXPECT_EQ(BuildPolMap(par, dir.folder().c_str(), path, msg), 1) << (const char*)msg;
    ACMapFile f;
    if (!f.Open(path, 0)) return nullptr;
    if (r) *r = f.GetMinMax();
    return std::unique_ptr<AMatrix<cfloat>>(f.GetMatrix());
  }
};

TEST(PolMap, UWithoutQGivesAQuarterPiEverywhere) {
  PolFiles p;
  p.write(0, 32, [](int r, int c) { return 1 + r + c; }, square(1));
  p.write(1, 32, [](int, int) { return 0.0; }, square(1));
  p.write(2, 32, [](int r, int) { return 0.5 + r; }, square(1));
  CString path;
  auto m = p.result(path);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->rows(), 32u) << "a grid smaller than the limit keeps its size";
  for (unsigned r = 0; r < 32; ++r)
    for (unsigned c = 0; c < 32; ++c) {
      EXPECT_FLOAT_EQ((*m)(r, c).imag(), (float)(kPi / 4));
      EXPECT_FLOAT_EQ((*m)(r, c).real(), 0.5f + r);
    }
  EXPECT_EQ(path.Find((p.dir.folder()).c_str()), 0) << "in the work folder";
}

TEST(PolMap, BlocksOfFourByFourAndPFromTheMeans) {
  PolFiles p;
  p.par.mapSizeX = p.par.mapSizeY = 64;
  auto Q = [](int r, int c) { return (double)((r * 7 + c * 3) % 11) - 5; };
  auto U = [](int r, int c) { return (double)((r * c) % 5) - 2; };
  p.write(0, 256, [](int, int) { return 1.0; }, square(2.55));
  p.write(1, 256, Q, square(2.55));
  p.write(2, 256, U, square(2.55));
  CString path;
  TMinMax range;
  auto m = p.result(path, &range);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->rows(), 64u);
  ASSERT_EQ(m->columns(), 64u);
  for (int n : {0, 17, 63})
    for (int k : {0, 40, 63}) {
      double q = 0, u = 0;
      for (int i = 4 * n; i < 4 * n + 4; ++i)
        for (int j = 4 * k; j < 4 * k + 4; ++j) q += Q(i, j), u += U(i, j);
      q /= 16, u /= 16;
      EXPECT_NEAR((*m)((unsigned)n, (unsigned)k).real(), std::sqrt(q * q + u * u), 1e-5) << n << "," << k;
      EXPECT_NEAR((*m)((unsigned)n, (unsigned)k).imag(), 0.5 * std::atan2(u, q), 1e-5) << n << "," << k;
    }
  // Cell centres: pixel (0 + 3) div 2 = 1 and 253 + (252 + 255) div 2 - 252 of the I map.
  const double step = 5.1 / 255;
  EXPECT_NEAR(range.x.min, -2.55 + 1 * step, 1e-9);
  EXPECT_NEAR(range.x.max, -2.55 + 253 * step, 1e-9);
  EXPECT_NEAR(range.y.min, -2.55 + 1 * step, 1e-9);
}

TEST(PolMap, MapsThatDoNotFitAreRefusedWithTheirMessage) {
  PolFiles p;
  auto one = [](int, int) { return 1.0; };
  p.write(0, 32, one, square(1));
  p.write(1, 32, one, square(1.5));  // another pixel step
  p.write(2, 32, one, square(1));
  CString path, msg;
  EXPECT_EQ(BuildPolMap(p.par, p.dir.folder().c_str(), path, msg), 0);
  EXPECT_EQ(msg, "Angular resoulutio not equivalence");

  p.write(1, 32, one, square(1));
  p.par.files(2) = (p.dir.folder() + "none.exm").c_str();
  msg = CString();
  EXPECT_EQ(BuildPolMap(p.par, p.dir.folder().c_str(), path, msg), 0);
  EXPECT_EQ(msg, "Can`t open map file: " + p.dir.folder() + "none.exm");
}

TEST(PolMapGraph, RangeHeaderAndMirroredSegments) {
  PolFiles p;
  p.write(0, 16, [](int, int) { return 1.0; }, square(1));
  p.write(1, 16, [](int, int) { return 0.0; }, square(1));
  p.write(2, 16, [](int r, int) { return 1.0 + r; }, square(1));
  CString path;
  ASSERT_TRUE(p.result(path));
  APolMapGraph g;
  g.SetFile(path, 3);
  TMinMax r;
  g.getMinMax(r);
  EXPECT_EQ(r.z.min, 0);
  EXPECT_FLOAT_EQ((float)r.z.max, 16.0f);
  EXPECT_EQ(g.getHeaderText(0), "");
  g.headerFormat = "Max. pol.: %.1f";
  EXPECT_EQ(g.getHeaderText(0), "Max. pol.: 16.0");

  // chi = pi / 4 at full length over a cell of 20 pixels: half length 10 along pi - pi / 4 while mirrored.
  CPoint a, b;
  g.Segment(16, (float)(kPi / 4), 100, 50, 20, 1, 1, a, b);
  const int d = (int)(std::cos(3 * kPi / 4) * 10), e = (int)(std::sin(3 * kPi / 4) * 10);
  EXPECT_EQ(a, CPoint(100 - d, 50 + e));
  EXPECT_EQ(b, CPoint(100 + d, 50 - e));
  EXPECT_LT(d, 0);
  g.Segment(16, (float)(kPi / 4), 100, 50, 20, -1, -1, a, b);
  EXPECT_EQ(a, CPoint(100 + d, 50 - e)) << "reversed axes flip both signs";
  g.mirror = 0;
  g.Segment(8, 0, 100, 50, 20, 1, 1, a, b);
  EXPECT_EQ(a, CPoint(95, 50));
  EXPECT_EQ(b, CPoint(105, 50));
}

}  // namespace
