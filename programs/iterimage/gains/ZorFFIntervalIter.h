// Solution intervals over a times list: the items of each interval in turn, aligned on the start time, empty
// grid intervals skipped; a time on a grid line belongs to the later interval, and the end time is included when
// it lies on a grid line.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>

class ZorFFUVXTimes;

class ZorFFIntervalIter {
public:
  // step below 0: every time point is an interval of its own; a step of 0 is taken as that.
  ZorFFIntervalIter(ZorFFUVXTimes* times, double start, double end, double step);

  // 1 with the item indices of the next interval, its start and its end; 0 when none is left.
  int Next(AArray<int>& indices, double* start, double* end);

  ZorFFUVXTimes* times;
  double start;
  double end;
  double step;
  int32_t index;
  int32_t done;
};
