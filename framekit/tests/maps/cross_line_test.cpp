// Sampling a map along a line: straight lines along a column or a row carry their coordinate, broken lines
// the distance from the first vertex, continued across the joints.
#include <gtest/gtest.h>

#include <cmath>

#include <maps/ACrossLine.h>

#include "maps_test_util.h"

namespace maps_cross_line_test {

using namespace mapstest;

namespace {

// 11 x 11 cells over x 0 ... 20 and y -10 ... 10 (2 units a cell); value = 100 row + column.
struct Plane {
  Plane() : m(11, 11) {
    for (unsigned r = 0; r < 11; ++r)
      for (unsigned c = 0; c < 11; ++c) m(r, c) = (float)(100 * r + c);
    TMinMax range = rangeOf(0, 20, -10, 10, 0, 1010);
    access.SetParameters(&m, range);
  }
  AMatrix<float> m;
  AMatrixAccess access;
};

TEST(CrossLine, StraightLinesCarryTheirCoordinate) {
  Plane p;
  struct Case {
    double x0, y0, x1, y1;
    int kind, samples;
    double first, last;  // abscissae
  } cases[] = {
      {6.2, -8, 5.8, 4.1, kCrossColumn, 7, -8, 4},  // along column 3, upwards
      {6, 9.5, 6.4, -2, kCrossColumn, 7, 10, -2},   // downwards
      {0.4, 2, 19.7, 2.3, kCrossRow, 11, 0, 20},    // along row 6
      {18, -4, 3, -4, kCrossRow, 8, 18, 4},         // leftwards
  };
  for (const Case& c : cases) {
    const double xs[2] = {c.x0, c.x1}, ys[2] = {c.y0, c.y1};
    ACrossItems items;
    EXPECT_EQ(SampleCrossLine(p.access, xs, ys, 2, items), c.kind);
    ASSERT_EQ(items.count(), 1);
    ACrossMapItem& it = items(0);
    ASSERT_EQ(it.xs.count(), c.samples);
    EXPECT_DOUBLE_EQ(it.xs(0), c.first);
    EXPECT_DOUBLE_EQ(it.xs(c.samples - 1), c.last);
    EXPECT_EQ(it.x1, c.x0);
    EXPECT_EQ(it.y2, c.y1);
    for (int k = 0; k < c.samples; ++k) {
      // The abscissa is the true coordinate of the sampled cell.
      const int row = (int)std::lround(c.kind == kCrossColumn ? (it.xs(k) + 10) / 2 : (c.y0 + 10) / 2);
      const int col = (int)std::lround(c.kind == kCrossRow ? it.xs(k) / 2 : c.x0 / 2);
      EXPECT_EQ(it.ys(k), 100 * row + col) << k;
    }
  }
}

TEST(CrossLine, BrokenLinesCarryTheDistanceAcrossJoints) {
  Plane p;
  // (0, -10) -> (8, -10) along row 0, then up column 4 to (8, -4): distances 0 ... 8, then 8 ... 14.
  const double xs[3] = {0, 8, 8}, ys[3] = {-10, -10, -4};
  ACrossItems items;
  EXPECT_EQ(SampleCrossLine(p.access, xs, ys, 3, items), kCrossAlong);
  ASSERT_EQ(items.count(), 2);
  ASSERT_EQ(items(0).xs.count(), 5);
  ASSERT_EQ(items(1).xs.count(), 4);
  for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(items(0).xs(k), 2.0 * k);
  // The joint cell appears in both segments at the same distance.
  EXPECT_DOUBLE_EQ(items(1).xs(0), 8);
  EXPECT_EQ(items(1).ys(0), items(0).ys(4));
  EXPECT_DOUBLE_EQ(items(1).xs(3), 14);
  EXPECT_EQ(items(1).ys(3), 300 + 4);
  // A diagonal: Euclidean distances.
  const double dx3[3] = {0, 6, 6}, dy3[3] = {-10, -4, -4};
  ACrossItems diag;
  EXPECT_EQ(SampleCrossLine(p.access, dx3, dy3, 3, diag), kCrossAlong);
  EXPECT_NEAR(diag(0).xs(3), std::hypot(6, 6), 1e-12);
  // One vertex: no segment.
  ACrossItems none;
  EXPECT_EQ(SampleCrossLine(p.access, xs, ys, 1, none), kCrossAlong);
  EXPECT_EQ(none.count(), 0);
}

}  // namespace

}  // namespace maps_cross_line_test
