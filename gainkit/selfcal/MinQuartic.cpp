#include "selfcal/MinQuartic.h"

#include <algorithm>
#include <cmath>

namespace {

double quartic(const double* c, double x) { return c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * c[4]))); }

// Two Newton steps on the derivative c1 + 2 c2 x + 3 c3 x^2 + 4 c4 x^3 from a root of Cardano's formulas, which
// lose digits when the cubic's coefficients are far apart; kept only when they lower the quartic.
double polish(const double* c, double x) {
  for (int k = 0; k < 2; ++k) {
    const double d1 = c[1] + x * (2 * c[2] + x * (3 * c[3] + x * 4 * c[4]));
    const double d2 = 2 * c[2] + x * (6 * c[3] + x * 12 * c[4]);
    if (!(d2 != 0)) break;
    const double y = x - d1 / d2;
    if (!std::isfinite(y) || !(quartic(c, y) <= quartic(c, x))) break;
    x = y;
  }
  return x;
}

}  // namespace

double MinQuartic(double c0, double c1, double c2, double c3, double c4) {
  const double c[5] = {c0, c1, c2, c3, c4};
  double candidates[3];
  int n = 0;
  bool refine = true;
  const double largest = std::max({std::fabs(c0), std::fabs(c1), std::fabs(c2), std::fabs(c3), std::fabs(c4)});
  if (!(std::fabs(c4) > 1e-12 * largest)) {
    candidates[n++] = c2 > 0 ? -c1 / (2 * c2) : 1.0;
    refine = false;
  } else {
    // The derivative over 4 c4: x^3 + a x^2 + b x + cc.
    const double a = 3 * c3 / (4 * c4), b = 2 * c2 / (4 * c4), cc = c1 / (4 * c4);
    const double p = b - a * a / 3, q = 2 * a * a * a / 27 - a * b / 3 + cc;
    const double D = (p / 3) * (p / 3) * (p / 3) + (q / 2) * (q / 2);
    if (D <= 0 && p < 0) {
      const double r = -q / 2 * std::sqrt(-(27 / (p * p * p)));
      const double phi = std::acos(std::clamp(r, -1.0, 1.0));
      for (int k = 0; k < 3; ++k) candidates[n++] = 2 * std::sqrt(-p / 3) * std::cos((phi + 2 * M_PI * k) / 3) - a / 3;
    } else {
      const double s = std::sqrt(std::max(D, 0.0));
      candidates[n++] = std::cbrt(s - q / 2) + std::cbrt(-q / 2 - s) - a / 3;
    }
  }
  // The lowest of the critical points, the earlier one on a tie; none that does not lower the quartic below its
  // value at 0.
  double best = c0, at = 0.0;
  for (int k = 0; k < n; ++k) {
    if (!std::isfinite(candidates[k])) continue;
    const double x = refine ? polish(c, candidates[k]) : candidates[k], v = quartic(c, x);
    if (v < best) {
      best = v;
      at = x;
    }
  }
  return at;
}
