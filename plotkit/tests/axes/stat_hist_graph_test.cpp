// The statistics histogram: its range, header, bars and Gaussian curve.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <numerics/ANormalRand.h>
#include <numerics/AStatistics.h>
#include <platgui/drawing.h>

#include "axes/A2DAxis.h"
#include "axes/AStatHistGraph.h"
#include "axis_test_util.h"

namespace axes_stat_hist_graph_test {

using namespace axistest;
using kittest::Canvas;

namespace {

const COLORREF kBars = RGB(0, 0, 255), kCurve = RGB(255, 0, 0), kWhite = RGB(255, 255, 255);

AArray<double> arrayOf(std::initializer_list<double> v) {
  AArray<double> a;
  for (double x : v) a.Add(x);
  return a;
}

// n values at the normal quantiles (i + 0.5) / n: symmetric, with a kurtosis close to the normal one.
std::vector<double> normalQuantiles(int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) {
    double p = (i + 0.5) / n, lo = -10, hi = 10;
    for (int k = 0; k < 100; ++k) {
      double mid = 0.5 * (lo + hi);
      (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p ? lo : hi) = mid;
    }
    v.push_back(0.5 * (lo + hi));
  }
  return v;
}

// The bars of a histogram of the values: fractions, or counts.
AArray<double> histogramOf(const std::vector<double>& x, const TMnMx& r, int bins, bool counts = false) {
  std::vector<double> b((size_t)bins);
  const double range[2] = {r.min, r.max};
  histogram(x.data(), (int)x.size(), range, b.data(), bins);
  AArray<double> a;
  for (double v : b) a.Add(counts ? std::round(v * (double)x.size()) : v);
  return a;
}

TEST(AStatHistGraph, TheVerdictComesFromTheSampleNotFromTheBars) {
  const int n = 20000;
  ANormalRand gen(2);
  std::vector<double> normal, uniform;
  for (int i = 0; i < n; ++i) normal.push_back(gen.Next(0, 1));
  for (int i = 0; i < n; ++i) uniform.push_back(-std::sqrt(3.0) + 2 * std::sqrt(3.0) * gen.Rand15() / 32767.0);
  struct Case {
    const char* name;
    const std::vector<double>& x;
    int gaussian;
  } cases[] = {{"normal", normal, 1}, {"uniform", uniform, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double mean, variance;
    meanAndVariance(c.x.data(), n, &mean, &variance);
    TMnMx r(-4.5, 4.5);
    AArray<double> fractions = histogramOf(c.x, r, 45), counts = histogramOf(c.x, r, 45, true);
    AStatHistGraph g(nullptr, 0);
    g.SetParameters(&fractions, r, mean, variance, kBars, kCurve, c.x.data(), n);
    EXPECT_EQ(g.isGaussian(), c.gaussian);
    // bars that count the values stand for the values at their bin centres
    g.SetParameters(&counts, r, mean, variance, kBars, kCurve);
    EXPECT_EQ(g.isGaussian(), c.gaussian);
    // fractions alone hold no count of values: no verdict
    g.SetParameters(&fractions, r, mean, variance, kBars, kCurve);
    EXPECT_EQ(g.isGaussian(), 0);
  }
}

TEST(AStatHistGraph, RangeOfBinsAndBars) {
  ABAxis axis;
  auto* g = new AStatHistGraph(&axis, 0);
  AArray<double> bins = arrayOf({1, 3, 2, 0});
  TMnMx r(0, 4);
  g->SetParameters(&bins, r, 1.9, 0.8, kBars, kCurve);
  TMinMax got;
  g->getMinMax(got);
  EXPECT_EQ(got.x.min, 0);
  EXPECT_EQ(got.x.max, 4);
  EXPECT_EQ(got.y.min, 0);
  EXPECT_EQ(got.y.max, 3);
  EXPECT_TRUE(got.z.isEmpty());
  EXPECT_EQ(g->hasHeaderText(0), 1);
  EXPECT_EQ(g->hasHeaderText(1), 1);
  EXPECT_STREQ(g->getHeaderText(1), "");

  AStatHistGraph empty(nullptr, 0);
  empty.getMinMax(got);
  EXPECT_TRUE(got.x.isEmpty());
  EXPECT_TRUE(got.y.isEmpty());
  AArray<double> none;
  empty.SetParameters(&none, r, 0, 1, kBars, kCurve);
  empty.getMinMax(got);
  EXPECT_TRUE(got.y.isEmpty());
  EXPECT_EQ(got.x.max, 4);
}

TEST(AStatHistGraph, HeaderTellsMeanRmsAndTheTest) {
  struct Case {
    std::vector<double> data;
    const char* header;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 10}, "Mean = 1.25, RMS = 3.307, Distribution is  not Gaussian"},
      {normalQuantiles(400), "Mean = 0, RMS = 0.998, Distribution is Gaussian"},
  };
  for (const Case& c : cases) {
    AArray<double> d;
    for (double x : c.data) d.Add(x);
    double mean = 0, variance = 0;
    meanAndVariance(d.lpArray(), d.count(), &mean, &variance);
    if (std::fabs(mean) < 1e-12) mean = 0;  // the symmetric sample's mean, without its rounding
    AStatHistGraph g(nullptr, 0);
    TMnMx r(-4, 4);
    AArray<double> bins = histogramOf(c.data, r, 16);
    g.SetParameters(&bins, r, mean, variance, kBars, kCurve, c.data.data(), (int)c.data.size());
    EXPECT_STREQ(g.getHeaderText(0), c.header);
  }
  // No data and no spread: not Gaussian, and no failure.
  AStatHistGraph g(nullptr, 0);
  TMnMx r(0, 1);
  g.SetParameters(nullptr, r, 2, -1, kBars, kCurve);
  EXPECT_EQ(g.isGaussian(), 0);
  EXPECT_STREQ(g.getHeaderText(0), "Mean = 2, RMS = 0, Distribution is  not Gaussian");
}

class HistogramPicture : public ::testing::Test {
protected:
  // Four bins of 1, 3, 2, 0 over 0 to 4 in a frame of x 0..4 and y 0..top.
  void draw(double mean, double variance, double top, int options = 0) {
    canvas.surface.Fill(kWhite);
    TMinMax r = rangeOf(0, 4, 0, top);
    axis = std::make_unique<A2DAxis>(1, 1, &r, options);
    axis->setPalette(&pal.handle);
    graph = new AStatHistGraph(axis.get(), 0);
    TMnMx br(0, 4);
    graph->SetParameters(&bins, br, mean, variance, kBars, kCurve);
    CRect rect(0, 0, 640, 480);
    axis->draw(canvas.dc, rect);
  }
  COLORREF at(double x, double y) const { return canvas.At(axis->RPXtoGPX(x), axis->RPYtoGPY(y)); }
  // Rows of the column at x that hold the curve colour.
  std::vector<int> curveRows(double x) const {
    std::vector<int> rows;
    const CRect& g = axis->getGraphRect();
    for (int y = g.top; y <= g.bottom; ++y)
      if (canvas.At(axis->RPXtoGPX(x), y) == kCurve) rows.push_back(y);
    return rows;
  }

  WorkPalette pal;
  Canvas canvas{640, 480};
  std::unique_ptr<A2DAxis> axis;
  AStatHistGraph* graph = nullptr;
  AArray<double> bins = arrayOf({1, 3, 2, 0});
};

TEST_F(HistogramPicture, BarsAndTheCurveOverThem) {
  for (int options : {0, 16}) {
    SCOPED_TRACE(options ? "bitmap" : "context");
    draw(1.9, 0.8, 3, options);
    EXPECT_EQ(at(0.5, 0.5), kBars);
    EXPECT_EQ(at(1.5, 2.5), kBars);
    EXPECT_EQ(at(2.5, 1.7), kBars);
    EXPECT_EQ(at(0.5, 2.5), kWhite);  // above the first bar
    EXPECT_EQ(at(2.5, 2.3), kWhite);
    EXPECT_EQ(at(3.5, 0.5), kWhite);  // the empty bin
    // Bars are outlined in black between them.
    EXPECT_EQ(canvas.At(axis->RPXtoGPX(1), axis->RPYtoGPY(0.5)), RGB(0, 0, 0));
    // The curve peaks at the top of the frame above the mean.
    std::vector<int> rows = curveRows(1.9375);  // sample 31 of 64
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.front(), axis->getGraphRect().top + 2);
    // ... and falls to exp(-0.5 (x - 1.9)^2 / 0.8) of it.
    rows = curveRows(0.0625);  // sample 1
    ASSERT_FALSE(rows.empty());
    const int want = axis->RPYtoGPY(3 * std::exp(-0.5 * 1.8375 * 1.8375 / 0.8));
    EXPECT_LE(std::abs(rows.front() - want), 2);
  }
}

TEST_F(HistogramPicture, ZoomKeepsThePeakAtTheTop) {
  draw(1.9, 0.8, 6);
  std::vector<int> rows = curveRows(1.9375);
  ASSERT_FALSE(rows.empty());
  EXPECT_LE(rows.front(), axis->getGraphRect().top + 2);
  EXPECT_EQ(at(1.5, 2.5), kBars);
  EXPECT_EQ(at(1.5, 3.5), kWhite);  // the bar of 3 now ends half way up
}

TEST_F(HistogramPicture, FarFromTheMeanTheCurveLiesOnTheBaseline) {
  draw(100, 0.01, 3);
  const CRect& g = axis->getGraphRect();
  for (int y = g.top; y < g.bottom - 3; ++y)
    for (int x = g.left; x <= g.right; ++x) ASSERT_NE(canvas.At(x, y), kCurve) << x << "," << y;
  EXPECT_EQ(at(1.5, 2.5), kBars);
}

TEST_F(HistogramPicture, NoSpreadOrNoBinsDrawNothingOfThem) {
  draw(1.9, 0, 3);
  EXPECT_TRUE(curveRows(1.9375).empty());
  EXPECT_EQ(at(1.5, 2.5), kBars);
  bins.Free();
  draw(1.9, NAN, 3);
  EXPECT_EQ(at(1.5, 2.5), kWhite);
  EXPECT_TRUE(curveRows(1.9375).empty());
}

}  // namespace

}  // namespace axes_stat_hist_graph_test
