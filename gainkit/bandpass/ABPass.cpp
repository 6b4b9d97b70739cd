/*
 * Solves for complex gains per antenna, parallel hand, IF and channel, and divides them out of
 * visibilities. A solving pass creates one gain and one mark array per antenna in MakeGains and
 * then multiplies or sums amplitudes and phases into them; KeepGains hands the result to
 * m_solutions. Calibrate picks a solution by time for both antennas of a record through
 * SearchIndex and applies the cached factors from Divisors. Init has to come first, since it
 * supplies the header and the number of hands that sizes the arrays. m_gains and m_marks share one
 * index, which GetTlscIndex finds from the antenna number.
 */
#include "bandpass/ABPass.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <numerics/APhJustify.h>
#include <platcore/uihooks.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXHeader.h>

#include "approx/ADPolyApr.h"
#include "bandpass/AHouseholderQR.h"
#include "intervals/AMeanCalc.h"
#include "io/ReferenceAntenna.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Wrap(double x) {
  x = std::remainder(x, 2 * kPi);
  return x <= -kPi ? x + 2 * kPi : x;
}

std::complex<float> Phasor(double angle) { return {(float)std::cos(angle), (float)std::sin(angle)}; }

}  // namespace

ABPass_Base::ABPass_Base() {
  // The gain array does not delete its items, because KeepGains puts the same pointers into
  // m_solutions, which does. Until that happens this class deletes them by hand.
  m_gains.SetItemAutoDelete(0);
  m_marks.SetItemAutoDelete(1);
  m_solutions.SetItemAutoDelete(1);
}

ABPass_Base::~ABPass_Base() {
  if (!m_gainsKept)
    for (int k = 0; k < m_gains.count(); ++k) delete m_gains(k);
}

bool ABPass_Base::Init(AUVXHeader& header, AUVXAntenns& antenns, int sourceId) {
  m_pHeader = &header;
  m_antenns = &antenns;
  m_sourceId = sourceId;
  // No solution count equals -1, so the next Divisors call drops whatever was cached under an
  // earlier header.
  m_divisorsFor = -1;
  m_nPol = 0;
  for (int k = 0; k < header.stokes.count(); ++k) {
    const int c = header.stokes(k);
    if (c == -1 || c == -2 || c == -5 || c == -6) ++m_nPol;
  }
  return true;
}

bool ABPass_Base::Calculate(APtrArray<AUVXVisibility*>&, AArray<AUVXGroup>&, double, double) { return true; }

// Turns a Stokes code into the hand index of the gain arrays, or -1 when it is not a parallel
// hand. The second hand uses m_nPol - 1: slot 1 beside a first hand, but slot 0 when it is the
// only one in the data.
int ABPass_Base::ParallelSlot(int code) const {
  if (code == -1 || code == -5) return 0;
  if (code == -2 || code == -6) return m_nPol - 1;
  return -1;
}

int ABPass_Base::IFs() const { return m_pHeader && m_pHeader->IFs > 1 ? m_pHeader->IFs : 1; }
int ABPass_Base::Channels() const { return m_pHeader ? m_pHeader->channels : 0; }

// Only the first call for a given counter opens a box, while the counter keeps counting, so a
// condition repeated in a long loop does not stop the user each time.
void ABPass_Base::Report(int& counter, const CString& text) {
  if (counter++ == 0) AfxMessageBox(text, MB_OK);
}

int ABPass_Base::GetTlscIndex(int tlsc) {
  for (int k = 0; k < m_gains.count(); ++k)
    if (m_gains(k)->m_tlsc == tlsc) return k;
  CString text;
  text.Format("Error GetTlscIndex %d", tlsc);
  Report(m_tlscErrors, text);
  return -1;
}

// The set drops duplicates and sorts, so baselines 3-1, 1-7 and 3-3 give the map 1, 3, 7. Gains
// made from the map follow the same order.
int ABPass_Base::MakeTlscMap(AArray<AUVXGroup>& groups, AArray<int>& map) {
  std::set<int> seen;
  for (int k = 0; k < groups.count(); ++k) {
    seen.insert(groups(k).ant1);
    seen.insert(groups(k).ant2);
  }
  map.Free();
  for (int a : seen) map.Add(a);
  return map.count();
}

bool ABPass_Base::MakeGains(AArray<int>& map) {
  // Gains that were handed to m_solutions belong to it and have to survive this call; only those
  // of a pass that was never kept are deleted.
  if (!m_gainsKept)
    for (int k = 0; k < m_gains.count(); ++k) delete m_gains(k);
  m_gains.Free();
  m_marks.Free();
  m_gainsKept = false;
  for (int k = 0; k < map.count(); ++k) {
    auto* g = new ABPassGain;
    auto* m = new ABPassMark;
    // Both objects join their arrays before Init can fail, so after a false return they are still
    // released by the next call or the destructor.
    m_gains.Add(g);
    m_marks.Add(m);
    if (!g->Init(std::max(m_nPol, 1), IFs(), Channels()) || !m->Init(std::max(m_nPol, 1), IFs(), Channels()))
      return false;
    // A gain of 1 is neutral: solvers can multiply amplitude and phase into the same cell one
    // after the other, and a cell nobody solves applies no correction.
    g->Fill(std::complex<float>(1, 0));
    m->Fill(0);
    g->m_tlsc = m->m_tlsc = map(k);
  }
  return true;
}

// Gives the current gains their time span and passes ownership to m_solutions. They are appended
// in call order, so intervals have to be kept in ascending time for SearchIndex to work.
void ABPass_Base::KeepGains(double tStart, double tEnd) {
  for (int k = 0; k < m_gains.count(); ++k) {
    m_gains(k)->m_tStart = tStart;
    m_gains(k)->m_tEnd = tEnd;
    m_solutions.Add(m_gains(k));
  }
  m_gainsKept = true;
}

int ABPass_Base::ReferenceTlsc(AArray<int>& map, int refTlsc) {
  if (map.count() == 0) return -1;
  // A requested antenna is returned even when the map lacks it, so callers look it up again before
  // using it.
  if (refTlsc >= 0) return refTlsc;
  if (!m_antenns) return map(map.count() - 1);
  const int k = GetBestReferenceAntenna(map, *m_antenns);
  return k >= 0 ? map(k) : -1;
}

void ABPass_Base::MarkAll(int index, int value) {
  if (index >= 0 && index < m_marks.count()) m_marks(index)->Fill(value);
}

// Finds the solution of one antenna to use at time t, or -1 when it has none. A span containing t
// (start included, end excluded) wins outright, and outside the covered time the nearest end
// solution serves. In a gap the closer midpoint decides: with spans 0..10 and 20..30 and t = 14
// the distances are 9 and 11, so the first is taken; a tie goes to the later one. The scan stops
// at the first span ending after t, which relies on time order.
int ABPass_Base::SearchIndex(const double& t, int tlsc, int& before, int& after) {
  before = after = -1;
  for (int k = 0; k < m_solutions.count(); ++k) {
    const ABPassGain& s = *m_solutions(k);
    if (s.m_tlsc != tlsc) continue;
    if (s.m_tEnd > t) {
      after = k;
      if (s.m_tStart <= t) before = k;
      break;
    }
    before = k;
  }
  if (before < 0) {
    if (after < 0) return -1;
    before = after;
  }
  if (after < 0) after = before;
  if (before == after) return before;
  const ABPassGain &b = *m_solutions(before), &a = *m_solutions(after);
  const double db = std::fabs(t - (b.m_tStart + b.m_tEnd) / 2), da = std::fabs(t - (a.m_tStart + a.m_tEnd) / 2);
  return db < da ? before : after;
}

// Returns the factors for one pair of solutions, built on first use and then shared by all records
// of that pair and shape. An index of -1 means no solution and counts as a gain of 1. Use the
// pointer before the next call, which may clear the cache.
const ABPass_Base::PairDivisors* ABPass_Base::Divisors(int i1, int i2, AUVXVisibility& vis) {
  // Solutions are only ever added: a new one, or a first pass after a long run of pairs, starts afresh.
  if (m_divisorsFor != m_solutions.count() || m_divisorIndex.size() > 1024) {
    m_divisorIndex.clear();
    m_divisors.clear();
    m_divisorsFor = m_solutions.count();
  }
  // The cast keeps a negative i2 from spreading its sign into the upper half; without it every
  // pair with i2 = -1 would have the same key.
  const int64_t key = (int64_t)i1 << 32 | (uint32_t)i2;
  const int ifs = std::max(vis.IFs(), 1), chans = vis.channels(), nStokes = vis.stokes();
  ABPassGain* a = i1 >= 0 ? m_solutions(i1) : nullptr;
  ABPassGain* b = i2 >= 0 ? m_solutions(i2) : nullptr;
  auto found = m_divisorIndex.find(key);
  if (found != m_divisorIndex.end()) {
    PairDivisors& d = m_divisors[found->second];
    // The same pair can meet records of another shape, whose sample positions differ. Such an
    // entry leaves the index and is rebuilt below.
    if (d.a == a && d.b == b && d.ifs == ifs && d.channels == chans && d.stokes == nStokes) return &d;
    m_divisorIndex.erase(found);
  }
  PairDivisors d;
  d.a = a, d.b = b;
  d.ifs = ifs, d.channels = chans, d.stokes = nStokes;
  const size_t n = (size_t)ifs * (size_t)chans * (size_t)nStokes;
  d.factor.assign(n, std::complex<double>(1, 0));
  d.kind.assign(n, kLeave);
  for (int k = 0; k < nStokes; ++k) {
    const int c = m_pHeader->stokes(k);
    // s1 is the hand at the first antenna, s2 at the second. Codes -3 and -7 take 0 and 1; the
    // last branch takes 1 and 0, and Calibrate lets only -4 and -8 reach it.
    int s1, s2;
    if (c == -1 || c == -5) s1 = s2 = 0;
    else if (c == -2 || c == -6) s1 = s2 = std::max(m_nPol - 1, 0);
    else if (c == -3 || c == -7) s1 = 0, s2 = 1;
    else s1 = 1, s2 = 0;
    // Without a second parallel hand the cross hands have no gain of their own: they stay as they are.
    if (std::max(s1, s2) >= std::max(m_nPol, 1)) continue;
    for (int j = 0; j < ifs; ++j)
      for (int m = 0; m < chans; ++m) {
        const size_t at = (size_t)vis.index(m, j, k);
        std::complex<float> g1(1, 0), g2(1, 0);
        // A channel or IF outside the solution's size keeps the gain 1 for that antenna instead of
        // reading past the array.
        if (a && j < (int)a->GetDim(1) && m < (int)a->GetDim(2)) g1 = a->at(s1, j, m);
        if (b && j < (int)b->GetDim(1) && m < (int)b->GetDim(2)) g2 = b->at(s2, j, m);
        // p = G1 conj(G2) = A e^{i phi}; the divisor d = p / sqrt(|p|), so x / d = x conj(p) |p|^(-3/2).
        const double pr = (double)g1.real() * g2.real() + (double)g1.imag() * g2.imag();
        const double pi = (double)g1.imag() * g2.real() - (double)g1.real() * g2.imag();
        const double nn = pr * pr + pi * pi;
        // The negated comparison also catches NaN, which a plain test for nn <= 0 would let
        // through.
        if (!(nn > 0) || !std::isfinite(nn)) {
          d.kind[at] = kFlag;
          continue;
        }
        const double mod = std::sqrt(nn);
        // With G1 = 4 and G2 = 1, p is 4 and the factor is 4 / (4 * 2) = 0.5: the amplitude is
        // divided by the root of the gain product, while the phase is removed in full.
        const double f = 1 / (mod * std::sqrt(mod));
        d.factor[at] = {pr * f, -pi * f};
        d.kind[at] = kDivide;
      }
  }
  m_divisorIndex[key] = m_divisors.size();
  m_divisors.push_back(std::move(d));
  return &m_divisors.back();
}

// Applies the stored solutions to one record in place. False means the record was left untouched,
// for want of a header or because of a Stokes code outside -8..-1. Antennas without solutions are
// no failure.
bool ABPass_Base::Calibrate(AUVXGroup& group, AUVXVisibility& vis) {
  if (!m_pHeader) return false;
  const int nStokes = vis.stokes();
  for (int k = 0; k < nStokes; ++k) {
    // A hand the header does not list becomes 0 and is refused, which matters because Divisors
    // reads the header's codes at these indices without a check.
    const int c = k < m_pHeader->stokes.count() ? m_pHeader->stokes(k) : 0;
    if (c > -1 || c < -8) return false;
  }
  int before, after;
  const double t = group.time;
  const int i1 = SearchIndex(t, group.ant1, before, after);
  const int i2 = SearchIndex(t, group.ant2, before, after);
  const PairDivisors& d = *Divisors(i1, i2, vis);
  AUVXComplex* x = vis.lpArray();
  const std::complex<double>* f = d.factor.data();
  const uint8_t* kind = d.kind.data();
  const int n = std::min(vis.count(), (int)d.kind.size());
  for (int k = 0; k < n; ++k) {
    if (!(x[k].weight > 0) || kind[k] == kLeave) continue;
    if (kind[k] == kFlag) {
      // Flagging turns the weight negative and keeps its size. Samples already at 0 or below were
      // skipped above, so they are neither changed nor counted.
      x[k].weight = -std::fabs(x[k].weight);
      ++m_flaggedDivisors;
      continue;
    }
    // Both parts are copied first, since the new re would otherwise enter the formula for im.
    const double re = x[k].re, im = x[k].im, fr = f[k].real(), fi = f[k].imag();
    x[k].re = (float)(re * fr - im * fi);
    x[k].im = (float)(im * fr + re * fi);
  }
  return true;
}

// Takes the band shape of each antenna from its autocorrelations: the real part of each channel
// over the mean of the usable channels. Values 2, 4, 6 have mean 4 and give 0.5, 1, 1.5. For an
// autocorrelation both gains are the same, so the divisor Calibrate uses is this very amplitude.
// Expects the gain arrays of MakeGains to exist.
bool ABPass::Calculate_A_AC(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double, double) {
  const int n = std::min(vis.count(), groups.count());
  if (n == 0 || !m_pHeader) return true;
  for (int r = 0; r < n; ++r) {
    AUVXGroup& g = groups(r);
    if (g.source != m_sourceId || g.ant1 != g.ant2 || !vis(r)) continue;
    AUVXVisibility& x = *vis(r);
    const int a = GetTlscIndex(g.ant1);
    if (a < 0) continue;
    const int chans = std::min(x.channels(), Channels());
    AArray<float> ampl;
    for (int h = 0; h < chans; ++h) ampl.Add(1.0f);
    for (int j = 0; j < std::min(std::max(x.IFs(), 1), IFs()); ++j)
      for (int k = 0; k < x.stokes() && k < m_pHeader->stokes.count(); ++k) {
        const int s = ParallelSlot(m_pHeader->stokes(k));
        if (s < 0) continue;
        double sum = 0;
        int used = 0;
        for (int h = 0; h < chans; ++h)
          if (x(h, j, k).weight > 0 && std::isfinite(x(h, j, k).re)) sum += x(h, j, k).re, ++used;
        const double mean = used > 0 ? sum / used : 0;
        for (int h = 0; h < chans; ++h) {
          const double q = mean != 0 && x(h, j, k).weight > 0 ? x(h, j, k).re / mean : 1;
          // Flagged, non-finite, zero and negative results become 1, so that no channel gets a
          // gain that would flag it later. Each channel is rewritten here, so nothing carries over
          // from the previous hand or IF.
          ampl(h) = q > 0 && std::isfinite(q) ? (float)q : 1.0f;
        }
        if (m_ranges) ModifyAmpl(g.ant1, ampl, *m_ranges);
        for (int h = 0; h < chans; ++h) {
          m_gains(a)->at(s, j, h) *= ampl(h);
          m_marks(a)->at(s, j, h) = 1;
        }
      }
  }
  return true;
}

// Applies the channel ranges in list order, later ones working on the result of earlier ones. A
// negative first channel sets the whole band to 1 and ends the list for this antenna.
void ABPass::ModifyAmpl(int tlsc, AArray<float>& ampl, AArray<ABPCHRange>& ranges) {
  const int count = ampl.count();
  for (int r = 0; r < ranges.count(); ++r) {
    const ABPCHRange& q = ranges(r);
    if (q.antenna > 0 && q.antenna != tlsc) continue;
    if (q.first < 0) {
      for (int j = 0; j < count; ++j) ampl(j) = 1.0f;
      return;
    }
    // Needs at least one channel strictly between the ends and a last channel inside the band;
    // other ranges are skipped. The sum is made in 64 bits so that a first channel at the int32
    // limit cannot overflow.
    if (q.last <= count - 1 && (int64_t)q.first + 1 < (int64_t)q.last) {
      const double c = ampl(q.first), b = ampl(q.last);
      // The end channels keep their values. From 1.0 at channel 2 to 2.0 at channel 6, channels 3,
      // 4 and 5 become 1.25, 1.5 and 1.75.
      for (int j = q.first + 1; j < q.last; ++j)
        ampl(j) = (float)(c + (j - q.first) * (b - c) / (q.last - q.first));
    }
  }
}

// Takes each antenna's phase from its baseline with the reference, unwrapped along the channels
// and smoothed by a polynomial of up to nCoef coefficients. The reference keeps phase 0. With
// doPhase false the angles are 0, so the gains do not change but their cells are still marked.
bool ABPass::Calculate_PHA_CS_APR(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double, double,
                                  int refTlsc, int nCoef, bool, bool doPhase) {
  AArray<int> map;
  if (GetTlscMap(groups, map) == 0 || !m_pHeader) return true;
  const int ref = ReferenceTlsc(map, refTlsc);
  const int r = GetTlscIndex(ref);
  if (r < 0) return true;
  MarkAll(r, 1);
  const int n = std::min(vis.count(), groups.count()), C = Channels();
  std::vector<double> xs, ys;
  std::vector<int> used;
  for (int q = 0; q < n; ++q) {
    AUVXGroup& g = groups(q);
    if (g.ant1 == g.ant2 || (g.ant1 != ref && g.ant2 != ref) || !vis(q)) continue;
    const int other = g.ant1 == ref ? g.ant2 : g.ant1;
    // A visibility has the phase of ant1 minus that of ant2. With the reference at 0, the other
    // antenna's phase is therefore the measured one, negated when the reference comes first.
    const double sign = g.ant1 == ref ? -1 : 1;
    const int o = GetTlscIndex(other);
    if (o < 0) continue;
    AUVXVisibility& x = *vis(q);
    const int chans = std::min(C, x.channels());
    for (int k = 0; k < x.stokes() && k < m_pHeader->stokes.count(); ++k) {
      const int s = ParallelSlot(m_pHeader->stokes(k));
      if (s < 0) continue;
      for (int j = 0; j < std::min(std::max(x.IFs(), 1), IFs()); ++j) {
        std::vector<double> angle((size_t)chans, 0.0);
        if (doPhase) {
          xs.clear(), ys.clear(), used.clear();
          APhJustify unwrap;
          for (int m = 0; m < chans; ++m) {
            const AUVXComplex& v = x(m, j, k);
            if (!(v.weight > 0)) continue;
            used.push_back(m);
            // Maps channels to -1..1, the range the Chebyshev basis needs: five channels lie at
            // -1, -0.5, 0, 0.5 and 1. A single channel would divide by zero and is put at 0.
            xs.push_back(chans > 1 ? 2.0 * m / (chans - 1) - 1 : 0);
            ys.push_back(unwrap.Justify(std::atan2(v.im, v.re)));
          }
          const int u = (int)used.size();
          if (u > 0) {
            // Fit refuses fewer points than coefficients, so the order is cut to the number of
            // usable channels. One usable channel cannot be fitted and goes to the fallback.
            ADPolyApr fit(std::max(1, std::min(nCoef, u)));
            const int status = u >= 2 ? fit.Fit(xs.data(), ys.data(), 0, u - 1) : 1;
            if (status == 0) {
              for (int m = 0; m < chans; ++m) {
                const double xm = chans > 1 ? 2.0 * m / (chans - 1) - 1 : 0;
                angle[(size_t)m] = sign * fit.Value(xm);
              }
            } else {
              // The measured phases themselves, held across flagged channels.
              size_t p = 0;
              // With channels 1 and 4 usable, channels 0 to 3 take the phase of channel 1 and the
              // rest that of channel 4.
              for (int m = 0; m < chans; ++m) {
                while (p + 1 < used.size() && used[p + 1] <= m) ++p;
                angle[(size_t)m] = sign * ys[p];
              }
            }
          }
        }
        for (int m = 0; m < chans; ++m) {
          // Multiplying keeps an amplitude already stored in the cell, since the phasor has
          // modulus 1.
          m_gains(o)->at(s, j, m) *= Phasor(angle[(size_t)m]);
          m_marks(o)->at(s, j, m) = 1;
        }
      }
    }
  }
  return true;
}

// Solves the antenna phases from all baselines together, separately for each channel, IF and hand.
// Phases from the reference baselines come first; least squares then spreads what the other
// baselines disagree by. A reference missing from the map is reported and leaves the gains as they
// are.
bool ABPass::Calculate_PH_CS_LMS1(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double, double,
                                  int refTlsc) {
  AArray<int> map;
  if (GetTlscMap(groups, map) == 0 || !m_pHeader) return true;
  const int ref = ReferenceTlsc(map, refTlsc);
  const int iref = IndexInMap(map, ref);
  if (iref < 0) {
    Report(m_refErrors, "iref < 0");
    return true;
  }
  std::vector<int> cols(256, -1);  // antenna number -> column; the reference has none
  std::vector<int> solved;
  for (int k = 0; k < map.count(); ++k)
    if (map(k) != ref) {
      if (map(k) >= 0 && map(k) < 256) cols[(size_t)map(k)] = (int)solved.size();
      solved.push_back(map(k));
    }
  const int nCols = (int)solved.size();
  const int n = std::min(vis.count(), groups.count());
  std::vector<int> rows;
  for (int q = 0; q < n; ++q)
    if (groups(q).ant1 != groups(q).ant2 && vis(q)) rows.push_back(q);
  MarkAll(GetTlscIndex(ref), 1);
  if (nCols == 0) return true;
  auto col = [&](int ant) { return ant >= 0 && ant < 256 ? cols[(size_t)ant] : -1; };
  // One row per baseline, +1 for ant1 and -1 for ant2. The reference has no column, because only
  // phase differences are measured and one antenna has to be fixed at 0.
  auto design = [&](const std::vector<int>& use, std::vector<double>& a) {
    a.assign(use.size() * (size_t)nCols, 0.0);
    for (size_t r = 0; r < use.size(); ++r) {
      const AUVXGroup& g = groups(use[r]);
      if (col(g.ant1) >= 0) a[r * (size_t)nCols + (size_t)col(g.ant1)] += 1;
      if (col(g.ant2) >= 0) a[r * (size_t)nCols + (size_t)col(g.ant2)] -= 1;
    }
  };
  std::vector<double> a;
  design(rows, a);
  AHouseholderQR full;
  // Factorised once for the full set of baselines and reused for every channel in which none of
  // them is flagged.
  if (!full.Decompose(a.data(), (int)rows.size(), nCols)) return false;
  std::vector<int> index((size_t)nCols);
  for (int c = 0; c < nCols; ++c) {
    index[(size_t)c] = GetTlscIndex(solved[(size_t)c]);
    if (index[(size_t)c] < 0) return false;
  }
  const int C = Channels();
  std::vector<double> phi0((size_t)nCols), b, x((size_t)nCols);
  std::vector<int> use;
  for (int k = 0; k < m_pHeader->stokes.count(); ++k) {
    const int s = ParallelSlot(m_pHeader->stokes(k));
    if (s < 0) continue;
    for (int j = 0; j < IFs(); ++j)
      for (int m = 0; m < C; ++m) {
        auto value = [&](int q) -> const AUVXComplex* {
          AUVXVisibility& v = *vis(q);
          if (k >= v.stokes() || j >= std::max(v.IFs(), 1) || m >= v.channels()) return nullptr;
          return &v(m, j, k);
        };
        // A first guess of each antenna's phase from its baseline with the reference.
        std::fill(phi0.begin(), phi0.end(), 0.0);
        for (int q : rows) {
          const AUVXGroup& g = groups(q);
          const AUVXComplex* v = value(q);
          if (!v || !(v->weight > 0)) continue;
          if (g.ant1 == ref && col(g.ant2) >= 0) phi0[(size_t)col(g.ant2)] = -std::atan2(v->im, v->re);
          if (g.ant2 == ref && col(g.ant1) >= 0) phi0[(size_t)col(g.ant1)] = std::atan2(v->im, v->re);
        }
        // Residuals of every baseline against that guess, wrapped, solved in the least-squares sense.
        use.clear(), b.clear();
        for (int q : rows) {
          const AUVXComplex* v = value(q);
          if (!v || !(v->weight > 0)) continue;
          const AUVXGroup& g = groups(q);
          const double p1 = col(g.ant1) >= 0 ? phi0[(size_t)col(g.ant1)] : 0;
          const double p2 = col(g.ant2) >= 0 ? phi0[(size_t)col(g.ant2)] : 0;
          use.push_back(q);
          // Working on wrapped residuals keeps a turn of 2 pi out of the solution. With reference
          // 1, guesses of 0.5 and 0.2 for antennas 2 and 3 and a measured 0.36 on 2-3, the
          // residual is 0.06; the solution adds 0.02 and -0.02, giving 0.52 and 0.18.
          b.push_back(Wrap(std::atan2(v->im, v->re) - (p1 - p2)));
        }
        bool ok;
        if (use.size() == rows.size()) {
          ok = full.Solve(b.data(), x.data());
        } else {
          std::vector<double> part;
          // Flagged baselines drop out of the matrix, so this channel needs a decomposition of its
          // own, with rows in the order of b.
          design(use, part);
          AHouseholderQR qr;
          ok = qr.Decompose(part.data(), (int)use.size(), nCols) && qr.Solve(b.data(), x.data());
        }
        for (int c = 0; c < nCols; ++c) {
          // If the remaining baselines cannot be solved, the first guess stands alone and x is not
          // read.
          const double phi = phi0[(size_t)c] + (ok ? x[(size_t)c] : 0);
          m_gains(index[(size_t)c])->at(s, j, m) *= Phasor(phi);
          m_marks(index[(size_t)c])->at(s, j, m) = 1;
        }
      }
  }
  return true;
}

bool ABPass::Calculate_PH_CS_LMS(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double, double,
                                 int refTlsc) {
  AArray<int> map;
  if (GetTlscMap(groups, map) == 0 || !m_pHeader) return true;
  const int ref = ReferenceTlsc(map, refTlsc);
  if (IndexInMap(map, ref) < 0) {
    Report(m_refErrors, "iref < 0");
    return true;
  }
  std::vector<int> cols;
  int nCols = 0;
  // Parallel to the map, with -1 for the reference: map 1, 2, 5 with reference 2 gives 0, -1, 1.
  for (int k = 0; k < map.count(); ++k) cols.push_back(map(k) == ref ? -1 : nCols++);
  const int n = std::min(vis.count(), groups.count());
  std::vector<double> a;
  int m = 0;
  for (int q = 0; q < n; ++q) {
    const AUVXGroup& g = groups(q);
    if (g.ant1 == g.ant2) continue;
    a.resize(a.size() + (size_t)nCols, 0.0);
    const int c1 = cols[(size_t)IndexInMap(map, g.ant1)], c2 = cols[(size_t)IndexInMap(map, g.ant2)];
    if (c1 >= 0) a[(size_t)m * nCols + (size_t)c1] += 1;
    if (c2 >= 0) a[(size_t)m * nCols + (size_t)c2] -= 1;
    ++m;
  }
  MarkAll(GetTlscIndex(ref), 1);
  if (nCols == 0) return true;
  AHouseholderQR qr;
  if (!qr.Decompose(a.data(), m, nCols)) return false;
  for (int q = 0; q < n; ++q) {
    const AUVXGroup& g = groups(q);
    if (g.ant1 == g.ant2 || (g.ant1 != ref && g.ant2 != ref) || !vis(q)) continue;
    const int other = g.ant1 == ref ? g.ant2 : g.ant1;
    const double sign = g.ant1 == ref ? -1 : 1;
    const int o = GetTlscIndex(other);
    if (o < 0) continue;
    AUVXVisibility& x = *vis(q);
    for (int k = 0; k < x.stokes() && k < m_pHeader->stokes.count(); ++k) {
      const int s = ParallelSlot(m_pHeader->stokes(k));
      if (s < 0) continue;
      for (int j = 0; j < std::min(std::max(x.IFs(), 1), IFs()); ++j)
        for (int h = 0; h < std::min(x.channels(), Channels()); ++h) {
          m_gains(o)->at(s, j, h) *= Phasor(sign * std::atan2(x(h, j, k).im, x(h, j, k).re));
          m_marks(o)->at(s, j, h) = 1;
        }
    }
  }
  return true;
}

// Averages the autocorrelations of the chosen source over the interval and stores the complex mean
// itself as the gain, without normalising it by the band.
bool ABPass_ACorr::Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart, double tEnd) {
  AArray<int> map;
  MakeTlscMap(groups, map);
  if (!MakeGains(map)) return false;
  // MakeGains leaves every gain at 1, which would enter the sums, so they restart from 0. The
  // marks serve as sample counters in this method.
  for (int k = 0; k < m_gains.count(); ++k) m_gains(k)->ZeroFill(), m_marks(k)->ZeroFill();
  bool added = false;
  const int n = std::min(vis.count(), groups.count());
  for (int q = 0; q < n && m_pHeader; ++q) {
    AUVXGroup& g = groups(q);
    if (g.source != m_sourceId || g.ant1 != g.ant2 || !vis(q)) continue;
    const int a = GetTlscIndex(g.ant1);
    if (a < 0) continue;
    AUVXVisibility& x = *vis(q);
    for (int j = 0; j < std::min(std::max(x.IFs(), 1), IFs()); ++j)
      for (int k = 0; k < x.stokes() && k < m_pHeader->stokes.count(); ++k) {
        const int s = ParallelSlot(m_pHeader->stokes(k));
        if (s < 0) continue;
        for (int h = 0; h < std::min(x.channels(), Channels()); ++h) {
          m_gains(a)->at(s, j, h) += std::complex<float>(x(h, j, k).re, x(h, j, k).im);
          m_marks(a)->at(s, j, h) += 1;
          added = true;
        }
      }
  }
  for (int k = 0; k < m_gains.count(); ++k)
    for (uint64_t c = 0; c < m_gains(k)->count(); ++c)
      if (m_marks(k)->lpArray()[c] > 0) m_gains(k)->lpArray()[c] /= (float)m_marks(k)->lpArray()[c];
  // An interval without autocorrelations of the source adds no solution, so the all-zero gains
  // never reach Calibrate.
  if (added) KeepGains(tStart, tEnd);
  return true;
}

// Averages the records over the interval first, then describes the phase of each reference
// baseline by a straight line across the channels. Gains have modulus 1, as no amplitude is solved
// here.
bool ABPass_Ph_CS_Apr::Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart,
                                 double tEnd) {
  AMeanCalc mean;
  APtrArray<AUVXVisibility*> mv;
  AArray<AUVXGroup> mg;
  if (!mean.Calculate(vis, groups, tStart, tEnd, mv, mg, 0)) return false;
  AArray<int> map;
  MakeTlscMap(mg, map);
  if (!MakeGains(map) || !m_pHeader) return false;
  const int ref = 2;
  // The reference is fixed at antenna number 2. If the averaged data lack it, the gains stay at 1
  // and the call still succeeds.
  if (IndexInMap(map, ref) < 0) return true;
  MarkAll(GetTlscIndex(ref), 1);
  const int C = Channels();
  std::vector<double> xs((size_t)C), raw((size_t)C), unw((size_t)C);
  for (int q = 0; q < std::min(mv.count(), mg.count()); ++q) {
    AUVXGroup& g = mg(q);
    if (g.ant1 == g.ant2 || (g.ant1 != ref && g.ant2 != ref) || !mv(q)) continue;
    const int o = GetTlscIndex(g.ant1 == ref ? g.ant2 : g.ant1);
    if (o < 0) continue;
    const double sign = g.ant1 == ref ? -1 : 1;
    AUVXVisibility& x = *mv(q);
    const int chans = std::min(C, x.channels());
    // A line needs two points, and the abscissa below divides by chans - 1.
    if (chans < 2) continue;
    for (int k = 0; k < x.stokes() && k < m_pHeader->stokes.count(); ++k) {
      const int s = ParallelSlot(m_pHeader->stokes(k));
      if (s < 0) continue;
      for (int j = 0; j < std::min(std::max(x.IFs(), 1), IFs()); ++j) {
        APhJustify unwrap;
        for (int m = 0; m < chans; ++m) {
          xs[(size_t)m] = 2.0 * m / (chans - 1) - 1;
          raw[(size_t)m] = std::atan2(x(m, j, k).im, x(m, j, k).re);
          unw[(size_t)m] = unwrap.Justify(raw[(size_t)m]);
        }
        ADPolyApr fr(2), fu(2);
        const int sr = fr.Fit(xs.data(), raw.data(), 0, chans - 1), su = fu.Fit(xs.data(), unw.data(), 0, chans - 1);
        const double last = xs[(size_t)chans - 1];
        const double er = sr == 0 ? std::pow(raw[(size_t)chans - 1] - fr.Value(last), 2) : INFINITY;
        const double eu = su == 0 ? std::pow(unw[(size_t)chans - 1] - fr.Value(last), 2) : INFINITY;
        ADPolyApr& f = er <= eu ? fr : fu;
        // Without a usable fit the cell keeps gain 1 and mark 0, which tells it apart from a
        // solved one.
        if ((er <= eu ? sr : su) != 0) continue;
        for (int m = 0; m < chans; ++m) {
          m_gains(o)->at(s, j, m) = Phasor(sign * f.Value(xs[(size_t)m]));
          m_marks(o)->at(s, j, m) = 1;
        }
      }
    }
  }
  return true;
}
