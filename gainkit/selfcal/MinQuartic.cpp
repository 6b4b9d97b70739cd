#include "selfcal/MinQuartic.h"

#include <algorithm>
#include <cmath>

namespace {

double quartic(double c0, double c1, double c2, double c3, double c4, double x) {
  return c0 + x * (c1 + x * (c2 + x * (c3 + x * c4)));
}

double finiteOrOne(double x) { return std::isfinite(x) ? x : 1.0; }

}  // namespace

double MinQuartic(double c0, double c1, double c2, double c3, double c4) {
  const double largest = std::max({std::fabs(c0), std::fabs(c1), std::fabs(c2), std::fabs(c3), std::fabs(c4)});
  if (!(std::fabs(c4) > 1e-12 * largest)) return finiteOrOne(c2 > 0 ? -c1 / (2 * c2) : 1.0);
  // The derivative over 4 c4: x^3 + a x^2 + b x + c.
  const double a = 3 * c3 / (4 * c4), b = 2 * c2 / (4 * c4), c = c1 / (4 * c4);
  const double p = b - a * a / 3, q = 2 * a * a * a / 27 - a * b / 3 + c;
  const double D = (p / 3) * (p / 3) * (p / 3) + (q / 2) * (q / 2);
  if (D <= 0 && p < 0) {
    const double r = -q / 2 * std::sqrt(-(27 / (p * p * p)));
    const double phi = std::acos(std::clamp(r, -1.0, 1.0));
    double best = 1e38, at = 1.0;
    for (int k = 0; k < 3; ++k) {
      const double x = 2 * std::sqrt(-p / 3) * std::cos((phi + 2 * M_PI * k) / 3) - a / 3;
      const double v = quartic(c0, c1, c2, c3, c4, x);
      if (v < best) {
        best = v;
        at = x;
      }
    }
    return finiteOrOne(at);
  }
  const double s = std::sqrt(std::max(D, 0.0));
  return finiteOrOne(std::cbrt(s - q / 2) + std::cbrt(-q / 2 - s) - a / 3);
}
