/*
 * Solves linear systems, square or not, by Gauss-Jordan reduction with complete pivoting, and
 * builds normal equations for least squares. Both solvers share the same steps: find the largest
 * remaining element, bring it to the diagonal, reduce, and finally put the unknowns back in their
 * original order. They differ in whether the inputs survive and in how the tolerance and
 * consistency are handled. ALsqSystem is sized first, then gathers equations, then calls the
 * solver that preserves its inputs.
 */
#include "numerics/ALsqSystem.h"

#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// Largest |M(i, j)| over rows and columns k.., the first of equal ones; p = 0 when none.
double findPivot(const AMatrix<double>& M, unsigned k, unsigned& pi, unsigned& pj) {
  // Starting below 0 lets an all-zero block return 0 with a valid position.
  double best = -1;
  pi = pj = k;
  for (unsigned i = k; i < M.rows(); ++i)
    for (unsigned j = k; j < M.columns(); ++j) {
      double v = std::fabs(M(i, j));
      if (v > best) {
        best = v;
        pi = i;
        pj = j;
      }
    }
  return best;
}

// Exchanges rows and columns to bring the pivot to (k, k), then reduces column k everywhere else.
void eliminate(AMatrix<double>& A, AMatrix<double>& B, std::vector<unsigned>& perm, unsigned k, unsigned p,
               unsigned q) {
  unsigned m = A.rows(), n = A.columns(), r = B.columns();
  if (p != k) {
    // Columns left of k are finished and not read again, so the row exchange can skip them.
    for (unsigned j = k; j < n; ++j) std::swap(A(k, j), A(p, j));
    for (unsigned j = 0; j < r; ++j) std::swap(B(k, j), B(p, j));
  }
  if (q != k) {
    std::swap(perm[k], perm[q]);
    // The column exchange covers all rows, because rows above k still hold coefficients of the
    // columns not yet reduced.
    for (unsigned i = 0; i < m; ++i) std::swap(A(i, k), A(i, q));
  }
  double f = 1.0 / A(k, k);
  // Column k itself is not rewritten as a unit column; its old values stay in A and later steps do
  // not use them.
  for (unsigned j = k + 1; j < n; ++j) A(k, j) *= f;
  for (unsigned j = 0; j < r; ++j) B(k, j) *= f;
  for (unsigned i = 0; i < m; ++i) {
    if (i == k) continue;
    double g = A(i, k);
    if (g == 0) continue;
    for (unsigned j = k + 1; j < n; ++j) A(i, j) -= g * A(k, j);
    for (unsigned j = 0; j < r; ++j) B(i, j) -= g * B(k, j);
  }
}

bool shapesAgree(const AMatrix<double>& A, const AMatrix<double>& B) {
  return A.rows() == B.rows() && (A.rows() == 0 || A.lpMatrix()) && (B.size() == 0 || B.lpMatrix());
}

bool prepareX(AMatrix<double>& X, unsigned n, unsigned r) {
  X.reSize(n, r);
  if ((uint64_t)n * r != 0 && !X.lpMatrix()) return false;
  X.Zero();
  return true;
}

// perm[i] is the original unknown now in column i: with perm = {2, 0, 1} and rank 2, rows 0 and 1
// of B go to unknowns 2 and 0, and unknown 1 keeps the zero from prepareX.
void scatter(const AMatrix<double>& B, const std::vector<unsigned>& perm, int rank, AMatrix<double>& X) {
  for (int i = 0; i < rank; ++i)
    for (unsigned j = 0; j < B.columns(); ++j) X(perm[i], j) = B(i, j);
}

}  // namespace

int GaussJordanFull(const AMatrix<double>& A, const AMatrix<double>& B, double tol, AMatrix<double>& X, int* rank,
                    double* eps) {
  int rankLocal = 0;
  double epsLocal = 0;
  if (!rank) rank = &rankLocal;
  if (!eps) eps = &epsLocal;
  *rank = 0;
  unsigned m = A.rows(), n = A.columns(), r = B.columns();
  if (!shapesAgree(A, B) || !prepareX(X, n, r)) return -1;

  AMatrix<double> Ap(A), Bp(B);
  std::vector<unsigned> perm(n);
  std::iota(perm.begin(), perm.end(), 0u);
  unsigned kmax = m < n ? m : n;
  int status = 0;
  for (unsigned k = 0; k < kmax; ++k) {
    unsigned p, q;
    double P = findPivot(Ap, k, p, q);
    if (P < tol) {
      // Rows from k on are now treated as zero on the left, so their right-hand sides must be
      // negligible too. *eps is still the caller's tolerance here; the residual replaces it at the
      // end.
      double threshold = (double)(n - k) * P * *eps;
      for (unsigned i = k; i < m; ++i)
        for (unsigned j = 0; j < r; ++j)
          if (std::fabs(Bp(i, j)) > threshold) status = 2;
      break;
    }
    eliminate(Ap, Bp, perm, k, p, q);
    *rank = (int)k + 1;
  }
  if (*rank < (int)n && status != 2) status = 1;
  scatter(Bp, perm, *rank, X);

  double worst = 0;
  for (unsigned i = 0; i < m; ++i)
    for (unsigned j = 0; j < r; ++j) {
      // The residual is taken from the untouched A and B, not from the reduced copies.
      double s = B(i, j);
      for (unsigned l = 0; l < n; ++l) s -= A(i, l) * X(l, j);
      if (std::fabs(s) > worst) worst = std::fabs(s);
    }
  *eps = worst;
  return status;
}

int GaussJordanInPlace(AMatrix<double>& A, AMatrix<double>& B, double tol, AMatrix<double>& X, int* rank,
                       double* out) {
  int rankLocal = 0;
  if (!rank) rank = &rankLocal;
  if (out) *out = 1;
  *rank = 0;
  unsigned m = A.rows(), n = A.columns(), r = B.columns();
  if (!shapesAgree(A, B) || !prepareX(X, n, r)) return -1;

  std::vector<unsigned> perm(n);
  std::iota(perm.begin(), perm.end(), 0u);
  double threshold = tol * 1e8;
  double left = n;
  unsigned kmax = m < n ? m : n;
  int last = -1;
  for (unsigned k = 0; k < kmax; ++k) {
    unsigned p, q;
    if (!(findPivot(A, k, p, q) > tol)) break;
    last = (int)k;
    // The tolerance grows by (1 + 1 / left)^1.5 per pivot. With n = 4 the first factor is
    // 1.25^1.5, about 1.40, and four pivots together give 5^1.5, about 11.2.
    double g = 1 + 1 / left;
    tol *= g * std::sqrt(g);
    threshold = tol * 1e8;
    left -= 1;
    eliminate(A, B, perm, k, p, q);
  }
  *rank = last + 1;
  scatter(B, perm, *rank, X);
  // Rows without a pivot, including the surplus ones when m > n, must have right-hand sides within
  // the threshold from the last accepted pivot.
  for (unsigned i = (unsigned)*rank; i < m; ++i)
    for (unsigned j = 0; j < r; ++j)
      if (std::fabs(B(i, j)) > threshold) return 2;
  return *rank != (int)n ? 1 : 0;
}

int ALsqSystem::Init(int n) {
  if (n < 0) n = 0;
  A.reSize(n, n);
  b.reSize(n, 1);
  x.reSize(n, 1);
  A.Zero();
  b.Zero();
  x.Zero();
  return n == 0 || (A.lpMatrix() && b.lpMatrix() && x.lpMatrix()) ? 1 : 0;
}

int ALsqSystem::AddEquation(double* row, double y) {
  unsigned n = A.rows();
  if (!row || b.rows() != n) return 0;
  for (unsigned i = 0; i < n; ++i) {
    // Row {1, 2} with y = 3 adds {{1, 2}, {2, 4}} to A and {3, 6} to b.
    for (unsigned j = 0; j < n; ++j) A(i, j) += row[i] * row[j];
    b(i, 0) += y * row[i];
  }
  return 0;
}

int ALsqSystem::Solve(double tol) {
  int rank = 0;
  // Passed in as the consistency tolerance; the residual that comes back in it is discarded. A and
  // b stay intact, so equations can still be added before another Solve.
  double eps = tol / 10;
  return GaussJordanFull(A, b, tol, x, &rank, &eps);
}
