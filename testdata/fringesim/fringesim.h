// Fringe-test observations: N antennas tracking a point source, records of every baseline at every
// time stamp, products RR, LL, RL and LR over IFs x channels.
//
// Phase convention: for a baseline of antenna 1 (a) and antenna 2 (b) in hands h1, h2 the value is
//   V = amplitude x exp(i phi) x exp(i error_ab) + noise,  phi = 2 pi (nu t - tau f),
//   tau = tau(a, h1) - tau(b, h2),  nu = rate(a) - rate(b),
// with f the absolute sky frequency of the channel and t the record time in seconds. The R-hand delay
// of every antenna is its L-hand delay plus the common R-L delay. Noise is complex Gaussian with the
// given sigma per component, drawn from a generator seeded by the seed and the record number, so the
// same parameters give the same file.
#pragma once
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "zid_sim.h"

namespace fringesim {

enum Hand { R = 0, L = 1 };

struct Params {
  int antennas = 4;
  std::vector<int> stokes = {-1, -2, -3, -4};  // RR, LL, RL, LR
  int IFs = 1;                                 // 0: no IF axis
  int channels = 32;
  double freq0 = 5e9;       // channel 0 of IF 0, Hz
  double chanStep = 1e6;    // Hz
  double ifStep = 32e6;     // Hz
  int stamps = 64;
  double timeStep = 10;     // seconds between stamps
  std::vector<double> tauL;  // per antenna (index antenna - 1), seconds; missing entries are 0
  std::vector<double> rate;  // per antenna, Hz
  double rlDelay = 0;        // tau(k, R) - tau(k, L), seconds, the same for every antenna
  double amplitude = 1;
  double sigma = 0;          // noise per component
  unsigned seed = 1;
  int errA1 = 0, errA2 = 0;  // one baseline with a phase error (none when 0)
  double errPhase = 0;       // radians
  std::vector<std::string> names;  // "AN" names; "ANT-<n>" when missing
  // Called for every record after its values are made.
  std::function<void(int stamp, int a1, int a2, AUVXGroup&, AUVXVisibility&)> tweak;

  int baselines() const { return antennas * (antennas - 1) / 2; }
  double tau(int antenna, int hand) const {
    const size_t k = (size_t)antenna - 1;
    const double l = k < tauL.size() ? tauL[k] : 0;
    return hand == R ? l + rlDelay : l;
  }
  double nu(int antenna) const {
    const size_t k = (size_t)antenna - 1;
    return k < rate.size() ? rate[k] : 0;
  }
  double Freq(int IF, int channel) const { return freq0 + IF * ifStep + channel * chanStep; }
};

// Hands of a product code (-1 RR, -2 LL, -3 RL, -4 LR).
inline void hands(int code, int& h1, int& h2) {
  h1 = (code == -1 || code == -3) ? R : L;
  h2 = (code == -1 || code == -4) ? R : L;
}

// The noise-free phase of a product on a baseline at time t and frequency f.
inline double phase(const Params& p, int code, int a1, int a2, double t, double f) {
  int h1, h2;
  hands(code, h1, h2);
  double ph = 2 * M_PI * ((p.nu(a1) - p.nu(a2)) * t - (p.tau(a1, h1) - p.tau(a2, h2)) * f);
  if (a1 == p.errA1 && a2 == p.errA2) ph += p.errPhase;
  return ph;
}

inline AUVXAntenns stations(const Params& p) {
  AUVXAntenns an;
  for (int k = 1; k <= p.antennas; ++k) {
    AUVXTlscItem it;
    std::memset((void*)&it, 0, sizeof it);
    const std::string name = (size_t)k - 1 < p.names.size() ? p.names[(size_t)k - 1] : "ANT-" + std::to_string(k);
    std::snprintf(it.name, sizeof it.name, "%s", name.c_str());
    it.XYZ[0] = 1000.0 * k;
    it.XYZ[1] = -500.0 * k;
    it.XYZ[2] = 300.0 * k;
    it.number = k;
    an.Add(it);
  }
  return an;
}

// Writes the observation; 1 on success.
inline int write(const std::string& path, const Params& p) {
  const AUVXAntenns an = stations(p);
  zidsim::Observation s;
  s.IFs = p.IFs;
  s.channels = p.channels;
  s.freq0 = p.freq0;
  s.ifStep = p.ifStep;
  s.chanStep = p.chanStep;
  s.stokes = p.stokes;
  s.antennas = p.antennas;
  s.runs = {{1, 1, p.stamps * p.baselines()}};
  s.timeStep = p.timeStep;
  s.stations = &an;
  s.name = "FRINGE-SRC";
  const int nbl = p.baselines();
  std::vector<std::pair<int, int>> pairs;
  for (int a = 1; a <= p.antennas; ++a)
    for (int b = a + 1; b <= p.antennas; ++b) pairs.push_back({a, b});
  s.tweak = [&p, nbl, pairs](int n, AUVXGroup& g, AUVXVisibility& vis) {
    const int stamp = n / nbl;
    const auto [a1, a2] = pairs[(size_t)(n % nbl)];
    g.ant1 = (int8_t)a1;
    g.ant2 = (int8_t)a2;
    g.time = stamp * p.timeStep;
    std::mt19937 gen(p.seed * 2654435761u + (unsigned)n);
    std::normal_distribution<double> noise(0, p.sigma > 0 ? p.sigma : 1);
    const int IFs = p.IFs > 0 ? p.IFs : 1;
    for (int i = 0; i < IFs; ++i)
      for (int c = 0; c < p.channels; ++c)
        for (int k = 0; k < (int)p.stokes.size(); ++k) {
          std::complex<double> v = std::polar(p.amplitude, phase(p, p.stokes[k], a1, a2, g.time, p.Freq(i, c)));
          if (p.sigma > 0) v += std::complex<double>(noise(gen), noise(gen));
          vis(c, i, k) = AUVXComplex(v.real(), v.imag(), 1.0);
        }
    if (p.tweak) p.tweak(stamp, a1, a2, g, vis);
  };
  return zidsim::writeZID(path, s);
}

}  // namespace fringesim
