/*
 * Fits a delay model for each antenna to the delay terms of a gain file, then corrects the phases
 * of records with it. FitSystems has to run before Correct, because it fills m_systems and
 * m_positions, where Correct looks up the delay of each end. Both need m_antennas, m_sources and
 * obsDate set beforehand. Values that have no gain product are counted during the run and reported
 * once by ReportProducts.
 */
#include "tasks/AmpfixPage6GainArray.h"

#include <cmath>
#include <complex>

#include <foundation/TimeFunc.h>
#include <gains/AGainFileHdr.h>
#include <platcore/CString.h>
#include <platcore/uihooks.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXVisibility.h>

namespace {

// The gain products of the first and second antenna of a data product; 0 for a code without them.
int GainProducts(int code, int& c1, int& c2) {
  // A cross-hand product takes the gain of each antenna's own hand: for RL (-3) antenna 1 uses RR
  // (-1) and antenna 2 uses LL (-2).
  switch (code) {
    case -1: case -2: case -5: case -6: c1 = c2 = code; return 1;
    case -3: c1 = -1, c2 = -2; return 1;
    case -4: c1 = -2, c2 = -1; return 1;
    case -7: c1 = -5, c2 = -6; return 1;
    case -8: c1 = -6, c2 = -5; return 1;
  }
  return 0;
}

}  // namespace

double AmpfixPage6GainArray::AirMassOf(const AUVXSourceItem& src, int antenna, double siderealTime) const {
  const int k = m_antennas ? m_antennas->IndexForID(antenna) : -1;
  // An antenna the table lacks is treated as if it looked at the zenith, with air mass 1.
  if (k < 0) return 1;
  const AUVXTlscItem& a = (*m_antennas)(k);
  return airMass(siderealTime, src.RAApp, src.DECApp, a.XYZ[0], m_antennas->IsRight() ? -a.XYZ[1] : a.XYZ[1], a.XYZ[2]);
}

int AmpfixPage6GainArray::Correct(AUVXGroup& group, AUVXVisibility& vis, const AUVXFqTbl& fq, int refSource,
                                  const AUVXStokes& dataStokes, const AUVXStokes& gainStokes) {
  const int si = m_sources ? m_sources->IndexForID(group.source) : -1;
  if (si < 0) return 0;
  const AUVXSourceItem& src = (*m_sources)(si);
  std::unique_ptr<AGainArrayItem> g[2] = {std::unique_ptr<AGainArrayItem>(GetGainForTlscLinear(group, group.ant1, refSource)),
                                          std::unique_ptr<AGainArrayItem>(GetGainForTlscLinear(group, group.ant2, refSource))};
  if (!g[0] || !g[1]) return 0;
  const int fs = fq.GetFreqSelNum(group.fqSel);
  if (fs < 0) return 0;
  const double t = group.time;
  // Record times are seconds and obsDate is in days, so t = 43200 adds half a day.
  const double st = jdToGMST(obsDate + t / 86400);
  const int ants[2] = {group.ant1, group.ant2};
  const double m[2] = {AirMassOf(src, ants[0], st), AirMassOf(src, ants[1], st)};
  const int nS = std::min<int>(dataStokes.count(), vis.stokes()), nIF = vis.IFs() > 1 ? vis.IFs() : 1;
  for (int s = 0; s < nS; ++s) {
    int codes[2] = {0, 0}, pos[2] = {-1, -1};
    if (!GainProducts(dataStokes.codes[s], codes[0], codes[1])) {
      // The product stays unchanged, and its values of positive weight are counted. Only the
      // count's step from 0 stores the code, so the final message names the first such product.
      for (int i = 0; i < nIF; ++i)
        for (int c = 0; c < vis.channels(); ++c)
          if (vis(c, i, s).weight > 0 && noProduct.fetch_add(1) == 0) productCode.store(dataStokes.codes[s]);
      continue;
    }
    // A hand missing from the gain file skips just this product, while a missing delay model below
    // rejects the whole record.
    if (!gainStokes.FindStokes(codes[0], pos[0]) || !gainStokes.FindStokes(codes[1], pos[1])) continue;
    // The delay of each end from the system of its product.
    double tau[2];
    for (int k = 0; k < 2; ++k) {
      const APage6LinearMinSQR* sys = nullptr;
      for (int e = 0; e < 2; ++e)
        if (m_systems[e] && m_positions[e] == pos[k]) sys = m_systems[e].get();
      // Earlier products may already be corrected at this point, so a record answered with 0 must
      // not be written.
      if (!sys || !sys->Delay(ants[k], t, m[k], tau[k])) {
        ++noModel;
        return 0;
      }
    }
    for (int i = 0; i < nIF; ++i)
      for (int c = 0; c < vis.channels(); ++c) {
        AUVXComplex& v = vis(c, i, s);
        if (!(v.weight > 0)) continue;
        const double f = fq.GetFreq(c, i, fs);
        double phi[2];
        for (int k = 0; k < 2; ++k) {
          const int p = Index(i, pos[k]);
          if (p >= g[k]->pars.count()) return 0;
          const AGainParItem& P = g[k]->pars(p);
          const double df = f - P.f0, dt = t - P.t0;
          // The item's own delay, c[4], is left out because tau replaces it; adding both would
          // count the delay twice. With tau = 2e-8 and df = 1e6 the delay part is 0.02 radian.
          phi[k] = tau[k] * df + P.c[0] + P.c[2] * dt + P.c[6] * df * dt + P.c[8] * dt * dt + P.c[10] * df * df;
        }
        const std::complex<double> z = std::polar(std::hypot((double)v.re, (double)v.im),
                                                  std::atan2((double)v.im, (double)v.re) - (phi[0] - phi[1]));
        v.re = (float)z.real(), v.im = (float)z.imag();
      }
  }
  return 1;
}

int AmpfixPage6GainArray::FitSystems(const AGainFileHdr& header, const ABitArray& calMarks, int& noRef, int& noAnt) {
  noRef = noAnt = 0;
  if (!m_antennas || !m_sources) return 0;
  int pos[2] = {-1, -1};
  const bool r = header.stokes.FindStokes(-1, pos[0]) || header.stokes.FindStokes(-5, pos[0]);
  const bool l = header.stokes.FindStokes(-2, pos[1]) || header.stokes.FindStokes(-6, pos[1]);
  AArray<int> numbers;
  for (int k = 0; k < m_antennas->count(); ++k) numbers.Add((*m_antennas)(k).number);
  int e = 0;
  // Entries are filled without a gap: a file with only LL puts it in entry 0. Correct therefore
  // finds a system by its stored position and not by its hand.
  if (r) m_positions[e] = pos[0], m_systems[e++] = std::make_unique<APage6LinearMinSQR>(numbers);
  if (l) m_positions[e] = pos[1], m_systems[e++] = std::make_unique<APage6LinearMinSQR>(numbers);
  for (int n = 0; n < count(); ++n) {
    const AGainArrayItem& it = (*this)(n);
    // The reference antenna measured against itself gives no difference to fit.
    if (it.antenna == it.refAnt) continue;
    const int s = m_sources->IndexForID(it.source);
    if (s < 0 || s >= calMarks.count() || !calMarks(s)) continue;
    const int ir = m_antennas->IndexForID(it.refAnt), ia = m_antennas->IndexForID(it.antenna);
    if (ir < 0 || ia < 0) {
      // An item lacking both antennas is counted once, under noRef.
      ++(ir < 0 ? noRef : noAnt);
      continue;
    }
    // The equation stands at the middle of the solution: time 600 with length 120 gives 660.
    const double tm = it.time + it.length / 2;
    const double st = jdToGMST(obsDate + tm / 86400);
    const AUVXSourceItem& src = (*m_sources)(s);
    const double mRef = AirMassOf(src, it.refAnt, st), mAnt = AirMassOf(src, it.antenna, st);
    for (int k = 0; k < 2; ++k) {
      if (!m_systems[k]) continue;
      // Only the delay of the first IF is fitted; Correct applies the resulting model to each IF.
      const int p = Index(0, m_positions[k]);
      if (p < 0 || p >= it.pars.count()) continue;
      m_systems[k]->AddDifference(it.antenna, mAnt, it.refAnt, mRef, tm, it.pars(p).c[4]);
    }
  }
  for (auto& sys : m_systems) {
    if (!sys) continue;
    const int status = sys->Reduce_Solve(1e-5);
    // Rank below full is expected: clocks common to every antenna, the reference's too, are not observable.
    if (status != 0 && status != 1) return 0;
  }
  return 1;
}

void AmpfixPage6GainArray::ReportProducts() {
  // Reading and clearing in one step means a second call shows nothing unless new values were
  // counted.
  const int n = noProduct.exchange(0);
  if (n < 1) return;
  CString text;
  text.Format("Err gain linear -> %d (%d values left unchanged)", productCode.load(), n);
  AfxMessageBox(text, MB_OK);
}
