// Entries of the source and antenna unions of a merge, and the per-input number maps.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>

struct ASRCData {
  char name[18];     // blanks removed at both ends, always terminated
  int32_t number;    // output number
  int32_t input;     // input the entry comes from
  int32_t row;       // its row in that input's table
};

struct ASRCIDItem {
  int32_t in;    // number in the input
  int32_t out;   // number in the output
};

using ASRCUnion = AArray<ASRCData>;
using ASRCIDMap = AArray<ASRCIDItem>;
using ASRCIDMaps = APtrArray<ASRCIDMap*>;

// The output number of n in the map; n itself when it is not there.
int MapNumber(const ASRCIDMap& map, int n);
