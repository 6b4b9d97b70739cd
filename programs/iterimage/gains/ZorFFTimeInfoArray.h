// The solution intervals of a source and FQ ID as a list, cut as the gain search cuts them.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>

class AUVXTIntervalPM;
class ZorFFUVXTimes;

struct ZorFFTimeInfoItem {
  double start;
  double end;      // the grid end (the time itself for every point)
  int32_t count;   // time items
  int32_t pad;
  uint64_t mask;   // the OR of their antenna masks
};

static_assert(sizeof(ZorFFTimeInfoItem) == 32, "interval item");

class ZorFFTimeInfoArray : public AArray<ZorFFTimeInfoItem> {
public:
  // The chosen start, stop and step of the parameters; "Every point" (a non-zero mode) or a step of 0 makes
  // every time point an interval.
  ZorFFTimeInfoArray(ZorFFUVXTimes* times, const AUVXTIntervalPM* parameters);
};
