// Least squares by Householder QR: A (m x n, m >= n, full column rank) is decomposed once, and each right-hand
// side b is then solved for the x that minimises |A x - b|. The bandpass phase solution decomposes its design
// matrix of baselines once per interval and solves it for every product, IF and channel.
#pragma once
#include <vector>

class AHouseholderQR {
public:
  // a holds A row by row. False (and no decomposition) when m < n, n < 1, a value is not finite, or a column
  // is dependent on the earlier ones (its remaining norm below 1e-12 of the largest column norm).
  bool Decompose(const double* a, int m, int n);
  // x (n values) from b (m values); false without a decomposition or for a b that is not finite.
  bool Solve(const double* b, double* x) const;

  int rows() const { return m_; }
  int columns() const { return n_; }

private:
  int m_ = 0, n_ = 0;
  std::vector<double> qr_;    // R above the diagonal and on it (diag_), the reflectors below and on it
  std::vector<double> diag_;  // the diagonal of R
};
