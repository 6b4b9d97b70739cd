// Polarisation maps: intensity and angle from Q and U, block means, the checks of the three maps, and the
// segments the graph draws.
#include <gtest/gtest.h>

#include <cmath>

#include <axes/A2_3DAxis.h>
#include <maps/ACMapFile.h>
#include <maps/AMapAccess.h>
#include <platgui/Surface.h>
#include <platgui/drawing.h>

#include "analysis/APolMap.h"
#include "maps_test_util.h"
#include "zid_sim.h"

namespace analysis_skymap_polmap_test {

namespace {

using cfloat = std::complex<float>;
constexpr double kPi = 3.14159265358979323846;

// The z range stays 0 to 1 whatever values a test writes into the pixels.
TMinMax square(double half) {
  TMinMax r;
  r.x = {-half, half};
  r.y = {-half, half};
  r.z = {0, 1};
  return r;
}

// Holds the temporary folder and the parameters naming three maps in it: 0 is I, 1 is Q and 2 is
// U. The constructor only sets the paths, so each file has to be written with write before result
// is called.
struct PolFiles {
  zidsim::TempDir dir;
  AIPolMapPar par;
  PolFiles() {
    par.files(0) = (dir.folder() + "i.exm").c_str();
    par.files(1) = (dir.folder() + "q.exm").c_str();
    par.files(2) = (dir.folder() + "u.exm").c_str();
  }
  // `f` is called with row and column. A failed assertion here leaves only this function; the test
  // itself goes on.
  void write(int k, int n, const std::function<double(int, int)>& f, TMinMax r) {
    ASSERT_TRUE(mapstest::writeMap((const char*)par.files(k), n, n, f, r));
  }
  // Builds the map and reads it back. The real part of a pixel is P and the imaginary part the
  // angle in radians. The caller owns the matrix; it is null if the file cannot be opened, so
  // tests assert on it before use.
  std::unique_ptr<AMatrix<cfloat>> result(CString& path, TMinMax* r = nullptr) {
    CString msg;
    // EXPECT and not ASSERT, because gtest's fatal assertions compile only in functions that
    // return void.
    EXPECT_EQ(BuildPolMap(par, dir.folder().c_str(), path, msg), 1) << (const char*)msg;
    ACMapFile f;
    if (!f.Open(path, 0)) return nullptr;
    if (r) *r = f.GetMinMax();
    return std::unique_ptr<AMatrix<cfloat>>(f.GetMatrix());
  }
};

// With Q = 0 and U positive, atan2(U, 0) is pi / 2 and half of it pi / 4, while P equals U. U
// starts at 0.5, so no pixel has an undefined angle.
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
  // 256 pixels against a limit of 64 make blocks of 256 / 64 = 4 pixels a side.
  p.par.mapSizeX = p.par.mapSizeY = 64;
  // Both patterns change sign, so P from the block means differs from a mean of the single pixels'
  // P. Their periods, 11 and 5, are no multiples of 4, so the blocks do not all hold the same
  // values.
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
      // Output row 17, for example, averages the source rows 68 to 71.
      for (int i = 4 * n; i < 4 * n + 4; ++i)
        for (int j = 4 * k; j < 4 * k + 4; ++j) q += Q(i, j), u += U(i, j);
      q /= 16, u /= 16;
      EXPECT_NEAR((*m)((unsigned)n, (unsigned)k).real(), std::sqrt(q * q + u * u), 1e-5) << n << "," << k;
      EXPECT_NEAR((*m)((unsigned)n, (unsigned)k).imag(), 0.5 * std::atan2(u, q), 1e-5) << n << "," << k;
    }
  // Cell centres: pixel (0 + 3) div 2 = 1 and 253 + (252 + 255) div 2 - 252 of the I map.
  const double step = 5.1 / 255;
  // The step is 5.1 / 255 = 0.02, so x runs from -2.53 to 2.51. Integer division drops half a
  // pixel at both ends, which shifts the range instead of narrowing it evenly.
  EXPECT_NEAR(range.x.min, -2.55 + 1 * step, 1e-9);
  EXPECT_NEAR(range.x.max, -2.55 + 253 * step, 1e-9);
  EXPECT_NEAR(range.y.min, -2.55 + 1 * step, 1e-9);
}

TEST(PolMap, MapsThatDoNotFitAreRefusedWithTheirMessage) {
  PolFiles p;
  auto one = [](int, int) { return 1.0; };
  p.write(0, 32, one, square(1));
  // 32 pixels over a width of 3 give a step of 3 / 31, against 2 / 31 in the other two maps.
  p.write(1, 32, one, square(1.5));  // another pixel step
  p.write(2, 32, one, square(1));
  CString path, msg;
  EXPECT_EQ(BuildPolMap(p.par, p.dir.folder().c_str(), path, msg), 0);
  EXPECT_EQ(msg, "Angular resoulutio not equivalence");

  // Q gets the common step again, so the absent U file is the only reason left for a refusal.
  p.write(1, 32, one, square(1));
  p.par.files(2) = (p.dir.folder() + "none.exm").c_str();
  // Emptied so that the text checked below can come only from the second call.
  msg = CString();
  EXPECT_EQ(BuildPolMap(p.par, p.dir.folder().c_str(), path, msg), 0);
  EXPECT_EQ(msg, "Can`t open map file: " + p.dir.folder() + "none.exm");
}

// P equals U here and runs from 1 in row 0 to 16 in row 15. The graph's z range still starts at 0,
// not at the smallest P.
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
  // P is the maximum, so the half length is 20 / 2 = 10. The cosine and sine of 3 pi / 4 give
  // -7.07 and 7.07, cut to -7 and 7: a is (107, 57) and b is (93, 43).
  g.Segment(16, (float)(kPi / 4), 100, 50, 20, 1, 1, a, b);
  const int d = (int)(std::cos(3 * kPi / 4) * 10), e = (int)(std::sin(3 * kPi / 4) * 10);
  EXPECT_EQ(a, CPoint(100 - d, 50 + e));
  EXPECT_EQ(b, CPoint(100 + d, 50 - e));
  // Without mirroring the cosine would be positive, so the sign shows that the expected points
  // really are the mirrored ones.
  EXPECT_LT(d, 0);
  g.Segment(16, (float)(kPi / 4), 100, 50, 20, -1, -1, a, b);
  EXPECT_EQ(a, CPoint(100 + d, 50 - e)) << "reversed axes flip both signs";
  g.mirror = 0;
  // P = 8 is half the maximum, so the half length is 5 and the segment runs from 95 to 105.
  EXPECT_TRUE(g.Segment(8, 0, 100, 50, 20, 1, 1, a, b));
  EXPECT_EQ(a, CPoint(95, 50));
  EXPECT_EQ(b, CPoint(105, 50));

  // Segments without length on the screen are not segments.
  struct Case {
    // The half length is P / 16 x s / 2, so 1.6 in a cell of 20 gives 1. At pi / 4 that leaves
    // 0.71 on each axis, which is cut to 0. NaN has to be turned down before the conversion to
    // pixels, because converting it to int is undefined.
    float P, chi;
    int s;
    bool drawn;
  } cases[] = {
      {0, 0, 20, false},                    // no polarisation
      {0.5f, 0, 20, false},                 // half length 0.3 pixel
      {1.6f, 0, 20, true},                  // half length 1
      {1.6f, (float)(kPi / 4), 20, false},  // 1 pixel along the diagonal rounds to none either way
      {16, 0, 1, false},                    // a one-pixel cell
      {std::nanf(""), 0, 20, false},
      {16, std::nanf(""), 20, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(g.Segment(c.P, c.chi, 100, 50, c.s, 1, 1, a, b), c.drawn) << c.P << " " << c.chi << " " << c.s;
}

// The graph alone on a map frame in bitmap mode, as the window draws it, on a white surface.
struct VectorPlot {
  VectorPlot(const CString& path, int size) : surface(size, size) {
    dc.Attach(surface.CreateDC());
    // A graph without an axis reads the map's range, which X and Y need later to place the cells.
    APolMapGraph probe;
    probe.SetFile(path, 1);
    range.init();
    probe.getMinMax(range);
    axis = std::make_unique<A2_3DAxis>(1, 1, nullptr, ABAxis::afDIB);
    graph = new APolMapGraph(axis.get(), 0);
    // The file is set before the axis draws, since that single draw puts everything on the surface
    // the tests read.
    graph->SetFile(path, 1);
    CRect r(0, 0, size - 1, size - 1);
    axis->draw(dc, r);
  }
  // Screen position of a cell's centre.
  int X(int column, int columns) {
    // The first and last centres lie on the ends of the range, so there are columns - 1 steps
    // between them; at least two columns are needed.
    return axis->RPXtoGPX(range.x.min + column * (range.x.max - range.x.min) / (columns - 1));
  }
  int Y(int row, int rows) { return axis->RPYtoGPY(range.y.min + row * (range.y.max - range.y.min) / (rows - 1)); }
  // Pixels other than the background in x0 .. x1, y0 .. y1.
  int inked(int x0, int x1, int y0, int y1) const {
    // Pixel (1, 1) serves as the background, so nothing may be drawn there. Both ends of each
    // interval are counted.
    const COLORREF back = surface.GetPixel(1, 1);
    int n = 0;
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) n += surface.GetPixel(x, y) != back;
    return n;
  }
  // Declared before dc, so it is destroyed after the device context that draws on it.
  plat::Surface surface;
  CDC dc;
  TMinMax range;
  APolMapGraph* graph;
  std::unique_ptr<A2_3DAxis> axis;
};

TEST(PolMapGraph, CellsWithoutPolarisationDrawNothing) {
  // Left half P = 0; right half P = 1 + row, so the lowest rows' vectors are shorter than a pixel.
  PolFiles p;
  p.write(0, 16, [](int, int) { return 1.0; }, square(1));
  p.write(1, 16, [](int, int) { return 0.0; }, square(1));
  p.write(2, 16, [](int r, int c) { return c < 8 ? 0.0 : 1.0 + r; }, square(1));
  CString path;
  ASSERT_TRUE(p.result(path));
  VectorPlot plot(path, 400);
  const CRect g = plot.axis->getGraphRect();
  ASSERT_GT(g.Width(), 200);
  const int cell = plot.X(1, 16) - plot.X(0, 16);
  ASSERT_GT(cell, 12);
  // The second row has P = 2 of 16, a half length of cell / 16. A cell of 20 gives 1.25, or 0.88
  // on each axis of the diagonal, which is cut to 0.
  ASSERT_LT(cell, 26) << "half length of the second row, (2 / 16) x cell / 2, below 2 pixels";
  const int middle = (plot.X(7, 16) + plot.X(8, 16)) / 2;
  // Counting starts two pixels inside the graph rectangle, so lines on its edge are left out.
  EXPECT_EQ(plot.inked(g.left + 2, middle, g.top + 2, g.bottom - 2), 0) << "no dots where P is 0";
  // The bound of 91 stays below the 8 x 14 = 112 cells of rows 2 to 15 in the right half.
  EXPECT_GT(plot.inked(middle + 1, g.right - 2, g.top + 2, g.bottom - 2), 7 * 13) << "segments where P is not";
  const int y1 = plot.Y(1, 16);
  EXPECT_EQ(plot.inked(middle + 1, g.right - 2, y1 - 2, y1 + 2), 0)
      << "the second row's segments along the diagonal are shorter than a pixel";
}

}  // namespace

}  // namespace analysis_skymap_polmap_test
