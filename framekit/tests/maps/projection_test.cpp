// Projections of a map: the abscissa of each kind, the padded range, the mean profile, and the points drawn,
// checked against plain loops over the same cells.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <axes/A2DAxis.h>
#include <maps/AMapAccess.h>
#include <maps/APrjMapGraph.h>

#include "maps_test_util.h"

namespace maps_projection_test {

using namespace mapstest;

namespace {

// A ramp of 5 rows x 6 columns over x -5 ... 5 and y -2 ... 2: value = 3 x column + row.
struct Ramp {
  Ramp() {
    EXPECT_TRUE(writeMap(tmp.path("ramp.exm"), 5, 6, [](int r, int c) { return 3.0 * c + r; }, rangeOf(-5, 5, -2, 2)));
  }
  APrjMapGraph* graph(int kind, double angle, int mean, TMinMax* range = nullptr) {
    auto* g = new APrjMapGraph(&axis, 0);
    g->SetParameters(kind, angle, mean, range);
    g->SetAccess(new AMapAccess(tmp.path("ramp.exm").c_str()));
    return g;
  }
  TempDir tmp;
  A2DAxis axis{1, 1, nullptr, 17};
};

TEST(Projection, AbscissaOfEachKind) {
  Ramp m;
  // Rotate axis: stored angle = entered - 90; 90 projects onto x, 0 onto y.
  APrjMapGraph* onX = m.graph(3, 90 - 90, 0);
  APrjMapGraph* onY = m.graph(3, 0 - 90, 0);
  APrjMapGraph* x = m.graph(0, 0, 0);
  APrjMapGraph* y = m.graph(1, 0, 0);
  APrjMapGraph* r = m.graph(2, 0, 0);
  APrjMapGraph* other = m.graph(7, 0, 0);
  for (double px : {-5.0, -1.0, 0.0, 3.0})
    for (double py : {-2.0, 0.5, 2.0}) {
      EXPECT_NEAR(onX->Abscissa(px, py), x->Abscissa(px, py), 1e-12);
      EXPECT_NEAR(onY->Abscissa(px, py), y->Abscissa(px, py), 1e-12);
      EXPECT_DOUBLE_EQ(r->Abscissa(px, py), std::hypot(px, py));
      EXPECT_EQ(other->Abscissa(px, py), 0);
    }
  // Entered A: sin A x + cos A y.
  APrjMapGraph* a30 = m.graph(3, 30 - 90, 0);
  EXPECT_NEAR(a30->Abscissa(2, 1), std::sin(M_PI / 6) * 2 + std::cos(M_PI / 6) * 1, 1e-12);
}

TEST(Projection, PaddingNeverCrossesZero) {
  struct Case {
    double lo, hi, padLo, padHi;
  } cases[] = {{0, 10, 0, 10.1}, {-10, 0, -10.1, 0}, {2, 12, 1.9, 12.1}, {0.05, 10.05, 0, 10.15},
               {-10.05, -0.05, -10.15, 0}};
  for (const Case& c : cases) {
    TMnMx r(c.lo, c.hi);
    PadRange(r, 0.01);
    EXPECT_NEAR(r.min, c.padLo, 1e-12) << c.lo << " " << c.hi;
    EXPECT_NEAR(r.max, c.padHi, 1e-12) << c.lo << " " << c.hi;
  }
}

TEST(Projection, RangeAndMeansAgainstPlainLoops) {
  Ramp m;
  // All points of kind 0: x over the map, y over the values; peak before the 5 % pad.
  TMinMax out;
  m.graph(0, 0, 0)->getMinMax(out);
  EXPECT_DOUBLE_EQ(out.x.min, -5 - 0.1);
  EXPECT_DOUBLE_EQ(out.x.max, 5 + 0.1);
  EXPECT_DOUBLE_EQ(out.y.min, 0);  // min 0 stays
  EXPECT_DOUBLE_EQ(out.y.max, 19 + 19 * 0.05);

  // Means per column over a region: columns 1 ... 4 and rows 1 ... 3 (x -3 ... 3, y -1 ... 1).
  TMinMax region = rangeOf(-3, 3, -1, 1, 0, 1);
  APrjMapGraph* g = m.graph(0, 0, 1, &region);
  TMinMax mr;
  g->getMinMax(mr);
  EXPECT_DOUBLE_EQ(g->GetPeak(), 3 * 4 + 2);  // mean of rows 1 ... 3 in column 4
  AArray<double> xs, means;
  TMinMax window = rangeOf(-10, 10, -100, 100, 0, 1);
  g->GetData(window, xs, means);
  ASSERT_EQ(xs.count(), 4);
  for (int k = 0; k < 4; ++k) {
    const int c = k + 1;
    double sum = 0;
    for (int r = 1; r <= 3; ++r) sum += 3.0 * c + r;
    EXPECT_DOUBLE_EQ(xs(k), -5 + 2.0 * c);
    EXPECT_DOUBLE_EQ(means(k), sum / 3);
  }
  // The window keeps the means inside it only.
  TMinMax narrow = rangeOf(-2, 3, 6, 100, 0, 1);
  g->GetData(narrow, xs, means);
  ASSERT_EQ(xs.count(), 3);  // columns 2 to 4 (x -1, 1, 3; means 8, 11, 14)
  EXPECT_DOUBLE_EQ(means(0), 8);
  // Rows for kind 1.
  APrjMapGraph* rows = m.graph(1, 0, 1);
  rows->GetData(window, xs, means);
  ASSERT_EQ(xs.count(), 5);
  EXPECT_DOUBLE_EQ(xs(0), -2);
  EXPECT_DOUBLE_EQ(means(4), 4 + 7.5);
  // Without the mean flag nothing is gathered.
  AArray<double> none, noMeans;
  m.graph(0, 0, 0)->GetData(window, none, noMeans);
  EXPECT_EQ(none.count(), 0);
}

TEST(Projection, PointsAreDrawnAtTheirAbscissaAndValue) {
  Ramp m;
  APrjMapGraph* g = m.graph(2, 0, 0);
  TMinMax r;
  g->getMinMax(r);
  m.axis.getMinMax() = r;
  CRect plot(0, 0, 300, 200);
  m.axis.setGraphRect(plot);
  m.axis.setFHeight(12);
  Canvas c(310, 210);
  m.axis.setDc(&c.dc);
  g->draw(c.dc, plot, r);
  m.axis.setDc(nullptr);
  AMapAccess a(m.tmp.path("ramp.exm").c_str());
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 6; ++col) {
      const double x = -5 + 2.0 * col, y = -2 + 1.0 * row;
      EXPECT_EQ(c.At(m.axis.RPXtoGPX(std::hypot(x, y)), m.axis.RPYtoGPY(3.0 * col + row)), RGB(0, 0, 255))
          << row << " " << col;
    }
}

}  // namespace

}  // namespace maps_projection_test
