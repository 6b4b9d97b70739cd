/*
 * Computes a natural cubic spline and a set of Lagrange weights. SetSize turns the points into
 * per-interval coefficients by one forward and one backward sweep, and GetValue finds the interval
 * and evaluates its cubic. The spline keeps pointers to the caller's points, so changing them
 * afterwards spoils the match with the coefficients.
 */
#include "numerics/AInterpolate.h"

#include <algorithm>
#include <new>

double AInterpolate::GetValue(double) { return 0; }

ACubicSlineFree::ACubicSlineFree(const double* X_, const double* Y_, int n_) { SetSize(X_, Y_, n_); }

ACubicSlineFree::~ACubicSlineFree() { release(); }

void ACubicSlineFree::release() {
  delete[] b;
  delete[] d;
  delete[] c;
  b = d = c = nullptr;
  n = 0;
}

int ACubicSlineFree::SetSize(const double* X_, const double* Y_, int n_) {
  release();
  X = X_;
  Y = Y_;
  if (n_ < 1 || !X || !Y) return 0;
  for (int i = 0; i + 1 < n_; ++i)
    if (!(X[i + 1] > X[i])) return 0;
  b = new (std::nothrow) double[n_]();
  d = new (std::nothrow) double[n_]();
  c = new (std::nothrow) double[n_]();
  if (!b || !d || !c) {
    release();
    return 0;
  }
  n = n_;
  // z lives in b and mu in d until the end.
  double* z = b;
  double* mu = d;
  auto h = [this](int i) { return X[i + 1] - X[i]; };
  // Forward sweep of the tridiagonal system for c at the interior points. The zeros that new[]()
  // left in z[0] and mu[0] supply the natural end condition, so they must not be dropped.
  for (int i = 1; i <= n - 2; ++i) {
    double a = 3 * (Y[i + 1] * h(i - 1) - Y[i] * (X[i + 1] - X[i - 1]) + Y[i - 1] * h(i)) / (h(i - 1) * h(i));
    double l = 2 * (X[i + 1] - X[i - 1]) - h(i - 1) * mu[i - 1];
    mu[i] = h(i) / l;
    z[i] = (a - h(i - 1) * z[i - 1]) / l;
  }
  c[n - 1] = 0;
  for (int j = n - 2; j >= 0; --j) c[j] = z[j] - mu[j] * c[j + 1];
  // This overwrites z and mu through b and d, so the back substitution for c has to be complete
  // first.
  for (int j = n - 2; j >= 0; --j) {
    b[j] = (Y[j + 1] - Y[j]) / h(j) - (2 * c[j] + c[j + 1]) * h(j) / 3;
    d[j] = (c[j + 1] - c[j]) / (3 * h(j));
  }
  b[n - 1] = d[n - 1] = 0;
  return 1;
}

double ACubicSlineFree::GetValue(double x) {
  if (n < 1) return 0;
  // The last abscissa below x; the first interval at or before X[0], the last beyond X[n-1].
  int i = (int)(std::lower_bound(X, X + n, x) - X) - 1;
  if (i < 0) i = 0;
  // A single point keeps i = 0 and zero coefficients, giving the constant Y[0].
  if (n >= 2 && i > n - 2) i = n - 2;
  double t = x - X[i];
  return ((d[i] * t + c[i]) * t + b[i]) * t + Y[i];
}

ALagrangeWeights::ALagrangeWeights(double x, const double* X, int n_) { Set(x, X, n_); }

ALagrangeWeights::~ALagrangeWeights() { delete[] w; }

int ALagrangeWeights::Set(double x, const double* X, int n_) {
  // Storage is reused while the node count stays the same; otherwise n is 0 until the new array
  // exists.
  if (n_ != n || !w) {
    delete[] w;
    w = nullptr;
    n = 0;
    if (n_ < 1) return 0;
    w = new (std::nothrow) double[n_];
    if (!w) return 0;
    n = n_;
  }
  if (!X) {
    std::fill(w, w + n, 0.0);
    return 0;
  }
  for (int j = 0; j < n; ++j) {
    double p = 1;
    for (int k = 0; k < n; ++k) {
      if (k == j) continue;
      double den = X[j] - X[k];
      if (den == 0) {
        std::fill(w, w + n, 0.0);
        return 0;
      }
      // For nodes 0, 1, 2 and x = 0.5 the products are 0.375, 0.75 and -0.125, which sum to 1.
      p *= (x - X[k]) / den;
    }
    w[j] = p;
  }
  return 1;
}
