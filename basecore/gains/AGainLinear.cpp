// Applying the gains of both antennas of a record to its values.
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "gains/AGainArray.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXStokes.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDLayout.h"

#include <platcore/CString.h>
#include <platcore/uihooks.h>

namespace {

// The gain products of antennas 1 and 2 for a data product; 0 for a code without them.
int gainCodes(int code, int& c1, int& c2) {
  switch (code) {
    case -1: case -2: case -5: case -6: c1 = c2 = code; return 1;
    case -3: c1 = -1; c2 = -2; return 1;  // RL
    case -4: c1 = -2; c2 = -1; return 1;  // LR
    case -7: c1 = -5; c2 = -6; return 1;  // XY
    case -8: c1 = -6; c2 = -5; return 1;  // YX
  }
  return 0;
}

int clampStokes(const AUVXStokes& s) {
  int n = s.nStokes;
  return n < 0 ? 0 : (n > zid::kMaxStokes ? zid::kMaxStokes : n);
}

}  // namespace

int AGainArray::Linear(AUVXGroup& group, AUVXVisibility& vis, AUVXFqTbl& fq, int source, int ampl, int phase) {
  return applyGains(group, vis, fq, source, ampl, phase, nullptr, nullptr);
}

int AGainArray::Linear(AUVXGroup& group, AUVXVisibility& vis, AUVXFqTbl& fq, int source, int ampl, int phase,
                       AUVXStokes& dataStokes, AUVXStokes& gainStokes) {
  return applyGains(group, vis, fq, source, ampl, phase, &dataStokes, &gainStokes);
}

int AGainArray::applyGains(AUVXGroup& group, AUVXVisibility& vis, const AUVXFqTbl& fq, int source, int ampl, int phase,
                           const AUVXStokes* data, const AUVXStokes* gain) {
  std::unique_ptr<AGainArrayItem> g1(GetGainForTlscLinear(group, group.ant1, source));
  std::unique_ptr<AGainArrayItem> g2(GetGainForTlscLinear(group, group.ant2, source));
  if (!g1 || !g2) return 0;
  int fs = fq.GetFreqSelNum(group.fqSel);
  if (fs < 0) return 0;  // no frequencies for the record's setup
  double t = group.time;
  int nS = data ? clampStokes(*data) : S_;
  if (nS > vis.stokes()) nS = vis.stokes();
  int nIF = vis.IFs() > 1 ? vis.IFs() : 1;
  if (nIF > IFs_) nIF = IFs_;
  int nC = vis.channels();
  // Each antenna's gains over the channels of an IF and gain product, worked out once per record.
  thread_local std::vector<std::complex<double>> rows[2];
  thread_local std::vector<char> have[2];
  const AGainArrayItem* items[2] = {g1.get(), g2.get()};
  for (int a = 0; a < 2; ++a) {
    rows[a].resize((size_t)items[a]->pars.count() * (size_t)nC);
    have[a].assign((size_t)items[a]->pars.count(), 0);
  }
  auto row = [&](int a, int p, double f0, double step) {
    std::complex<double>* r = rows[a].data() + (size_t)p * (size_t)nC;
    if (!have[a][(size_t)p]) items[a]->Gains(p, t, f0, step, nC, r), have[a][(size_t)p] = 1;
    return r;
  };

  for (int s = 0; s < nS; ++s) {
    int q1 = s, q2 = s;
    int unmapped = 0;
    if (data) {
      int c1 = 0, c2 = 0;
      if (!gainCodes(data->codes[s], c1, c2)) {
        unmapped = data->codes[s];
      } else if (!gain->FindStokes(c1, q1) || !gain->FindStokes(c2, q2)) {
        continue;
      }
    }
    for (int i = 0; i < nIF; ++i) {
      if (unmapped) {
        for (int c = 0; c < nC; ++c)
          if (vis(c, i, s).weight > 0 && linErrs_.fetch_add(1) == 0) linCode_.store(unmapped);
        continue;
      }
      int p1 = Index(i, q1), p2 = Index(i, q2);
      if (p1 >= g1->pars.count() || p2 >= g2->pars.count()) continue;
      // Per value u = conj(g1) g2: the phase moves by arg g2 - arg g1 = arg u and the amplitude divides by
      // |g1| |g2| = |u|; both at once multiply by u / |u|^2.
      const double f0 = fq.GetFreq(0, i, fs), step = nC > 1 ? fq.GetFreq(1, i, fs) - f0 : 0.0;
      const std::complex<double>* r1 = row(0, p1, f0, step);
      const std::complex<double>* r2 = row(1, p2, f0, step);
      for (int c = 0; c < nC; ++c) {
        AUVXComplex& v = vis(c, i, s);
        if (!(v.weight > 0)) continue;
        const std::complex<double> u = std::conj(r1[c]) * r2[c];
        const double n = std::norm(u);
        std::complex<double> z(v.re, v.im);
        if (ampl || phase) {
          if (!(n > 0) || !std::isfinite(n)) continue;  // no amplitude or phase to take
          if (ampl && phase) z *= u * (1 / n);
          else if (ampl) z *= 1 / std::sqrt(n);
          else z *= u * (1 / std::sqrt(n));
        }
        v.re = (float)z.real();
        v.im = (float)z.imag();
      }
    }
  }
  return 1;
}

int AGainArray::ReportLinearErrors() {
  int n = linErrs_.exchange(0);
  if (n < 1) return 0;
  CString text;
  text.Format("Err gain linear -> %d (%d values left unchanged)", linCode_.load(), n);
  AfxMessageBox(text, MB_OK);
  return n;
}
