#include "import/AFTimeBaseline.h"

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
  if (last == 0) {
    (*this)(n - 1).baselines.checkBase(baseline);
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
  return InsertAt(pos, item);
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
