// Applying the gains of both antennas of a record to its values.
#include <cmath>
#include <complex>
#include <memory>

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
    for (int i = 0; i < nIF; ++i)
      for (int c = 0; c < nC; ++c) {
        AUVXComplex& v = vis(c, i, s);
        if (!(v.weight > 0)) continue;
        if (unmapped) {
          if (linErrs_.fetch_add(1) == 0) linCode_.store(unmapped);
          continue;
        }
        int p1 = Index(i, q1), p2 = Index(i, q2);
        if (p1 >= g1->pars.count() || p2 >= g2->pars.count()) continue;
        double f = fq.GetFreq(c, i, fs);
        std::complex<double> G1 = g1->Gain(p1, t, f), G2 = g2->Gain(p2, t, f);
        float A = std::sqrt(v.re * v.re + v.im * v.im);
        float phi = std::atan2(v.im, v.re);
        if (ampl) {
          double d = std::abs(G1) * std::abs(G2);
          if (!(d > 0) || !std::isfinite(d)) continue;  // no amplitude to divide by
          A = (float)(A / d);
        }
        if (phase) phi = (float)(phi - (std::arg(G1) - std::arg(G2)));
        v.re = A * std::cos(phi);
        v.im = A * std::sin(phi);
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
