// The UV scratch file (".$uv"): a ZID-like header and one 32-byte record per baseline and epoch.
#pragma once
#include <cstddef>
#include <cstdint>

#include <zid/AUVXHeader.h>

#pragma pack(push, 1)
struct AMUVScratchHeader {
  AUVXHeader h;       // header offsets of the ZID header
  char reserved = 0;  // zero
};

struct AMUVScratchRecord {
  float u, v, w;       // antenna 1 minus antenna 2, seconds
  int32_t reserved1;   // zero
  double t;            // seconds from 0 h of the observation date
  int16_t freqSetup;   // the interval's setup id
  int8_t ant1, ant2;   // 1-based positions in the observation's list, ant1 < ant2
  int32_t reserved2;   // zero
};
#pragma pack(pop)

static_assert(sizeof(AMUVScratchHeader) == 466, "UV scratch header");
static_assert(sizeof(AMUVScratchRecord) == 32, "UV scratch record");
static_assert(offsetof(AMUVScratchRecord, t) == 16 && offsetof(AMUVScratchRecord, freqSetup) == 24 &&
                  offsetof(AMUVScratchRecord, ant1) == 26 && offsetof(AMUVScratchRecord, ant2) == 27,
              "UV scratch record layout");
