// One IF frequency of the union of the inputs' frequency setups.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>

struct AFreqTblItem {
  int32_t fqId;       // setup in which the frequency was first met
  double freq;        // Hz
  double chWidth;     // Hz
  double bandwidth;   // channels x width, Hz
  int32_t sideband;   // 1
};

using AFreqUnion = AArray<AFreqTblItem>;
