// One time interval of phasebin: the times t with start <= t < start + length, in seconds on the
// time scale of the ZID record headers.
#pragma once

struct PhasebinTimeItem {
  double start;
  double length;

  double end() const { return start + length; }
  bool holds(double t) const { return start <= t && t < start + length; }
};

static_assert(sizeof(PhasebinTimeItem) == 16, "interval item size");
