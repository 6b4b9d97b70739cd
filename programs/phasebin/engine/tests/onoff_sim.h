// ON/OFF pairs of ZID files for the engine's tests and benchmark: per-antenna OFF bandpasses
// b(a, p, f) = (1 + 0.3 sin(f / 5) + 0.1 a + 0.05 p) x scale(t), ON cross-correlations s x sqrt(b_a b_b)
// (plus the OFF cross-correlation of the same time stamp), records of every pair a <= b per time stamp.
#pragma once
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zid/AUVXAntenns.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"
#include "zid_record_sim.h"

namespace onoff {

struct Sim {
  int antennas = 4;
  int IFs = 2;
  int channels = 16;
  std::vector<int> stokes = {-1, -2};
  std::vector<double> times;  // time stamps of the file, seconds
  bool autos = true;          // the autocorrelations of every time stamp
  bool crosses = true;        // the cross-correlations
  bool anTable = true;
  // The bandpass scale at a time (the OFF data's time for a pattern, the applied interval for an input).
  std::function<double(double t)> scale = [](double) { return 1.0; };
  // Pairs left out of a time stamp.
  std::function<bool(double t, int a, int b)> skip;
  // Called for every record before it is stored.
  std::function<void(AUVXGroup&, AUVXVisibility&)> tweak;
  // Adds further tables to the file before it is closed.
  std::function<void(AUVXFile&)> addTables;
};

// Plane of a product's first (which 0) or second antenna: R 0, L 1.
inline int planeOf(int code, int which) {
  switch (code) {
    case -1: return 0;
    case -2: return 1;
    case -3: return which ? 1 : 0;
    default: return which ? 0 : 1;
  }
}

inline double bandpass(int a, int plane, int IF, int channel, int channels) {
  const double f = IF * channels + channel;
  return 1 + 0.3 * std::sin(f / 5) + 0.1 * a + 0.05 * plane;
}

// The source term of a pair, product and frequency (the same at every time).
inline std::complex<double> source(int a, int b, int code, int IF, int channel) {
  if (a == b) return {1.5 + 0.1 * a - 0.02 * code, 0.0};
  return std::polar(0.8 + 0.05 * (a + b) + 0.01 * channel + 0.03 * code, 0.3 * a - 0.2 * b + 0.05 * IF + 0.1 * code);
}

// The OFF cross-correlation of a pair at a time: it changes with time, so that a wrong time stamp shows.
inline std::complex<double> offCross(int a, int b, int code, int IF, int channel, double t) {
  if (a == b) return {0, 0};
  return std::polar(0.1 + 0.001 * t + 0.01 * code, 0.01 * t + 0.1 * (a - b) + 0.02 * (IF + channel));
}

// A pattern value: the bandpass for the parallel hands of an autocorrelation, 0.01 for its cross hands,
// the OFF cross-correlation otherwise; k is the bandpass scale.
inline std::complex<double> offValue(int a, int b, int code, int IF, int channel, int channels, double t, double k) {
  if (a != b) return offCross(a, b, code, IF, channel, t);
  return code >= -2 ? k * bandpass(a, planeOf(code, 0), IF, channel, channels) : 0.01;
}

inline AUVXAntenns antennaList(int n) {
  AUVXAntenns an;
  for (int a = 1; a <= n; ++a) {
    AUVXTlscItem it;
    std::memset((void*)&it, 0, sizeof(it));
    std::snprintf(it.name, sizeof(it.name), "ANT%d", a);
    it.XYZ[0] = 1000.0 * a;
    it.number = a;
    an.Add(it);
  }
  return an;
}

// Writes the file: ON (pattern false) or OFF (pattern true). 1 on success.
inline int write(const std::string& path, const Sim& s, bool pattern) {
  AUVXHeader h;
  h.info.epoch = 2000.0;
  h.info.obsDate = 2460000.25;
  std::snprintf(h.info.telescop, sizeof(h.info.telescop), "SIMARRAY");
  h.stokes.nStokes = (int16_t)s.stokes.size();
  for (size_t k = 0; k < s.stokes.size() && k < 8; ++k) h.stokes.codes[k] = (int16_t)s.stokes[k];
  h.IFs = s.IFs;
  h.channels = s.channels;
  h.freq0 = 1.6e9;
  h.timeStep = 10;
  h.mnmx.init();
  AUVXFile f;
  if (!f.Open(path.c_str(), 1) || !f.Write(h)) return 0;
  const int S = (int)s.stokes.size(), IFs = s.IFs > 0 ? s.IFs : 1;
  AUVXVisibility vis(s.IFs, s.channels, S);
  AUVXPosition index;
  int n = 0;
  if (!f.SeekUVGroup(0)) return 0;
  for (double t : s.times)
    for (int a = 1; a <= s.antennas; ++a)
      for (int b = a; b <= s.antennas; ++b) {
        if ((a == b && !s.autos) || (a != b && !s.crosses) || (s.skip && s.skip(t, a, b))) continue;
        AUVXGroup g;
        g.source = 1;
        g.fqSel = 1;
        g.U = (float)(1e-6 * (b - a));
        g.V = (float)(2e-6 * a);
        g.time = t;
        g.ant1 = (int8_t)a;
        g.ant2 = (int8_t)b;
        const double k = s.scale(t);
        for (int i = 0; i < IFs; ++i)
          for (int c = 0; c < s.channels; ++c)
            for (int j = 0; j < S; ++j) {
              const int code = s.stokes[(size_t)j];
              const double ba = k * bandpass(a, planeOf(code, 0), i, c, s.channels);
              const double bb = k * bandpass(b, planeOf(code, 1), i, c, s.channels);
              std::complex<double> v;
              if (pattern)
                v = offValue(a, b, code, i, c, s.channels, t, k);
              else
                v = source(a, b, code, i, c) * std::sqrt(ba * bb) + offCross(a, b, code, i, c, t);
              vis(c, i, j) = AUVXComplex(v.real(), v.imag(), 1.0);
            }
        if (s.tweak) s.tweak(g, vis);
        if (!g.store(f) || !vis.store(f)) return 0;
        g.check(h.mnmx);
        vis.check(h.mnmx);
        index.CheckUVGroup(g, n++);
      }
  h.count = n;
  if (!f.Write(h)) return 0;
  zidsim::Observation obs;
  obs.IFs = s.IFs;
  obs.channels = s.channels;
  std::unique_ptr<AUVXTable> su = zidsim::suTable(obs), fq = zidsim::fqTable(obs), nx(index.ToZIDTable());
  AUVXAntenns an = antennaList(s.antennas);
  std::unique_ptr<AUVXTable> anT(an.ToZIDTable());
  for (AUVXTable* t : {su.get(), fq.get(), nx.get(), s.anTable ? anT.get() : nullptr})
    if (t) f.AddTable(*t);
  if (s.addTables) s.addTables(f);
  return f.Failed() ? 0 : f.Close();
}

// The input "on.zid" and the pattern "off.zid" in the folder.
inline bool writePair(const zidsim::TempDir& dir, const Sim& on, const Sim& off) {
  return write(dir.path("on.zid"), on, false) && write(dir.path("off.zid"), off, true);
}

inline std::vector<double> stamps(double first, double step, int n) {
  std::vector<double> t;
  for (int k = 0; k < n; ++k) t.push_back(first + step * k);
  return t;
}

}  // namespace onoff
