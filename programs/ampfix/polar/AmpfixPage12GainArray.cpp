/*
 * Removes the solved leakage from one record at a time. Correct first settles whether the record
 * is concerned at all, then fetches the terms of both antennas and rewrites the cross hands
 * channel by channel. The antenna table must be set before the call, and the counters gather what
 * was passed on or left out.
 */
#include "polar/AmpfixPage12GainArray.h"

#include <memory>

#include <zid/AUVXAntenns.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXVisibility.h>

#include "polar/ParallacticAngle.h"

namespace {

// An entry the item lacks counts as zero leakage.
std::complex<double> leakTerm(const AGainArrayItem& it, int index) {
  if (index >= it.pars.count()) return 0;
  const AGainParItem& p = it.pars(index);
  return {p.c[0], p.c[1]};
}

}  // namespace

int AmpfixPage12GainArray::Correct(AUVXGroup& group, AUVXVisibility& vis) {
  if (!m_sources || !m_marks || !m_antennas) return 0;
  const int k = m_sources->IndexForID(group.source);
  if (k < 0) {
    if (m_unknownSources++ == 0) m_firstUnknown = group.source;
    return 1;
  }
  if (k >= m_marks->count() || !(*m_marks)(k)) return 1;
  std::unique_ptr<AGainArrayItem> g1(TermsFor(group, group.ant1)), g2(TermsFor(group, group.ant2));
  const int a1 = m_antennas->IndexForID(group.ant1), a2 = m_antennas->IndexForID(group.ant2);
  if (!g1 || !g2 || a1 < 0 || a2 < 0) return ++m_withoutTerms, 0;
  const AUVXSourceItem& src = (*m_sources)(k);
  // obsDate is in days and the record time in seconds: 43200 s adds half a day.
  const double jd = obsDate + group.time / 86400;
  const bool right = m_antennas->IsRight();
  const double x = ParallacticAngle(jd, src.RAApp, src.DECApp, (*m_antennas)(a1), right) +
                   ParallacticAngle(jd, src.RAApp, src.DECApp, (*m_antennas)(a2), right);
  const std::complex<double> rot = std::polar(1.0, x), back = std::conj(rot);
  const int I = vis.IFs() > 1 ? vis.IFs() : 1, C = vis.channels();
  // IFs beyond those the terms were solved for stay as they are.
  for (int i = 0; i < I && i < IFs_; ++i) {
    const std::complex<double> DA1 = leakTerm(*g1, Index(i, 0)), DB1 = leakTerm(*g1, Index(i, 1));
    const std::complex<double> DA2 = leakTerm(*g2, Index(i, 0)), DB2 = leakTerm(*g2, Index(i, 1));
    for (int c = 0; c < C; ++c) {
      const AUVXComplex &rr = vis(c, i, m_RR), &ll = vis(c, i, m_LL);
      AUVXComplex &rl = vis(c, i, m_RL), &lr = vis(c, i, m_LR);
      if (!(rr.weight > 0 && ll.weight > 0 && rl.weight > 0 && lr.weight > 0)) continue;
      const std::complex<double> RR(rr.re, rr.im), LL(ll.re, ll.im);
      // With RR = LL = 1, DA_1 = 0.02, DB_2 = 0.03 and a measured RL of 0.05, nothing is left. The
      // parallel hands are not written, so both cross hands are corrected from the measured
      // values.
      const std::complex<double> RL = (std::complex<double>(rl.re, rl.im) - std::conj(DB2) * RR - DA1 * LL) * rot;
      const std::complex<double> LR = (std::complex<double>(lr.re, lr.im) - std::conj(DA2) * LL - DB1 * RR) * back;
      rl.re = (float)RL.real(), rl.im = (float)RL.imag();
      lr.re = (float)LR.real(), lr.im = (float)LR.imag();
    }
  }
  return 1;
}
