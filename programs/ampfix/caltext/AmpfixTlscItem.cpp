/*
 * Evaluates an antenna's gain curve for one pointing. The two coefficient sums are bounded by both
 * nCoef and the real length of coef, so a count that disagrees with the vector cannot read past
 * its end. The third curve works from fixed constants alone.
 */
#include "caltext/AmpfixTlscItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void AmpfixTlscItem::SetName(const char* text) { std::snprintf(name, sizeof name, "%s", text ? text : ""); }

double AmpfixTlscItem::PolyGain(double x) const {
  const int n = std::min<int>(nCoef, (int)coef.size());
  if (n <= 0) return 1.0;
  double g = 0, p = 1;
  // p holds x to the power k: coefficients 1 and 0.5 at x = 2 give 1 + 0.5 * 2 = 2.
  for (int k = 0; k < n; ++k, p *= x) g += coef[(size_t)k] * p;
  return g;
}

double AmpfixTlscItem::ArecGain(double z) const {
  if (z <= 8) return 1.0;
  const double d = z - 8;
  // Just above 8 degrees d is near 0, so the result steps from 1 to about 1 / 0.98372 = 1.0165.
  return 1.0 / (0.98372 + 0.010665 * d - 0.0019939 * d * d + 0.00049621 * d * d * d);
}

double AmpfixTlscItem::NraoGain(double theta, double phi) const {
  const int n = std::min({(int)nCoef, (int)coef.size(), 10});
  if (n <= 0) return 1.0;
  const double c = std::cos(theta), s = std::sin(theta);
  const double term[10] = {1,
                           c,
                           s * std::cos(phi),
                           s * std::sin(phi),
                           (3 * c * c - 1) / 2,
                           3 * s * c * std::cos(phi),
                           3 * s * c * std::sin(phi),
                           3 * s * s * std::cos(2 * phi),
                           3 * s * s * std::sin(2 * phi),
                           2.5 * c * c * c - 1.5 * c};
  double g = 0;
  for (int k = 0; k < n; ++k) g += coef[(size_t)k] * term[k];
  return g;
}
