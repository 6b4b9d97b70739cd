// The one pass of the spectrum and RR/LL views over a ZID file: the records of one source and FQ id 1 on the
// chosen baselines from start to stop, cut into intervals of step from start (one interval when step is 0 or
// below), with the break flag and the percentages of a worker.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include <zid/ABaseLine.h>
#include <zid/AUVXGroup.h>

class AUVXFile;
class AUVXVisibility;

struct AViewIntervalRead {
  int source = 1;
  const ABaseLine* chosen = nullptr;
  double start = 0, stop = 0, step = 300;
  const std::atomic<int32_t>* breakFlag = nullptr;  // polled per record
  std::function<void(int)> progress;                // percentages, only when they change
  std::function<void(int)> onRecord;                // each record's number before the break flag is looked at

  // Hands every record that falls in to each with its interval (newInterval for the first record of one);
  // vis holds the record's values. 0 finished, 1 broken, -1 when the file cannot be read.
  int Read(AUVXFile& file, AUVXVisibility& vis,
           const std::function<void(const AUVXGroup& g, double intervalStart, double intervalEnd, bool newInterval)>&
               each) const;
};
