// Gain model of one IF and Stokes product: reference time and frequency and twelve coefficients.
#pragma once
#include <cstddef>

class ABFile;

struct AGainParItem {
  double t0;   // reference time, record time units
  double f0;   // reference frequency, Hz
  float c[12]; // coefficients c0 to c11 (six re, im pairs for the complex model)

  AGainParItem() : t0(0), f0(0) {
    for (float& x : c) x = 0;
  }
};

static_assert(sizeof(AGainParItem) == 64, "gain parameter record size");
static_assert(offsetof(AGainParItem, c) == 16, "coefficients follow the two doubles");

namespace zid {
// The head of a stored gain solution: time and length, then keyBytes bytes of keys (at most 32).
int StoreGainHead(ABFile& file, double time, double length, const void* keys, int keyBytes);
int LoadGainHead(ABFile& file, double& time, double& length, void* keys, int keyBytes);
}  // namespace zid
