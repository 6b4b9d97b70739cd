/*
 * Fits a linear combination of basis functions to points by least squares. Fit sums the normal
 * equations over the points and solve reduces them by Gaussian elimination; Value then evaluates
 * the result with the same scale and offset. The base class has an empty Basis, and AAprPoly
 * supplies Chebyshev polynomials.
 */
#include "approx/AAprox.h"

#include <cmath>
#include <new>
#include <vector>

namespace {
// A pivot below this, absolutely or against the largest diagonal element of the normal matrix, is zero.
constexpr double kTiny = 1e-30;
constexpr double kRelTiny = 1e-14;
}  // namespace

template <class T>
AAprox<T>::AAprox(int n) : m_n(n), m_basis(nullptr), m_coef(nullptr), m_scale(1), m_offset(0) {
  // Both arrays start at zero, so Value returns 0 before the first fit.
  if (n > 0) {
    m_basis = new T[n]();
    m_coef = new T[n]();
  }
}

template <class T>
AAprox<T>::~AAprox() {
  delete[] m_basis;
  delete[] m_coef;
}

template <class T>
void AAprox<T>::Basis(T*, int, const T&) {}

template <class T>
void AAprox<T>::Normalize(T*, T*, int, int) {
  m_scale = 1;
  m_offset = 0;
}

template <class T>
T AAprox<T>::Value(const T& x) {
  if (m_n <= 0) return T(0);
  const T u = m_scale * x + m_offset;
  Basis(m_basis, m_n, u);
  T s = 0;
  for (int i = 0; i < m_n; ++i) s += m_coef[i] * m_basis[i];
  return s;
}

// Overwrites M and b while it works. Returns 0, or 4 when the matrix is singular or the result is
// not finite.
template <class T>
int AAprox<T>::solve(T* M, T* b, T* c) const {
  const int n = m_n;
  auto at = [&](int r, int k) -> T& { return M[(size_t)r * n + k]; };
  T diag = 0;
  for (int i = 0; i < n; ++i) diag = std::fmax(diag, std::fabs(at(i, i)));
  // The limit grows with the matrix: a largest diagonal of 1e6 gives 1e-8.
  const T tiny = std::fmax((T)kTiny, (T)kRelTiny * diag);
  if (n == 1) {
    if (!(std::fabs(at(0, 0)) >= tiny)) return 4;
    c[0] = b[0] / at(0, 0);
    return 0;
  }
  for (int i = 0; i < n - 1; ++i) {
    int p = i;
    for (int r = i + 1; r < n; ++r)
      if (std::fabs(at(r, i)) > std::fabs(at(p, i))) p = r;
    if (p != i) {
      for (int k = 0; k < n; ++k) std::swap(at(p, k), at(i, k));
      std::swap(b[p], b[i]);
    }
    // Written as a negated >= so that a NaN pivot is refused too.
    if (!(std::fabs(at(i, i)) >= tiny)) return 4;
    for (int j = i + 1; j < n; ++j) {
      if (!(std::fabs(at(j, i)) > kTiny)) continue;
      const T f = -at(j, i) / at(i, i);
      for (int k = 0; k < n; ++k) at(j, k) += f * at(i, k);
      b[j] += f * b[i];
    }
  }
  if (!(std::fabs(at(n - 1, n - 1)) >= tiny)) return 4;
  for (int i = n - 1; i >= 0; --i) {
    T s = b[i];
    for (int k = i + 1; k < n; ++k) s -= at(i, k) * c[k];
    c[i] = s / at(i, i);
  }
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(c[i])) return 4;
  return 0;
}

// Both first and last are included, and a single point is refused even for one term. The
// coefficients are cleared first, so a fit that returns an error leaves them at zero.
template <class T>
int AAprox<T>::Fit(T* x, T* y, int first, int last) {
  for (int i = 0; i < m_n; ++i) m_coef[i] = 0;
  if (last <= first) return 1;
  if (m_n <= 0) return 2;
  const int points = last - first + 1;
  if (points < m_n) return 3;
  // Must run before the loop, which uses the scale and offset it sets.
  Normalize(x, y, first, last);
  SetPoints(points);

  const int n = m_n;
  std::vector<T> M((size_t)n * n, T(0)), b(n, T(0)), c(n, T(0));
  for (int k = first; k <= last; ++k) {
    const T u = m_scale * x[k] + m_offset;
    Basis(m_basis, n, u);
    for (int i = 0; i < n; ++i) {
      b[i] += m_basis[i] * y[k];
      // The matrix is symmetric, so each product is formed once and added on both sides of the
      // diagonal.
      for (int j = i; j < n; ++j) {
        const T p = m_basis[i] * m_basis[j];
        M[(size_t)j * n + i] += p;
        if (j != i) M[(size_t)i * n + j] += p;
      }
    }
  }
  if (solve(M.data(), b.data(), c.data()) != 0) return 4;
  for (int i = 0; i < n; ++i) m_coef[i] = c[i];
  Finish(m_coef, m_coef);
  return 0;
}

template <class T>
void AAprPoly<T>::Basis(T* out, int n, const T& u) {
  if (n <= 0) return;
  out[0] = 1;
  if (n >= 2) out[1] = u;
  // Chebyshev recurrence: for u = 0.5 the first four values are 1, 0.5, -0.5 and -1.
  for (int k = 2; k < n; ++k) out[k] = 2 * u * out[k - 1] - out[k - 2];
}

// The template bodies above are in a source file, so another element type needs its own lines
// here.
template class ABAprox<double>;
template class AAprox<double>;
template class AAprPoly<double>;
