// The spatial editors' fixture: one source whose records have known u, v, w, two channels and two Stokes
// products, written through the simulated ZID writer; and helpers that read weights back.
#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datadesk_test_util.h"
#include "foundation/ABitArray.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

namespace uvtest {

constexpr double kF0 = 5e9;       // channel 0
constexpr double kF1 = 5.001e9;   // channel 1
constexpr int kAntennas = 4;      // six baselines, record n on pair n % 6

// The stored coordinate (seconds) of a coordinate in wavelengths at channel 0.
inline float Stored(double wavelengths) { return (float)(wavelengths / kF0); }
// Wavelengths at a frequency of a stored coordinate, as the editors compute it.
inline double At(float stored, double f) { return (double)stored * f; }

struct Layout {
  int records = 35;
  // Record n: u = 10 (n % 7) - 30, v = 10 (n / 7) - 20 (wavelengths at channel 0), w = n; values (1 + n / 10,
  // 0.5) in Stokes 0 and (-1, -1) in Stokes 1; weight 1 in Stokes 0, 2 in Stokes 1.
  std::function<void(int, AUVXGroup&, AUVXVisibility&)> extra;
};

inline int Write(const std::string& path, const Layout& lay = Layout()) {
  zidsim::Observation obs;
  obs.channels = 2;
  obs.chanStep = kF1 - kF0;
  obs.freq0 = kF0;
  obs.stokes = {-1, -2};
  obs.antennas = kAntennas;
  obs.runs = {{1, 1, lay.records}};
  auto extra = lay.extra;
  obs.tweak = [extra](int n, AUVXGroup& g, AUVXVisibility& v) {
    g.U = Stored(10.0 * (n % 7) - 30);
    g.V = Stored(10.0 * (n / 7) - 20);
    g.W = Stored((double)n);
    for (int c = 0; c < 2; ++c) {
      v(c, 0, 0) = AUVXComplex(1 + n / 10.0, 0.5, 1);
      v(c, 0, 1) = AUVXComplex(-1, -1, 2);
    }
    if (extra) extra(n, g, v);
  };
  return zidsim::writeZID(path, obs);
}

// Every record's header and values.
struct Records {
  std::vector<AUVXGroup> groups;
  std::vector<AUVXVisibility> values;
};

inline Records ReadAll(const std::string& path) {
  Records r;
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return r;
  for (int n = 0; n < f.count(); ++n) {
    AUVXGroup g;
    AUVXVisibility v(f);
    if (!f.SeekUVGroup(n) || !g.load(f) || !v.load(f)) break;
    r.groups.push_back(g);
    r.values.push_back(v);
  }
  return r;
}

inline std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The source's baselines from "BL", all selected.
inline ABaseLine AllBaselines() {
  ABaseLine b(0, 64);
  for (int a = 1; a <= kAntennas; ++a)
    for (int c = a + 1; c <= kAntennas; ++c) {
      ABaseLineItem it(a, c, false);
      int at;
      if (!b.hasBase(it, at)) b.InsertAt(at < 0 ? 0 : at, it);
    }
  return b;
}

inline ABitArray AllFrequencies(int n = 2) {
  ABitArray m(n);
  for (int k = 0; k < n; ++k) m(k, 1);
  return m;
}

}  // namespace uvtest
