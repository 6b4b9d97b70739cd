/*
 * Divides visibilities by the bandpasses of their two antennas. For each record the source's
 * choice is found, then one bandpass per antenna, either the row nearest in time or an average of
 * rows. Band hides that difference from the loop over products and points. A value is changed only
 * when both bandpasses and their product are usable.
 */
#include "tasks/AmpfixPage10Work2ZID.h"

#include <cmath>
#include <complex>

#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

namespace {

// The polarisations (0 first, 1 second) of antennas 1 and 2 in a product; 0 for another product.
int polarisations(int code, int& p1, int& p2) {
  // A cross product mixes polarisations: -3 takes the first of antenna 1 and the second of antenna
  // 2, -4 the reverse.
  switch (code) {
    case -1: p1 = p2 = 0; return 1;
    case -2: p1 = p2 = 1; return 1;
    case -3: p1 = 0, p2 = 1; return 1;
    case -4: p1 = 1, p2 = 0; return 1;
  }
  return 0;
}

// One antenna's bandpass of one polarisation at a point: from a row, or from an average.
struct Band {
  // Working sets at most one of row and mean; with neither, points stays 0 and at() fails for
  // every point.
  const AmpfixBPTblItem* row = nullptr;
  const ABPAverage* mean = nullptr;
  int points = 0;

  // False for a point out of range, a missing column or second polarisation, or a value that is
  // not finite; b may be set even then.
  bool at(int pol, int p, std::complex<float>& b) const {
    if (p < 0 || p >= points) return false;
    if (row) {
      const float *re = pol ? row->real2 : row->real1, *im = pol ? row->imag2 : row->imag1;
      if (!re || !im) return false;
      b = {BPValue(re, p), BPValue(im, p)};
    } else {
      if (!mean || (pol && !mean->second)) return false;
      b = pol ? std::complex<float>(mean->re2[(size_t)p], mean->im2[(size_t)p])
              : std::complex<float>(mean->re1[(size_t)p], mean->im1[(size_t)p]);
    }
    return std::isfinite(b.real()) && std::isfinite(b.imag());
  }
};

}  // namespace

int AmpfixPage10Work2ZID::Working(AUVXGroup& group, AUVXVisibility& vis, int) {
  if (!m_items || !m_bpRows) return 1;
  const AmpfixPage10TblItem* item = nullptr;
  for (int k = 0; k < m_items->count() && !item; ++k)
    if ((*m_items)(k).sourceID == group.source) item = &(*m_items)(k);
  if (!item || (item->use && item->bpSourceID < 0)) {
    ++m_srcNotFound;
    return 1;
  }
  // A source switched off on purpose is passed on without being counted.
  if (!item->use) return 1;
  const int I = vis.IFs() > 1 ? vis.IFs() : 1, C = vis.channels(), n = I * C;
  const double t = group.time;
  const int r1 = FindNearestRow(*m_bpRows, item->bpSourceID, group.fqSel, group.ant1, t);
  const int r2 = FindNearestRow(*m_bpRows, item->bpSourceID, group.fqSel, group.ant2, t);
  const AmpfixBPTblItem* row1 = r1 >= 0 ? &(*m_bpRows)(r1) : nullptr;
  const AmpfixBPTblItem* row2 = r2 >= 0 ? &(*m_bpRows)(r2) : nullptr;
  // The phase of the channel shift needs antenna 1's row.
  const double dt = row1 ? t - row1->time * 86400 : 0.0;
  ABPAverage mean1, mean2;
  Band b1, b2;
  // Averaging replaces the bandpass values only; the nearest row of antenna 1 is still used for
  // the channel shift.
  if (item->averaging == 0) {
    b1.row = row1, b2.row = row2;
    b1.points = row1 ? n : 0;
    b2.points = row2 ? n : 0;
  } else {
    const int src = item->bpSourceID, fq = group.fqSel;
    if (AverageBandpass(*m_bpRows, n, src, fq, group.ant1, item->averaging, mean1)) b1.mean = &mean1, b1.points = n;
    if (AverageBandpass(*m_bpRows, n, src, fq, group.ant2, item->averaging, mean2)) b2.mean = &mean2, b2.points = n;
  }
  const int S = m_stokes.nStokes < vis.stokes() ? m_stokes.nStokes : vis.stokes();
  for (int s = 0; s < S; ++s) {
    int p1 = 0, p2 = 0;
    const bool known = polarisations(m_stokes.codes[s], p1, p2);
    // The element counts of the columns read: each polarisation has its own.
    const int lim1 = p1 ? m_bpRows->points2 : m_bpRows->points1, lim2 = p2 ? m_bpRows->points2 : m_bpRows->points1;
    for (int p = 0; p < n; ++p) {
      // Points run through the channels of one IF after another: with 64 channels, p = 70 is
      // channel 6 of IF 1.
      AUVXComplex& v = vis(p % C, p / C, s);
      // Written as a negation so that a NaN weight is skipped as well.
      if (!(v.weight > 0)) continue;
      std::complex<float> g1, g2;
      if (!known || !row1 || p >= lim1 || p >= lim2 || !b1.at(p1, p, g1) || !b2.at(p2, p, g2)) {
        ++m_unchanged;
        continue;
      }
      const int IF = p / C;
      const double shift = row1->chnShift && IF < m_bpRows->shifts ? BPValue(row1->chnShift, IF) : 0.0;
      // The shift is in turns per second: 100 s at 0.0025 gives a quarter turn, x = pi / 2.
      const double x = 2 * 3.14159265358979323846 * dt * shift;
      const std::complex<float> g = g1 * std::conj(g2) * std::complex<float>((float)std::cos(x), (float)std::sin(x));
      // Keeps a zero, NaN or overflowing product out of the division.
      if (!(std::norm(g) > 0) || !std::isfinite(std::norm(g))) {
        ++m_unchanged;
        continue;
      }
      const std::complex<float> y = std::complex<float>(v.re, v.im) / g;
      v.re = y.real(), v.im = y.imag();
    }
  }
  return 1;
}
