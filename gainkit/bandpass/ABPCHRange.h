// One channel range of a bandpass: the amplitude between first and last channel is replaced by a straight line.
#pragma once
#include <cstdint>

struct ABPCHRange {
  int32_t first = 0;    // 0-based; negative: the whole band (amplitude 1)
  int32_t last = 0;     // 0-based
  int32_t antenna = 0;  // 0 or less: every antenna
};

static_assert(sizeof(ABPCHRange) == 12, "three int32");
