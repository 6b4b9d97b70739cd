// Value ranges: one (min, max) pair and the three pairs of a plane with values.
#pragma once

#pragma pack(push, 1)

// Empty while min = 1e38 and max = -1e38, so that the first value sets both.
struct TMnMx {
  double min;
  double max;

  TMnMx() : min(1e38), max(-1e38) {}
  TMnMx(double mn, double mx) : min(mn), max(mx) {}

  void init() { min = 1e38; max = -1e38; }
  int isEmpty() const { return min == 1e38 && max == -1e38; }

  // Widens the range with x; 1 when a bound changed. A NaN becomes the minimum
  // (it fails the first test) and is replaced by the next value.
  int check(double x) {
    int changed = 0;
    if (!(x >= min)) { min = x; changed = 1; }
    if (x > max) { max = x; changed = 1; }
    return changed;
  }

  // Widens the range with one checked from empty with later values, none of them a NaN: the same as
  // checking each of those values here (of equal values the first is kept either way).
  void take(const TMnMx& later) {
    if (later.min < min) min = later.min;
    if (later.max > max) max = later.max;
  }
};

// x, y and value (z) ranges, in that order.
struct TMinMax {
  TMnMx x;
  TMnMx y;
  TMnMx z;

  void init() { x.init(); y.init(); z.init(); }
};

#pragma pack(pop)

static_assert(sizeof(TMnMx) == 16, "TMnMx is two doubles");
static_assert(sizeof(TMinMax) == 48, "TMinMax is three pairs");
