// The gain solver fed from baseline matrices: gains made up come back from consistent data up to one common
// phase, on one thread and on many alike; pairs without data add nothing; degenerate cells stay finite.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <vector>

#include <tbb/global_control.h>

#include "solver/AGenSelfCalWork.h"
#include "solver/ASelfGenDaArray.h"


namespace solver_ampfix_solver_test {
namespace {

using cplx = std::complex<double>;

// Gains of amplitude 0.8 to 1.2 and any phase for antennas 1, 3, 5, ...
std::vector<cplx> MadeUpGains(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> amp(0.8, 1.2), ph(-3.14159, 3.14159);
  std::vector<cplx> g;
  for (int k = 0; k < n; ++k) g.push_back(std::polar(amp(gen), ph(gen)));
  return g;
}

// A cell of every pair a < b (antenna numbers 2k + 1) holding g_a conj(g_b), but the pairs skip says to leave out.
void Fill(ASelfGenData& cell, const std::vector<cplx>& g, bool (*skip)(int, int) = nullptr) {
  const int n = (int)g.size();
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b)
      if (!skip || !skip(a, b)) cell.AddVisibility(g[a] * std::conj(g[b]), ABaseLineItem(2 * a + 1, 2 * b + 1, false));
  cell.t0 = 100, cell.t1 = 160;
  cell.BuildMatrix();
}

struct Solution {
  int iterations;
  std::vector<cplx> gains;         // in double precision, from the unknowns
  AArray<std::complex<float>> out;  // GetGains
};

Solution Solve(ASelfGenData& cell, int maxIterations = 100) {
  AGenSelfCalWork s(cell, nullptr, nullptr);
  s.fStart = s.fEnd = 5e9;
  Solution r;
  r.iterations = s.Solve(maxIterations);
  for (int k = 0; k < s.nAnt; ++k) r.gains.push_back(s.Gain(k, 0, 0));
  EXPECT_EQ(s.GetGains(r.out), cell.size());
  return r;
}

// The worst relative difference of the solution from the true gains turned so that antenna 0's is real.
double Misfit(const std::vector<cplx>& found, const std::vector<cplx>& truth) {
  const cplx turn = std::polar(1.0, -std::arg(truth[0]));
  double worst = 0;
  for (size_t k = 0; k < truth.size(); ++k)
    worst = std::max(worst, std::abs(found[k] - truth[k] * turn) / std::abs(truth[k]));
  return worst;
}

}  // namespace

TEST(ASelfGenData, MatrixOfTheEntries) {
  ASelfGenData cell;
  cell.AddVisibility({1, 2}, ABaseLineItem(7, 3, false));
  cell.AddVisibility({5, 5}, ABaseLineItem(3, 9, false));
  cell.AddVisibility({4, 0}, ABaseLineItem(3, 3, false));  // an autocorrelation: no ratio of gains
  cell.AddVisibility({0, 3}, ABaseLineItem(7, 3, false));  // the same pair again: the later one holds
  cell.BuildMatrix();
  ASSERT_EQ(cell.antennas.count(), 3);
  EXPECT_EQ(cell.antennas(0), 3);
  EXPECT_EQ(cell.antennas(1), 7);
  EXPECT_EQ(cell.antennas(2), 9);
  EXPECT_EQ(cell.M(1, 0), cplx(0, 3));
  EXPECT_EQ(cell.M(0, 1), cplx(0, -3));
  EXPECT_EQ(cell.M(0, 2), cplx(5, 5));
  EXPECT_EQ(cell.M(2, 0), cplx(5, -5));
  // Pairs without an entry are cleared and marked absent.
  EXPECT_EQ(cell.M(1, 2), cplx(0, 0));
  EXPECT_EQ(cell.present(1, 2), 0);
  EXPECT_EQ(cell.present(2, 1), 0);
  EXPECT_EQ(cell.present(0, 2), 1);
  EXPECT_EQ(cell.vis.count(), 0);
  EXPECT_EQ(cell.baselines.count(), 0);

  ASelfGenDaArray cells(2, 3);
  EXPECT_EQ(cells.count(), 6);
  EXPECT_EQ(&cells.Item(1, 2), &cells(5));
  EXPECT_EQ(cells.Item(0, 1).t0, -1.0);
}

TEST(AGenSelfCalWork, KnownGainsComeBackUpToOnePhase) {
  for (int n = 3; n <= 30; ++n) {
    const std::vector<cplx> truth = MadeUpGains(n, 100 + n);
    ASelfGenData cell;
    Fill(cell, truth);
    const Solution s = Solve(cell);
    EXPECT_GE(s.iterations, 1) << n;
    EXPECT_LE(s.iterations, 100) << n;
    EXPECT_LT(Misfit(s.gains, truth), 1e-8) << n;
    EXPECT_LT(std::fabs(s.gains[0].imag()), 1e-12) << n;  // real up to the rounding of the turn
    EXPECT_GE(s.gains[0].real(), 0) << n;
    for (int k = 0; k < n; ++k) EXPECT_NEAR(std::abs(cplx(s.out(k)) - s.gains[k]), 0, 1e-6) << n << " " << k;
  }
}

TEST(AGenSelfCalWork, PairsWithoutDataAddNoTerm) {
  // A third of the pairs missing, every antenna still tied to the others: the gains are found as well.
  for (int n : {4, 9, 20}) {
    const std::vector<cplx> truth = MadeUpGains(n, 7 * n);
    ASelfGenData cell;
    Fill(cell, truth, [](int a, int b) { return (a + 2 * b) % 3 == 0 && b != a + 1; });
    const Solution s = Solve(cell);
    EXPECT_LT(Misfit(s.gains, truth), 1e-8) << n;
  }
}

TEST(AGenSelfCalWork, OneAndEightThreadsAgree) {
  for (int n : {5, 17, 30}) {
    const std::vector<cplx> truth = MadeUpGains(n, 3 * n);
    std::vector<cplx> found[2];
    int iterations[2];
    for (int k = 0; k < 2; ++k) {
      tbb::global_control threads(tbb::global_control::max_allowed_parallelism, k == 0 ? 1 : 8);
      ASelfGenData cell;
      Fill(cell, truth);
      const Solution s = Solve(cell);
      found[k] = s.gains;
      iterations[k] = s.iterations;
    }
    EXPECT_EQ(iterations[0], iterations[1]) << n;
    for (int a = 0; a < n; ++a) EXPECT_LT(std::abs(found[0][a] - found[1][a]), 1e-12) << n << " " << a;
  }
}

TEST(AGenSelfCalWork, DegenerateCells) {
  // Data that the starting gains already fit: no iteration, gains 1 + 0i.
  {
    ASelfGenData cell;
    Fill(cell, std::vector<cplx>(6, cplx(1, 0)));
    const Solution s = Solve(cell);
    EXPECT_EQ(s.iterations, 0);
    for (const cplx& g : s.gains) EXPECT_EQ(g, cplx(1, 0));
  }
  // One antenna: no pair, nothing to solve.
  {
    ASelfGenData cell;
    cell.AddVisibility({2, 1}, ABaseLineItem(4, 4, false));
    cell.AddVisibility({2, 1}, ABaseLineItem(4, 4, false));
    cell.BuildMatrix();
    EXPECT_EQ(cell.size(), 0);
    ASelfGenData one;
    one.antennas.Add(4);
    one.M.reSize(1, 1);
    one.M.Zero();
    one.present.reSize(1, 1);
    one.present.Zero();
    const Solution s = Solve(one);
    EXPECT_EQ(s.iterations, 0);
    ASSERT_EQ(s.gains.size(), 1u);
    EXPECT_EQ(s.gains[0], cplx(1, 0));
  }
  // No iteration allowed: the gains stay where they start.
  {
    ASelfGenData cell;
    Fill(cell, MadeUpGains(5, 9));
    const Solution s = Solve(cell, 0);
    EXPECT_EQ(s.iterations, 0);
    for (const cplx& g : s.gains) EXPECT_EQ(g, cplx(1, 0));
  }
  // Zero visibilities, a single pair, and a pair far off the others' gains: whatever the line search meets, the
  // gains found are finite.
  std::vector<std::vector<cplx>> cases = {std::vector<cplx>(5, cplx(0, 0)), {cplx(2, 1), cplx(1, 0)}};
  for (const std::vector<cplx>& g : cases) {
    ASelfGenData cell;
    if (g[0] == cplx(0, 0)) {
      for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) cell.AddVisibility(0.0, ABaseLineItem(a + 1, b + 1, false));
      cell.BuildMatrix();
    } else {
      Fill(cell, g);
    }
    const Solution s = Solve(cell);
    for (const cplx& x : s.gains) EXPECT_TRUE(std::isfinite(x.real()) && std::isfinite(x.imag()));
  }
  {
    ASelfGenData cell;
    std::vector<cplx> g(4, cplx(1, 0));
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b)
        cell.AddVisibility(b == 3 ? cplx(1e3, 0) : g[a] * std::conj(g[b]), ABaseLineItem(a + 1, b + 1, false));
    cell.BuildMatrix();
    const Solution s = Solve(cell);
    for (const cplx& x : s.gains) EXPECT_TRUE(std::isfinite(x.real()) && std::isfinite(x.imag()));
  }
}

}  // namespace solver_ampfix_solver_test
