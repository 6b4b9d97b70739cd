// The kit's point-cross divisor set for the life of an object and put back after it.
#pragma once
#include "axes/ABAxis.h"

class APartCrossScope {
public:
  explicit APartCrossScope(int divisor) : old(GetPartCrossHeight()) { SetPartCrossHeight(divisor); }
  ~APartCrossScope() { SetPartCrossHeight(old); }
  APartCrossScope(const APartCrossScope&) = delete;
  APartCrossScope& operator=(const APartCrossScope&) = delete;

private:
  int old;
};
