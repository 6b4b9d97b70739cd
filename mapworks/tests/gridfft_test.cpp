/*
 * Compares AGridFFT::MapFFT, which turns a half-plane of complex samples into a real map, with a
 * direct sum, and its two paths with each other. hermitianGrid makes the input, bruteMap the
 * reference and mapError the relative difference. A run that succeeds empties its grid and returns
 * a map the caller owns, so a test that needs the grid again copies it first. A refused or stopped
 * run returns null and leaves the grid's buffer in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <complex>
#include <memory>
#include <random>
#include <vector>

#include "imaging/AGridFFT.h"
#include "imaging/AStopFlag.h"

namespace gridfft_test {

namespace {

typedef std::complex<float> cfloat;
typedef std::complex<double> cdouble;

// A half-plane grid of random values whose columns u = 0 and u = nx/2 are Hermitian in v:
// G[ny - l][k] = conj G[l][k], rows taken modulo ny.
AMatrix<cfloat> hermitianGrid(int nx, int ny, unsigned seed, bool hermitianEdges = true) {
  int m = nx / 2 + 1;
  AMatrix<cfloat> g(ny, m);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> d(-1, 1);
  for (int l = 0; l < ny; ++l)
    for (int k = 0; k < m; ++k) g(l, k) = cfloat(d(gen), d(gen));
  if (hermitianEdges)
    for (int k : {0, m - 1})
      for (int l = 0; l < ny; ++l) {
        // Row 0 and, for even ny, row ny / 2 are their own mirrors and have to be real. With ny =
        // 8, row 3 pairs with row 5, and the row with the smaller index sets the other.
        int mirror = (ny - l) % ny;
        if (l == mirror) g(l, k) = g(l, k).real();
        else if (l < mirror) g(mirror, k) = std::conj(g(l, k));
      }
  return g;
}

// The map by brute force over the full Hermitian plane: pixel (r, c) is the sum over
// v = -ny/2 .. ny/2 - 1 and u = -nx/2 .. nx/2 - 1 of F(v, u) exp(sign 2 pi i (v (r - ny/2) / ny
// + u (c - nx/2) / nx)), F(v, u) = G[v + ny/2][u] for u >= 0 and conj G[-v + ny/2][-u] below.
std::vector<double> bruteMap(const AMatrix<cfloat>& g, int nx, int sign) {
  int ny = (int)g.rows(), N = nx / 2;
  const double pi = 3.14159265358979323846;
  std::vector<cdouble> full((size_t)ny * nx);
  for (int v = -ny / 2; v < ny / 2; ++v)
    for (int u = -N; u < N; ++u) {
      // Row v + ny / 2 holds v. For u < 0 the sample is the conjugate of the one at (-v, -u); v =
      // -4 with ny = 8 gives row 8, which wraps to row 0.
      cdouble f = u >= 0 ? cdouble(g((v + ny / 2) % ny, u)) : std::conj(cdouble(g(((-v + ny / 2) % ny + ny) % ny, -u)));
      full[(size_t)(v + ny / 2) * nx + (u + N)] = f;
    }
  std::vector<cdouble> ey(ny), ex(nx);
  for (int i = 0; i < ny; ++i) ey[i] = std::polar(1.0, sign * 2 * pi * i / ny);
  for (int i = 0; i < nx; ++i) ex[i] = std::polar(1.0, sign * 2 * pi * i / nx);
  std::vector<double> map((size_t)ny * nx);
  for (int r = 0; r < ny; ++r)
    for (int c = 0; c < nx; ++c) {
      cdouble s = 0;
      for (int v = -ny / 2; v < ny / 2; ++v) {
        cdouble rowSum = 0;
        for (int u = -N; u < N; ++u) {
          // % keeps the sign of the dividend, so the phase is wrapped twice before it is used as
          // an index: with nx = 8, -9 % 8 is -1, and adding 8 gives 7.
          int ph = ((u * (c - N)) % nx + nx) % nx;
          rowSum += full[(size_t)(v + ny / 2) * nx + (u + N)] * ex[ph];
        }
        int ph = ((v * (r - ny / 2)) % ny + ny) % ny;
        s += rowSum * ey[ph];
      }
      // For a Hermitian plane the imaginary parts cancel, so just rounding is dropped here. A map
      // costs (nx * ny) squared terms, about a million for the 1024 pixels of the largest shapes
      // below.
      map[(size_t)r * nx + c] = s.real();
    }
  return map;
}

double peakOf(const std::vector<double>& v) {
  double p = 0;
  for (double x : v) p = std::max(p, std::fabs(x));
  return p;
}

// Largest pixel difference over the largest reference pixel.
double mapError(const AMatrix<float>& map, const std::vector<double>& want, int nx) {
  // The map has two spare columns after the nx pixels, so just nx columns are compared. The floor
  // of 1e-30 avoids a division by zero when the reference is all zero.
  int ny = (int)map.rows();
  double e = 0;
  for (int r = 0; r < ny; ++r)
    for (int c = 0; c < nx; ++c) e = std::max(e, std::fabs(map(r, c) - want[(size_t)r * nx + c]));
  return e / std::max(peakOf(want), 1e-30);
}

struct Shape {
  int nx, ny;
};

class MapFFTShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(MapFFTShapes, EqualsBruteForceOfTheHermitianPlane) {
  const Shape s = GetParam();
  for (int path : {AGridFFT::kPlain, AGridFFT::kBanded})
    for (int sign : {-1, 1}) {
      AMatrix<cfloat> g = hermitianGrid(s.nx, s.ny, s.nx * 31 + s.ny + sign);
      std::vector<double> want = bruteMap(g, s.nx, sign);
      std::unique_ptr<AMatrix<float>> map(AGridFFT::MapFFT(g, sign, nullptr, path));
      ASSERT_TRUE(map);
      // Success leaves the grid with no buffer and no rows. A map row has nx + 2 floats, the room
      // of nx / 2 + 1 complex values: for nx = 16 that is 9 complex values or 18 floats.
      EXPECT_EQ(g.lpMatrix(), nullptr);
      EXPECT_EQ(g.rows(), 0u);
      ASSERT_EQ(map->rows(), (unsigned)s.ny);
      ASSERT_EQ(map->columns(), (unsigned)s.nx + 2);
      EXPECT_LT(mapError(*map, want, s.nx), 1e-5) << "path " << path << " sign " << sign;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MapFFTShapes,
                         ::testing::Values(Shape{16, 16}, Shape{32, 8}, Shape{8, 32}, Shape{64, 16}, Shape{4, 2},
                                           Shape{256, 4}),
                         [](const auto& i) { return std::to_string(i.param.nx) + "x" + std::to_string(i.param.ny); });

TEST(MapFFT, LoneOneAtTheOriginGivesOnes) {
  for (int path : {AGridFFT::kPlain, AGridFFT::kBanded}) {
    const int nx = 32, ny = 16;
    AMatrix<cfloat> g(ny, nx / 2 + 1);
    g.Zero();
    // Row ny / 2 holds v = 0, so this sample adds the same 1 to each pixel. A scale factor in the
    // transform or a wrong origin would show.
    g(ny / 2, 0) = 1;
    std::unique_ptr<AMatrix<float>> map(AGridFFT::MapFFT(g, -1, nullptr, path));
    ASSERT_TRUE(map);
    for (int r = 0; r < ny; ++r)
      for (int c = 0; c < nx; ++c) ASSERT_NEAR((*map)(r, c), 1.0f, 1e-6) << path << " " << r << " " << c;
  }
}

TEST(MapFFT, BandedPathEqualsPlainPathOnAnyGrid) {
  // Edge columns that are not Hermitian: both paths still give the same map.
  for (auto [nx, ny] : {std::pair{16, 8}, std::pair{64, 64}, std::pair{128, 2}})
    for (int sign : {-1, 1}) {
      // b is copied from a before either run, since a run empties its grid. Without Hermitian
      // edges bruteMap is no reference, so the paths are compared with each other.
      AMatrix<cfloat> a = hermitianGrid(nx, ny, 99 + nx + sign, false), b = a;
      std::unique_ptr<AMatrix<float>> pa(AGridFFT::MapFFT(a, sign, nullptr, AGridFFT::kPlain));
      std::unique_ptr<AMatrix<float>> pb(AGridFFT::MapFFT(b, sign, nullptr, AGridFFT::kBanded));
      ASSERT_TRUE(pa && pb);
      double peak = 0, err = 0;
      for (int r = 0; r < ny; ++r)
        for (int c = 0; c < nx; ++c) {
          peak = std::max(peak, (double)std::fabs((*pa)(r, c)));
          err = std::max(err, (double)std::fabs((*pa)(r, c) - (*pb)(r, c)));
        }
      EXPECT_LT(err / peak, 1e-5) << nx << "x" << ny << " sign " << sign;
    }
}

TEST(MapFFT, BandedPathGivesTheSameMapOnAnyNumberOfThreads) {
  AMatrix<cfloat> a = hermitianGrid(512, 256, 7), b = a, c = a;
  std::unique_ptr<AMatrix<float>> pa(AGridFFT::MapFFT(a, -1, nullptr, AGridFFT::kBanded, 1));
  std::unique_ptr<AMatrix<float>> pb(AGridFFT::MapFFT(b, -1, nullptr, AGridFFT::kBanded, 8));
  std::unique_ptr<AMatrix<float>> pc(AGridFFT::MapFFT(c, -1, nullptr, AGridFFT::kBanded, 3));
  ASSERT_TRUE(pa && pb && pc);
  ASSERT_EQ(pa->size(), pb->size());
  // The bytes of the whole buffer are compared, spare floats included: sharing the work among
  // threads must not alter even the rounding.
  EXPECT_EQ(std::memcmp(pa->lpMatrix(), pb->lpMatrix(), pa->size() * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(pa->lpMatrix(), pc->lpMatrix(), pa->size() * sizeof(float)), 0);
}

TEST(MapFFT, SizesTheBandsCannotTakeGoThePlainWay) {
  // With rows first and complex columns second, 6 rows, 6 columns (nx = 10) and a single row are
  // turned down, while 2 rows by 3 columns (nx = 4) pass. Asking for kBanded on a 6 x 6 grid has
  // to give the plain path's values exactly, not just closely.
  EXPECT_FALSE(AGridFFT::CanBand(6, 5));
  EXPECT_FALSE(AGridFFT::CanBand(8, 6));
  EXPECT_FALSE(AGridFFT::CanBand(1, 9));
  EXPECT_TRUE(AGridFFT::CanBand(2, 3));
  AMatrix<cfloat> a = hermitianGrid(10, 6, 5), b = a;
  std::unique_ptr<AMatrix<float>> pa(AGridFFT::MapFFT(a, -1, nullptr, AGridFFT::kPlain));
  std::unique_ptr<AMatrix<float>> pb(AGridFFT::MapFFT(b, -1, nullptr, AGridFFT::kBanded));
  ASSERT_TRUE(pa && pb);
  for (unsigned i = 0; i < pa->size(); ++i) ASSERT_EQ(pa->lpMatrix()[i], pb->lpMatrix()[i]);
}

TEST(MapFFT, OneRowIsNotSwapped) {
  const int nx = 8;
  AMatrix<cfloat> g(1, nx / 2 + 1), before;
  for (int k = 0; k <= nx / 2; ++k) g(0, k) = cfloat(k + 1.0f, k == 0 || k == nx / 2 ? 0.0f : 0.5f * k);
  before = g;
  AGridFFT::SwapMatr(g);
  for (int k = 0; k <= nx / 2; ++k) EXPECT_EQ(g(0, k), before(0, k));
  // With one row neither the rows nor the pixels are swapped: the plain real transform.
  std::unique_ptr<AMatrix<float>> map(AGridFFT::MapFFT(g, 1));
  ASSERT_TRUE(map);
  const double pi = 3.14159265358979323846;
  for (int c = 0; c < nx; ++c) {
    // The two end columns have no conjugate partner and count once, the last with alternating
    // sign; the columns between count twice, as 2 * Re. That is why the ends were made real above.
    double want = before(0, 0).real() + before(0, nx / 2).real() * (c % 2 ? -1 : 1);
    for (int k = 1; k < nx / 2; ++k) want += 2 * (cdouble(before(0, k)) * std::polar(1.0, 2 * pi * k * c / nx)).real();
    EXPECT_NEAR((*map)(0, c), want, 1e-4) << c;
  }
}

TEST(MapFFT, QuadrantSwapUsesThePixelWidth) {
  // nx = 256: rows of 258 floats; the swap works on 256 and leaves the two spare floats alone.
  AMatrix<float> m(4, 258);
  for (unsigned i = 0; i < m.size(); ++i) m.lpMatrix()[i] = (float)i;
  AMatrix<float> orig = m;
  AGridFFT::SwapFMatr(m, 4, 256);
  for (int r = 0; r < 4; ++r) {
    // Pixel (0, 0) takes its value from (2, 128). Halving the row length of 258 instead would
    // shift by 129.
    for (int c = 0; c < 256; ++c) ASSERT_EQ(m(r, c), orig((r + 2) % 4, (c + 128) % 256)) << r << " " << c;
    EXPECT_EQ(m(r, 256), orig(r, 256));
    EXPECT_EQ(m(r, 257), orig(r, 257));
  }
}

TEST(MapFFT, StopDuringTheRowPassKeepsTheGridBuffer) {
  for (int path : {AGridFFT::kPlain, AGridFFT::kBanded}) {
    const int nx = 32, ny = 32, m = nx / 2 + 1;
    AMatrix<cfloat> g = hermitianGrid(nx, ny, 3);
    cfloat* buffer = g.lpMatrix();
    int stop = 0, lastDone = 0, statusCalls = 0;
    AFFTMonitor mon;
    mon.cancel = &stop;
    mon.status = [&](const char*) { ++statusCalls; };
    mon.progress = [&](int done, int total) {
      EXPECT_EQ(total, ny + m);
      lastDone = done;
      // Progress counts the 17 columns first and then the 32 rows, 49 in all. The stop is raised
      // at each step beyond 17, and the run has to end before 49 without setting the progress back
      // to 0.
      if (done > m) RaiseStop(&stop);  // inside the row pass
    };
    EXPECT_EQ(AGridFFT::MapFFT(g, -1, &mon, path), nullptr) << path;
    EXPECT_GT(lastDone, m);
    EXPECT_LT(lastDone, ny + m);
    EXPECT_EQ(g.lpMatrix(), buffer);
    EXPECT_EQ(g.rows(), (unsigned)ny);
    EXPECT_EQ(g.columns(), (unsigned)m);
    EXPECT_EQ(statusCalls, 1);  // the stage text stays
  }
}

TEST(MapFFT, RaisedStopFlagTransformsNothing) {
  AMatrix<cfloat> g = hermitianGrid(16, 16, 4);
  int stop = 1;
  AFFTMonitor mon;
  mon.cancel = &stop;
  // One grid serves both paths because neither run takes it.
  for (int path : {AGridFFT::kPlain, AGridFFT::kBanded}) EXPECT_EQ(AGridFFT::MapFFT(g, -1, &mon, path), nullptr);
  EXPECT_NE(g.lpMatrix(), nullptr);
}

TEST(MapFFT, StatusAndProgressOfACompleteRun) {
  AMatrix<cfloat> g = hermitianGrid(16, 8, 6);
  std::vector<std::string> texts;
  std::vector<int> steps;
  AFFTMonitor mon;
  mon.status = [&](const char* t) { texts.push_back(t); };
  mon.progress = [&](int done, int) { steps.push_back(done); };
  std::unique_ptr<AMatrix<float>> map(AGridFFT::MapFFT(g, -1, &mon));
  ASSERT_TRUE(map);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Fast Fourier Transform...");
  EXPECT_EQ(texts[1], "");
  // The checks below look at the last two steps, so there must be enough of them. A complete run
  // starts at 0, reaches 8 rows + 9 columns = 17 and then goes back to 0.
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps.front(), 0);
  EXPECT_EQ(steps.back(), 0);
  EXPECT_EQ(steps[steps.size() - 2], 8 + 9);
}

TEST(MapFFT, GridWithoutColumnsToTransformIsRefused) {
  // One column means nx = 2 * (1 - 1) = 0, a map without pixels.
  AMatrix<cfloat> g(4, 1);
  g.Zero();
  EXPECT_EQ(AGridFFT::MapFFT(g, -1), nullptr);
  EXPECT_NE(g.lpMatrix(), nullptr);
}

}  // namespace

}  // namespace gridfft_test
