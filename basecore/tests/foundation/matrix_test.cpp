// The double matrix's scalar product, transpose and pseudo-inverse; the pseudo-inverse against one made from
// the eigen-decomposition of A^T A in the test, against the four Moore-Penrose conditions, and against one made
// in long double by Jacobi rotations on matrices of known singular values up to condition 1e8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// The pseudo-inverse of the stored matrix from its singular value decomposition by one-sided Jacobi rotations
// in long double, singular values cut as PInverse cuts them (within the double rounding of the largest).
using LM = std::vector<std::vector<long double>>;
LM jacobiPInverse(const M& A) {
  const bool wide = A.columns() > A.rows();
  const unsigned m = wide ? A.columns() : A.rows(), n = wide ? A.rows() : A.columns();
  LM W(n, std::vector<long double>(m)), V(n, std::vector<long double>(n, 0.0L));  // by columns
  for (unsigned j = 0; j < n; ++j) {
    V[j][j] = 1;
    for (unsigned i = 0; i < m; ++i) W[j][i] = wide ? A(j, i) : A(i, j);
  }
  for (int sweep = 0; sweep < 60; ++sweep) {
    bool turned = false;
    for (unsigned p = 0; p < n; ++p)
      for (unsigned q = p + 1; q < n; ++q) {
        long double a = 0, b = 0, g = 0;
        for (unsigned i = 0; i < m; ++i) {
          a += W[p][i] * W[p][i];
          b += W[q][i] * W[q][i];
          g += W[p][i] * W[q][i];
        }
        if (g == 0 || std::fabs(g) <= 1e-21L * std::sqrt(a * b)) continue;
        turned = true;
        const long double z = (b - a) / (2 * g);
        const long double t = (z >= 0 ? 1 : -1) / (std::fabs(z) + std::sqrt(1 + z * z));
        const long double c = 1 / std::sqrt(1 + t * t), s = c * t;
        for (unsigned i = 0; i < m; ++i) {
          const long double x = W[p][i], y = W[q][i];
          W[p][i] = c * x - s * y;
          W[q][i] = s * x + c * y;
        }
        for (unsigned i = 0; i < n; ++i) {
          const long double x = V[p][i], y = V[q][i];
          V[p][i] = c * x - s * y;
          V[q][i] = s * x + c * y;
        }
      }
    if (!turned) break;
  }
  std::vector<long double> sigma2(n);
  long double top = 0;
  for (unsigned j = 0; j < n; ++j) {
    for (unsigned i = 0; i < m; ++i) sigma2[j] += W[j][i] * W[j][i];
    top = std::max(top, std::sqrt(sigma2[j]));
  }
  // (A or A^T)+ = V S^-2 W^T, an n x m matrix; for a wide A its transpose.
  LM X(A.columns(), std::vector<long double>(A.rows(), 0.0L));
  const long double cut = (long double)m * 2.220446049250313e-16L * top;
  for (unsigned k = 0; k < n; ++k) {
    if (!(std::sqrt(sigma2[k]) > cut)) continue;
    for (unsigned j = 0; j < n; ++j)
      for (unsigned i = 0; i < m; ++i) {
        const long double v = V[k][j] * W[k][i] / sigma2[k];
        if (wide) X[i][j] += v;
        else X[j][i] += v;
      }
  }
  return X;
}

// A random r x c matrix U diag(s) V^T of the singular values s (orthonormal U and V made in long double).
M withSingularValues(unsigned r, unsigned c, const std::vector<long double>& s, std::mt19937& gen, bool symmetric) {
  std::normal_distribution<double> g;
  auto orthonormal = [&](unsigned rows, unsigned cols) {
    LM Q(cols, std::vector<long double>(rows));
    for (auto& q : Q)
      for (auto& x : q) x = g(gen);
    for (int pass = 0; pass < 2; ++pass)
      for (unsigned j = 0; j < cols; ++j) {
        for (unsigned k = 0; k < j; ++k) {
          long double d = 0;
          for (unsigned i = 0; i < rows; ++i) d += Q[j][i] * Q[k][i];
          for (unsigned i = 0; i < rows; ++i) Q[j][i] -= d * Q[k][i];
        }
        long double n = 0;
        for (long double x : Q[j]) n += x * x;
        for (long double& x : Q[j]) x /= std::sqrt(n);
      }
    return Q;
  };
  const unsigned k = (unsigned)s.size();
  const LM U = orthonormal(r, k), V = symmetric ? U : orthonormal(c, k);
  M A(r, c);
  for (unsigned i = 0; i < r; ++i)
    for (unsigned j = 0; j < c; ++j) {
      long double v = 0;
      for (unsigned q = 0; q < k; ++q) v += U[q][i] * s[q] * V[q][j];
      A(i, j) = (double)v;
    }
  return A;
}

// Up to condition 1e6 the pseudo-inverse is within 1e-9 of the exact one of the stored matrix, relative to its
// largest element; beyond, within the condition times 1e-15. Square, tall, wide, symmetric indefinite, and
// symmetric with one exact null direction (as the solver's Hessian has) whose rounded singular value is cut.
TEST(MatrixDouble, PseudoInverseAgainstTheSingularValueDecomposition) {
  std::mt19937 gen(17);
  struct Shape {
    const char* what;
    unsigned r, c;
    bool symmetric, indefinite, nullDirection;
  } shapes[] = {
      {"square", 30, 30, false, false, false},
      {"tall", 40, 24, false, false, false},
      {"wide", 24, 40, false, false, false},
      {"symmetric indefinite", 36, 36, true, true, false},
      {"symmetric with a null direction", 48, 48, true, false, true},
  };
  for (const Shape& sh : shapes)
    for (double cond : {1.0, 1e3, 1e6, 1e8}) {
      const unsigned k = std::min(sh.r, sh.c) - (sh.nullDirection ? 1 : 0);
      std::vector<long double> s(k);
      for (unsigned q = 0; q < k; ++q) {
        s[q] = std::pow(10.0L, -std::log10((long double)cond) * q / std::max(1u, k - 1)) * 1e3L;
        if (sh.indefinite && q % 3 == 1) s[q] = -s[q];
      }
      const M A = withSingularValues(sh.r, sh.c, s, gen, sh.symmetric);
      std::unique_ptr<M> X(A.PInverse(1e-13));
      ASSERT_TRUE(X) << sh.what;
      ASSERT_EQ(X->rows(), sh.c);
      ASSERT_EQ(X->columns(), sh.r);
      const LM ref = jacobiPInverse(A);
      long double diff = 0, top = 0;
      for (unsigned i = 0; i < sh.c; ++i)
        for (unsigned j = 0; j < sh.r; ++j) {
          diff = std::max(diff, std::fabs((long double)(*X)(i, j) - ref[i][j]));
          top = std::max(top, std::fabs(ref[i][j]));
        }
      const double relative = (double)(diff / top), bound = cond <= 1e6 ? 1e-9 : cond * 1e-15;
      EXPECT_LT(relative, bound) << sh.what << ", condition " << cond;
      std::printf("%-32s condition %.0e: %.1e relative to the largest element\n", sh.what, cond, relative);
    }
}

// The pseudo-inverse of the modulus of a symmetric matrix (its eigenvalues taken positive) against the
// pseudo-inverse of the matrix made with the same eigenvectors and the moduli, and the unit eigenvector of the
// most negative eigenvalue; a definite matrix has none, and is solved through its Cholesky factor alike.
TEST(MatrixDouble, PseudoInverseOfTheModulusAndTheMostNegativeDirection) {
  for (bool indefinite : {true, false})
    for (double cond : {1e3, 1e6}) {
      const unsigned n = 40;
      std::vector<long double> s(n), moduli(n);
      for (unsigned q = 0; q < n; ++q) {
        moduli[q] = std::pow(10.0L, -std::log10((long double)cond) * q / (n - 1)) * 1e3L;
        s[q] = indefinite && q % 3 == 1 ? -moduli[q] : moduli[q];
      }
      std::mt19937 g1(23), g2(23);
      const M A = withSingularValues(n, n, s, g1, true), modulus = withSingularValues(n, n, moduli, g2, true);
      M negative;
      std::unique_ptr<M> X(A.PInverseOfModulus(1e-13, &negative));
      ASSERT_TRUE(X);
      const LM ref = jacobiPInverse(modulus);
      long double diff = 0, top = 0;
      for (unsigned i = 0; i < n; ++i)
        for (unsigned j = 0; j < n; ++j) {
          diff = std::max(diff, std::fabs((long double)(*X)(i, j) - ref[i][j]));
          top = std::max(top, std::fabs(ref[i][j]));
        }
      EXPECT_LT((double)(diff / top), 1e-9) << indefinite << " " << cond;
      // The solve through the Cholesky factor: the same as the pseudo-inverse for a definite matrix whose
      // condition is within the bound asked, nothing otherwise.
      M b(n, 1);
      for (unsigned i = 0; i < n; ++i) b(i, 0) = std::sin(1.0 + i);
      std::unique_ptr<M> x(A.SolvePositiveDefinite(b, 1e-9)), refused(A.SolvePositiveDefinite(b, 1000 / cond));
      EXPECT_FALSE(refused) << cond;
      if (!indefinite) {
        EXPECT_EQ(negative.size(), 0u) << cond;
        ASSERT_TRUE(x) << cond;
        const M want = *X * b;
        double d = 0, w = 0;
        for (unsigned i = 0; i < n; ++i) {
          d = std::max(d, std::fabs((*x)(i, 0) - want(i, 0)));
          w = std::max(w, std::fabs(want(i, 0)));
        }
        EXPECT_LT(d / w, 1e-9) << cond;
        continue;
      }
      EXPECT_FALSE(x) << "not definite";
      ASSERT_EQ(negative.rows(), n);
      ASSERT_EQ(negative.columns(), 1u);
      // A v = s[1] v: the most negative eigenvalue is the second one made.
      double norm = 0, residual = 0;
      for (unsigned i = 0; i < n; ++i) {
        double av = 0;
        for (unsigned j = 0; j < n; ++j) av += A(i, j) * negative(j, 0);
        residual = std::max(residual, std::fabs(av - (double)s[1] * negative(i, 0)));
        norm += negative(i, 0) * negative(i, 0);
      }
      EXPECT_NEAR(norm, 1.0, 1e-12);
      EXPECT_LT(residual, 1e-9 * (double)moduli[0]) << cond;
    }
}

}  // namespace

}  // namespace foundation_matrix_test
