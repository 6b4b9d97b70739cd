/*
 * Feeds the engine from arrays held by pointer; the shorter one bounds the count.
 */
#include "AIDRN.h"

// std::complex<float> is laid out as two adjacent floats.
const float* AIDRN::GetValue(int i) { return reinterpret_cast<const float*>(&(*values)(i)); }

double AIDRN::GetTime(int i) { return (*times)(i); }

int AIDRN::GetCount() {
  if (!values || !times) return 0;
  return values->count() < times->count() ? values->count() : times->count();
}

std::pair<double, double> AIDRN::GetRange() { return {start, end}; }
