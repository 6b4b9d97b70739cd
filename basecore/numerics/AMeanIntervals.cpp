/*
 * Sorts points into bins by x and averages y in each. Add gathers the totals and Finish converts
 * them in place. Finish comes once, after the last Add, since it changes the meaning of sums and
 * counts and lowers n.
 */
#include "numerics/AMeanIntervals.h"

#include <new>

AMeanIntervals::AMeanIntervals(int n_, const double range[2]) : low(range ? range[0] : 0), high(range ? range[1] : 0) {
  if (n_ < 1) return;
  double** arrays[] = {&sums, &counts, &sums2, &squares, &counts2};
  for (double** a : arrays) {
    *a = new (std::nothrow) double[n_]();
    if (!*a) {
      for (double** b : arrays) {
        delete[] *b;
        *b = nullptr;
      }
      return;
    }
  }
  n = n_;
}

AMeanIntervals::~AMeanIntervals() {
  delete[] sums;
  delete[] counts;
  delete[] sums2;
  delete[] squares;
  delete[] counts2;
}

int AMeanIntervals::Add(double* x, double* y) {
  if (n < 1) return 0;
  int k = 0;
  if (high != low && n > 1) {
    // Bin centres run from low to high inclusive: with n = 5 over 0..10, x = 3 gives 1.7 and so
    // bin 1, centred on 2.5.
    double v = (n - 1) * (*x - low) / (high - low) + 0.5;
    // A NaN position fails this test as well.
    if (!(v >= 0 && v < n)) return 0;
    k = (int)v;
  }
  double Y = *y;
  sums[k] += Y;
  counts[k] += 1;
  sums2[k] += Y;
  squares[k] += Y * Y;
  counts2[k] += 1;
  return 1;
}

void AMeanIntervals::Finish() {
  int j = 0;
  for (int i = 0; i < n; ++i) {
    if (counts[i] == 0) continue;
    // Packing in place works because j never passes i.
    sums[j] = sums[i] / counts[i];
    counts[j] = n > 1 ? low + (high - low) * i / (n - 1) : (low + high) / 2;
    sums2[j] = sums2[i];
    squares[j] = squares[i];
    counts2[j] = counts2[i];
    ++j;
  }
  n = j;
}
