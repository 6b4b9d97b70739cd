// One gain solution of an antenna for an interval: keys and one parameter record per IF and
// Stokes product (index S x IF + Stokes).
#pragma once
#include <complex>
#include <cstdint>

#include "foundation/AArray.h"
#include "gains/AGainParItem.h"

class ABFile;

class AGainArrayItem {
public:
  AGainArrayItem();
  AGainArrayItem(const AGainArrayItem& o) = default;
  AGainArrayItem& operator=(const AGainArrayItem& o) = default;

  // File form: time, length, the five keys as int16, int32 count, count x 64 bytes.
  int Store(ABFile& file) const;
  int Load(ABFile& file);

  // Gain of parameter record index at record time t and frequency f; (1, 0) for an index
  // outside the list.
  std::complex<double> Gain(int index, double t, double f) const;

  // Gain(index, t, f0 + c step) for the channels c = 0 .. n - 1 into out; the phase polynomial of model 1 is stepped
  // from channel to channel by phasor products instead of a sine and cosine each.
  void Gains(int index, double t, double f0, double step, int n, std::complex<double>* out) const;

  double end() const { return time + length; }

  double time;       // start of the interval
  double length;     // length of the interval
  int16_t source;
  int16_t freqSel;   // -1: every frequency setup
  int16_t antenna;
  int16_t model;     // 0 complex polynomial, 1 phase polynomial, else dispersive phase
  int16_t refAnt;
  AArray<AGainParItem> pars;
};
