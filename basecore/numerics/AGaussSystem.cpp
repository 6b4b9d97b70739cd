/*
 * Solves small square systems either directly by elimination or by repeated Jacobi steps. Both
 * direct solvers hand their matrix and right-hand side to one shared routine and report failure by
 * emptying x. The size check on x then makes a repeated Solve fail as well. The Jacobi solver
 * splits the matrix once at construction and keeps its current estimate in x between calls.
 */
#include "numerics/AGaussSystem.h"

#include <cmath>
#include <vector>

namespace {

// Forward elimination and back substitution on copies; false for a vanishing pivot.
bool eliminateNoPivot(const AMatrix<double>& A0, const double* b0, double* x, unsigned n) {
  AMatrix<double> A(A0);
  if (n && !A.lpMatrix()) return false;
  std::vector<double> b(b0, b0 + n);
  // A pivot is measured against its original diagonal element (against its row where that is
  // 0), which does not change when rows or columns are scaled.
  std::vector<double> scale(n, 0.0);
  for (unsigned i = 0; i < n; ++i) {
    scale[i] = std::fabs(A(i, i));
    if (scale[i] == 0)
      for (unsigned j = 0; j < n; ++j) scale[i] = std::fmax(scale[i], std::fabs(A(i, j)));
  }
  // The negated comparison makes a NaN pivot count as vanishing too.
  auto vanishes = [&](unsigned k) { return !(std::fabs(A(k, k)) > 1e-14 * scale[k]); };
  for (unsigned k = 0; k + 1 < n; ++k) {
    if (vanishes(k)) return false;
    for (unsigned i = k + 1; i < n; ++i) {
      // The factor is taken before the inner loop, which starts at column k and so overwrites A(i,
      // k).
      double f = -A(i, k) / A(k, k);
      for (unsigned j = k; j < n; ++j) A(i, j) += f * A(k, j);
      b[i] += f * b[k];
    }
  }
  if (n && vanishes(n - 1)) return false;
  // The index is signed so that the loop can end below 0; every x[j] with j > i is already final
  // here.
  for (int i = (int)n - 1; i >= 0; --i) {
    double s = b[i];
    for (unsigned j = i + 1; j < n; ++j) s -= A(i, j) * x[j];
    x[i] = s / A(i, i);
    if (!std::isfinite(x[i])) return false;
  }
  return true;
}

}  // namespace

AGaussSystem::AGaussSystem(AMatrix<double>& A_, AArray<double>& b_) : A(A_), b(b_), x(b_) {}

AArray<double>& AGaussSystem::Solve() {
  unsigned n = A.rows();
  if (A.columns() != n || b.count() != (int)n || x.count() != (int)n || n == 0 ||
      !eliminateNoPivot(A, b.lpArray(), x.lpArray(), n))
    x.Free();
  return x;
}

AGaussSystemM::AGaussSystemM(AMatrix<double>& A_, AMatrix<double>& b_) : A(A_), b(b_), x(b_) {}

AMatrix<double>& AGaussSystemM::Solve() {
  unsigned n = A.rows();
  if (A.columns() != n || b.rows() != n || b.columns() != 1 || x.rows() != n || n == 0 ||
      !eliminateNoPivot(A, b.lpMatrix(), x.lpMatrix(), n))
    x.reSize(0, 0);
  return x;
}

AJacobiSolver::AJacobiSolver(AMatrix<double>& A, AMatrix<double>& b) {
  unsigned n = A.rows();
  if (n == 0 || A.columns() != n || b.rows() != n || b.columns() != 1) return;
  // The whole diagonal is checked before anything is sized, so a zero leaves all three matrices
  // empty.
  for (unsigned i = 0; i < n; ++i)
    if (A(i, i) == 0) return;
  M.reSize(n, n);
  c.reSize(n, 1);
  if (!M.lpMatrix() || !c.lpMatrix()) {
    M.reSize(0, 0);
    c.reSize(0, 0);
    return;
  }
  for (unsigned i = 0; i < n; ++i) {
    double d = A(i, i);
    c(i, 0) = b(i, 0) / d;
    for (unsigned j = 0; j < n; ++j) M(i, j) = -A(i, j) / d;
    M(i, i) = 0;
  }
  // Starting from c equals one Jacobi step from the zero vector.
  x = c;
}

int AJacobiSolver::Iterate(double* tol) {
  unsigned n = x.rows();
  if (!tol || n == 0) return 0;
  for (int it = 1; it <= maxIterations; ++it) {
    AMatrix<double> xn = M * x + c;
    if (xn.rows() != n) return 0;
    double delta = 0;
    // fmax drops a NaN operand, so a NaN would not show in delta; the separate finiteness test
    // below catches it.
    for (unsigned i = 0; i < n; ++i) delta = std::fmax(delta, std::fabs(x(i, 0) - xn(i, 0)));
    bool finite = true;
    for (unsigned i = 0; i < n; ++i) finite = finite && std::isfinite(xn(i, 0));
    if (!finite) return 0;
    // The new estimate is stored before the test, so x is the latest one on success and the last
    // finite one on divergence.
    x = xn;
    if (delta <= *tol) return it;
  }
  return 0;
}
