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
  if (f == 0) return {1.0, 0.0};
  double phi = c[0] / f;
  return {std::cos(phi), -std::sin(phi)};
}
