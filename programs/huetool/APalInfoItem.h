// One marker of a palette: the palette entry it stands on, its place along the scale and its colour; the record
// of the palette file's marker section (24 bytes, little-endian, padding written as zeros).
#pragma once
#include <cstddef>
#include <cstdint>

struct APalInfoItem {
  int32_t index;      // palette entry 0..225
  int32_t pad0;
  double position;    // 0.0..1.0
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t pad1[5];
};
static_assert(sizeof(APalInfoItem) == 24, "a marker record is 24 bytes");
static_assert(offsetof(APalInfoItem, position) == 8 && offsetof(APalInfoItem, red) == 16 &&
                  offsetof(APalInfoItem, blue) == 18,
              "marker record layout");
