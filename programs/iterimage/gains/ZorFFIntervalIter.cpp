/*
 * Walks a times list once, handing out the item indices of one interval per Next call. index and
 * done carry the state between calls. The list must be in ascending time order, because the loops
 * stop at the first time that reaches their limit.
 */
#include "gains/ZorFFIntervalIter.h"

#include <cmath>

#include "project/ZorFFUVXTimes.h"

namespace {

constexpr double kClose = 1e-5;  // seconds: the tolerance that closes an interval

}  // namespace

ZorFFIntervalIter::ZorFFIntervalIter(ZorFFUVXTimes* list, double s, double e, double d)
    : times(list), start(s), end(e), step(d > 0 ? d : -1), index(0), done(0) {
  const int n = times ? times->count() : 0;
  while (index < n && (*times)(index).time < start) ++index;
  if (index >= n) done = 1;
}

int ZorFFIntervalIter::Next(AArray<int>& indices, double* s, double* e) {
  indices.Free();
  const int n = times ? times->count() : 0;
  if (done || index >= n) {
    done = 1;
    return 0;
  }
  const double t = (*times)(index).time;
  double from, to, bound;
  if (step < 0) {
    from = to = t;
    bound = t + kClose;
  } else {
    // Start 0, step 10 and time 25 give from 20 and to 30, which jumps over empty grid intervals.
    from = start + std::trunc((t - start) / step) * step;
    to = from + step;
    // Rounding in the division can leave t on the upper edge; it then belongs to the next
    // interval.
    if (to == t) {
      from = to;
      to += step;
    }
    if (from > end) {
      done = 1;
      return 0;
    }
    bound = to == end ? to + kClose : to;
  }
  while (index < n && (*times)(index).time < bound) indices.Add(index++);
  if (index >= n || bound > end) done = 1;
  if (s) *s = from;
  if (e) *e = to;
  return 1;
}
