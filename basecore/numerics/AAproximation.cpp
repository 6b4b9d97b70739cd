/*
 * Fits curves to the points first to last, both inclusive, and evaluates them. The general path
 * scales x, fills basis functions for each point, sums the normal equations and solves them;
 * derived classes supply the scaling and the basis. GetValue applies the scale and offset left by
 * the last fit, so Approximate has to come first. The Fourier and power fits replace both methods
 * with their own. Results are 0 for success, 1 for fewer than two points, 2 for no usable order or
 * storage, 3 for more coefficients than points and 4 for a fit that cannot be determined.
 */
#include "numerics/AAproximation.h"

#include <cmath>
#include <new>
#include <numbers>

#include "foundation/AMatrix.h"

namespace {

// An absolute limit, not relative to the size of the matrix elements.
const float kSingular = 1e-15f;

// Solves M c = r in place by Gaussian elimination with partial pivoting; 0 solved, 2 singular.
int solveNormal(AMatrix<float>& M, float* r, float* c, int K) {
  if (K == 1) {
    if (std::fabs(M(0, 0)) < kSingular) return 2;
    c[0] = r[0] / M(0, 0);
    return 0;
  }
  // M and r are overwritten. For M = (2 1; 1 3) and r = (3, 5), f is -0.5, the second row becomes
  // (0 2.5) with r = 3.5, and back substitution gives c[1] = 1.4 and c[0] = (3 - 1.4) / 2 = 0.8.
  for (int j = 0; j < K - 1; ++j) {
    int p = j;
    for (int i = j + 1; i < K; ++i)
      if (std::fabs(M(i, j)) > std::fabs(M(p, j))) p = i;
    if (p != j) {
      for (int k = 0; k < K; ++k) std::swap(M(p, k), M(j, k));
      std::swap(r[p], r[j]);
    }
    // A pivot this small leaves the system undetermined whether or not rows were exchanged.
    if (std::fabs(M(j, j)) < kSingular) return 2;
    for (int i = j + 1; i < K; ++i) {
      if (!(std::fabs(M(i, j)) > kSingular)) continue;
      float f = -M(i, j) / M(j, j);
      for (int k = 0; k < K; ++k) M(i, k) += f * M(j, k);
      r[i] += f * r[j];
    }
  }
  // The loop above stops before the last column, so its pivot is tested here, before back
  // substitution divides by it.
  if (std::fabs(M(K - 1, K - 1)) < kSingular) return 2;
  for (int i = K - 1; i >= 0; --i) {
    double s = 0;
    for (int j = i + 1; j < K; ++j) s += (double)M(i, j) * c[j];
    c[i] = (float)((r[i] - s) / M(i, i));
  }
  return 0;
}

bool allEqual(const float* x, int first, int last) {
  for (int i = first + 1; i <= last; ++i)
    if (x[i] != x[first]) return false;
  return true;
}

}  // namespace

double ABAproximation::GetValue(float) { return 0; }
int ABAproximation::Approximate(float*, float*, int, int) { return 0; }

// Either both arrays exist or both are null, which is why the other methods test coefficients
// alone.
AAproximation::AAproximation(int K) : order(K), basis(nullptr), coefficients(nullptr), scale(1), offset(0) {
  if (K < 1) return;
  basis = new (std::nothrow) float[K]();
  coefficients = new (std::nothrow) float[K]();
  if (!basis || !coefficients) {
    delete[] basis;
    delete[] coefficients;
    basis = coefficients = nullptr;
  }
}

AAproximation::~AAproximation() {
  delete[] basis;
  delete[] coefficients;
}

// Uses basis as working space, so even evaluation changes the object and must not run in two
// threads at once on the same one.
double AAproximation::GetValue(float x) {
  if (!coefficients) return 0;
  FillBasis(basis, order, x * scale + offset);
  float s = 0;
  for (int k = 0; k < order; ++k) s += coefficients[k] * basis[k];
  return s;
}

int AAproximation::Approximate(float* x, float* y, int first, int last) {
  int K = order;
  // Cleared before any check, so GetValue gives 0 after a failed fit instead of values from an
  // earlier one.
  if (coefficients)
    for (int k = 0; k < K; ++k) coefficients[k] = 0;
  int N = last - first + 1;
  if (N < 2) return 1;
  if (K < 1 || !coefficients) return 2;
  if (K > N) return 3;

  SetScale(x, y, first, last);
  SetPoints(N);

  AMatrix<float> M(K, K);
  float* r = new (std::nothrow) float[K]();
  if (!M.lpMatrix() || !r) {
    delete[] r;
    return 4;
  }
  M.Zero();
  for (int i = first; i <= last; ++i) {
    FillBasis(basis, K, x[i] * scale + offset);
    for (int j = 0; j < K; ++j) {
      r[j] += basis[j] * y[i];
      // Only the upper triangle is summed, as the matrix is symmetric. It is mirrored below
      // because the solver works on full rows.
      for (int k = j; k < K; ++k) M(j, k) += basis[j] * basis[k];
    }
  }
  for (int j = 0; j < K; ++j)
    for (int k = 0; k < j; ++k) M(j, k) = M(k, j);

  int st = solveNormal(M, r, coefficients, K);
  delete[] r;
  // NaN passes the pivot tests, since comparisons with it are false, so the solution itself is
  // checked for values that are not finite.
  if (st == 0)
    for (int k = 0; k < K; ++k)
      if (!std::isfinite(coefficients[k])) st = 2;
  if (st != 0) {
    for (int k = 0; k < K; ++k) coefficients[k] = 0;
    return 4;
  }
  Finish(coefficients, coefficients);
  return 0;
}

void AAproximation::FillBasis(float*, int, float) {}
void AAproximation::SetScale(float*, float*, int, int) { scale = 1; }
void AAproximation::Prepare() {}
void AAproximation::SetPoints(int) {}
void AAproximation::Finish(float*, float*) {}

// Maps the smallest x to -1 and the largest to 1: for 10 to 30, scale is 2 / 20 = 0.1 and offset
// -0.1 * 10 - 1 = -2. When all x are equal or the scale is not finite, both stay 0 and each finite
// x maps to 0, so a fit with more than one coefficient ends as singular.
void AAproximation::scaleToUnit(const float* x, int first, int last) {
  scale = 0;
  offset = 0;
  if (last < first) return;
  float lo = x[first], hi = x[first];
  for (int i = first + 1; i <= last; ++i) {
    if (x[i] < lo) lo = x[i];
    if (x[i] > hi) hi = x[i];
  }
  float s = hi > lo ? 2.0f / (hi - lo) : 0.0f;
  if (!(s > 0) || !std::isfinite(s)) return;
  scale = s;
  offset = -scale * lo - 1.0f;
}

void AAproxPoly::FillBasis(float* v, int K, float x) {
  if (K < 1) return;
  v[0] = 1;
  if (K > 1) v[1] = x;
  // The Chebyshev recurrence; x = 0.5 gives 1, 0.5, -0.5, -1. On -1 to 1 these values stay within
  // that interval, which keeps the normal equations better conditioned than plain powers.
  for (int k = 2; k < K; ++k) v[k] = 2 * x * v[k - 1] - v[k - 2];
}

void AAproxPoly::SetScale(float* x, float*, int first, int last) { scaleToUnit(x, first, last); }

// Plain powers of the scaled x, so the coefficients belong to that variable and not to the
// caller's x.
void AAproxUser::FillBasis(float* v, int K, float x) {
  if (K < 1) return;
  v[0] = 1;
  for (int k = 1; k < K; ++k) v[k] = x * v[k - 1];
}

void AAproxUser::SetScale(float* x, float*, int first, int last) { scaleToUnit(x, first, last); }

void AAproxFourier::SetScale(float* x, float* y, int first, int last) {
  int N = last - first + 1;
  scale = 0;
  offset = 0;
  mean = 0;
  if (N < 1) return;
  float lo = x[first], hi = x[first];
  double sy = 0;
  for (int i = first; i <= last; ++i) {
    if (x[i] < lo) lo = x[i];
    if (x[i] > hi) hi = x[i];
    sy += y[i];
  }
  mean = sy / N;
  // The largest x maps to 1 - 1/N and not to 1, because 1 is the same phase as 0. Four points at
  // 0, 1, 2, 3 get scale 0.75 / 3 = 0.25 and fall on 0, 0.25, 0.5, 0.75 of the period.
  float s = hi > lo ? (1.0f - 1.0f / (float)N) / (hi - lo) : 0.0f;
  if (!(s > 0) || !std::isfinite(s)) return;
  scale = s;
  offset = -scale * lo;
}

int AAproxFourier::Approximate(float* x, float* y, int first, int last) {
  int K = order;
  int N = last - first + 1;
  if (N < 2) return 1;
  if (K < 1 || !coefficients) return 2;
  if (allEqual(x, first, last)) {
    for (int k = 0; k < K; ++k) basis[k] = coefficients[k] = 0;
    mean = 0;
    return 4;
  }
  SetScale(x, y, first, last);
  // Each harmonic is projected separately, without a linear system; the factor 2 / N suits evenly
  // spaced points. The mean is subtracted first and carries the constant part. The cosine terms
  // are kept in basis, which is therefore part of the result here and not working space.
  for (int k = 0; k < K; ++k) {
    double a = 0, s = 0;
    for (int i = first; i <= last; ++i) {
      double t = 2 * std::numbers::pi * k * (double)(x[i] * scale + offset);
      a += (y[i] - mean) * std::cos(t);
      s += (y[i] - mean) * std::sin(t);
    }
    basis[k] = (float)(2.0 / N * a);
    coefficients[k] = (float)(-2.0 / N * s);
  }
  return 0;
}

double AAproxFourier::GetValue(float x) {
  if (!coefficients) return mean;
  // Evaluation runs at 1 minus the scaled x, which flips the sign of the sines and leaves the
  // cosines alone. This cancels the minus sign with which Approximate stored the sine terms, so
  // the two must be changed together.
  double t = 1.0 - (double)(x * scale + offset);
  double v = mean;
  for (int k = 0; k < order; ++k) {
    const double a = 2 * std::numbers::pi * k * t;
    v += basis[k] * std::cos(a) + coefficients[k] * std::sin(a);
  }
  return v;
}

double AAproxPower::GetValue(float x) { return A * std::pow((double)x, B); }

// Fits a straight line to ln y against ln x, so it is errors in ln y that are minimised. The
// points (1, 3) and (2, 12) give the slope B = 2 and A = exp(ln 3) = 3.
int AAproxPower::Approximate(float* x, float* y, int first, int last) {
  A = B = 0;
  int n = last - first + 1;
  if (n < 2) return 1;
  if (allEqual(x, first, last)) return 4;
  // Zero has no logarithm and is replaced by -100. A negative value gives NaN, which runs through
  // the sums and ends in result 4 with A and B left at 0.
  auto ln = [](float v) { return v == 0 ? -100.0 : std::log((double)v); };
  double Sx = 0, Sy = 0, Sxy = 0, Sxx = 0;
  for (int i = first; i <= last; ++i) {
    double lx = ln(x[i]), ly = ln(y[i]);
    Sx += lx;
    Sy += ly;
    Sxy += lx * ly;
    Sxx += lx * lx;
  }
  double b = (Sx * Sy / n - Sxy) / (Sx * Sx / n - Sxx);
  double a = std::exp((Sy - b * Sx) / n);
  if (!std::isfinite(a) || !std::isfinite(b)) return 4;
  A = a;
  B = b;
  return 0;
}
