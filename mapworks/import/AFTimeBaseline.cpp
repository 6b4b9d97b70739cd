#include "import/AFTimeBaseline.h"

#include <algorithm>
#include <cmath>

#include "import/AFStepSearch.h"

const double AFTimeBaseline::kSteps[21] = {100, 90, 80, 70, 60, 50, 40, 30, 20, 15, 10,
                                           5,   2,  1,  0.5, 0.25, 0.125, 0.1, 0.05, 0.025, 0.01};

namespace {

// -1, 0 or 1 as a sorts before, with or after the key.
int compare(const AFTimeBaselineItem& a, double time, int source, int setup) {
  if (a.time != time) return a.time < time ? -1 : 1;
  if (a.source != source) return a.source < source ? -1 : 1;
  if (a.setup != setup) return a.setup < setup ? -1 : 1;
  return 0;
}

}  // namespace

int AFTimeBaseline::Add(int source, int setup, double time, const ABaseLineItem& baseline) {
  int n = count();
  // Records come mostly in time order: the last item first, else the first item not before the key.
  int pos = n;
  int last = n > 0 ? compare((*this)(n - 1), time, source, setup) : -1;
  const size_t pair = (size_t)(uint8_t)baseline.ant1 << 8 | (uint8_t)baseline.ant2;
  if (clear_.empty()) clear_.assign(1 << 16, 0);
  if (last == 0) {
    if (clear_[pair] != stamp_) {
      (*this)(n - 1).baselines.checkBase(baseline);
      if (baseline.flag == 0) clear_[pair] = stamp_;
    }
    return n - 1;
  }
  if (last > 0) {
    int lo = 0, hi = n - 1;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (compare((*this)(mid), time, source, setup) < 0) lo = mid + 1;
      else hi = mid;
    }
    pos = lo;
    if (compare((*this)(pos), time, source, setup) == 0) {
      (*this)(pos).baselines.checkBase(baseline);
      return pos;
    }
  }
  AFTimeBaselineItem item;
  item.source = (int16_t)source;
  item.setup = (int16_t)setup;
  item.time = time;
  item.baselines.checkBase(baseline);
  // A growth copies every item with its baselines: the list doubles rather than grows by a step.
  if (n >= capacity() && n > step_) step_ = n;
  int at = InsertAt(pos, item);
  if (at >= 0 && pos == n) {
    // A new last item: no pair is known in it but this one.
    if (++stamp_ == 0) {
      std::fill(clear_.begin(), clear_.end(), 0);
      stamp_ = 1;
    }
    if (baseline.flag == 0) clear_[pair] = stamp_;
  }
  return at;
}

int AFTimeBaseline::TestStep(double h) {
  if (!(h > 0)) return 0;
  return afsteps::StepFits(
      count(), h, [this](int i) { return (*this)(i).time; },
      [this](int i) -> const ABaseLine& { return (*this)(i).baselines; });
}

int AFTimeBaseline::FindStep() {
  int c = afsteps::FirstFitting(
      kSteps, 21, count(), [this](int i) { return (*this)(i).time; },
      [this](int i) -> const ABaseLine& { return (*this)(i).baselines; });
  step = c >= 0 ? kSteps[c] : 0;
  if (c >= 0)
    for (int i = 0; i < count(); ++i) (*this)(i).roundTime = afsteps::RoundTo((*this)(i).time, step);
  return c >= 0;
}

double AFTimeBaseline::NearestStep(double interval) {
  double best = kSteps[0], err = -1;
  // Candidates run from large to small, so a tie keeps the larger one.
  for (double c : kSteps) {
    double e = std::fabs(afsteps::RoundTo(interval, c) - interval);
    if (err < 0 || e < err) {
      err = e;
      best = c;
    }
  }
  return best;
}
