// The current record of one input of a merge.
#pragma once
#include <cstdint>

#include <zid/AUVXGroup.h>

struct AUVGData {
  AUVXGroup group;     // record header as read
  int32_t taken = 0;   // records of the input taken so far
  bool current = false;
};
