// The records' (time, source, setup) keys with their baselines, for the step of "Time leveling".
#pragma once
#include <cstdint>
#include <vector>

#include "foundation/AArray.h"
#include "zid/ABaseLine.h"

struct AFTimeBaselineItem {
  int16_t source = 0;
  int16_t setup = 0;
  double time = 0;       // seconds after the reference epoch
  double roundTime = 0;  // scratch of the step search
  ABaseLine baselines;
};

class AFTimeBaseline : public AObjArray<AFTimeBaselineItem> {
public:
  // The steps tried, largest first.
  static const double kSteps[21];

  AFTimeBaseline() : AObjArray<AFTimeBaselineItem>(0, 0, 256) {}

  // Adds the baseline at the key (time, then source, then setup ascending); an existing key takes the
  // baseline into its set. The item's index, -1 when it cannot be stored.
  int Add(int source, int setup, double time, const ABaseLineItem& baseline);
  // Tries the candidates in order: 1 and the step kept in step when one fits, else 0 (no step).
  int FindStep();
  // The same test for one step.
  int TestStep(double h);
  // The candidate nearest to an interval (ties to the larger one).
  static double NearestStep(double interval);

  double step = 0;  // 0 while no step was found

private:
  // The antenna pairs known to be in the last item with the flag clear, for which a look-up would change
  // nothing: those whose stamp is the last item's.
  // Made at the first record.
  std::vector<uint32_t> clear_;
  uint32_t stamp_ = 1;
};
