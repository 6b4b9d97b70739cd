// The pulse file of the weak-pulse dropping tests: one baseline, RR and LL, 2 IFs of 8 channels, a record a
// second; 10 % of the records pulses at amplitude 1, the others at 0.1.
#pragma once
#include <complex>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zid/AUVXVisibility.h>

#include "fringesim.h"

namespace pulse_fixture {

constexpr int kRecords = 100, kIFs = 2, kChannels = 8;
inline bool isPulse(int stamp) { return stamp % 10 == 3; }

// Channel deadChannel of IF deadIF (0-based) has weight 0 in every record; none without them.
inline fringesim::Params pulses(int deadIF = -1, int deadChannel = -1) {
  fringesim::Params p;
  p.antennas = 2;
  p.stokes = {-1, -2};
  p.IFs = kIFs;
  p.channels = kChannels;
  p.stamps = kRecords;
  p.timeStep = 1;
  p.tweak = [deadIF, deadChannel](int stamp, int, int, AUVXGroup&, AUVXVisibility& vis) {
    const std::complex<double> v = std::polar(isPulse(stamp) ? 1.0 : 0.1, 0.01 * stamp);
    for (int i = 0; i < kIFs; ++i)
      for (int c = 0; c < kChannels; ++c)
        for (int s = 0; s < 2; ++s)
          vis(c, i, s) = AUVXComplex(v.real(), v.imag(), i == deadIF && c == deadChannel ? 0 : 1);
  };
  return p;
}

inline std::vector<char> bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace pulse_fixture
