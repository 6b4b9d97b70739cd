// The run counter of a project: iterations done, the limit to run up to and the classic-method switch.
#pragma once
#include <cstdint>

struct ZorFFIterCounter {
  int32_t iteration = 0;
  int32_t runUpTo = 10;
  int32_t classic = 0;
};

static_assert(sizeof(ZorFFIterCounter) == 12, "iteration counter record");
