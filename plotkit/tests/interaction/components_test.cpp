// Source-model components: the ".mdl" text and the binary record, the analytic visibilities and
// the map pictures. The sky convention is the imaging pipeline's: V(u, v) = sum of
// B(x, y) exp(+2 pi i (u x + v y)), x to the east along the map's columns, y to the north along
// its rows, so a map's direct Fourier sum in that form must give back VfromUV.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "kit_test_util.h"
#include "foundation/AFile.h"
#include "interaction/dialogs/AComponents.h"

namespace interaction_components_test {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = ACompItem::kArcsecToRad;

ACompItem comp(int type, double flux, double axis, double ratio, double inc, double pa, double dist, double w = 0.5) {
  ACompItem c;
  c.type = type;
  c.PeakFlux() = flux;
  c.LargeAxis() = axis;
  c.AxisRatio() = ratio;
  c.Inclination() = inc;
  c.Angle() = pa;
  c.Distance() = dist;
  c.Width() = w;
  return c;
}

AComponents model(const std::vector<ACompItem>& items) {
  AComponents m;
  for (const ACompItem& c : items) m.Add(c);
  return m;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// x rounded to the six significant digits of "%lg".
double sixDigits(double x) {
  char b[64];
  std::snprintf(b, sizeof b, "%lg", x);
  return std::strtod(b, nullptr);
}

// A float map of n x n pixels with its coordinate range, pixel `step` arcseconds, centred.
struct Sky {
  AMatrix<float> map;
  TMinMax range;
  double step;
  explicit Sky(int n = 512, double pixel = 0.1, int rows = -1) : map((unsigned)(rows < 0 ? n : rows), (unsigned)n), step(pixel) {
    map.Zero();
    const int r = (int)map.rows();
    range.x = TMnMx(-(n / 2) * pixel, (n - 1 - n / 2) * pixel);
    range.y = TMnMx(-(r / 2) * pixel, (r - 1 - r / 2) * pixel);
    range.z = TMnMx(0, 0);
  }
  double Sum() const {
    double s = 0;
    for (uint64_t k = 0; k < map.size(); ++k) s += map.lpMatrix()[k];
    return s;
  }
  int NonZero() const {
    int n = 0;
    for (uint64_t k = 0; k < map.size(); ++k) n += map.lpMatrix()[k] != 0;
    return n;
  }
  // Direct Fourier sum of the pixels at (u, v) wavelengths, in the form of the suite's sky.
  std::complex<double> Transform(double u, double v) const {
    const int R = (int)map.rows(), C = (int)map.columns();
    std::vector<std::complex<double>> ex((size_t)C), ey((size_t)R);
    for (int i = 0; i < C; ++i) ex[(size_t)i] = std::polar(1.0, 2 * kPi * u * (range.x.min + i * step) * kRad);
    for (int j = 0; j < R; ++j) ey[(size_t)j] = std::polar(1.0, 2 * kPi * v * (range.y.min + j * step) * kRad);
    std::complex<double> s = 0;
    for (int j = 0; j < R; ++j) {
      std::complex<double> row = 0;
      const float* p = map.row((unsigned)j);
      for (int i = 0; i < C; ++i)
        if (p[i] != 0) row += (double)p[i] * ex[(size_t)i];
      s += row * ey[(size_t)j];
    }
    return s;
  }
};

// ---------------------------------------------------------------------------------------------
// Text form

TEST(ComponentsText, StoreWritesTheHeaderAndLoadReadsTheSameComponentsBack) {
  AComponents m = model({comp(1, 2.5, 0, 1, 0, 0, 0), comp(2, 0.123456789, 1.5e-3, 0.6, 30, -40.25, 5),
                         comp(3, -1e-7, 12.3456789, 0.25, 123.456789, 359.9999999, 1e5),
                         comp(7, 3, 2, 1, 0, 90, 0.001, 0.333333333), comp(9, 1, 1, 1, 1, 1, 1, 1)});
  std::ostringstream out;
  EXPECT_EQ(&m.Store(out), &out);
  const std::vector<std::string> l = lines(out.str());
  const std::vector<std::string> head = {";Column 1 - Type",       ";Column 2 - Peak_Flux",   ";Column 3 - Large_Axis",
                                         ";Column 4 - Axis_Ratio", ";Column 5 - Inclination", ";Column 6 - Position_Angle",
                                         ";Column 7 - Distance",   ";Column 8 - Spectral_Index", "5"};
  ASSERT_EQ(l.size(), head.size() + 5);
  for (size_t k = 0; k < head.size(); ++k) EXPECT_EQ(l[k], head[k]);
  EXPECT_EQ(l[10], "2 0.123457 0.0015 0.6 30 -40.25 5 0.5");
  EXPECT_EQ(out.str().back(), '\n');

  AComponents back;
  std::istringstream in(out.str());
  EXPECT_EQ(&back.Load(in), &in);
  EXPECT_FALSE(in.fail());
  ASSERT_EQ(back.count(), 5);
  EXPECT_EQ(back.capacity(), 5);
  for (int k = 0; k < 5; ++k) {
    ACompItem a = m(k), b = back(k);
    EXPECT_EQ(b.type, a.type);
    const double want[] = {a.flux, a.largeAxis, a.axisRatio, a.inclination, a.angle, a.distance, a.width};
    const double got[] = {b.flux, b.largeAxis, b.axisRatio, b.inclination, b.angle, b.distance, b.width};
    for (int f = 0; f < 7; ++f) EXPECT_EQ(got[f], sixDigits(want[f])) << "component " << k << " field " << f;
  }
}

TEST(ComponentsText, CommentLinesAnywhereAndLongLinesAreRead) {
  const std::string pad(300, ' ');
  std::istringstream in(";model\r\n;second comment\n2\r\n;between\n;and again\n4 1.5 2 0.5 10 20 3 0.5" + pad +
                        "\r\n;last\n1 0.25 0 1 0 0 0 0.5\n");
  AComponents m;
  m.Load(in);
  EXPECT_FALSE(in.fail());
  ASSERT_EQ(m.count(), 2);
  EXPECT_EQ(m(0).type, 4);
  EXPECT_EQ(m(0).PeakFlux(), 1.5);
  EXPECT_EQ(m(0).Distance(), 3);
  EXPECT_EQ(m(1).type, 1);
  EXPECT_EQ(m(1).PeakFlux(), 0.25);
}

struct BadText {
  const char* what;
  std::string text;
  bool fails;  // false: an empty list with the stream still good
};

class ComponentsBadText : public ::testing::TestWithParam<BadText> {};

TEST_P(ComponentsBadText, EmptiesTheListAndTellsThroughTheStream) {
  const BadText& c = GetParam();
  AComponents m = model({comp(2, 1, 1, 1, 0, 0, 0)});
  std::istringstream in(c.text);
  m.Load(in);
  EXPECT_EQ(m.count(), 0) << c.what;
  EXPECT_EQ(in.fail(), c.fails) << c.what;
}

const std::string kHead = ";Column 1 - Type\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentsBadText,
    ::testing::Values(BadText{"short line", kHead + "2\n1 1 0 1 0 0 0 0.5\n2 1.5\n", true},
                      BadText{"blank component line", kHead + "1\n\n1 1 0 1 0 0 0 0.5\n", true},
                      BadText{"seven numbers", kHead + "1\n1 1 0 1 0 0 0\n", true},
                      BadText{"text among the numbers", kHead + "1\n1 1 0 one 0 0 0 0.5\n", true},
                      BadText{"ends before the count", kHead + ";only comments\n", true},
                      BadText{"empty stream", "", true},
                      BadText{"count is not a number", kHead + "many\n1 1 0 1 0 0 0 0.5\n", true},
                      BadText{"type beyond int", kHead + "1\n99999999999 1 0 1 0 0 0 0.5\n", true},
                      BadText{"ends before the components", kHead + "3\n1 1 0 1 0 0 0 0.5\n2 1 1 1 0 0 0 0.5\n", true},
                      BadText{"count 0", kHead + "0\n1 1 0 1 0 0 0 0.5\n", false},
                      BadText{"negative count", kHead + "-2\n1 1 0 1 0 0 0 0.5\n", false}),
    [](const ::testing::TestParamInfo<BadText>& i) {
      std::string n = i.param.what;
      for (char& ch : n)
        if (!std::isalnum((unsigned char)ch)) ch = '_';
      return n;
    });

TEST(ComponentsText, ItemLineFormAndDefaults) {
  ACompItem d;
  EXPECT_EQ(d.type, 1);
  EXPECT_EQ(d.PeakFlux(), 1.0);
  EXPECT_EQ(d.LargeAxis(), 0.0);
  EXPECT_EQ(d.AxisRatio(), 1.0);
  EXPECT_EQ(d.Inclination() + d.Angle() + d.Distance(), 0.0);
  EXPECT_EQ(d.Width(), 0.5);
  AComponents grown;
  grown.GrowBy(3);
  ASSERT_EQ(grown.count(), 3);
  EXPECT_EQ(grown(2).type, 1);  // new elements are defaults, padding zero
  EXPECT_EQ(std::memcmp(&grown(2).flux, &d.flux, 56), 0);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&grown(2)) + 4, "\0\0\0\0", 4), 0);

  char buf[ACompItem::kLineSize];
  ACompItem big = comp(-2147483647 - 1, -1.23456789e-300, -1e308, -2.5e-308, -1e100, -1e200, -9.87654321e299, -1e-5);
  int n = big.Store(buf);
  EXPECT_EQ(n, (int)std::strlen(buf));
  EXPECT_LT(n, ACompItem::kLineSize);
  ACompItem read(buf);
  EXPECT_EQ(read.type, big.type);
  EXPECT_EQ(read.distance, sixDigits(big.distance));

  ACompItem kept = comp(3, 2, 1, 1, 0, 0, 0);
  EXPECT_EQ(kept.Load("5 1 2 3"), 0);
  EXPECT_EQ(kept.type, 3);
  EXPECT_EQ(kept.PeakFlux(), 2);
}

// ---------------------------------------------------------------------------------------------
// Binary record

TEST(ComponentsRecord, RoundTripsThroughTheFileBitForBitWithZeroPadding) {
  TempDir dir;
  const std::string path = dir.path("comp.bin");
  ACompItem c = comp(7, -0.0, 1e-300, std::nan("0x5a5"), 30.5, -40.25, 5e10, 0.3);
  std::memset(reinterpret_cast<char*>(&c) + 4, 0xCD, 4);  // whatever sits in memory's padding
  {
    AFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0x8101));
    EXPECT_EQ(c.Store(f), 1);
  }
  const std::string bytes = readAll(path);
  ASSERT_EQ(bytes.size(), 64u);
  const unsigned char want0[4] = {7, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.data(), want0, 4), 0);
  EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(std::memcmp(bytes.data() + 8, &c.flux, 56), 0);

  AFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0x8000));
  ACompItem back;
  EXPECT_EQ(back.Load(f), 1);
  EXPECT_EQ(back.type, 7);
  EXPECT_EQ(std::memcmp(&back.flux, &c.flux, 56), 0);
  EXPECT_TRUE(std::signbit(back.flux));
  EXPECT_EQ(back.Load(f), 0);  // at the end

  writeAll(path, bytes.substr(0, 63));
  AFile s;
  ASSERT_TRUE(s.Open(path.c_str(), 0x8000));
  ACompItem untouched;
  EXPECT_EQ(untouched.Load(s), 0);
  EXPECT_EQ(untouched.type, 1);
  EXPECT_EQ(untouched.Width(), 0.5);
}

// ---------------------------------------------------------------------------------------------
// Visibilities

TEST(ComponentsVisibility, EmptyModelAndPoints) {
  AComponents none;
  EXPECT_EQ(none.VfromUV(1e6, -3e5), std::complex<double>(0, 0));

  AComponents centre = model({comp(1, 2, 0, 1, 0, 0, 0)});
  for (double u : {0.0, 1e3, -7.7e7})
    for (double v : {0.0, 2e5, -1e9}) EXPECT_EQ(centre.VfromUV(u, v), std::complex<double>(2, 0)) << u << " " << v;

  ACompItem off = comp(1, 1, 0, 1, 0, 0, 1);
  for (double v : {1e3, 5e4, 1e5, -8e4}) {
    const double phase = 2 * kPi * 4.84813681109536e-6 * v;
    std::complex<double> V = off.VfromUV(3e7, v);  // north offset: u takes no part
    EXPECT_NEAR(std::abs(V), 1, 1e-12);
    EXPECT_NEAR(std::arg(V), phase, 1e-12) << v;
  }
  // East at position angle 90.
  EXPECT_NEAR(std::arg(comp(1, 1, 0, 1, 0, 90, 1).VfromUV(5e4, 3e9)), 2 * kPi * kRad * 5e4, 1e-6);
}

TEST(ComponentsVisibility, ZeroSpacingIsTheFluxForEveryShape) {
  for (int type = 1; type <= 9; ++type) {
    ACompItem c = comp(type, 1.75, 3.3, 0.6, 30, 40, 5, 0.5);
    std::complex<double> V = c.VfromUV(0, 0);
    EXPECT_NEAR(V.real(), 1.75, 1e-12) << type;
    EXPECT_EQ(V.imag(), 0) << type;
    // Close to the origin the factors run smoothly into the limit, on both sides of the
    // short forms used there (x = pi theta rho about 4e-3 and 4e-6).
    for (double x : {1e-3, 1e-6}) {
      const double tiny = x / (3.3 * kRad);
      EXPECT_NEAR(std::abs(c.VfromUV(tiny, tiny)), 1.75, 1.75 * 100 * x * x) << type;
    }
  }
  // A code beyond the shapes is a point.
  EXPECT_EQ(comp(9, 1, 5, 0.5, 0, 0, 0).VfromUV(1e5, 2e5), std::complex<double>(1, 0));
}

TEST(ComponentsVisibility, ChannelStepsAddTheValuesAtEachFrequency) {
  // u, v per hertz; the last Gaussian's exponent passes -700 inside the band, both ways.
  const double U = 1e-4, V = -2e-4;
  struct Case {
    ACompItem c;
    double f0, df;
    int n;
  } cases[] = {
      {comp(1, 1.5, 0, 1, 0, 30, 0.05), 5e9, 8e6, 16},        {comp(2, 2, 0.05, 0.4, 35, 200, 0.02), 5e9, 8e6, 16},
      {comp(2, 2, 0.05, 0.4, 35, 200, 0.02), 5e9, -8e6, 16},  {comp(3, 0.7, 0.08, 1, 0, 120, 0.03), 5e9, 8e6, 16},
      {comp(9, 1, 5, 0.5, 0, 0, 0.3), 5e9, 8e6, 16},          {comp(2, 1, 2, 0.7, 10, 50, 0.04), 5e9, 8e6, 1},
      {comp(2, 1, 2.5, 1, 0, 0, 0.01), 5e9, 8e6, 16},         {comp(2, 1, 2.57, 1, 0, 0, 0.01), 5e9, 8e6, 16},
      {comp(2, 1, 2.57, 1, 0, 0, 0.01), 5.12e9, -8e6, 16},
  };
  for (const Case& k : cases) {
    const ACompItem::Prepared p = k.c.Prepare();
    std::vector<double> re((size_t)k.n, 0.0), im((size_t)k.n, 0.0);
    for (int twice = 0; twice < 2; ++twice) p.AddChannels(U, V, k.f0, k.df, k.n, 0.75, re.data(), im.data());
    for (int j = 0; j < k.n; ++j) {
      const double f = k.f0 + j * k.df;
      const std::complex<double> want = 2.0 * (0.75 * p.VfromUV(U * f, V * f));
      const std::complex<double> got(re[(size_t)j], im[(size_t)j]);
      EXPECT_LE(std::abs(got - want), 1e-11 * std::abs(want)) << k.c.type << " " << k.c.largeAxis << " ch " << j;
    }
  }
}

TEST(ComponentsVisibility, NegativeSizesActAsTheirMagnitudes) {
  for (int type = 2; type <= 7; ++type) {
    const std::complex<double> want = comp(type, 1, 2, 0.5, 30, 40, 1).VfromUV(4e4, -7e4);
    EXPECT_EQ(comp(type, 1, -2, 0.5, 30, 40, 1).VfromUV(4e4, -7e4), want) << type;
    EXPECT_EQ(comp(type, 1, 2, -0.5, 30, 40, 1).VfromUV(4e4, -7e4), want) << type;
    Sky a(64, 0.2), b(64, 0.2);
    comp(type, 1, 4, 0.5, 30, 40, 1).ToMap(a.map, a.range);
    comp(type, 1, -4, -0.5, 30, 40, 1).ToMap(b.map, b.range);
    EXPECT_EQ(std::memcmp(a.map.lpMatrix(), b.map.lpMatrix(), a.map.size() * sizeof(float)), 0) << type;
  }
}

TEST(ComponentsVisibility, ThickRingSpansDiskAndThinRing) {
  const double theta = 2 * kRad;
  for (double x : {0.3, 1.0, 2.5, 5.0, 9.0}) {
    const double u = x / (kPi * theta);
    const double disk = comp(3, 1, 2, 1, 0, 0, 0).VfromUV(u, 0).real();
    const double ring = comp(4, 1, 2, 1, 0, 0, 0).VfromUV(u, 0).real();
    EXPECT_NEAR(disk, 2 * std::cyl_bessel_j(1.0, x) / x, 1e-14);
    EXPECT_NEAR(ring, std::cyl_bessel_j(0.0, x), 1e-14);
    EXPECT_NEAR(comp(7, 1, 2, 1, 0, 0, 0, 1.0).VfromUV(u, 0).real(), disk, 1e-14) << x;
    EXPECT_NEAR(comp(7, 1, 2, 1, 0, 0, 0, 1.5).VfromUV(u, 0).real(), disk, 1e-14) << x;
    EXPECT_NEAR(comp(7, 1, 2, 1, 0, 0, 0, 0.0).VfromUV(u, 0).real(), ring, 1e-14) << x;
    EXPECT_NEAR(comp(7, 1, 2, 1, 0, 0, 0, 1e-5).VfromUV(u, 0).real(), ring, 1e-4) << x;
    // The annulus is the outer disk less the inner one, per unit area.
    const double w = 0.4, ri = 1 - w;
    const double inner = 2 * std::cyl_bessel_j(1.0, ri * x) / (ri * x);
    EXPECT_NEAR(comp(7, 1, 2, 1, 0, 0, 0, w).VfromUV(u, 0).real(), (disk - ri * ri * inner) / (1 - ri * ri), 1e-13);
  }
}

// ---------------------------------------------------------------------------------------------
// Maps

struct Shape {
  int type;
  double axis;  // arcseconds, 0.1 arcsecond pixels
  double ratio;
  double width;
  double tolerance;  // of the flux sum, relative
};

class ComponentsMapFlux : public ::testing::TestWithParam<Shape> {};

TEST_P(ComponentsMapFlux, MapOfACoveredComponentSumsToItsFlux) {
  const Shape s = GetParam();
  Sky sky;
  ACompItem c = comp(s.type, 2.5, s.axis, s.ratio, 30, 40, 5, s.width);
  c.ToMap(sky.map, sky.range);
  EXPECT_NEAR(sky.Sum(), 2.5, 2.5 * s.tolerance);
  EXPECT_GT(sky.NonZero(), 100);
  // The value range takes in every pixel, the untouched zeros included.
  float mx = 0, mn = 0;
  for (uint64_t k = 0; k < sky.map.size(); ++k) mx = std::max(mx, sky.map.lpMatrix()[k]), mn = std::min(mn, sky.map.lpMatrix()[k]);
  EXPECT_EQ(sky.range.z.max, mx);
  EXPECT_EQ(sky.range.z.min, mn);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ComponentsMapFlux,
                         ::testing::Values(Shape{2, 10, 0.6, 0.5, 0.01}, Shape{3, 12, 0.6, 0.5, 0.01},
                                           Shape{4, 12, 0.6, 0.5, 0.05}, Shape{5, 12, 0.6, 0.5, 0.01},
                                           Shape{6, 12, 0.6, 0.5, 0.01}, Shape{7, 12, 0.6, 0.5, 0.01},
                                           Shape{7, 12, 1.0, 0.2, 0.01}, Shape{4, 20, 1.0, 0.5, 0.05}));

// Every shape at every size of a pixel or more, wherever its centre falls within a pixel, sums
// to its flux: edges that cut pixels and rings thinner than a pixel included.
TEST(ComponentsMap, SumsToTheFluxAtAnySizeAndSubPixelCentre) {
  const double pixel = 0.1;
  for (int type = ACompItem::kPoint; type <= ACompItem::kThickRing; ++type)
    for (double size : {1.0, 2.0, 4.0, 8.0, 40.0, 80.0})
      for (double ratio : {1.0, 0.6})
        for (double off : {0.0, 0.5, 0.81})
          for (double w : {0.5, 0.15}) {
            if (w != 0.5 && type != ACompItem::kThickRing) continue;
            Sky sky(256, pixel);
            const double dx = (3 + off) * pixel, dy = (-2 + 0.6 * off) * pixel;
            ACompItem c = comp(type, 2.5, size * pixel, ratio, 30, std::atan2(dx, dy) * 180 / kPi, std::hypot(dx, dy), w);
            c.ToMap(sky.map, sky.range);
            EXPECT_NEAR(sky.Sum(), 2.5, 0.01 * 2.5)
                << "type " << type << " size " << size << " ratio " << ratio << " offset " << off << " width " << w;
          }
}

TEST(ComponentsMap, PointsGoToTheNearestPixelAndNowhereOutside) {
  Sky sky(8, 1.0);  // x and y from -4 to 3
  comp(1, 2, 0, 1, 0, 90, 1.4).ToMap(sky.map, sky.range);  // (1.4, 0): pixel (4, 5)
  EXPECT_EQ(sky.map(4, 5), 2.0f);
  comp(1, 1, 0, 1, 0, 180, 3.6).ToMap(sky.map, sky.range);  // (0, -3.6): pixel (0, 4)
  EXPECT_EQ(sky.map(0, 4), 1.0f);
  EXPECT_EQ(sky.NonZero(), 2);
  EXPECT_EQ(sky.range.z.max, 2.0);
  // Beyond the half pixel around the ends, on either side.
  for (double pa : {0.0, 90.0, 180.0, 270.0}) comp(1, 5, 0, 1, 0, pa, 4.7).ToMap(sky.map, sky.range);
  comp(1, 5, 0, 1, 0, 45, 100).ToMap(sky.map, sky.range);
  EXPECT_EQ(sky.NonZero(), 2);
  EXPECT_EQ(sky.Sum(), 3.0);
}

TEST(ComponentsMap, UnknownShapesAndDegenerateMapsAddNothing) {
  Sky sky(64, 0.5);
  comp(9, 1, 5, 1, 0, 0, 0).ToMap(sky.map, sky.range);
  comp(0, 1, 0, 1, 0, 0, 0).ToMap(sky.map, sky.range);
  EXPECT_EQ(sky.NonZero(), 0);
  EXPECT_EQ(sky.range.z.min, 0);
  EXPECT_EQ(sky.range.z.max, 0);

  for (auto [rows, cols] : {std::pair{1, 64}, std::pair{64, 1}, std::pair{1, 1}}) {
    Sky line(cols, 0.5, rows);
    AComponents m = model({comp(1, 1, 0, 1, 0, 0, 0), comp(3, 1, 5, 1, 0, 0, 0), comp(2, 1, 5, 1, 0, 0, 0)});
    m.ToMap(line.map, line.range);
    EXPECT_EQ(line.NonZero(), 0) << rows << " x " << cols;
  }
  Sky flat(16, 1.0);
  flat.range.x = TMnMx(2, 2);  // no width to spread the columns over
  comp(3, 1, 5, 1, 0, 0, 0).ToMap(flat.map, flat.range);
  EXPECT_EQ(flat.NonZero(), 0);
}

TEST(ComponentsMap, ComponentsSmallerThanAPixelArePoints) {
  for (int type = 2; type <= 7; ++type) {
    Sky sky(16, 1.0);
    comp(type, 3, 0.5, 0.5, 0, 90, 2.2).ToMap(sky.map, sky.range);
    EXPECT_EQ(sky.map(8, 10), 3.0f) << type;
    EXPECT_EQ(sky.NonZero(), 1) << type;
    comp(type, 1, 0, 1, 0, 0, 0).ToMap(sky.map, sky.range);
    EXPECT_EQ(sky.map(8, 8), 1.0f) << type;
  }
}

TEST(ComponentsMap, PixelsBeyondTheMatrixAreSkipped) {
  Sky sky(128, 0.5);  // x from -32 to 31.5
  comp(3, 4, 40, 1, 0, 0, 0).ToMap(sky.map, sky.range);  // whole disk within
  EXPECT_NEAR(sky.Sum(), 4, 0.04);
  Sky corner(128, 0.5);
  comp(3, 4, 40, 1, 0, 225, 32 * std::sqrt(2.0)).ToMap(corner.map, corner.range);  // centred on pixel (0, 0)
  EXPECT_NEAR(corner.Sum(), 1, 0.05);  // a quarter of the disk, and a little more on the edge rows
  EXPECT_GT(corner.map(0, 0), 0);
}

// ---------------------------------------------------------------------------------------------
// One sky in both forms

class ComponentsOneSky : public ::testing::TestWithParam<Shape> {};

// Ten (u, v) points inside the first null, in several directions of the component's axes:
// x = pi theta rho from 0.15 to 1.5 (the thin ring's first null lies at 2.40). The thin ring's
// band is a few pixels wide; it takes 200 pixels across for its sampling to stay within 0.02 rad.
TEST_P(ComponentsOneSky, MapTransformIsTheVisibility) {
  const Shape s = GetParam();
  Sky sky;
  ACompItem c = comp(s.type, 1.5, s.axis, s.ratio, 30, 40, 5, s.width);
  c.ToMap(sky.map, sky.range);
  const double theta = s.axis * kRad, inc = 30 * kPi / 180, ci = std::cos(inc), si = std::sin(inc);
  for (int k = 0; k < 10; ++k) {
    const double x = 0.15 * (k + 1), rho = x / (kPi * theta), dir = (7 + 36 * k) * kPi / 180;
    double u, v;
    if (s.type == ACompItem::kStrip) {  // along the width, where the strip's transform is the map's
      u = ci * rho;
      v = -si * rho;
    } else {  // a = q (ci u - si v) = rho cos(dir), b = si u + ci v = rho sin(dir)
      const double A = rho * std::cos(dir) / s.ratio, B = rho * std::sin(dir);
      u = ci * A + si * B;
      v = -si * A + ci * B;
    }
    const std::complex<double> model = c.VfromUV(u, v), map = sky.Transform(u, v);
    EXPECT_NEAR(std::abs(map), std::abs(model), 0.02 * 1.5) << "type " << s.type << " x " << x;
    EXPECT_NEAR(std::arg(map * std::conj(model)), 0, 0.02) << "type " << s.type << " x " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ComponentsOneSky,
                         ::testing::Values(Shape{2, 10, 0.6, 0.5, 0}, Shape{3, 12, 0.6, 0.5, 0}, Shape{4, 20, 0.6, 0.5, 0},
                                           Shape{5, 12, 0.6, 0.5, 0}, Shape{7, 12, 0.6, 0.5, 0},
                                           Shape{6, 12, 1.0, 0.5, 0}));

}  // namespace

}  // namespace interaction_components_test
