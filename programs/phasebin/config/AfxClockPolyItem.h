// The clock polynomial of one station from one epoch on.
#pragma once
#include <cstdint>

struct AfxClockPolyItem {
  double coef[4];
  int32_t ncoef;
  // The epoch's day number as read; the time chain puts the end of validity here.
  union {
    int32_t mjd;
    double tEnd;
  };
  double tStart;  // seconds of the epoch's day; after the time chain, seconds from the reference day
  int32_t station;
};
