#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "clean/ScaleBiasFitAlglib.h"
#include "clean/TaskPool.h"

namespace bias_fit_test {

namespace {

CrossPeakMatrix matrixOf(std::initializer_list<std::initializer_list<double>> rows) {
  CrossPeakMatrix m((int)rows.size());
  int i = 0;
  for (auto& r : rows) {
    int j = 0;
    for (double v : r) m(i, j++) = v;
    ++i;
  }
  return m;
}

BiasProblem problemOf(const CrossPeakMatrix& m, uint64_t selected, double c) {
  BiasProblem p;
  p.cross = m;
  p.selected = selected;
  p.c = c;
  return p;
}

// Small programs whose optimum follows by hand: each bias is the least value its own rows
// allow, given the others (x0 = 1).
TEST(ScaleBiasFit, SolvesSmallProgramsWithKnownOptima) {
  CrossPeakMatrix two = matrixOf({{1, 0.5}, {0.5, 0.8}});
  ScaleBiasFitAlglib solver(2);
  BiasResult r = solver.Solve(problemOf(two, 3, 1.0));
  ASSERT_TRUE(r.feasible);
  EXPECT_NEAR(r.biases[0], 1, 1e-6);
  EXPECT_NEAR(r.biases[1], 0.625, 1e-6);  // 0.5 / (c 0.8)
  EXPECT_EQ(r.selected, 3u);
  EXPECT_EQ(r.c, 1.0);
  // Below c = 0.5 / sqrt(0.8) the two rows cannot both hold; the same solver is reloaded.
  EXPECT_FALSE(solver.Solve(problemOf(two, 3, 0.5)).feasible);
  r = solver.Solve(problemOf(two, 3, 0.8));
  ASSERT_TRUE(r.feasible);
  EXPECT_NEAR(r.biases[1], 0.625 / 0.8, 1e-6);

  // Three scales: x1 = max(0.6 / 0.7, 0.4 x2 / 0.7), x2 = max(0.6 / 0.5, 0.4 x1 / 0.5), both at most 1 and
  // x2 <= x1.
  CrossPeakMatrix three = matrixOf({{1, 0.6, 0.3}, {0.6, 0.7, 0.4}, {0.3, 0.4, 0.5}});
  ScaleBiasFitAlglib solver3(3);
  r = solver3.Solve(problemOf(three, 7, 1.0));
  ASSERT_TRUE(r.feasible);
  EXPECT_NEAR(r.biases[0], 1, 1e-6);
  EXPECT_NEAR(r.biases[1], 0.6 / 0.7, 1e-6);
  EXPECT_NEAR(r.biases[2], 0.8 * 0.6 / 0.7, 1e-6);
  // A scale outside the subset is held at 0 and takes no constraints.
  r = solver3.Solve(problemOf(three, 5, 1.0));
  ASSERT_TRUE(r.feasible);
  EXPECT_NEAR(r.biases[1], 0, 1e-9);
  EXPECT_NEAR(r.biases[2], 0.6, 1e-6);
  // No larger scale gets a larger bias: a source shape that would need one is not taken.
  CrossPeakMatrix steep = matrixOf({{1, 0.2}, {0.9, 0.5}});
  EXPECT_FALSE(solver.Solve(problemOf(steep, 3, 1.0)).feasible);  // x1 >= 0.9 / 0.5 > x0

  EXPECT_FALSE(solver3.Solve(problemOf(two, 3, 1.0)).feasible);  // a problem of another size
}

class BiasSearch : public ::testing::TestWithParam<int> {};

TEST_P(BiasSearch, BisectsToTheSmallestFeasibleC) {
  TaskPool pool(GetParam());
  CrossPeakMatrix two = matrixOf({{1, 0.5}, {0.5, 0.8}});
  BiasResult r = SearchScaleBiases(two, 1.0, pool);
  ASSERT_TRUE(r.feasible);
  EXPECT_EQ(r.selected, 3u);
  // Both rows hold from c = 0.5 / sqrt(0.8) on, x1 <= x0 from c = 0.625 on.
  const double cMin = 0.625;
  EXPECT_GE(r.c, cMin - 1e-6);
  EXPECT_LE(r.c, cMin + 0.001);
  EXPECT_NEAR(r.biases[1], 0.625 / r.c, 1e-5);
}

TEST_P(BiasSearch, PrefersMoreScalesThenLowerOnes) {
  TaskPool pool(GetParam());
  // Scales 1 and 2 go with 0 alone from c = 0.5 on, but together only from c = 0.95 on.
  CrossPeakMatrix m = matrixOf({{1, 0.5, 0.5}, {0.5, 1, 0.95}, {0.5, 0.95, 1}});
  BiasResult r = SearchScaleBiases(m, 0.6, pool);
  ASSERT_TRUE(r.feasible);
  EXPECT_EQ(r.selected, 3u);  // {0, 1} before {0, 2}
  EXPECT_NEAR(r.c, 0.5, 0.002);
  EXPECT_NEAR(r.biases[1], 0.5 / r.c, 1e-5);
  EXPECT_NEAR(r.biases[2], 0, 1e-9);  // left out: bias 0
  // With room for all three, all three are taken.
  r = SearchScaleBiases(m, 1.0, pool);
  ASSERT_TRUE(r.feasible);
  EXPECT_EQ(r.selected, 7u);
  EXPECT_NEAR(r.c, 0.95, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Threads, BiasSearch, ::testing::Values(0, 1, 10));

TEST(BiasSearch, EdgeCases) {
  TaskPool pool;
  // One scale: the subset {0} with x0 = 1.
  BiasResult r = SearchScaleBiases(matrixOf({{0.7}}), 0.6, pool);
  ASSERT_TRUE(r.feasible);
  EXPECT_EQ(r.selected, 1u);
  ASSERT_EQ(r.biases.size(), 1u);
  EXPECT_NEAR(r.biases[0], 1, 1e-9);
  // beta <= 0.001: one solve at c = beta, where only scale 0 alone is feasible.
  r = SearchScaleBiases(matrixOf({{1, 0.5}, {0.5, 0.8}}), 0.0005, pool);
  ASSERT_TRUE(r.feasible);
  EXPECT_EQ(r.selected, 1u);
  EXPECT_EQ(r.c, 0.0005);
  EXPECT_NEAR(r.biases[1], 0, 1e-9);
  // Nothing to search.
  EXPECT_FALSE(SearchScaleBiases(CrossPeakMatrix(0), 0.6, pool).feasible);
  EXPECT_FALSE(SearchScaleBiases(CrossPeakMatrix(kMaxBiasScales + 1), 0.6, pool).feasible);
}

}  // namespace

}  // namespace bias_fit_test
