// Least squares by Householder QR: exact systems recovered, the residual of an inconsistent one orthogonal to
// the columns (the normal equations hold), one decomposition for many right-hand sides, the baselines' design
// matrix of a phase solution, and the systems it refuses.
#include <gtest/gtest.h>

#include <bandpass/AHouseholderQR.h>

#include <cmath>
#include <random>
#include <vector>

namespace bandpass_householder_qr_test {

namespace {

TEST(AHouseholderQR, SolvesLeastSquares) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-1, 1);
  const int m = 30, n = 7;
  std::vector<double> A((size_t)m * n), x0((size_t)n), b((size_t)m), x((size_t)n);
  for (double& v : A) v = u(gen);
  for (double& v : x0) v = u(gen);
  AHouseholderQR qr;
  ASSERT_TRUE(qr.Decompose(A.data(), m, n));
  EXPECT_EQ(qr.rows(), m);
  EXPECT_EQ(qr.columns(), n);
  for (int rhs = 0; rhs < 3; ++rhs) {  // one decomposition, several right-hand sides
    for (int i = 0; i < m; ++i) {
      b[(size_t)i] = 0;
      for (int j = 0; j < n; ++j) b[(size_t)i] += A[(size_t)i * n + j] * x0[(size_t)j];
    }
    ASSERT_TRUE(qr.Solve(b.data(), x.data()));
    for (int j = 0; j < n; ++j) EXPECT_NEAR(x[(size_t)j], x0[(size_t)j], 1e-12);
    for (double& v : x0) v = u(gen);
  }
  // An inconsistent right-hand side: A^T (b - A x) = 0.
  for (double& v : b) v = u(gen);
  ASSERT_TRUE(qr.Solve(b.data(), x.data()));
  for (int j = 0; j < n; ++j) {
    double s = 0;
    for (int i = 0; i < m; ++i) {
      double r = b[(size_t)i];
      for (int k = 0; k < n; ++k) r -= A[(size_t)i * n + k] * x[(size_t)k];
      s += A[(size_t)i * n + j] * r;
    }
    EXPECT_NEAR(s, 0, 1e-12);
  }
}

TEST(AHouseholderQR, PhasesOfAntennasFromTheirBaselines) {
  // Six antennas, the first the reference (phase 0, no column): a baseline a-b measures phi_a - phi_b.
  const double phi[6] = {0, 0.4, -1.1, 2.0, 0.7, -2.5};
  std::vector<double> A, b;
  int rows = 0;
  for (int a = 0; a < 6; ++a)
    for (int c = a + 1; c < 6; ++c, ++rows) {
      std::vector<double> row(5, 0.0);
      if (a > 0) row[(size_t)a - 1] = 1;
      row[(size_t)c - 1] = -1;
      A.insert(A.end(), row.begin(), row.end());
      b.push_back(phi[a] - phi[c]);
    }
  AHouseholderQR qr;
  ASSERT_TRUE(qr.Decompose(A.data(), rows, 5));
  double x[5];
  ASSERT_TRUE(qr.Solve(b.data(), x));
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(x[k], phi[k + 1], 1e-12);
}

TEST(AHouseholderQR, RefusedSystems) {
  const double dependent[] = {1, 2, 2, 4, 3, 6};  // 3 x 2, the second column twice the first
  const double wide[] = {1, 2, 3, 4, 5, 6};       // as 2 x 3
  const double zero[] = {0, 0, 0, 0};
  const double notFinite[] = {1, 0, NAN, 1};
  AHouseholderQR qr;
  EXPECT_FALSE(qr.Decompose(dependent, 3, 2));
  EXPECT_FALSE(qr.Decompose(wide, 2, 3));
  EXPECT_FALSE(qr.Decompose(zero, 2, 2));
  EXPECT_FALSE(qr.Decompose(notFinite, 2, 2));
  EXPECT_FALSE(qr.Decompose(wide, 3, 0));
  double x[2], b[2] = {1, 1};
  EXPECT_FALSE(qr.Solve(b, x)) << "no decomposition";
  const double I[] = {1, 0, 0, 1};
  ASSERT_TRUE(qr.Decompose(I, 2, 2));
  const double bad[] = {1, INFINITY};
  EXPECT_FALSE(qr.Solve(bad, x));
}

}  // namespace

}  // namespace bandpass_householder_qr_test
