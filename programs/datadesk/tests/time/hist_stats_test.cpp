// The statistics of a time-graph panel: which points make the sample, the record filled from it and the header
// of its histogram graph.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/AAproximation.h"
#include "time/AEHistStats.h"
#include "time/AETimePoints.h"

namespace time_hist_stats_test {

namespace {

// Checks the way from the points of a panel to its statistics, on points made in memory.
// StatisticsSample picks the usable values and their range, FillHistStats turns these into
// histogram, mean, dispersion and the Gaussian mark, and AEHistGraph writes the numbers into its
// header. FillHistStats needs at least 100 values and otherwise leaves the record as it was. Given
// a fit, the sample holds residuals and not the values themselves.
AEBFXYRec Point(double t, double re, double im, uint16_t flags = 0) {
  AEBFXYRec p{};
  p.time = t;
  p.re = (float)re;
  p.im = (float)im;
  p.flags = flags;
  p.count = 1;
  return p;
}

}  // namespace

TEST(HistStats, OnlyUnflaggedPointsAndPendingUnflagsCount) {
  struct Case {
    int flagged, pendingUnflag, usable, filled;
  } cases[] = {
      {60, 0, 90, 0},   // 150 points, 60 flagged: too few values
      {60, 15, 105, 1}, // unflag-all pending brings flagged points back
      {50, 0, 100, 1},
      {51, 0, 99, 0},
  };
  for (const Case& c : cases) {
    std::vector<AEBFXYRec> pts;
    for (int k = 0; k < 150; ++k) {
      uint16_t f = 0;
      // Only flagged points can have an unflag pending. With 60 flagged and 15 of them pending, 90
      // + 15 = 105 values count.
      if (k < c.flagged) f = kPointFlagged | (k < c.pendingUnflag ? kUnflagAllPending : 0);
      pts.push_back(Point(k, k % 7, 0, f));
    }
    std::vector<double> v;
    double mn, mx;
    StatisticsSample(pts.data(), (int)pts.size(), kPartRe, nullptr, v, mn, mx);
    EXPECT_EQ((int)v.size(), c.usable) << c.flagged << " flagged";
    AEHistStats s;
    // The values run from 0 to 6, so a mean of -7 can only be the one set here.
    s.mean = -7;
    EXPECT_EQ(FillHistStats(v, mn, mx, s), c.filled);
    if (!c.filled) {
      EXPECT_EQ(s.mean, -7) << "nothing filled";
    }
  }
}

TEST(HistStats, HistogramMeanAndDispersionOfTheSample) {
  std::vector<double> v;
  for (int k = 0; k < 100; ++k) v.push_back(k);
  AEHistStats s;
  ASSERT_EQ(FillHistStats(v, 0, 99, s), 1);
  double total = 0;
  for (double h : s.histogram) {
    // Heights are shares of the sample: 20 bins of width 4.95 take 5 of the 100 values each. The
    // maximum, 99, lies on the upper edge and would otherwise need a bin 21.
    EXPECT_NEAR(h, 0.05, 1e-12);
    total += h;
  }
  EXPECT_NEAR(total, 1, 1e-12) << "the maximum falls into the last bin";
  EXPECT_DOUBLE_EQ(s.mean, 49.5);
  // For 0 to n - 1 the variance is (n * n - 1) / 12 = 833.25 when the sum is divided by n;
  // dividing by n - 1 would give about 841.67.
  EXPECT_NEAR(s.dispersion, (100.0 * 100 - 1) / 12, 1e-9);
  EXPECT_EQ(s.gaussian, 0) << "a uniform sample";

  // Enough values to be accepted, so only the zero range is tested.
  std::vector<double> same(120, 3.0);
  ASSERT_EQ(FillHistStats(same, 3, 3, s), 1);
  for (double h : s.histogram) EXPECT_EQ(h, 0) << "a zero range divides nothing";
  EXPECT_EQ(s.mean, 3);
  EXPECT_EQ(s.dispersion, 0);
}

TEST(HistStats, PartsTakeTheirValuesPhaseInRadians) {
  // With re 0 and im 2 the amplitude is 2 and the phase a quarter turn. A negative part code means
  // the second half of a combined part, and the weight is 0 because Point does not set it.
  const AEBFXYRec p = Point(0, 0, 2);
  struct Case {
    int part;
    const char* name;
    double value;
  } cases[] = {
      {kPartRe, "Re. part", 0},         {kPartReIm, "Re. part", 0},   {kPartIm, "Im. part", 2},
      {-kPartReIm, "Im. part", 2},      {kPartAmplitude, "Amplitude", 2}, {kPartAmpPhase, "Amplitude", 2},
      {kPartPhase, "Phase", M_PI / 2}, {-kPartAmpPhase, "Phase", M_PI / 2}, {kPartWeight, "Weight", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatPartName(c.part), CString(c.name)) << c.part;
    EXPECT_DOUBLE_EQ(StatValue(p, c.part), c.value) << c.part;
  }
}

TEST(HistStats, WithAnApproximationTheSampleIsOfResiduals) {
  std::vector<AEBFXYRec> pts;
  std::vector<float> x, y;
  for (int k = 0; k < 200; ++k) {
    // Runs from -0.05 to 0.05, just inside the limits of 0.06 below, while the values themselves
    // climb from about 5 to 25.
    const double noise = ((k * 37) % 11 - 5) * 0.01;
    const float value = (float)(5 + 0.1 * k + noise);
    pts.push_back(Point(k, value, 0));
    x.push_back((float)k);
    y.push_back(value);
  }
  AAproxPoly fit(2);
  // Here 0 means success, unlike FillHistStats, and the last index is included.
  ASSERT_EQ(fit.Approximate(x.data(), y.data(), 0, 199), 0);
  std::vector<double> v;
  double mn, mx;
  StatisticsSample(pts.data(), 200, kPartRe, &fit, v, mn, mx);
  AEHistStats s;
  ASSERT_EQ(FillHistStats(v, mn, mx, s), 1);
  EXPECT_NEAR(s.mean, 0, 0.01);
  EXPECT_GT(mn, -0.06);
  EXPECT_LT(mx, 0.06) << "the range of the residuals, not of the values";
}

TEST(HistStats, TheGraphHeadsItsPanelWithTheNumbers) {
  auto* s = new AEHistStats;
  s->mean = 0.012345;
  s->dispersion = 2.5;
  s->gaussian = 0;
  s->curveName = "2-4";
  s->partName = "Phase";
  AEHistGraph g(nullptr, s, -1, 1);
  EXPECT_EQ(g.getHeaderText(0), CString("Phase, 2-4\nMean = 0.0123,  Disp = 2.5\nDistribution is  not Gaussian"));
  EXPECT_EQ(g.getHeaderText(1), CString());
  TMinMax r;
  g.getMinMax(r);
  // The range given to the constructor comes back as the x range.
  EXPECT_EQ(r.x.min, -1);
  EXPECT_EQ(r.x.max, 1);
}

}  // namespace time_hist_stats_test
