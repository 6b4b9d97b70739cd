/*
 * Scales the correlations of one interval by the measured autocorrelation levels, in two passes
 * over the records. The first pass gathers levels into m_sums and m_counts, which are cleared on
 * each call; the second reads them through Level and rescales every positively weighted value,
 * autocorrelations included. Init has to come first because it sizes both arrays; without it
 * Calculate changes nothing and still returns true.
 */
#include "digitiser/ADigErrCorrect.h"

#include <algorithm>
#include <cmath>

#include <zid/AUVXAntenns.h>
#include <zid/AUVXHeader.h>

void ADigErrCorrect::Init(AUVXHeader& header, AUVXAntenns& antenns) {
  m_header = &header;
  m_antenns = &antenns;
  m_n = 0;
  // Calculate takes list positions below this count as slots, which relies on the parallel hands
  // standing ahead of the cross hands.
  for (int k = 0; k < header.stokes.nStokes && k < 8; ++k)
    if (header.stokes.codes[k] == -1 || header.stokes.codes[k] == -2) ++m_n;
  m_nAnt = antenns.count();
  m_nIF = header.IFs > 1 ? header.IFs : 1;
  const size_t cells = (size_t)m_nAnt * (size_t)m_nIF * (size_t)m_n;
  m_sums.assign(cells, 0.0);
  m_counts.assign(cells, 0);
}

double ADigErrCorrect::Level(int antenna, int IF, int slot) const {
  if (antenna < 0 || antenna >= m_nAnt || IF < 0 || IF >= m_nIF || slot < 0 || slot >= m_n) return 1;
  const size_t k = At(antenna, IF, slot);
  return m_counts[k] >= 1 ? m_sums[k] / m_counts[k] : 1;
}

bool ADigErrCorrect::Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double, double) {
  if (!m_header || !m_antenns) return true;
  std::fill(m_sums.begin(), m_sums.end(), 0.0);
  std::fill(m_counts.begin(), m_counts.end(), 0);
  const int n = std::min(vis.count(), groups.count());
  const int16_t* codes = m_header->stokes.codes;
  for (int r = 0; r < n; ++r) {
    const AUVXGroup& g = groups(r);
    AUVXVisibility* v = vis(r);
    if (!v || g.ant1 != g.ant2) continue;
    const int a = m_antenns->IndexForID(g.ant1);
    if (a < 0 || a >= m_nAnt) continue;
    const int IFs = std::min(v->IFs() > 0 ? v->IFs() : 1, m_nIF);
    for (int k = 0; k < m_n && k < v->stokes() && k < 8; ++k) {
      if (codes[k] != -1 && codes[k] != -2) continue;
      for (int i = 0; i < IFs; ++i) {
        int m = 0;
        double s = 0;
        for (int c = 0; c < v->channels(); ++c) {
          const AUVXComplex& x = (*v)(c, i, k);
          if (x.weight > 0) ++m, s += x.re;
        }
        // Each record adds its channel mean once, so records count equally however many of their
        // channels were valid.
        if (m > 0) m_sums[At(a, i, k)] += s / m, m_counts[At(a, i, k)] += 1;
      }
    }
  }
  for (int r = 0; r < n; ++r) {
    const AUVXGroup& g = groups(r);
    AUVXVisibility* v = vis(r);
    if (!v) continue;
    const int a1 = m_antenns->IndexForID(g.ant1), a2 = m_antenns->IndexForID(g.ant2);
    const int IFs = v->IFs() > 0 ? v->IFs() : 1;
    for (int p = 0; p < v->stokes(); ++p) {
      const int code = p < 8 ? codes[p] : 0;
      // The cross hands pair different slots: code -3 takes slot 0 of the first antenna and slot 1
      // of the second, code -4 the reverse.
      const int s1 = code == -3 ? 0 : code == -4 ? 1 : p;
      const int s2 = code == -3 ? 1 : code == -4 ? 0 : p;
      for (int i = 0; i < IFs; ++i) {
        const double L = Level(a1, i, s1) * Level(a2, i, s2);
        // Levels 4 and 9 give L = 36 and h = 1/6: a value of 12 becomes 2 and its weight grows 36
        // times. A product that is not positive leaves the values alone.
        const double h = L > 0 ? 1 / std::sqrt(L) : 1;
        for (int c = 0; c < v->channels(); ++c) {
          AUVXComplex& x = (*v)(c, i, p);
          if (x.weight <= 0) continue;
          x.re = (float)(x.re * h);
          x.im = (float)(x.im * h);
          x.weight = (float)(x.weight / (h * h));
        }
      }
    }
  }
  return true;
}
