// The double matrix's scalar product, transpose and pseudo-inverse; the pseudo-inverse against one made from
// the eigen-decomposition of A^T A in the test, and against the four Moore-Penrose conditions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "foundation/AMatrix.h"

namespace foundation_matrix_test {

namespace {

using M = AMatrix<double>;

M fromRows(unsigned r, unsigned c, std::vector<double> v) {
  M a(r, c);
  for (unsigned i = 0; i < r; ++i)
    for (unsigned j = 0; j < c; ++j) a(i, j) = v[(size_t)i * c + j];
  return a;
}

double maxDiff(const M& a, const M& b) {
  if (a.rows() != b.rows() || a.columns() != b.columns()) return 1e300;
  double d = 0;
  for (unsigned i = 0; i < a.rows(); ++i)
    for (unsigned j = 0; j < a.columns(); ++j) d = std::max(d, std::fabs(a(i, j) - b(i, j)));
  return d;
}

double maxAbs(const M& a) {
  double d = 0;
  for (uint64_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a.lpMatrix()[i]));
  return d;
}

// A+ = V diag(1 / s^2) V^T A^T over the eigenvalues s^2 of A^T A above a relative cut (cyclic Jacobi).
M svdPInverse(const M& A) {
  const unsigned n = A.columns();
  M S = A.Transpose() * A, V(n, n);
  V = 1.0;
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0;
    for (unsigned p = 0; p < n; ++p)
      for (unsigned q = p + 1; q < n; ++q) off += S(p, q) * S(p, q);
    if (off < 1e-30) break;
    for (unsigned p = 0; p < n; ++p)
      for (unsigned q = p + 1; q < n; ++q) {
        if (std::fabs(S(p, q)) < 1e-300) continue;
        const double theta = (S(q, q) - S(p, p)) / (2 * S(p, q));
        const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (unsigned k = 0; k < n; ++k) {
          const double skp = S(k, p), skq = S(k, q);
          S(k, p) = c * skp - s * skq;
          S(k, q) = s * skp + c * skq;
        }
        for (unsigned k = 0; k < n; ++k) {
          const double spk = S(p, k), sqk = S(q, k);
          S(p, k) = c * spk - s * sqk;
          S(q, k) = s * spk + c * sqk;
        }
        for (unsigned k = 0; k < n; ++k) {
          const double vkp = V(k, p), vkq = V(k, q);
          V(k, p) = c * vkp - s * vkq;
          V(k, q) = s * vkp + c * vkq;
        }
      }
  }
  double top = 0;
  for (unsigned i = 0; i < n; ++i) top = std::max(top, S(i, i));
  M D(n, n);
  D.Zero();
  for (unsigned i = 0; i < n; ++i) D(i, i) = S(i, i) > 1e-12 * top ? 1 / S(i, i) : 0;
  return V * D * V.Transpose() * A.Transpose();
}

TEST(MatrixDouble, ScalarProductAndTranspose) {
  const M a = fromRows(2, 3, {1, 2, 3, 4, 5, 6});
  const M s = a * -2.0, t = a.Transpose();
  EXPECT_EQ(maxDiff(s, fromRows(2, 3, {-2, -4, -6, -8, -10, -12})), 0);
  EXPECT_EQ(maxDiff(t, fromRows(3, 2, {1, 4, 2, 5, 3, 6})), 0);
  EXPECT_EQ((M() * 2.0).size(), 0u);
  EXPECT_EQ(M().Transpose().size(), 0u);
}

TEST(MatrixDouble, PseudoInverse) {
  std::mt19937 gen(4);
  std::normal_distribution<double> g;
  auto random = [&](unsigned r, unsigned c) {
    M a(r, c);
    for (unsigned i = 0; i < r; ++i)
      for (unsigned j = 0; j < c; ++j) a(i, j) = g(gen);
    return a;
  };
  struct Case {
    const char* what;
    M A;
  };
  M rank2 = random(6, 2) * random(2, 5);       // 6 x 5 of rank 2
  M dependent = random(4, 4);
  for (unsigned i = 0; i < 4; ++i) dependent(i, 3) = dependent(i, 0) - 2 * dependent(i, 1);
  M symmetricSingular = random(5, 3);
  symmetricSingular = symmetricSingular * symmetricSingular.Transpose();  // 5 x 5 of rank 3
  M zeroColumn = random(3, 3);
  for (unsigned i = 0; i < 3; ++i) zeroColumn(i, 0) = 0;
  Case cases[] = {
      {"square, full rank", random(5, 5)},
      {"tall, full rank", random(7, 3)},
      {"wide, full rank", random(3, 6)},
      {"rank deficient", rank2},
      {"a dependent column", dependent},
      {"symmetric singular", symmetricSingular},
      {"a zero first column", zeroColumn},
      {"all zero", [] { M z(3, 2); z.Zero(); return z; }()},
  };
  for (const Case& c : cases) {
    std::unique_ptr<M> X(c.A.PInverse(1e-13));
    ASSERT_TRUE(X) << c.what;
    ASSERT_EQ(X->rows(), c.A.columns());
    ASSERT_EQ(X->columns(), c.A.rows());
    const double scale = std::max(1.0, maxAbs(*X));
    EXPECT_LT(maxDiff(*X, svdPInverse(c.A)), 1e-8 * scale) << c.what;
    const M AX = c.A * *X, XA = *X * c.A;
    EXPECT_LT(maxDiff(AX * c.A, c.A), 1e-9) << c.what;
    EXPECT_LT(maxDiff(XA * *X, *X), 1e-9 * scale) << c.what;
    EXPECT_LT(maxDiff(AX, AX.Transpose()), 1e-9) << c.what;
    EXPECT_LT(maxDiff(XA, XA.Transpose()), 1e-9) << c.what;
  }
  EXPECT_EQ(M().PInverse(1e-13), nullptr);
}

}  // namespace

}  // namespace foundation_matrix_test
