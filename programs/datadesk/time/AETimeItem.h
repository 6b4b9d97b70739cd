// One time interval in seconds of record time: a record at t lies in it when start <= t < start + length.
#pragma once
#include "foundation/AArray.h"

struct AETimeItem {
  double start;
  double length;
  double end() const { return start + length; }
  bool Contains(double t) const { return start <= t && t < start + length; }
};

static_assert(sizeof(AETimeItem) == 16, "time item size");

using AETimeItems = AArray<AETimeItem>;
