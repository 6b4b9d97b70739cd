// The self-calibration switches of a project: eight int32 in this order.
#pragma once
#include <cstdint>

class ABFile;

struct ZorFFSelfCalPar {
  int32_t amplitude = 0;         // amplitude self-calibration
  int32_t phase = 1;             // phase self-calibration
  int32_t timeAverage = 1;       // average over time
  int32_t freqAverage = 1;       // average over frequency
  int32_t averageType = 1;       // 0 scalar (amplitude and phase), 1 vector
  int32_t reserved = 0;          // always written as 0
  int32_t positiveOnly = 0;      // non-negative components only
  int32_t secondDerivative = 0;  // use the second derivative

  // Neither amplitude nor phase: no gain solution, a plain CLEAN loop.
  bool SolvesGains() const { return amplitude != 0 || phase != 0; }
  // 1 when all 32 bytes were transferred; a failed read leaves the record as it was.
  int Load(ABFile& file);
  int Store(ABFile& file) const;
};

static_assert(sizeof(ZorFFSelfCalPar) == 32, "self-calibration record");
