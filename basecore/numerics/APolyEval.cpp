/*
 * Evaluates polynomials through a function pointer chosen once by coefficient count, and finds a
 * real root of a cubic in closed form.
 */
#include "numerics/APolyEval.h"

#include <cmath>
#include <utility>

namespace {

template <int N>
double horner(const double* x, const double* c) {
  double v = c[N - 1];
  for (int k = N - 2; k >= 0; --k) v = v * *x + c[k];
  return v;
}

template <int... I>
constexpr APolyEvalFunc pick(int count, std::integer_sequence<int, I...>) {
  // Entry i handles i + 1 coefficients, hence the index count - 1.
  APolyEvalFunc table[] = {&horner<I + 1>...};
  return table[count - 1];
}

double signedCbrt(double v) { return v < 0 ? negCubeRoot(&v) : std::pow(v, 1.0 / 3.0); }

}  // namespace

APolyEval::APolyEval(int count) {
  if (count < 1 || count > 16) count = 4;
  eval = pick(count, std::make_integer_sequence<int, 16>{});
}

double negCubeRoot(const double* v) { return -std::pow(-*v, 1.0 / 3.0); }

double cubicRoot(double a, double b, double c) {
  // Substituting x = t + s removes the square term, leaving t^3 + 3 p3 t - 2 q2 = 0.
  double s = -a / 3;
  double p3 = (s * a + b) / 3;
  double q2 = -((b - 2 * s * s) * s + c) / 2;
  double D = p3 * p3 * p3 + q2 * q2;
  if (D >= 0) {
    double r = std::sqrt(D);
    return signedCbrt(q2 + r) + signedCbrt(q2 - r) + s;
  }
  // D < 0 implies p3 < 0, so the root is real. The angle is at most pi / 3, which selects the
  // largest of three real roots: x^3 - 3x gives 1.732.
  return 2 * std::sqrt(-p3) * std::cos(std::atan2(std::sqrt(std::fabs(D)), q2) / 3) + s;
}

double FracPart(const double& x) { return x - std::trunc(x); }
