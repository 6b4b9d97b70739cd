/*
 * Takes the antennas' gain phases off the cross-correlations while the records are copied. For a
 * record of a checked source, the solutions of both antennas are looked up by its time, their
 * gains are interpolated, and the phase difference is subtracted value by value. Working returns 1
 * on each path, so a record without solutions keeps its values.
 */
#include "tasks/AmpfixPage11Work2ZID.h"

#include <cmath>
#include <complex>

#include <zid/AUVXGroup.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXVisibility.h>

namespace {

// The hands (0 R or X, 1 L or Y) of antennas 1 and 2 in a product; 0 for a product without them.
int hands(int code, int& h1, int& h2) {
  switch (code) {
    case -1: case -5: h1 = h2 = 0; return 1;
    case -2: case -6: h1 = h2 = 1; return 1;
    case -3: case -7: h1 = 0, h2 = 1; return 1;
    case -4: case -8: h1 = 1, h2 = 0; return 1;
  }
  return 0;
}

// The array of a hand; with one parallel hand only, that one serves both parallel products.
const std::complex<float>* handArray(const AmpfixPage11GainItem* it, int hand, bool parallel) {
  if (!it) return nullptr;
  if (hand == 0) return it->gains1;
  return it->gains2 ? it->gains2 : (parallel ? it->gains1 : nullptr);
}

}  // namespace

int AmpfixPage11Work2ZID::FindSolutions(double t, int freqID, int antenna, AmpfixPage11GainItem*& a,
                                        AmpfixPage11GainItem*& b) const {
  a = b = nullptr;
  if (!m_items) return 0;
  double before = 0, after = 0;
  // The items need no time order, since the whole list is scanned unless a span holds t. With
  // spans 0 to 120 and 240 to 360, t = 180 gives the first as a and the second as b.
  for (int k = 0; k < m_items->count(); ++k) {
    AmpfixPage11GainItem* it = (*m_items)(k);
    if (it->antenna != antenna || (freqID > 0 && it->freqID != freqID)) continue;
    const double s = it->start(), e = it->end();
    if (s <= t && t < e) {
      a = it, b = nullptr;
      return 1;
    }
    if (s <= t && (!a || t - s < before)) a = it, before = t - s;
    if (e > t && (!b || e - t < after)) b = it, after = e - t;
  }
  // Before the first solution only b is found; moving it to a lets Working use a without a test
  // whenever the count is not 0.
  if (!a && b) a = b, b = nullptr;
  return (a ? 1 : 0) + (b ? 1 : 0);
}

int AmpfixPage11Work2ZID::Working(AUVXGroup& group, AUVXVisibility& vis, int) {
  if (!m_items || !m_sources || !m_applyTo || group.ant1 == group.ant2) return 1;
  const int k = m_sources->IndexForID(group.source);
  if (k < 0 || k >= m_applyTo->count() || !(*m_applyTo)(k)) return 1;
  AmpfixPage11GainItem *a1, *b1, *a2, *b2;
  if (!FindSolutions(group.time, group.fqSel, group.ant1, a1, b1) ||
      !FindSolutions(group.time, group.fqSel, group.ant2, a2, b2))
    return 1;
  // The fraction of the way from a to b, in single precision.
  auto fraction = [&](const AmpfixPage11GainItem* a, const AmpfixPage11GainItem* b) {
    // With mean times 60 and 300, a record at 180 gives 0.5. A lone solution, or two of equal
    // time, gives 0, which also avoids a division by zero.
    return b && b->time != a->time ? (float)((group.time - a->time) / (b->time - a->time)) : 0.0f;
  };
  const float q1 = fraction(a1, b1), q2 = fraction(a2, b2);
  const int I = vis.IFs() > 1 ? vis.IFs() : 1, C = vis.channels();
  const int S = m_stokes.nStokes < vis.stokes() ? m_stokes.nStokes : vis.stokes();
  for (int s = 0; s < S; ++s) {
    int h1 = 0, h2 = 0;
    if (!hands(m_stokes.codes[s], h1, h2)) continue;
    const bool parallel = h1 == h2;
    const std::complex<float>*ga1 = handArray(a1, h1, parallel), *gb1 = handArray(b1, h1, parallel);
    const std::complex<float>*ga2 = handArray(a2, h2, parallel), *gb2 = handArray(b2, h2, parallel);
    if (!ga1 || !ga2 || (b1 && !gb1) || (b2 && !gb2)) continue;  // no gains of that hand: left as it is
    for (int i = 0; i < I; ++i)
      for (int c = 0; c < C; ++c) {
        const int p = i * C + c;
        if (p >= a1->points || p >= a2->points || (b1 && p >= b1->points) || (b2 && p >= b2->points)) continue;
        AUVXComplex& v = vis(c, i, s);
        if (!(v.weight > 0)) continue;
        // Interpolating the complex gains, not their phases, avoids the jump at 180 degrees:
        // halfway between unit gains at 179 and -179 degrees lies 180, not 0.
        const std::complex<float> g1 = gb1 ? ga1[p] + (gb1[p] - ga1[p]) * q1 : ga1[p];
        const std::complex<float> g2 = gb2 ? ga2[p] + (gb2[p] - ga2[p]) * q2 : ga2[p];
        const float A = std::sqrt(v.re * v.re + v.im * v.im);
        const float phi = std::atan2(v.im, v.re) - (std::arg(g1) - std::arg(g2));
        v.re = A * std::cos(phi);
        v.im = A * std::sin(phi);
      }
  }
  return 1;
}
