// Map access: the whole map cached from the first Assign to Close, the complex plane rebuilt by point
// reflection, and the header texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>

#include <axes/A2DAxis.h>
#include <foundation/Convert.h>
#include <maps/AMapAccess.h>

#include "maps_test_util.h"

namespace maps_map_access_test {

using namespace mapstest;

namespace {

TEST(MapAccess, ComplexPlaneIsRebuiltByPointReflection) {
  TempDir tmp;
  const std::string p = tmp.path("c.exm");
  // Stored half plane: 3 rows x 3 columns; cell (1, 1) = (0, 1), the others distinct.
  auto cell = [](int r, int c) {
    if (r == 1 && c == 1) return std::complex<float>(0, 1);
    return std::complex<float>((float)(r + 1), (float)(c - 2 * r));
  };
  ASSERT_TRUE(writeCMap(p, 3, 3, cell, rangeOf(0, 8, -4, 4)));
  struct Case {
    int type;
    double stored, mirrored;  // at cell (1, 1) of the stored half and at its reflection
  } cases[] = {{ACMapAccess::vtPhase, 90, -90}, {ACMapAccess::vtImag, 1, -1}, {ACMapAccess::vtReal, 0, 0},
               {ACMapAccess::vtAmplitude, 1, 1}};
  for (const Case& c : cases) {
    ACMapAccess a(p.c_str(), c.type);
    EXPECT_EQ(a.rows(), 3);
    EXPECT_EQ(a.columns(), 5);
    EXPECT_EQ(a.minmax().x.min, -8);
    EXPECT_EQ(a.minmax().x.max, 8);
    TMinMax r = a.minmax();
    a.Assign(r);
    ASSERT_TRUE(a.IsValidWork());
    // Stored (i, j) sits at column 2 + j; its reflection at (rows - 1 - i, columns - 1 - (2 + j)).
    EXPECT_NEAR(a.ReturnZ(3, 1), c.stored, 1e-5) << c.type;
    EXPECT_NEAR(a.ReturnZ(1, 1), c.mirrored, 1e-5) << c.type;
    for (int i = 0; i < 3; ++i)
      for (int j = 1; j < 3; ++j) {
        const std::complex<float> v = cell(i, j);
        const double want[] = {std::abs(v), std::atan2(-v.imag(), v.real()) * 57.29577951308232, v.real(),
                               -v.imag()};
        EXPECT_NEAR(a.ReturnZ(4 - (2 + j), 2 - i), want[c.type], 1e-4) << c.type << " " << i << " " << j;
      }
    a.Close();
    EXPECT_FALSE(a.IsValidWork());
  }

  // One stored column gives one column and a symmetric x range.
  const std::string one = tmp.path("one.exm");
  ASSERT_TRUE(writeCMap(one, 4, 1, [](int r, int) { return std::complex<float>((float)r, 0); }, rangeOf(0, 3, 0, 3)));
  ACMapAccess b(one.c_str(), ACMapAccess::vtReal);
  EXPECT_EQ(b.columns(), 1);
  EXPECT_EQ(b.minmax().x.min, -3);
  TMinMax mm;
  b.GetMinMax(mm);
  EXPECT_EQ(mm.z.min, 0);
  EXPECT_EQ(mm.z.max, 3);
  EXPECT_FALSE(b.IsValidWork());  // GetMinMax closes again
  // Complex maps have no beam and no unit.
  EXPECT_EQ(b.GetBeam().bmaj, 0);
  EXPECT_TRUE(b.GetOZName().IsEmpty());
}

TEST(MapAccess, PhasesFollowTheLibraryAtan2AndKeepTheExactAngles) {
  TempDir tmp;
  const std::string p = tmp.path("phases.exm");
  // Row 0: the axes, the diagonals, signed zeros and NaN; the other rows cells all round the circle at many
  // radii, so that every octant and both sides of tan(pi/8) are met.
  const float nan = std::nanf("");
  const std::complex<float> special[] = {{1, 0},  {0, 1},   {-1, 0}, {0, -1}, {1, 1},   {-1, 1},  {-2, -2},
                                         {3, -3}, {0, 0},   {-1, -0.0f}, {nan, 1}, {1, nan}, {1e-30f, 1e-30f}};
  const int n = (int)(sizeof special / sizeof special[0]);
  const double exact[] = {0, 90, 180, -90, 45, 135, -135, -45, 0, -180};
  constexpr int kRows = 64, kCols = 65;
  auto cell = [&](int r, int c) {
    if (r == 0) return c < n ? special[c] : std::complex<float>(1, 0);
    const double a = (r * kCols + c) * 0.3719, rad = std::pow(10.0, (c % 13) - 6.0) * (1 + r * 0.01);
    return std::complex<float>((float)(rad * std::cos(a)), (float)(rad * std::sin(a)));
  };
  ASSERT_TRUE(writeCMap(p, kRows, kCols, cell, rangeOf(0, 64, -32, 31)));
  ACMapAccess a(p.c_str(), ACMapAccess::vtPhase);
  TMinMax r = a.minmax();
  a.Assign(r);
  ASSERT_TRUE(a.IsValidWork());
  const int h = a.columns() / 2;
  for (int c = 0; c < n; ++c) {
    const double v = a.ReturnZ(h + c, 0);
    if (c < 10) {
      EXPECT_EQ(v, exact[c]) << c;
      if (c > 0) { EXPECT_EQ(a.ReturnZ(h - c, kRows - 1), -exact[c]) << "mirrored " << c; }
    } else if (c < 12) {
      EXPECT_TRUE(std::isnan(v)) << c;
    }
  }
  // Everywhere within 4e-5 degrees of the single-precision atan2, and the colour class of 200 classes over
  // the circle the same.
  double worst = 0;
  int classes = 0;
  for (int i = 1; i < kRows; ++i)
    for (int j = 0; j < kCols; ++j) {
      const std::complex<float> v = cell(i, j);
      const double want = (float)(std::atan2(v.imag(), v.real()) * 57.29577951308232);
      const double got = a.ReturnZ(h + j, i);
      worst = std::max(worst, std::fabs(got - want));
      classes += std::floor((got + 180) / 1.8) != std::floor((want + 180) / 1.8);
      if (j > 0) { ASSERT_EQ(a.ReturnZ(h - j, kRows - 1 - i), -got) << i << " " << j; }
    }
  EXPECT_LT(worst, 4e-5);
  EXPECT_EQ(classes, 0);
}

CString expectedHeader(const AMapHeader& h, double max) {
  CString unit = h.Unit().IsEmpty() ? CString() : CString("[") + h.Unit() + "]";
  char mhz[64], epoch[32];
  snprintf(mhz, sizeof mhz, "%s", valToStr(std::trunc(h.freq / 1e4 + 0.5) / 100).GetString());
  snprintf(epoch, sizeof epoch, "(%d)", (int)h.epoch);
  return h.Source() + ", " + h.mix.asString() + ", " + mhz + "MHz Max. value: " + nValToStr(max, 4) + " " + unit +
         "\nCenter at RA " + timeToStr(h.ra * 240, 1) + ", DEC " + angleToStr(h.dec * 3600, 1) + epoch + "\n" +
         nValToStr(h.beam.bmaj, 3) + " x " + nValToStr(h.beam.bmin, 3) + "[as] at " +
         nValToStr(std::trunc(h.beam.bpa * 100) / 100, 4) + "\xC2\xB0";
}

TEST(MapAccess, HeaderTextOfARealMap) {
  TempDir tmp;
  const std::string p = tmp.path("g.exm"), q = tmp.path("nounit.exm"), nan = tmp.path("nan.exm");
  auto gauss = [](int r, int c) { return 2.5 * std::exp(-((r - 4) * (r - 4) + (c - 3) * (c - 3)) / 4.0); };
  ASSERT_TRUE(writeMap(p, 9, 7, gauss, rangeOf(-3, 3, -4, 4)));
  A2DAxis axis(1, 1, nullptr, 0);
  AMapAccess a(p.c_str());
  // Max over the axis' range only: x 1 ... 3, y -4 ... 4 (columns 4 to 6).
  axis.getMinMax() = rangeOf(1, 3, -4, 4);
  AGraph* g = new AGraph(&axis);  // owned by the axis
  double want = -1e38;
  for (int r = 0; r < 9; ++r)
    for (int c = 4; c < 7; ++c) want = std::fmax(want, (float)gauss(r, c));
  const CString text = a.GetHeaderStr(g);
  EXPECT_STREQ(text, expectedHeader(sampleHeader(), want));
  EXPECT_FALSE(a.IsValidWork());
  EXPECT_STREQ(a.GetOZName(), "[Jy/Beam]");

  // An empty unit ends line 1 with the maximum and one blank.
  ASSERT_TRUE(writeMap(q, 9, 7, gauss, rangeOf(-3, 3, -4, 4), sampleHeader("")));
  AMapAccess b(q.c_str());
  const CString t2 = b.GetHeaderStr(g);
  const CString line1 = t2.Left(t2.Find('\n'));
  EXPECT_STREQ(line1.Right(nValToStr(want, 4).GetLength() + 1), nValToStr(want, 4) + " ");
  EXPECT_TRUE(b.GetOZName().IsEmpty());

  // All cells of the range not finite: the maximum reads -1e38.
  ASSERT_TRUE(writeMap(nan, 3, 3, [](int r, int) { return r == 0 ? NAN : INFINITY; }, rangeOf(0, 2, 0, 2)));
  AMapAccess c(nan.c_str());
  EXPECT_NE(c.GetHeaderStr(g).Find(CString("Max. value: ") + nValToStr(-1e38, 4) + " "), -1);

  // A file that cannot be opened gives no text and no shape.
  AMapAccess none((p + ".missing").c_str());
  EXPECT_TRUE(none.GetHeaderStr(g).IsEmpty());
  EXPECT_EQ(none.SetParameters((p + ".missing").c_str()), 0);
}

TEST(MapAccess, LoadIsCachedUntilClose) {
  TempDir tmp;
  const std::string p = tmp.path("r.exm");
  ASSERT_TRUE(writeMap(p, 4, 5, [](int r, int c) { return r * 10 + c; }, rangeOf(0, 4, 0, 3)));
  AMapAccess a(p.c_str());
  EXPECT_EQ(a.rows(), 4);
  EXPECT_EQ(a.columns(), 5);
  EXPECT_EQ(a.GetBeam().bmaj, 1.5);
  TMinMax first = rangeOf(0, 1, 0, 1), second = rangeOf(2, 4, 2, 3);
  a.Assign(first);
  ASSERT_TRUE(a.IsValidWork());
  const AMatrixRect r1 = a.lastRect();
  a.Assign(second);  // already loaded: nothing changes, not even the rectangle
  EXPECT_EQ(a.lastRect().j1, r1.j1);
  EXPECT_EQ(a.lastRect().i1, r1.i1);
  EXPECT_EQ(a.ReturnZ(4, 3), 34);

  // Copies hold their own matrix.
  std::unique_ptr<AMatrixAccess> d(a.Duplicate());
  AMapAccess b;
  b = a;
  a.Close();
  EXPECT_EQ(d->ReturnZ(4, 3), 34);
  EXPECT_EQ(b.ReturnZ(2, 1), 12);
  EXPECT_STREQ(b.GetfName(), p.c_str());

  // Rewritten with the same shape: the held range (set by a caller) stays; with another shape the file's range
  // and unit are taken.
  a.minmax() = rangeOf(10, 14, 20, 23, 0, 1);
  ASSERT_TRUE(writeMap(p, 4, 5, [](int, int) { return 7; }, rangeOf(0, 4, 0, 3)));
  a.Assign(first);
  EXPECT_EQ(a.minmax().x.min, 10);
  EXPECT_EQ(a.ReturnZ(0, 0), 7);
  a.Close();
  ASSERT_TRUE(writeMap(p, 2, 3, [](int, int) { return 1; }, rangeOf(-1, 1, -2, 2), sampleHeader("K")));
  a.Assign(first);
  EXPECT_EQ(a.rows(), 2);
  EXPECT_EQ(a.columns(), 3);
  EXPECT_EQ(a.minmax().x.min, -1);
  EXPECT_STREQ(a.GetOZName(), "[K]");
  a.Close();

  // A file shorter than its dimensions stays unloaded.
  std::string bytes = readAll(p);
  writeAll(p, bytes.substr(0, bytes.size() - 4));
  a.Assign(first);
  EXPECT_FALSE(a.IsValidWork());
}

}  // namespace

}  // namespace maps_map_access_test
