/*
 * Checks integer line and ellipse drawing, the tolerance test of a point against a segment, and
 * the random generators. Two recorder classes override the protected Point callback, so what Draw
 * emits lands in vectors that the tests compare point by point. The generators share one hidden
 * state, so the random tests reseed with randomize first, and the values they expect depend on the
 * draws made since.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "foundation/Geometry.h"
#include "foundation/Random.h"

namespace foundation_geometry_test {

namespace {

using Points = std::vector<std::pair<int, int>>;

class LineRecorder : public ALine {
public:
  Points pts;

protected:
  void Point(int x, int y) override { pts.emplace_back(x, y); }
};

class EllipseRecorder : public AEllipse {
public:
  std::vector<int> index;
  Points pts;

protected:
  void Point(int k, int x, int y) override {
    index.push_back(k);
    pts.emplace_back(x, y);
  }
};

Points line(int x1, int y1, int x2, int y2) {
  LineRecorder r;
  r.Draw(x1, y1, x2, y2);
  return r.pts;
}

}  // namespace

TEST(ALine, VisitsEveryPointInOrder) {
  // The y of each point is the exact one rounded: 1/3 at x = 1 gives 0, and 2/3 at x = 2 gives 1.
  EXPECT_EQ(line(0, 0, 3, 1), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
  EXPECT_EQ(line(0, 0, 0, -2), (Points{{0, 0}, {0, -1}, {0, -2}}));
  EXPECT_EQ(line(5, 5, 5, 5), (Points{{5, 5}}));
  EXPECT_EQ(line(2, 2, -1, -1), (Points{{2, 2}, {1, 1}, {0, 0}, {-1, -1}}));

  // Any segment: max(|dx|, |dy|) + 1 points, unit steps, from the first end to the second.
  const int ends[][4] = {{0, 0, 17, -5}, {-3, 8, 4, -20}, {10, 0, -10, 3}, {0, 0, 1, 100}};
  for (auto& e : ends) {
    Points p = line(e[0], e[1], e[2], e[3]);
    ASSERT_EQ((int)p.size(), std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1])) + 1);
    EXPECT_EQ(p.front(), std::make_pair(e[0], e[1]));
    EXPECT_EQ(p.back(), std::make_pair(e[2], e[3]));
    for (size_t i = 1; i < p.size(); ++i) {
      ASSERT_LE(std::abs(p[i].first - p[i - 1].first), 1);
      ASSERT_LE(std::abs(p[i].second - p[i - 1].second), 1);
    }
  }
}

TEST(APtInLine, Tolerances) {
  POINT a{0, 0}, b{10, 0};
  // (5, 2) lies 2 to the side and passes with a fourth argument of 2 but not 1, so the limit is
  // inclusive; (12, 0) lies 2 past the end, where the third argument decides likewise.
  EXPECT_EQ(APtInLine(5, 2, 0, 2).PtInLine(a, b), 1);
  EXPECT_EQ(APtInLine(5, 2, 0, 1).PtInLine(a, b), 0);
  EXPECT_EQ(APtInLine(12, 0, 1, 0).PtInLine(a, b), 0) << "beyond the end";
  EXPECT_EQ(APtInLine(12, 0, 2, 0).PtInLine(a, b), 1);
  POINT c{3, 3};
  EXPECT_EQ(APtInLine(3, 3, 0, 0).PtInLine(c, c), 1) << "a one-point segment";
}

TEST(AEllipse, RotatedClosedOutline) {
  EllipseRecorder r;
  // The angle is in tenths of a degree, so 900 turns the semi-axis of 10 towards +y and index 0 is
  // (100, 110). Five points make four steps of 90 degrees, the last back at the start.
  r.Draw(POINT{100, 100}, 10, 5, 900, 5);
  EXPECT_EQ(r.index, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(r.pts, (Points{{100, 110}, {95, 100}, {100, 90}, {105, 100}, {100, 110}}));

  EllipseRecorder none;
  none.Draw(POINT{0, 0}, 10, 5, 0, 0);
  EXPECT_TRUE(none.pts.empty());
  EllipseRecorder one;
  one.Draw(POINT{7, 8}, 10, 5, 0, 1);
  EXPECT_EQ(one.pts, (Points{{17, 8}}));

  // Unrotated: every point lies on the outline.
  EllipseRecorder big;
  big.Draw(POINT{0, 0}, 1000, 400, 0, 73);
  ASSERT_EQ(big.pts.size(), 73u);
  for (auto& p : big.pts) {
    // Integer coordinates miss the outline a little: half a unit in y at the end of the short axis
    // moves q by about 2 * 0.5 / 400 = 0.0025.
    double q = std::pow(p.first / 1000.0, 2) + std::pow(p.second / 400.0, 2);
    EXPECT_NEAR(q, 1.0, 0.006);
  }
  EXPECT_EQ(big.pts.front(), big.pts.back());
}

TEST(Random, UniformGenerator) {
  randomize(1u);
  EXPECT_DOUBLE_EQ(randomUnit(), 41 * 3.051850947599719e-5) << "the first value for seed 1 is 41";
  randomize(1u);
  EXPECT_DOUBLE_EQ(random(2.0), 2 * 41 * 3.051850947599719e-5);
  EXPECT_EQ(32767 * 3.051850947599719e-5, 1.0) << "the largest value gives exactly 1";

  randomize(12345u);
  int counts[11] = {};
  double lo = 1, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    int k = random(10);
    ASSERT_GE(k, 0);
    ASSERT_LE(k, 10);
    ++counts[k];
    double u = randomUnit();
    lo = std::fmin(lo, u);
    hi = std::fmax(hi, u);
  }
  EXPECT_GE(lo, 0.0);
  EXPECT_LE(hi, 1.0);
  for (int k = 0; k < 10; ++k) EXPECT_NEAR(counts[k] / 200000.0, 0.1, 0.005) << k;
  EXPECT_LT(counts[10], 30) << "10 only for the generator's largest value, 1 in 32768";
}

TEST(Random, NormalPairs) {
  randomize(7u);
  GRandom g(0.0, 1.0);
  double first = g.GetValue();
  randomize(7u);  // the cached partner needs no new draws
  // Without the cached partner this call would draw from seed 7 again and repeat the first value.
  double second = g.GetValue();
  // Redo the pair by hand from the same seed.
  randomize(7u);
  double p, q, w;
  do {
    p = random(2.0) - 1;
    q = random(2.0) - 1;
    w = p * p + q * q;
  } while (w > 1);
  double f = std::sqrt(-2 * std::log(w) / w);
  EXPECT_DOUBLE_EQ(first, p * f);
  EXPECT_DOUBLE_EQ(second, q * f);

  // Mean offset * scale, standard deviation scale.
  randomize(99u);
  GRandom h(2.0, 0.5);
  double s = 0, s2 = 0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    double v = h.GetValue();
    s += v;
    s2 += v * v;
  }
  double mean = s / n, sd = std::sqrt(s2 / n - mean * mean);
  EXPECT_NEAR(mean, 1.0, 0.01);
  EXPECT_NEAR(sd, 0.5, 0.01);
  // A copy carries the waiting partner.
  h.GetValue();
  // The loop made an even number of calls, so the single one before this line leaves a partner
  // waiting; a copy that lost it would draw new numbers and differ.
  GRandom twin = h;
  EXPECT_EQ(twin.GetValue(), h.GetValue());
}

}  // namespace foundation_geometry_test
