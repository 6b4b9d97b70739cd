// Unwraps a sequence of phases (radians) into a continuous one.
#pragma once
#include <cstdint>

class APhJustify {
public:
  // The unwrapped phase: each step is taken as the one of d, d - 2 pi, d + 2 pi nearest 0.
  double Justify(double phase);

  double last = 0;
  double sum = 0;
  int32_t first = 1;  // non-zero until the first phase has been given
};
