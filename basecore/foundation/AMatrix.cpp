#include "foundation/AMatrix.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <vector>

#include <linalg.h>

namespace matrixdetail {

int PseudoInverse(const double* a, unsigned R, unsigned C, double tolerance, double* x, bool modulus,
                  double* negative) {
  if (!a || !x || R == 0 || C == 0) return 0;
  const unsigned K = std::min(R, C);
  try {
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

}  // namespace matrixdetail
