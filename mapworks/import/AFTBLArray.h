// The import's time table: one entry per distinct (time, source, setup) of the random groups, with the
// groups it covers, its baselines and its "Use" mark.
#pragma once
#include <cstdint>

#include "foundation/AArray.h"
#include "zid/ABaseLine.h"

class AFITS;
class CProgressCtrl;

struct AFTBLItem {
  uint8_t use = 1;
  int16_t source = 0;
  int16_t setup = 0;
  double time = 0;            // seconds after the table's reference (a Julian date while it is built)
  int32_t first = INT32_MAX;  // lowest 0-based group
  int32_t last = 0;           // highest 0-based group
  ABaseLine baselines;

  int Contains(int group) const { return first <= group && group <= last; }
};

class AFTBLArray : public AObjArray<AFTBLItem> {
public:
  static const double kSteps[16];

  AFTBLArray() : AObjArray<AFTBLItem>(0, 0, 256) {}

  // Inserts the entry at its key (time, source, setup); an equal key merges: baselines united, the group
  // range widened. The entry's index, -1 when it cannot be stored.
  int Insert(const AFTBLItem& item);
  int CountForSource(int source) const;
  void Clear() {
    Free();
    step = 0;
  }

  double step = 0;  // seconds; 0 when no step was found
};

// The time table of the file: entries of every group, times in seconds after the earliest one's
// whole second, rounded to the first step that fits and merged. Without a fitting step the times stay
// unrounded and the step 0. 0 when stopped or the groups cannot be read.
int AFBuildTimeTable(AFITS& fits, AFTBLArray& table, CProgressCtrl* progress, int* stop);
