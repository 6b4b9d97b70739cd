/*
 * Scales a record's values by the square root of a factor, so f = 4 doubles them, and flags those
 * that have no usable factor.
 */
#include "amplitude/ScaleValues.h"

#include <cmath>

#include <zid/AUVXVisibility.h>

int ScaleValues(AUVXVisibility& v, int IF, int s, double f) {
  if (!(f > 0) || !std::isfinite(f)) {
    FlagValues(v, IF, s);
    return 0;
  }
  const double m = std::sqrt(f);
  for (int c = 0; c < v.channels(); ++c) {
    AUVXComplex& x = v(c, IF, s);
    x.re = (float)(x.re * m);
    x.im = (float)(x.im * m);
  }
  return 1;
}

void FlagValues(AUVXVisibility& v, int IF, int s) {
  for (int c = 0; c < v.channels(); ++c) {
    AUVXComplex& x = v(c, IF, s);
    // fabs comes first, so flagging twice does not make the weight positive again.
    x.weight = -std::fabs(x.weight);
  }
}

int AnyPositiveWeight(AUVXVisibility& v) {
  for (int k = 0; k < v.count(); ++k)
    if (v.lpArray()[k].weight > 0) return 1;
  return 0;
}
