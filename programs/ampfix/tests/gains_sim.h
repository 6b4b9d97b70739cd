// Helpers of the gain tasks' tests: the records of a file by key, the same observation without antenna phases
// as the reference, phase differences and closure phases.
#pragma once
#include <cmath>
#include <complex>
#include <cstring>
#include <map>
#include <vector>

#include "amplitude_sim.h"

namespace gainsim {

using cplx = std::complex<double>;
using ampsim::Record;

using ampsim::Value;

// The observation with every antenna phase (offset, rate, delay) taken out; amplitudes kept.
inline calsim::Observation WithoutPhases(calsim::Observation o) {
  o.Resize();
  for (calsim::Gain& g : o.gains) g.phase = g.rate = g.delay = 0;
  for (calsim::cplx& b : o.bandpass) b = std::abs(b);
  return o;
}

// Whether two records are the same bytes, header and values.
inline bool SameBytes(const Record& a, const Record& b) {
  return std::memcmp(&a.g, &b.g, sizeof(AUVXGroup)) == 0 && a.v.count() == b.v.count() &&
         std::memcmp(a.v.lpArray(), b.v.lpArray(), (size_t)a.v.count() * sizeof(AUVXComplex)) == 0;
}

inline double Wrap(double p) { return std::remainder(p, 2 * calsim::kPi); }

// The largest change of a closure phase of a source's triangles (every time, IF, channel and parallel hand)
// between two versions of a file, radians.
inline double ClosureChange(const std::vector<Record>& a, const std::vector<Record>& b, int source) {
  std::map<ampsim::Key, const Record*> A, B;
  for (const Record& r : a) A[ampsim::KeyOf(r.g)] = &r;
  for (const Record& r : b) B[ampsim::KeyOf(r.g)] = &r;
  double worst = 0;
  for (const Record& r : a) {
    if (r.g.source != source || r.g.ant1 == r.g.ant2) continue;
    const int j = r.g.ant2;
    for (int k = j + 1; k <= 8; ++k) {
      ampsim::Key jk = ampsim::KeyOf(r.g), ik = ampsim::KeyOf(r.g);
      std::get<2>(jk) = j, std::get<3>(jk) = k, std::get<3>(ik) = k;
      if (!A.count(jk) || !A.count(ik) || !B.count(jk) || !B.count(ik)) continue;
      const Record &ij2 = *B.at(ampsim::KeyOf(r.g)), &jk1 = *A.at(jk), &ik1 = *A.at(ik);
      const Record &jk2 = *B.at(jk), &ik2 = *B.at(ik);
      for (int f = 0; f < r.v.count() / r.v.stokes(); ++f)
        for (int s = 0; s < 2 && s < r.v.stokes(); ++s) {
          const int c = f % r.v.channels(), n = f / r.v.channels();
          const double c1 = std::arg(Value(r, c, n, s) * Value(jk1, c, n, s) * std::conj(Value(ik1, c, n, s)));
          const double c2 = std::arg(Value(ij2, c, n, s) * Value(jk2, c, n, s) * std::conj(Value(ik2, c, n, s)));
          worst = std::max(worst, std::fabs(Wrap(c2 - c1)));
        }
    }
  }
  return worst;
}

}  // namespace gainsim
