#include "DelayfitCorrectZIDWork.h"

#include <cmath>
#include <complex>

#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

namespace {
// The hand codes of each antenna of a product; 0 for products without hands.
bool handsOf(int code, int& c1, int& c2) {
  switch (code) {
    case -1: case -2: case -5: case -6: c1 = c2 = code; return true;
    case -3: c1 = -1; c2 = -2; return true;
    case -4: c1 = -2; c2 = -1; return true;
    case -7: c1 = -5; c2 = -6; return true;
    case -8: c1 = -6; c2 = -5; return true;
    default: return false;
  }
}

int position(const AUVXStokes& list, int code) {
  for (int i = 0; i < list.count(); ++i)
    if (list(i) == code) return i;
  return -1;
}
}  // namespace

DelayfitCorrectZIDWork::DelayfitCorrectZIDWork(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* cancel,
                                               const AUVXStokes& hands, const AUVXAntenns& antennas,
                                               const DelayfitCorrectArray& store, bool baselineOnly, bool ifAxis,
                                               int applyDelay)
    : AWork2ZID(in, out, progress, cancel), m_Hands(hands), m_Antennas(antennas), m_Store(store),
      m_BaselineOnly(baselineOnly), m_IfAxis(ifAxis), m_ApplyDelay(applyDelay) {}

int DelayfitCorrectZIDWork::Init() {
  m_Stokes = AUVXStokes(*m_pIn);
  m_Freqs.Init(*m_pIn);
  return 1;
}

int DelayfitCorrectZIDWork::Working(AUVXGroup& group, AUVXVisibility& vis, int) {
  // Baseline-only solutions have no antenna slots: nothing to apply.
  if (m_BaselineOnly || !m_ApplyDelay) return 1;
  const DelayfitCorrectItemArray* rec = m_Store.Find(group.source, group.fqSel, group.time);
  if (!rec) return 1;
  const int i1 = m_Antennas.IndexForID((uint8_t)group.ant1), i2 = m_Antennas.IndexForID((uint8_t)group.ant2);
  const int s = m_Freqs.GetFreqSelNum(group.fqSel);
  if (i1 < 0 || i2 < 0 || i1 >= rec->C || i2 >= rec->C || s < 0) {
    ++missingAntennas;
    return 1;
  }
  const int IFs = vis.IFs() > 1 ? vis.IFs() : 1, channels = vis.channels();
  for (int p = 0; p < vis.stokes() && p < m_Stokes.count(); ++p) {
    int c1, c2;
    const int code = m_Stokes(p);
    const int h1 = handsOf(code, c1, c2) ? position(m_Hands, c1) : -1;
    const int h2 = h1 >= 0 ? position(m_Hands, c2) : -1;
    if (h1 < 0 || h2 < 0 || h1 >= rec->B || h2 >= rec->B) {
      if (otherProducts++ == 0) otherCode = code;
      continue;
    }
    for (int k = 0; k < IFs; ++k) {
      const int d = m_IfAxis ? 0 : k;
      if (d >= rec->A) continue;
      const DelayfitCorrectItem &P1 = rec->Item(h1, d, i1), &P2 = rec->Item(h2, d, i2);
      if (!std::isfinite(P1[0]) || !std::isfinite(P2[0])) continue;
      const double slope = P1[2] - P2[2];
      if (slope == 0) continue;
      // The value turns by -(f - f0) x slope: a phasor stepped from channel to channel (the channels of an IF are
      // evenly spaced), the same as the amplitude kept and the angle taken from the phase.
      const double f0 = m_Freqs.GetFreq(0, k, s), step = channels > 1 ? m_Freqs.GetFreq(1, k, s) - f0 : 0;
      std::complex<double> w = std::polar(1.0, -(f0 - rec->refFreq(d)) * slope);
      const std::complex<double> r = std::polar(1.0, -step * slope);
      for (int l = 0; l < channels; ++l) {
        AUVXComplex& v = vis(l, k, p);
        const std::complex<double> t = std::complex<double>(v.re, v.im) * w;
        v.re = (float)t.real();
        v.im = (float)t.imag();
        // A fresh phasor every 16 channels keeps the stepped one from drifting.
        w = (l & 15) == 15 && l + 1 < channels ? std::polar(1.0, -(m_Freqs.GetFreq(l + 1, k, s) - rec->refFreq(d)) * slope) : w * r;
      }
    }
  }
  ++corrected;
  return 1;
}
