// The ticks of one drawn scale, linear (first + i x step, labels with m decimals of value / factor) or time
// (values and labels of the time-scale arithmetic). Used inside the kit's axes.
#pragma once
#include <cmath>

#include <foundation/AArray.h>
#include <foundation/Convert.h>
#include <platcore/CString.h>

struct AxisTicks {
  bool time = false;
  AArray<double> times;
  AObjArray<CString> timeLabels;
  CString shown;  // displayed scale name
  double factor = 1;
  double first = 0;
  double step = 0;
  int n = -1;  // intervals between the first and the last tick
  int p = 1;
  int m = 2;
  int power = 0;

  int count() const { return time ? times.count() : n + 1; }
  double value(int i) const {
    if (time) return times(i);
    double v = first + i * step;
    return std::fabs(v) < std::fabs(step) * 1e-9 ? 0.0 : v;  // no "-0.0" from rounding
  }
  CString label(int i) const { return time ? timeLabels(i) : stoval(value(i) / factor, 0, m); }
};
