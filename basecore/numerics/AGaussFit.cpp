#include "numerics/AGaussFit.h"

#include <algorithm>
#include <cmath>

void AGaussFit::Add(double* x, double* y) {
  double x2 = *x * *x, ly = std::log(*y);
  Sx2 += x2;
  Sx4 += x2 * x2;
  Sly += ly;
  Sx2ly += x2 * ly;
  ++n;
}

int AGaussFit::Calc() {
  A = k = 0;
  if (n < 1) return 0;
  double den = Sx2 * Sx2 / n - Sx4;
  // den = -n var(x^2): zero, up to rounding, when all points share one |x|.
  if (!(std::fabs(den) > 1e-12 * Sx4)) return 0;
  double kk = (Sx2ly - Sx2 * Sly / n) / den;
  double aa = std::exp((kk * Sx2 + Sly) / n);
  if (!std::isfinite(kk) || !std::isfinite(aa)) return 0;
  k = kk;
  A = aa;
  return 1;
}

double AGaussFit::GetValue(double* x) { return A * std::exp(std::max(-k * *x * *x, -10000.0)); }
