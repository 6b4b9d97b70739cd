// The kit's curves: their ranges, and the pixels they draw through the axis conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include <platgui/drawing.h>

#include "axes/ABAxis.h"
#include "axes/AGraph.h"
#include "axis_test_util.h"

namespace axes_graph_curves_test {

using namespace axistest;
using kittest::Canvas;

namespace {

using Points = std::set<std::pair<int, int>>;

double* values(std::initializer_list<double> v) {
  double* a = new double[v.size()];
  int i = 0;
  for (double x : v) a[i++] = x;
  return a;
}

// An axis over x 0..10, y 0..10 whose plotting area is (10, 10)-(110, 110) of a 120 x 120 canvas: one data unit is
// ten pixels.
class Curves : public ::testing::Test {
protected:
  void SetUp() override {
    TMinMax r = rangeOf(0, 10, 0, 10);
    axis = new ABAxis(1, 1, &r, 0);
    CRect g(10, 10, 110, 110);
    axis->setGraphRect(g);
    axis->setDc(&canvas.dc);
    axis->setFHeight(20);
  }
  void TearDown() override { delete axis; }
  void drawAll() {
    CRect g = axis->getGraphRect();
    axis->drawChilds(canvas.dc, g, axis->getMinMax());
  }
  Points inkedSet() const {
    auto v = inked(canvas, CRect(0, 0, 120, 120));
    return Points(v.begin(), v.end());
  }
  Canvas canvas{120, 120};
  ABAxis* axis = nullptr;
};

TEST_F(Curves, RangesFromDataOrAsGiven) {
  auto* line = new AGraphXYLine(axis, values({1, 4, 2}), values({-3, 5, 0}), 3, nullptr, 0, 1, 0, 0);
  TMinMax r;
  line->getMinMax(r);
  EXPECT_EQ(r.x.min, 1);
  EXPECT_EQ(r.x.max, 4);
  EXPECT_EQ(r.y.min, -3);
  EXPECT_EQ(r.y.max, 5);
  EXPECT_EQ(r.z.min, -1);
  EXPECT_EQ(r.z.max, 1);

  TMinMax given = rangeOf(0, 1, 0, 1, 5, 6);
  auto* bound = new AGraphXYPoint(axis, values({7, 8}), values({9, 10}), 2, &given, 0, 4, 0, 0);
  bound->getMinMax(r);
  EXPECT_EQ(r.x.max, 1);  // the given range, though the data lie outside it
  EXPECT_EQ(r.z.min, 5);

  auto* none = new AGraphXYLine(axis, nullptr, nullptr, 0, nullptr, 0, 1, 0, 0);
  none->getMinMax(r);
  EXPECT_TRUE(r.x.isEmpty());
  EXPECT_TRUE(r.y.isEmpty());
  EXPECT_EQ(r.z.min, -1);
  EXPECT_EQ(r.z.max, 1);

  auto* even = new AGraphYLine(axis, values({2, NAN, 6, 1}), 4, nullptr, 0, 10, -2, 1, 0, 0);
  even->getMinMax(r);
  EXPECT_EQ(r.x.min, 4);  // samples at 10, 8, 6, 4; the missing one adds nothing
  EXPECT_EQ(r.x.max, 10);
  EXPECT_EQ(r.y.min, 1);
  EXPECT_EQ(r.y.max, 6);

  // The empty curve widens nothing when the axis gathers its range.
  ABAxis gather(1, 1, nullptr, 0);
  new AGraphXYLine(&gather, nullptr, nullptr, 0, nullptr, 0, 1, 0, 0);
  new AGraphXYLine(&gather, values({2, 3}), values({4, 6}), 2, nullptr, 0, 1, 0, 0);
  TMinMax& all = gather.createMinMax();
  EXPECT_EQ(all.x.min, 2);
  EXPECT_EQ(all.x.max, 3);
  EXPECT_EQ(all.y.min, 4);
  EXPECT_EQ(all.y.max, 6);
}

TEST_F(Curves, CachedRangeIsKept) {
  double* y = values({1, 2});
  auto* c = new AGraphXYLine(axis, values({0, 1}), y, 2, nullptr, 0, 1, 0, 0);
  TMinMax r;
  c->getMinMax(r);
  y[1] = 50;
  c->getMinMax(r);
  EXPECT_EQ(r.y.max, 2);
}

TEST_F(Curves, PolylineThroughTheConvertedPoints) {
  new AGraphXYLine(axis, values({0, 5, 5}), values({0, 0, 5}), 3, nullptr, 0, 0, RGB(255, 0, 0), 0);
  drawAll();
  Points want;
  for (int x = 10; x < 60; ++x) want.insert({x, 110});     // (0,0) to (5,0), end left to the next segment
  for (int y = 110; y > 60; --y) want.insert({60, y});     // (5,0) up to (5,5), its end pixel not drawn
  EXPECT_EQ(inkedSet(), want);
  EXPECT_EQ(canvas.At(30, 110), RGB(255, 0, 0));
  EXPECT_EQ(axis->getColor(), (DWORD)RGB(255, 0, 0));
}

TEST_F(Curves, WidthFromTheFontHeight) {
  axis->setLineWidth(7);
  // size -4 with a font height of 20: five pixels wide
  new AGraphXYLine(axis, values({2, 8}), values({5, 5}), 2, nullptr, 0, -4, RGB(0, 0, 255), 0);
  drawAll();
  int rows = 0;
  for (int y = 0; y < 120; ++y) rows += canvas.At(50, y) == RGB(0, 0, 255);
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(axis->getLineWidth(), 7);  // restored
}

TEST_F(Curves, NothingToDrawDrawsNothing) {
  new AGraphXYLine(axis, nullptr, nullptr, 0, nullptr, 0, 1, 0, 0);
  new AGraphXYLine(axis, values({1}), values({1}), 0, nullptr, 0, 1, 0, 0);
  new AGraphXYPoint(axis, nullptr, nullptr, 0, nullptr, 0, 1, 0, 0);
  new AGraphYLine(axis, nullptr, 0, nullptr, 0, 0, 1, 1, 0, 0);
  new AGraphYLine(axis, values({1, 2, 3}), 3, nullptr, 0, 11, 1, 1, 0, 0);  // all right of the view
  new AGraphYLine(axis, values({1, 2, 3}), 3, nullptr, 0, -5, -1, 1, 0, 0);  // all left of it
  drawAll();
  EXPECT_TRUE(inkedSet().empty());
}

TEST_F(Curves, MissingValuesBreakTheLine) {
  new AGraphXYLine(axis, values({0, 2, 4, 6}), values({1, 1, NAN, 1}), 4, nullptr, 0, 0, 0, 0);
  drawAll();
  Points want;
  for (int x = 10; x < 30; ++x) want.insert({x, 100});
  EXPECT_EQ(inkedSet(), want);
}

TEST_F(Curves, PointsAsCrosses) {
  SetPartCrossHeight(6);
  struct Case {
    int size, arm;
  } cases[] = {{4, 5}, {10, 2}, {0, 1}, {-3, 1}};
  for (const Case& c : cases) {
    canvas.surface.Fill(RGB(255, 255, 255));
    TMinMax r = rangeOf(0, 10, 0, 10);
    ABAxis local(1, 1, &r, 0);
    CRect g(10, 10, 110, 110);
    local.setGraphRect(g);
    local.setDc(&canvas.dc);
    local.setFHeight(20);
    new AGraphXYPoint(&local, values({2, 7}), values({3, 3}), 2, nullptr, 0, c.size, RGB(0, 128, 0), 0);
    local.drawChilds(canvas.dc, g, local.getMinMax());
    Points want;
    for (int px : {30, 80})
      for (int d = -c.arm; d <= c.arm; ++d) want.insert({px + d, 80}), want.insert({px, 80 + d});
    EXPECT_EQ(inkedSet(), want) << "size " << c.size;
    EXPECT_EQ(canvas.At(30, 80), RGB(0, 128, 0));
    EXPECT_EQ(GetPartCrossHeight(), 6);  // the setting comes back after the draw
  }
}

TEST_F(Curves, EvenlySpacedLineRunsOneSampleBeyondTheView) {
  // Samples at x = 0..10 with y = x; the view shows x 2.5 to 6.5.
  axis->getMinMax().x = TMnMx(2.5, 6.5);
  axis->getMinMax().y = TMnMx(0, 10);
  CRect g(0, 10, 80, 110);  // 20 pixels per unit, x = 2.5 at pixel 0
  axis->setGraphRect(g);
  auto* yl = new AGraphYLine(axis, values({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 11, nullptr, 0, 0, 1, 0, 0, 0);
  yl->setHeaderText("samples");
  EXPECT_EQ(yl->hasHeaderText(0), 1);
  EXPECT_EQ(yl->hasHeaderText(1), 1);
  EXPECT_STREQ(yl->getHeaderText(0), "samples");
  drawAll();
  // From sample 2 (pixel -10) to sample 7 (pixel 90), nothing of sample 8 on.
  const int gx2 = axis->RPXtoGPX(2), gx7 = axis->RPXtoGPX(7);
  EXPECT_LT(gx2, 0);
  EXPECT_EQ(gx7, 90);
  std::set<int> columns;
  for (const auto& p : inkedSet()) columns.insert(p.first);
  ASSERT_FALSE(columns.empty());
  EXPECT_EQ(*columns.begin(), 0);  // the line runs in from the left edge
  EXPECT_EQ(*columns.rbegin(), gx7 - 1);  // and out to sample 7, whose own pixel ends the last segment
  EXPECT_EQ((int)columns.size(), gx7);

  // The same samples walked from right to left give the same picture.
  Canvas other(120, 120);
  axis->setDc(&other.dc);
  AGraphYLine back(nullptr, values({10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}), 11, nullptr, 0, 10, -1, 0, 0, 0);
  // a free-standing graph draws nothing useful without its axis
  back.draw(other.dc, g, axis->getMinMax());
  EXPECT_EQ(other.surface.Hash(), Canvas(120, 120).surface.Hash());
}

TEST_F(Curves, EvenlySpacedLineWithANegativeStep) {
  axis->getMinMax().x = TMnMx(2.5, 6.5);
  CRect g(0, 10, 80, 110);
  axis->setGraphRect(g);
  new AGraphYLine(axis, values({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 11, nullptr, 0, 0, 1, 0, 0, 0);
  drawAll();
  const unsigned long long forward = canvas.surface.Hash();
  delete axis;
  TMinMax r = rangeOf(2.5, 6.5, 0, 10);
  axis = new ABAxis(1, 1, &r, 0);
  axis->setGraphRect(g);
  canvas.surface.Fill(RGB(255, 255, 255));
  axis->setDc(&canvas.dc);
  new AGraphYLine(axis, values({10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}), 11, nullptr, 0, 10, -1, 0, 0, 0);
  drawAll();
  // Segments are walked the other way, so their end pixels differ; the inked columns span the same view.
  auto v = inked(canvas, CRect(0, 0, 120, 120));
  ASSERT_FALSE(v.empty());
  int lo = 1000, hi = -1;
  for (auto& p : v) lo = std::min(lo, p.first), hi = std::max(hi, p.first);
  EXPECT_EQ(lo, 0);
  EXPECT_GE(hi, 89);
  EXPECT_LE(hi, 90);
  EXPECT_NE(forward, 0ull);
}

TEST(CurveCopies, OwnTheirArraysAndAreNotRegistered) {
  ABAxis axis;
  auto* line = new AGraphXYLine(&axis, values({1, 2}), values({3, 4}), 2, nullptr, 5, 2, RGB(1, 2, 3), 0);
  AGraphXYLine copy(*line);
  EXPECT_EQ(axis.childCount(), 1);
  EXPECT_EQ(copy.getAxis(), &axis);
  EXPECT_NE(copy.xValues(), line->xValues());
  EXPECT_EQ(copy.xValues()[1], 2);
  EXPECT_EQ(copy.getStyle(), 5);
  AGraphXYLine assigned(nullptr, values({9}), values({9}), 1, nullptr, 0, 0, 0, 0);
  assigned = *line;
  EXPECT_NE(assigned.yValues(), line->yValues());
  EXPECT_EQ(assigned.yValues()[0], 3);
  EXPECT_EQ(assigned.count(), 2);

  auto* yl = new AGraphYLine(&axis, values({1, 2, 3}), 3, nullptr, 0, 0, 1, 1, 0, 0);
  AGraphYLine ycopy(*yl);
  EXPECT_EQ(ycopy.count(), 3);
  EXPECT_EQ(axis.childCount(), 2);
  CString name = "panel";
  EXPECT_STREQ(ycopy.getOY(name), "");
  name = "panel";
  EXPECT_STREQ(copy.getOY(name), "");
  AGraph base;
  name = "kept";
  EXPECT_STREQ(base.getOY(name), "kept");
  EXPECT_EQ(base.isColors() + base.isLevels() + base.getNColors() + base.getNLevels(), 0);
}

}  // namespace

}  // namespace axes_graph_curves_test
