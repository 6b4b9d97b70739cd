// The schedule of an observation: time intervals with their frequency setup, and the time step.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>

class ABFile;

struct AMTimeItem {
  double start = 0;     // seconds from 0 h of the observation date
  double stop = 0;
  int32_t freqSetup = 1;  // the setup's row in the frequency setup, from 1
  int32_t reserved = 0;   // stored as zero
};
static_assert(sizeof(AMTimeItem) == 24, "stored interval size");

class AMTimeArray : public AArray<AMTimeItem> {
public:
  AMTimeArray() = default;
  AMTimeArray(const AMTimeArray&) = default;
  AMTimeArray& operator=(const AMTimeArray&) = default;

  // By start, equal starts by setup number.
  void Sort();
  bool operator==(const AMTimeArray& o) const;
  bool operator!=(const AMTimeArray& o) const { return !(*this == o); }

  // The step, then the intervals; 0 at the first failed transfer or a count the file cannot hold.
  int Load(ABFile& f);
  int Store(ABFile& f) const;

  double step = 20.0;
};
