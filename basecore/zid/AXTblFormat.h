// The parsed format of one table column: type letter and repeat count.
#pragma once
#include <cstdint>

struct AXTblFormat {
  char type = 0;
  int16_t repeat = 0;
};
