// Writes the self-calibration fixture from the sample observation: a copy whose every record is multiplied by
// g_a conj(g_b), the antenna gains held for 300 s each (a phase uniform in [-1, 1] rad and, with "amp", an
// amplitude 1 + 0.1 x a standard normal deviate; fixed seed), the noise-free visibilities of the sample's two
// points on the same records, and the gains as text: one line "antenna start re im" per antenna and interval,
// the intervals starting half a record step before the first record. The same run gives the same bytes.
//
//   make_selfcal <sample.zid> <corrupted.zid> <truth.zid> <gains.txt> phase|amp
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include <foundation/Random.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>
#include <zid/AWork2ZID.h>
#include <zid/ZIDTransform.h>

#include "zid_record_sim.h"

namespace {

constexpr double kInterval = 300;  // s a gain holds
constexpr double kLead = 30;       // s before the first record, half the sample's step
constexpr int kAntennas = 8;
constexpr unsigned kSeed = 59;
const std::vector<zidsim::Point> kSky = {{1.0, 0, 0}, {0.4, 0.004, 0.003}};

struct Gains {
  double start = 0;
  std::vector<std::complex<double>> g;  // interval k, antenna a (1..8) at k * kAntennas + a - 1

  std::complex<double> at(int antenna, double t) const {
    const long k = (long)std::floor((t - start) / kInterval);
    if (antenna < 1 || antenna > kAntennas || k < 0 || (size_t)((k + 1) * kAntennas) > g.size()) return 1.0;
    return g[(size_t)(k * kAntennas + antenna - 1)];
  }
};

// Multiplies every value by the gains (corrupt) or sets it to the noise-free sky (truth); weights stay.
class Fill : public AWork2ZID {
public:
  Fill(AUVXFile* in, AUVXFile* out, const Gains& gains, bool truth)
      : AWork2ZID(in, out, nullptr, nullptr), gains_(gains), truth_(truth), fq_(*in) {}

protected:
  int Working(AUVXGroup& g, AUVXVisibility& vis, int) override {
    const int row = fq_.GetFreqSelNum(g.fqSel);
    const std::complex<double> gg = gains_.at(g.ant1, g.time) * std::conj(gains_.at(g.ant2, g.time));
    const int IFs = vis.IFs() > 0 ? vis.IFs() : 1;
    for (int i = 0; i < IFs; ++i)
      for (int c = 0; c < vis.channels(); ++c) {
        const double f = fq_.GetFreq(c, i, row);
        const std::complex<double> sky = zidsim::skyAt(kSky, g.u() * f, g.v() * f);
        for (int s = 0; s < vis.stokes(); ++s) {
          AUVXComplex& v = vis(c, i, s);
          const std::complex<double> x = truth_ ? sky : gg * std::complex<double>(v.re, v.im);
          v.re = (float)x.real();
          v.im = (float)x.imag();
        }
      }
    return 1;
  }

private:
  const Gains& gains_;
  bool truth_;
  AUVXFqTbl fq_;
};

int write(const char* in, const char* out, const Gains& gains, bool truth) {
  return zid::RewriteThrough(
      in, out, 0, 0, [](AUVXFile&) { return 1; },
      [&](AUVXFile& i, AUVXFile& o) {
        Fill w(&i, &o, gains, truth);
        return w.Run();
      });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 || (std::strcmp(argv[5], "phase") != 0 && std::strcmp(argv[5], "amp") != 0)) {
    std::fprintf(stderr, "usage: make_selfcal <sample.zid> <corrupted.zid> <truth.zid> <gains.txt> phase|amp\n");
    return 2;
  }
  const bool amp = std::strcmp(argv[5], "amp") == 0;
  AUVXFile sample;
  if (!sample.Open(argv[1], 0) || sample.count() < 1) {
    std::fprintf(stderr, "make_selfcal: cannot read %s\n", argv[1]);
    return 1;
  }
  double first = 0, last = 0;
  for (int n = 0; n < sample.count(); ++n) {
    AUVXGroup g;
    if (!sample.SeekUVGroup(n) || !g.load(sample)) return 1;
    if (n == 0 || g.time < first) first = g.time;
    if (n == 0 || g.time > last) last = g.time;
  }
  sample.Close();
  Gains gains;
  gains.start = first - kLead;
  const int intervals = (int)std::floor((last - gains.start) / kInterval) + 1;
  randomize(kSeed);
  GRandom normal;
  for (int k = 0; k < intervals; ++k)
    for (int a = 1; a <= kAntennas; ++a) {
      const double phase = -1.0 + 2.0 * randomUnit();
      const double A = amp ? 1.0 + 0.1 * normal.GetValue() : 1.0;
      gains.g.push_back(std::polar(A, phase));
    }
  if (!write(argv[1], argv[2], gains, false) || !write(argv[1], argv[3], gains, true)) {
    std::fprintf(stderr, "make_selfcal: cannot write the ZID files\n");
    return 1;
  }
  std::FILE* t = std::fopen(argv[4], "wb");
  if (!t) return 1;
  for (int k = 0; k < intervals; ++k)
    for (int a = 1; a <= kAntennas; ++a) {
      const std::complex<double> g = gains.g[(size_t)(k * kAntennas + a - 1)];
      std::fprintf(t, "%d %.3f %.9f %.9f\n", a, gains.start + k * kInterval, g.real(), g.imag());
    }
  return std::fclose(t) == 0 ? 0 : 1;
}
