// Means of y in n equally spaced bins of x over [low, high].
#pragma once

class AMeanIntervals {
public:
  AMeanIntervals(int n, const double range[2]);
  virtual ~AMeanIntervals();
  AMeanIntervals(const AMeanIntervals&) = delete;
  AMeanIntervals& operator=(const AMeanIntervals&) = delete;

  // Adds y to the bin nearest to x; 0 (nothing added) when x lies outside the bins.
  // A zero range puts every point into bin 0.
  int Add(double* x, double* y);
  // Drops empty bins and packs the rest: sums become means, counts the bin centres.
  // A single bin is centred on the middle of the range.
  void Finish();

  double low;
  double high;
  double* sums = nullptr;
  double* counts = nullptr;
  int n = 0;
  double* sums2 = nullptr;
  double* squares = nullptr;
  double* counts2 = nullptr;
};
