/*
 * Turns a solution's stored coefficients into complex gains and moves the solution to and from a
 * file. Gain evaluates one frequency; Gains fills a row of channels and hands the cases it does
 * not step to Gain. Store and Load must keep the same key order, since the keys travel as a bare
 * int16 array.
 */
#include "gains/AGainArrayItem.h"

#include <cmath>
#include <cstring>

#include "foundation/AFile.h"

AGainArrayItem::AGainArrayItem()
    : time(-1.0), length(-1.0), source(-1), freqSel(-1), antenna(-1), model(-1), refAnt(-1), pars(0, 0, 256) {}

int AGainArrayItem::Store(ABFile& file) const {
  int16_t keys[5] = {source, freqSel, antenna, model, refAnt};
  return zid::StoreGainHead(file, time, length, keys, sizeof(keys)) && pars.Store(file);
}

int AGainArrayItem::Load(ABFile& file) {
  int16_t keys[5];
  if (!zid::LoadGainHead(file, time, length, keys, sizeof(keys))) return 0;
  source = keys[0];
  freqSel = keys[1];
  antenna = keys[2];
  model = keys[3];
  refAnt = keys[4];
  return pars.Load(file);
}

void AGainArrayItem::Gains(int index, double t, double f0, double step, int n, std::complex<double>* out) const {
  if (model != 1 || index < 0 || index >= pars.count() || n < 3) {
    for (int c = 0; c < n; ++c) out[c] = Gain(index, t, f0 + c * step);
    return;
  }
  // phi(c) = a0 + a1 c + a2 c^2 over the channels: z(c + 1) = z(c) w(c), w(c + 1) = w(c) e^{2 i a2}.
  const AGainParItem& p = pars(index);
  const float* k = p.c;
  const double dt = t - p.t0, d0 = f0 - p.f0;
  // The even coefficients of Gain's polynomial, regrouped by powers of the frequency offset; a
  // change to either form must be made in both.
  const double P0 = (double)k[0] + k[2] * dt + k[8] * dt * dt, P1 = k[4] + (double)k[6] * dt, P2 = k[10];
  const double a0 = P0 + P1 * d0 + P2 * d0 * d0, a1 = step * (P1 + 2 * P2 * d0), a2 = P2 * step * step;
  // w starts as the phase step from channel 0 to 1, a1 + a2. With a1 = 0.1 and a2 = 0.01 the steps
  // are 0.11 and 0.13, so channel 2 gets a0 + 0.24.
  std::complex<double> z = std::polar(1.0, a0), w = std::polar(1.0, a1 + a2);
  const std::complex<double> r = std::polar(1.0, 2 * a2);
  for (int c = 0; c < n; ++c) {
    out[c] = z;
    z *= w;
    w *= r;
  }
}

std::complex<double> AGainArrayItem::Gain(int index, double t, double f) const {
  if (index < 0 || index >= pars.count()) return {1.0, 0.0};
  const AGainParItem& p = pars(index);
  const float* c = p.c;
  double dt = t - p.t0, df = f - p.f0;
  auto poly = [&](int k) {
    return (double)c[k] + c[k + 2] * dt + c[k + 4] * df + c[k + 6] * dt * df + c[k + 8] * dt * dt + c[k + 10] * df * df;
  };
  if (model == 0) return {poly(0), poly(1)};
  if (model == 1) {
    double phi = poly(0);
    return {std::cos(phi), std::sin(phi)};
  }
  // The division below needs a nonzero frequency; zero yields the unit gain.
  if (f == 0) return {1.0, 0.0};
  double phi = c[0] / f;
  return {std::cos(phi), -std::sin(phi)};
}
