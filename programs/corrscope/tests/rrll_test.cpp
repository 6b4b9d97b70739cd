// The RR/LL reader: the ratio of two products per interval, baseline and IF, the sum of ratios against the
// ratio of sums, the constant 1, a zero divisor, a gap in the data and the x values of the graph.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <string>

#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>

#include "fringesim.h"
#include "rrll/ARRLL_T_Data.h"
#include "test_util.h"

namespace rrll_test {

namespace {

using cd = std::complex<double>;
const double kDeg = M_PI / 180;

// 3 antennas, RR and LL, 2 IFs of 8 channels, a stamp every 10 s; LL changes over records and channels.
fringesim::Params params() {
  fringesim::Params p;
  p.antennas = 3;
  p.stokes = {-1, -2};
  p.IFs = 2;
  p.channels = 8;
  p.stamps = 12;
  p.timeStep = 10;
  return p;
}

cd LL(int stamp, int IF, int c) { return std::polar(1.0 + 0.1 * stamp + 0.05 * c + 0.2 * IF, 0.3 * c + 0.1 * stamp); }

struct Fixture {
  TempDir dir;
  std::string path = dir.path("rrll.zid");
  AUVXFile file;
  AUVXFqTbl fq;
  ABitArray IFs{2};
  ARRLL_T_Reader r;
  explicit Fixture(fringesim::Params p) {
    EXPECT_TRUE(fringesim::write(path, p));
    EXPECT_TRUE(file.Open(path.c_str(), 0));
    fq.Init(file, 1);
    IFs(0, 1);
    IFs(1, 1);
    r.file = &file;
    r.fq = &fq;
    r.IFs = &IFs;
    for (auto [a, b] : {std::pair{1, 2}, std::pair{1, 3}, std::pair{2, 3}}) r.baselines.Add(ABaseLineItem(a, b, false));
    r.firstChannel = 1;
    r.lastChannel = p.channels;
    r.xProduct = 1;
    r.yProduct = 2;
    r.start = 0;
    r.stop = (p.stamps - 1) * p.timeStep;
    r.step = 30;
  }
};

}  // namespace

// RR = 1.5 exp(i 20 deg) LL on every record and channel: both ways of averaging give the ratio in every
// interval of every baseline and IF.
TEST(RRLLReader, RatioOfTheProductsInEveryInterval) {
  fringesim::Params p = params();
  const cd ratio = std::polar(1.5, 20 * kDeg);
  p.tweak = [ratio](int stamp, int, int, AUVXGroup&, AUVXVisibility& vis) {
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < 8; ++c) {
        const cd l = LL(stamp, i, c), rr = ratio * l;
        vis(c, i, 1) = AUVXComplex(l.real(), l.imag(), 1);
        vis(c, i, 0) = AUVXComplex(rr.real(), rr.imag(), 1);
      }
  };
  Fixture s(p);
  for (int sum : {1, 0}) {
    SCOPED_TRACE(sum);
    s.r.sumRatio = sum;
    ASSERT_EQ(s.r.Read(nullptr), 0);
    ASSERT_EQ(s.r.results.count(), 6);  // baselines outside, IFs inside
    for (int a = 0; a < 6; ++a) {
      const ARRLL_T_Array& arr = *s.r.results(a);
      EXPECT_EQ(arr.IF, a % 2);
      EXPECT_EQ(arr.ant1, a / 2 == 2 ? 2 : 1);
      ASSERT_EQ(arr.count(), 4);
      for (int k = 0; k < 4; ++k) {
        const ARRLL_T_Item& it = arr(k);
        EXPECT_EQ(it.start, 30.0 * k);
        EXPECT_EQ(it.end, 30.0 * k + 30);
        EXPECT_NEAR(RRLLValue(it, 0), 1.5, 1e-5) << a << " " << k;
        EXPECT_NEAR(RRLLValue(it, 1), 20.0, 1e-3) << a << " " << k;
        EXPECT_NEAR(RRLLValue(it, 5), 1.0, 1e-6);
        EXPECT_EQ(RRLLAxisX(it, 0), 30.0 * k + 15);
      }
    }
  }
}

// Y = "1" gives X itself; with unequal amplitudes across records the mean of ratios and the ratio of sums
// differ as they should; R is never negative.
TEST(RRLLReader, ConstantOneAndTheTwoMeans) {
  fringesim::Params p = params();
  p.stamps = 2;
  // stamp 0: RR 2, LL 1 (ratio 2); stamp 1: RR 3, LL 3 (ratio 1)
  p.tweak = [](int stamp, int, int, AUVXGroup&, AUVXVisibility& vis) {
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < 8; ++c) {
        vis(c, i, 0) = AUVXComplex(stamp == 0 ? 2 : 3, 0, 1);
        vis(c, i, 1) = AUVXComplex(stamp == 0 ? 1 : 3, 0, 1);
      }
  };
  Fixture s(p);
  s.r.step = 1000;
  struct Case {
    int y, sum;
    double re;
  } cases[] = {{2, 1, 1.5}, {2, 0, 5.0 / 4}, {0, 0, 2.5}, {0, 1, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y * 10 + c.sum);
    s.r.yProduct = c.y;
    s.r.sumRatio = c.sum;
    ASSERT_EQ(s.r.Read(nullptr), 0);
    ASSERT_EQ(s.r.results.count(), 6);
    const ARRLL_T_Item& it = (*s.r.results(0))(0);
    EXPECT_NEAR(it.xRe, c.re, 1e-6);
    EXPECT_NEAR(it.xIm, 0, 1e-6);
    EXPECT_GE(RRLLAxisX(it, 3), 0);
  }
}

// A zero LL in one interval makes that item not a number and leaves the others; a gap in the data leaves no
// empty item.
TEST(RRLLReader, ZeroDivisorAndGap) {
  fringesim::Params p = params();
  p.tweak = [](int stamp, int, int, AUVXGroup& g, AUVXVisibility& vis) {
    if (stamp >= 3 && stamp <= 5) g.source = 2;  // the gap: [30, 60) has no record of the source
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < 8; ++c) {
        vis(c, i, 0) = AUVXComplex(2, 0, 1);
        vis(c, i, 1) = AUVXComplex(stamp >= 9 ? 0 : 1, 0, stamp >= 9 ? 0 : 1);
      }
  };
  Fixture s(p);
  for (int sum : {0, 1}) {
    SCOPED_TRACE(sum);
    s.r.sumRatio = sum;
    ASSERT_EQ(s.r.Read(nullptr), 0);
    const ARRLL_T_Array& arr = *s.r.results(0);
    ASSERT_EQ(arr.count(), 3);
    EXPECT_EQ(arr(0).start, 0);
    EXPECT_EQ(arr(1).start, 60);
    EXPECT_EQ(arr(2).start, 90);
    EXPECT_NEAR(RRLLValue(arr(0), 0), 2, 1e-6);
    EXPECT_NEAR(RRLLValue(arr(1), 0), 2, 1e-6);
    EXPECT_TRUE(std::isnan(RRLLValue(arr(2), 0)));
  }
}

TEST(RRLLReader, BreakStopsThePass) {
  Fixture s(params());
  const std::atomic<int32_t> stop = 1;
  EXPECT_EQ(s.r.Read(&stop), 1);
  int calls = 0, last = -1;
  ASSERT_EQ(s.r.Read(nullptr, [&](int pc) { last = pc, ++calls; }), 0);
  EXPECT_EQ(last, 100);
  EXPECT_LE(calls, 101);
}

}  // namespace rrll_test
