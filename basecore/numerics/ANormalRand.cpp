/*
 * Draws normal deviates in pairs from points picked uniformly inside the unit circle, returning
 * one and caching the other.
 */
#include "numerics/ANormalRand.h"

#include <cmath>

int ANormalRand::Rand15() {
  state = state * 214013u + 2531011u;
  return (int)((state >> 16) & 0x7FFF);
}

double ANormalRand::Next(double mean, double sigma) {
  if (cached) {
    cached = 0;
    last = cachedValue;
    return mean + sigma * last;
  }
  const double k = 3.051850947599719e-5;  // 1 / 32767
  double s;
  do {
    u1 = 2 * (Rand15() * k) - 1;
    u2 = 2 * (Rand15() * k) - 1;
    s = u1 * u1 + u2 * u2;
  } while (!(s > 0 && s < 1));
  // s = 0 was rejected above because the logarithm and the division need s above 0.
  double f = std::sqrt(-2 * std::log(s) / s);
  last = u1 * f;
  cachedValue = u2 * f;
  cached = 1;
  return mean + sigma * last;
}
