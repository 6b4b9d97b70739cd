// One closure triangle of an averaging interval as indexes into its baselines.
#pragma once
#include <cstdint>

struct AClosePhItem {
  int32_t i1;  // first baseline, always taken forward
  int32_t i2;  // second; negative: taken in reverse
  int32_t i3;  // third; negative: taken in reverse
};

static_assert(sizeof(AClosePhItem) == 12, "three indexes");
