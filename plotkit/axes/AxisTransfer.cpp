/*
 * Interpolates linearly between breakpoints that must be in ascending x, and remembers the last
 * segment so that a run of increasing arguments passes over the points once.
 */
#include "axes/AxisTransfer.h"

double ATransferWalk::operator()(double t) {
  if (!p_ || n_ < 1) return t;
  if (n_ == 1) return p_[0].y;
  if (!(t > p_[0].x)) return p_[0].y;  // NaN too
  if (t >= p_[n_ - 1].x) return p_[n_ - 1].y;
  // A smaller argument than last time restarts the search at the first segment.
  if (seg_ < 0 || seg_ > n_ - 2 || t < p_[seg_].x) seg_ = 0;
  while (seg_ < n_ - 2 && t > p_[seg_ + 1].x) ++seg_;
  const APoint<double>& a = p_[seg_];
  const APoint<double>& b = p_[seg_ + 1];
  const double w = b.x - a.x;
  if (!(w > 0)) return a.y;
  return a.y + (b.y - a.y) * (t - a.x) / w;
}

void TransferBounds(const APoint<double>* pts, int n, int k, double a, double b, double* out) {
  ATransferWalk f(pts, n);
  for (int j = 1; j <= k; ++j) out[j - 1] = a + (b - a) * f((double)j / k);
}
