// Frequency-function record of the make-map family; carried by callers, read by nothing here.
#pragma once
#include <cstdint>

class AFreqFuncPar {
public:
  AFreqFuncPar() : value(0), type(1), order(4) {}

  double value;
  int32_t type;
  int32_t order;
};
static_assert(sizeof(AFreqFuncPar) == 16, "a double and two int32");
