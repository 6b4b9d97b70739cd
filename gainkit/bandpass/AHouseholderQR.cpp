/*
 * Factors a tall matrix with Householder reflections and solves least-squares problems against the
 * stored factor. Decompose works on a local copy and stores it only on success, so a failed call
 * leaves n_ at 0 and Solve then returns false. The reflectors take up the diagonal positions of
 * qr_, which is why R's own diagonal sits in diag_.
 */
#include "bandpass/AHouseholderQR.h"

#include <algorithm>
#include <cmath>

bool AHouseholderQR::Decompose(const double* a, int m, int n) {
  m_ = n_ = 0;
  qr_.clear();
  diag_.clear();
  if (!a || n < 1 || m < n) return false;
  std::vector<double> q(a, a + (size_t)m * n);
  for (double v : q)
    if (!std::isfinite(v)) return false;
  auto at = [&](int i, int j) -> double& { return q[(size_t)i * n + j]; };
  double largest = 0;
  for (int j = 0; j < n; ++j) {
    double s = 0;
    for (int i = 0; i < m; ++i) s += at(i, j) * at(i, j);
    largest = std::max(largest, std::sqrt(s));
  }
  if (largest == 0) return false;
  std::vector<double> d((size_t)n);
  for (int k = 0; k < n; ++k) {
    double norm = 0;
    for (int i = k; i < m; ++i) norm = std::hypot(norm, at(i, k));
    if (norm <= 1e-12 * largest) return false;
    // Giving the norm the pivot's sign makes at(k, k) / norm non-negative, so after the + 1 it is
    // at least 1 and the later divisions by it cannot meet zero. A column (3, 4) gives norm 5,
    // reflector (1.6, 0.8) and -5 on R's diagonal.
    if (at(k, k) < 0) norm = -norm;
    // The reflector v = x / norm + e_k, kept in column k from row k on.
    for (int i = k; i < m; ++i) at(i, k) /= norm;
    at(k, k) += 1;
    for (int j = k + 1; j < n; ++j) {
      double s = 0;
      for (int i = k; i < m; ++i) s += at(i, k) * at(i, j);
      s = -s / at(k, k);
      for (int i = k; i < m; ++i) at(i, j) += s * at(i, k);
    }
    d[(size_t)k] = -norm;
  }
  m_ = m, n_ = n;
  qr_ = std::move(q);
  diag_ = std::move(d);
  return true;
}

bool AHouseholderQR::Solve(const double* b, double* x) const {
  if (n_ < 1 || !b || !x) return false;
  std::vector<double> y(b, b + m_);
  for (double v : y)
    if (!std::isfinite(v)) return false;
  auto at = [&](int i, int j) { return qr_[(size_t)i * n_ + j]; };
  // y = Q^T b, one reflector after the other.
  for (int k = 0; k < n_; ++k) {
    double s = 0;
    for (int i = k; i < m_; ++i) s += at(i, k) * y[(size_t)i];
    s = -s / at(k, k);
    for (int i = k; i < m_; ++i) y[(size_t)i] += s * at(i, k);
  }
  // R x = y.
  for (int k = n_ - 1; k >= 0; --k) {
    double s = y[(size_t)k];
    for (int j = k + 1; j < n_; ++j) s -= at(k, j) * x[j];
    x[k] = s / diag_[(size_t)k];
  }
  return true;
}
