// The search for a time step by which records can be rounded without two of them of one baseline
// falling on the same rounded time.
#pragma once
#include <cmath>

#include "zid/ABaseLine.h"

namespace afsteps {

// round(t / h) x h, with round(x) = x + 0.5 truncated toward zero.
inline double RoundTo(double t, double h) { return std::trunc(t / h + 0.5) * h; }

// Walks the n items in their order: consecutive items whose times round to the same multiple of h
// form a bin, and a bin collides when its first item shares a baseline with a later item of it.
// time(i) gives the time, baselines(i) the ABaseLine of item i. 1 when no bin collides.
template <class Time, class Baselines>
int StepFits(int n, double h, Time time, Baselines baselines) {
  int b = 0;
  while (b < n) {
    double r = RoundTo(time(b), h);
    int e = b + 1;
    while (e < n && RoundTo(time(e), h) == r) ++e;
    if (e - b > 1) {
      const ABaseLine& first = baselines(b);
      for (int k = 0; k < first.count(); ++k)
        for (int j = b + 1; j < e; ++j) {
          int at;
          if (baselines(j).hasBase(first(k), at)) return 0;
        }
    }
    b = e;
  }
  return 1;
}

// The first of the candidates that fits (an empty list takes the first); -1 when none does.
template <class Time, class Baselines>
int FirstFitting(const double* candidates, int nCandidates, int n, Time time, Baselines baselines) {
  for (int c = 0; c < nCandidates; ++c)
    if (n == 0 || StepFits(n, candidates[c], time, baselines)) return c;
  return -1;
}

}  // namespace afsteps
