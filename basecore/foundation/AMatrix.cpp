#include "foundation/AMatrix.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <vector>

#include <linalg.h>

namespace matrixdetail {

namespace {

// The pseudo-inverse of a square matrix through the eigenvalues of its symmetric part (half the sum with its
// transpose): x = V |L|+ V^T over the eigenvalues kept by the cut-off (with signed, V L+ V^T: the pseudo-inverse
// of a symmetric matrix), and negative the unit eigenvector of the most negative eigenvalue (zeros when none is
// below the rounding).
int SymmetricInverse(const double* a, unsigned n, double tolerance, double* x, double* negative, bool signedValues) {
  alglib::real_2d_array S, Z;
  alglib::real_1d_array d;
  S.setlength(n, n);
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = i; j < n; ++j) S[i][j] = 0.5 * (a[(size_t)i * n + j] + a[(size_t)j * n + i]);
  // The eigenvalues ascending, the eigenvectors the columns of Z.
  if (!alglib::smatrixevd(S, n, 1, true, d, Z)) return 0;
  const double top = std::max(std::fabs(d[0]), std::fabs(d[n - 1]));
  const double rounding = (double)n * DBL_EPSILON * top;
  if (negative) {
    std::fill(negative, negative + n, 0.0);
    if (d[0] < -rounding)
      for (unsigned i = 0; i < n; ++i) negative[i] = Z[i][0];
  }
  std::vector<unsigned> kept;
  for (unsigned k = 0; k < n; ++k)
    if (d[k] * d[k] >= tolerance && std::fabs(d[k]) > rounding && d[k] != 0) kept.push_back(k);
  // Row j of X: the sum over the kept k of Z[j][k] / |d_k| times column k of Z.
  std::vector<double> zt((size_t)kept.size() * n), scaled((size_t)kept.size() * n);
  for (size_t q = 0; q < kept.size(); ++q)
    for (unsigned i = 0; i < n; ++i) {
      zt[q * n + i] = Z[i][kept[q]];
      scaled[q * n + i] = Z[i][kept[q]] / (signedValues ? d[kept[q]] : std::fabs(d[kept[q]]));
    }
  for (unsigned j = 0; j < n; ++j) {
    double* row = x + (size_t)j * n;
    std::fill(row, row + n, 0.0);
    for (size_t q = 0; q < kept.size(); ++q) {
      const double v = scaled[q * n + j];
      if (v == 0) continue;
      const double* z = &zt[q * n];
      for (unsigned i = 0; i < n; ++i) row[i] += v * z[i];
    }
  }
  return 1;
}

}  // namespace

int PseudoInverse(const double* a, unsigned R, unsigned C, double tolerance, double* x, bool modulus,
                  double* negative) {
  if (!a || !x || R == 0 || C == 0) return 0;
  const unsigned K = std::min(R, C);
  try {
    // A symmetric matrix (the solver's Hessians) through its eigenvalues, at a third of the decomposition's cost.
    bool symmetric = R == C;
    for (unsigned i = 0; symmetric && i < R; ++i)
      for (unsigned j = i + 1; symmetric && j < C; ++j) symmetric = a[(size_t)i * C + j] == a[(size_t)j * C + i];
    if (modulus && R == C) return SymmetricInverse(a, R, tolerance, x, negative, false);
    if (symmetric) return SymmetricInverse(a, R, tolerance, x, nullptr, true);
    alglib::real_2d_array A, U, VT;
    alglib::real_1d_array w;
    A.setcontent((alglib::ae_int_t)R, (alglib::ae_int_t)C, a);
    // U: R x K, VT: K x C, the singular values w descending.
    if (!alglib::rmatrixsvd(A, R, C, 1, 1, 2, w, U, VT)) return 0;
    const double top = K ? w[0] : 0.0;
    const double rounding = (double)std::max(R, C) * DBL_EPSILON * top;
    // The rows of (U S+)^T that count: us[k][i] = U[i][k] / w[k].
    std::vector<unsigned> kept;
    for (unsigned k = 0; k < K; ++k)
      if (w[k] > 0 && w[k] * w[k] >= tolerance && w[k] > rounding) kept.push_back(k);
    if (negative) {
      // The first (largest) singular value whose left and right vectors point against each other.
      std::fill(negative, negative + C, 0.0);
      for (unsigned k = 0; k < K && R == C; ++k) {
        double dot = 0;
        for (unsigned i = 0; i < R; ++i) dot += U[i][k] * VT[k][i];
        if (dot < -0.5 && w[k] > rounding) {
          for (unsigned i = 0; i < C; ++i) negative[i] = VT[k][i];
          break;
        }
      }
    }
    // The rows of (U S+)^T, or of (V S+)^T for the modulus.
    const unsigned n = modulus ? C : R;
    std::vector<double> us((size_t)kept.size() * n);
    for (size_t q = 0; q < kept.size(); ++q)
      for (unsigned i = 0; i < n; ++i) us[q * n + i] = (modulus ? VT[kept[q]][i] : U[i][kept[q]]) / w[kept[q]];
    // X = V S+ U^T (or V S+ V^T), row j of X the sum over the kept k of VT[k][j] times row k of (U S+)^T.
    for (unsigned j = 0; j < C; ++j) {
      double* row = x + (size_t)j * n;
      std::fill(row, row + n, 0.0);
      for (size_t q = 0; q < kept.size(); ++q) {
        const double v = VT[kept[q]][j];
        if (v == 0) continue;
        const double* s = &us[q * n];
        for (unsigned i = 0; i < n; ++i) row[i] += v * s[i];
      }
    }
    return 1;
  } catch (const alglib::ap_error&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int SolvePositiveDefinite(const double* a, unsigned n, const double* b, double* x, double minRcond) {
  if (!a || !b || !x || n == 0) return 0;
  try {
    alglib::real_2d_array L;
    L.setcontent((alglib::ae_int_t)n, (alglib::ae_int_t)n, a);
    if (!alglib::spdmatrixcholesky(L, n, false)) return 0;
    if (!(alglib::spdmatrixcholeskyrcond(L, n, false) >= minRcond)) return 0;
    // L y = b, then L^T x = y.
    std::vector<double> y(n);
    for (unsigned i = 0; i < n; ++i) {
      double s = b[i];
      for (unsigned k = 0; k < i; ++k) s -= L[i][k] * y[k];
      y[i] = s / L[i][i];
    }
    for (unsigned i = n; i-- > 0;) {
      double s = y[i];
      for (unsigned k = i + 1; k < n; ++k) s -= L[k][i] * x[k];
      x[i] = s / L[i][i];
      if (!std::isfinite(x[i])) return 0;
    }
    return 1;
  } catch (const alglib::ap_error&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace matrixdetail
