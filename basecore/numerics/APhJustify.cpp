/*
 * Adds up the smallest phase steps, so 3.1 followed by -3.1 steps by about +0.083, not -6.2.
 */
#include "numerics/APhJustify.h"

#include <cmath>

double APhJustify::Justify(double phase) {
  if (first) {
    last = sum = phase;
    first = 0;
    return phase;
  }
  constexpr double kTwoPi = 6.283185307179586;
  double d = phase - last;
  last = phase;
  double choice = d;
  if (std::fabs(d - kTwoPi) < std::fabs(choice)) choice = d - kTwoPi;
  if (std::fabs(d + kTwoPi) < std::fabs(choice)) choice = d + kTwoPi;
  sum += choice;
  return sum;
}
