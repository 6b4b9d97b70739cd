// One entry of an INDEX or INDEX2 list of an ANTAB TSYS block: which polarisation and IFs a value column fills.
#pragma once
#include <cstdint>

struct AColumnInfo {
  int32_t pol = 0;       // -1 R, -2 L, 0 X or anything else
  int32_t firstIF = -1;  // 1-based; -1 for an entry that fills nothing
  int32_t lastIF = -1;
};

static_assert(sizeof(AColumnInfo) == 12, "column entry size");
