// Gain files for the gain view tests: arrays built item by item and stored as GND files by the array itself.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <foundation/AFile.h>
#include <gains/AGainArray.h>
#include <gains/AGainFileHdr.h>

namespace gaintest {

// One item: keys, start and length, IFs x stokes parameter records with T0 = time, Freq0 = f0(IF) and the
// coefficients value(IF, stokes, k).
template <class Value>
AGainArrayItem Item(const AGainArray& a, double time, double length, int source, int freqId, int antenna, int model,
                    double (*f0)(int), Value value) {
  AGainArrayItem it;
  it.time = time;
  it.length = length;
  it.source = (int16_t)source;
  it.freqSel = (int16_t)freqId;
  it.antenna = (int16_t)antenna;
  it.model = (int16_t)model;
  it.refAnt = 1;
  for (int i = 0; i < a.GetIFs(); ++i)
    for (int s = 0; s < a.GetStokes(); ++s) {
      AGainParItem p;
      p.t0 = time;
      p.f0 = f0(i);
      for (int k = 0; k < 12; ++k) p.c[k] = (float)value(i, s, k);
      it.pars.Add(p);
    }
  return it;
}

inline double Freq(int IF) { return 1.6e9 + 32e6 * IF; }

// Header (with a date and the array's sources) and array as a GND file; true when written.
inline bool WriteGnd(const std::string& path, AGainArray& gains) {
  AGainFileHdr h;
  h.date = 2459000.5;
  h.stokes.nStokes = (int16_t)gains.GetStokes();
  for (int s = 0; s < gains.GetStokes() && s < 8; ++s) h.stokes.codes[s] = (int16_t)(-1 - s);
  h.SetSrcs(gains);
  AFile f;
  if (!f.Open(path.c_str(), 0x0001 | 0x0100 | 0x8000)) return false;
  return h.Store(f) && gains.Store(f) && f.Close();
}

inline bool ReadGnd(const std::string& path, AGainArray& gains) {
  AGainFileHdr h;
  AFile f;
  return f.Open(path.c_str(), 0x8000) && h.Load(f) && gains.Load(f);
}

// Items equal in keys, times and every parameter record.
inline void ExpectSameGains(const AGainArray& a, const AGainArray& b) {
  ASSERT_EQ(a.count(), b.count());
  ASSERT_EQ(a.GetIFs(), b.GetIFs());
  ASSERT_EQ(a.GetStokes(), b.GetStokes());
  for (int i = 0; i < a.count(); ++i) {
    SCOPED_TRACE(i);
    const AGainArrayItem &x = a(i), &y = b(i);
    EXPECT_EQ(x.time, y.time);
    EXPECT_EQ(x.length, y.length);
    EXPECT_EQ(x.source, y.source);
    EXPECT_EQ(x.freqSel, y.freqSel);
    EXPECT_EQ(x.antenna, y.antenna);
    EXPECT_EQ(x.model, y.model);
    EXPECT_EQ(x.refAnt, y.refAnt);
    ASSERT_EQ(x.pars.count(), y.pars.count());
    for (int k = 0; k < x.pars.count(); ++k) {
      EXPECT_EQ(x.pars(k).t0, y.pars(k).t0);
      EXPECT_EQ(x.pars(k).f0, y.pars(k).f0);
      for (int c = 0; c < 12; ++c) EXPECT_EQ(x.pars(k).c[c], y.pars(k).c[c]);
    }
  }
}

}  // namespace gaintest
