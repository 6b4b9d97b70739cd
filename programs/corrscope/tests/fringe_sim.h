// A one-baseline file with an injected delay tau and rate nu, V = A exp(2 pi i (nu t - tau f)) plus
// Gaussian noise of sigma per component: 2 IFs of 32 channels of 1 MHz, records every 2 s.
#pragma once
#include <cmath>
#include <cstddef>
#include <random>
#include <string>

#include <zid/AUVXSkanList.h>

#include "zid_record_sim.h"
#include "zid_test_util.h"

namespace fringesim {

struct Fringe {
  double tau = 37e-9, nu = 5e-3, A = 1.0, sigma = 0.0;
  int records = 256, IFs = 2, channels = 32;
  double step = 2.0, t0 = 100.0;
  unsigned seed = 11;
  bool autoRecords = false;  // also autocorrelations of antennas 1, 2 and 3 before each record
};

inline zidsim::Observation observation(const Fringe& fr) {
  zidsim::Observation o;
  o.IFs = fr.IFs;
  o.channels = fr.channels;
  o.chanStep = 1e6;
  o.ifStep = fr.channels * 1e6;
  o.freq0 = 5e9;
  o.antennas = 2;
  o.runs = {{1, 1, fr.autoRecords ? 4 * fr.records : fr.records}};
  return o;
}

inline int write(const std::string& path, const Fringe& fr) {
  zidsim::Observation o = observation(fr);
  auto gen = std::make_shared<std::mt19937>(fr.seed);
  o.tweak = [fr, o, gen](int n, AUVXGroup& g, AUVXVisibility& vis) {
    std::normal_distribution<double> noise(0, fr.sigma > 0 ? fr.sigma : 1);
    int rec = fr.autoRecords ? n / 4 : n, kind = fr.autoRecords ? n % 4 : 3;
    double t = fr.t0 + fr.step * rec;
    g.time = t;
    g.ant1 = (int8_t)(kind == 3 ? 1 : kind + 1);
    g.ant2 = (int8_t)(kind == 3 ? 2 : kind + 1);
    for (int i = 0; i < fr.IFs; ++i)
      for (int c = 0; c < fr.channels; ++c) {
        double f = o.Freq(1, i, c);
        if (kind != 3) {
          vis(c, i, 0) = AUVXComplex(10.0 * (kind + 1), 0, 1);
          continue;
        }
        std::complex<double> v = fr.A * std::polar(1.0, 2 * zidsim::kPi * (fr.nu * t - fr.tau * f));
        if (fr.sigma > 0) v += std::complex<double>(noise(*gen), noise(*gen));
        vis(c, i, 0) = AUVXComplex(v.real(), v.imag(), 1);
      }
  };
  return zidsim::writeZID(path, o);
}

// An "SL" list of scans in days from two days before the observation (obsDate, a Julian date), scan k
// holding records bounds[k][0] to bounds[k][1] of the file.
template <size_t N>
AUVXSkanList scanList(double obsDate, const Fringe& fr, const int (&bounds)[N][2]) {
  const double mjdObs = obsDate - 2400000.5;
  const int mjd0 = (int)mjdObs - 2;
  AUVXSkanList list;
  list.SetStartMJD(mjd0);
  for (auto& b : bounds) {
    AUVXSkanListItem it{};
    it.tStart = (mjdObs - mjd0) + (fr.t0 + fr.step * b[0]) / 86400.0;
    it.tStop = (mjdObs - mjd0) + (fr.t0 + fr.step * b[1]) / 86400.0;
    it.source = 1;
    it.freqSel = 1;
    list.Add(it);
  }
  return list;
}

}  // namespace fringesim
