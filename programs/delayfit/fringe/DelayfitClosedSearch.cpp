/*
 * Turns the stamps of a solution interval into visibility records for the baselines of a reference
 * antenna, and chooses that antenna. DelayfitCombineInterval walks the stamps and asks a closed
 * search for the paths of each such baseline; CombineBaseline then adds the phases along each path
 * and sums the paths as weighted phasors. A plan with checked indices is built once per baseline,
 * ahead of the parallel loop over its values. In baseline-only mode neither paths nor reference
 * are used.
 */
#include "DelayfitClosedSearch.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include "DelayfitVisFile.h"

// Returns 0 when a path names an item that does not exist or has fewer than n values. Otherwise
// the legs of combination m on path p run from first[m * paths + p] up to the next entry, which is
// why one closing entry is added at the end.
int DelayfitCombinePlan::Build(APtrArray<AArray<int>*>& closed, const DelayfitBLVisArray& items, int n) {
  legs.clear();
  first.clear();
  used.clear();
  paths = closed.count();
  B = items.count() > 0 && items(0).values.stokes() > 0 ? items(0).values.stokes() : 1;
  for (int p = 0; p < paths; ++p)
    for (int k = 0; k < closed(p)->count(); ++k) {
      // Path entries are signed and count from 1: -3 is item 2 taken backwards.
      const int idx = std::abs((*closed(p))(k)) - 1;
      if (idx < 0 || idx >= items.count() || items(idx).values.count() < n) return 0;
    }
  const bool known = (int)items.hand1.size() == B && (int)items.hand2.size() == B;
  // The combination of the other cross-hand product of m, or -1.
  auto swapped = [&](int m) {
    for (int k = 0; k < B; ++k)
      if (items.hand1[(size_t)k] == items.hand2[(size_t)m] && items.hand2[(size_t)k] == items.hand1[(size_t)m])
        return k;
    return -1;
  };
  const int cells = n / B;
  for (int m = 0; m < B; ++m) {
    const int h1 = known ? items.hand1[(size_t)m] : -1, h2 = known ? items.hand2[(size_t)m] : -1;
    const bool cross = h1 >= 0 && h2 >= 0 && h1 != h2;
    const int other = cross ? swapped(m) : -1;
    for (int p = 0; p < paths; ++p) {
      const AArray<int>& path = *closed(p);
      first.push_back((int)legs.size());
      const int L = path.count();
      // A parallel or unknown combination reads the same slot m on every leg.
      if (!cross) {
        for (int k = 0; k < L; ++k) legs.push_back({std::abs(path(k)) - 1, path(k) > 0 ? 1 : -1, -1, m});
        used.push_back(1);
        continue;
      }
      // The cross-hand leg: the first one taken forward, or any when the other product is there.
      int j = -1;
      for (int k = 0; k < L && j < 0; ++k)
        if (path(k) > 0 || other >= 0) j = k;
      bool ok = j >= 0;
      // The other legs need both parallel hands in every cell. A path without them is marked
      // unused, and the plan stays valid.
      for (int k = 0; k < L && ok; ++k)
        if (k != j && items(std::abs(path(k)) - 1).hands.count() < 2 * cells) ok = false;
      // The hand changes at leg j. With RL alone and the path -4, +2, +5, j is 1: item 3 gives R,
      // item 1 gives RL and item 4 gives L. With LR present too, j is 0 and item 3 gives LR, taken
      // backwards.
      if (ok)
        for (int k = 0; k < L; ++k) {
          const int s = path(k), sign = s > 0 ? 1 : -1;
          if (k == j) legs.push_back({std::abs(s) - 1, sign, -1, sign > 0 ? m : other});
          else legs.push_back({std::abs(s) - 1, sign, k < j ? h1 : h2, 0});
        }
      used.push_back(ok ? 1 : 0);
    }
  }
  first.push_back((int)legs.size());
  return 1;
}

std::complex<double> DelayfitCombineValue(const DelayfitCombinePlan& plan, const DelayfitBLVisArray& items, int v) {
  // The combination runs fastest: with B = 2, value 5 is combination 1 of cell 2.
  const int m = v % plan.B, cell = v / plan.B;
  double re = 0, im = 0;
  for (int p = 0; p < plan.paths; ++p) {
    const size_t x = (size_t)(m * plan.paths + p);
    if (!plan.used[x]) continue;
    double phase = 0, inv = 0;
    for (int k = plan.first[x]; k < plan.first[x + 1]; ++k) {
      const DelayfitCombinePlan::Leg& leg = plan.legs[(size_t)k];
      const DelayfitBLVisItem& it = items(leg.item);
      const AUVXComplex& c = leg.hand < 0 ? it.values.lpArray()[cell * plan.B + leg.slot]
                                          : it.hands.lpArray()[cell * 2 + leg.hand];
      if (!(c.weight > 0)) continue;
      const double ph = std::atan2((double)c.im, (double)c.re);
      phase += leg.sign > 0 ? ph : -ph;
      inv += 1.0 / c.weight;
    }
    // The inverse weights of the legs add up, so two legs of weight 4 give the path a weight of 2.
    const double W = inv > 0 ? 1.0 / inv : 1.0;
    re += W * std::cos(phase);
    im += W * std::sin(phase);
  }
  return {re, im};
}

// Overwrites only re and im in out, so its weights stay as they came in. found is set when there
// is a path and otherwise left alone, so the caller must start it as false.
void CombineBaseline(DelayfitClosedSearch& search, DelayfitStamps& stamps, int stamp, DelayfitBLVisItem& out,
                     bool& found, DelayfitPartition partition) {
  DelayfitBLVisArray& items = *stamps(stamp);
  APtrArray<AArray<int>*>& paths = search.GetClosed();
  const int n = items.count() > 0 ? items(0).values.count() : 0;
  if (n < 1) return;
  // Signed item indices are checked once, outside the loop.
  DelayfitCombinePlan plan;
  if (!plan.Build(paths, items, n)) return;
  if (out.values.count() < n) return;
  if (paths.count() > 0) found = true;
  // Each index writes only its own value, so the ranges need no lock.
  auto body = [&](const tbb::blocked_range<int>& r) {
    for (int v = r.begin(); v != r.end(); ++v) {
      const std::complex<double> c = DelayfitCombineValue(plan, items, v);
      out.values.lpArray()[v].re = (float)c.real();
      out.values.lpArray()[v].im = (float)c.imag();
    }
  };
  const int threads = tbb::info::default_concurrency();
  // Rounded up to about one piece per thread: 100 values on 8 threads give 13, and pieces of that
  // size are not split further.
  const int grain = (n + threads - 1) / threads;
  if (partition == DelayfitPartition::Affinity) {
    tbb::affinity_partitioner ap;
    tbb::parallel_for(tbb::blocked_range<int>(0, n, grain > 0 ? grain : 1), body, ap);
  } else {
    tbb::parallel_for(tbb::blocked_range<int>(0, n, grain > 0 ? grain : 1), body, tbb::auto_partitioner());
  }
}

// Gives the number of the first antenna whose name begins with "RA", or -1, which matches no
// item's antenna number.
int DelayfitExcludedAntenna(const AUVXAntenns& antennas) {
  for (int i = 0; i < antennas.count(); ++i) {
    const char* name = antennas(i).name;
    if (name[0] == 'R' && name[1] == 'A') return antennas(i).number;
  }
  return -1;
}

namespace {
// Counters by antenna number, grown to the antennas present.
struct Counters {
  std::vector<int> n;
  void add(int a) {
    if (a < 0) return;
    if ((size_t)a >= n.size()) n.resize((size_t)a + 1, 0);
    ++n[(size_t)a];
  }
  int at(int a) const { return a >= 0 && (size_t)a < n.size() ? n[(size_t)a] : 0; }
};
}  // namespace

// Counts a baseline once however many stamps hold it. The named antenna stays if it lies on at
// least anRows of them; otherwise the antenna with the most wins, the lowest number on a tie, or 0
// when nothing was counted.
int DelayfitReferenceWhileReading(const DelayfitStamps& stamps, int excluded, int named, int anRows) {
  // Distinct baselines without the excluded antenna.
  std::vector<int> seen;
  Counters perAntenna;
  for (int s = 0; s < stamps.count(); ++s) {
    const DelayfitBLVisArray& st = *stamps(s);
    for (int i = 0; i < st.count(); ++i) {
      const int a1 = st(i).tlsc1(), a2 = st(i).tlsc2();
      if (a1 == excluded || a2 == excluded) continue;
      const int key = a1 * 256 + a2;
      bool known = false;
      for (int k : seen) known = known || k == key;
      if (known) continue;
      seen.push_back(key);
      perAntenna.add(a1);
      perAntenna.add(a2);
    }
  }
  if (named >= 1 && perAntenna.at(named) >= anRows) return named;
  int best = 0, most = 0;
  for (size_t a = 0; a < perAntenna.n.size(); ++a)
    if (perAntenna.n[a] > most) {
      most = perAntenna.n[a];
      best = (int)a;
    }
  return best;
}

// Counts every stamp, so 3 baselines in 5 stamps give 15. The current antenna stays when it
// reaches anRows, ties for the most or nothing was counted; otherwise the lowest number with the
// most wins.
int DelayfitReferenceLast(const DelayfitStamps& stamps, int excluded, int current, int anRows) {
  Counters c;
  for (int s = 0; s < stamps.count(); ++s) {
    const DelayfitBLVisArray& st = *stamps(s);
    for (int i = 0; i < st.count(); ++i) {
      // Unlike the count while reading, a baseline with the excluded antenna still counts for its
      // partner.
      if (st(i).tlsc1() != excluded) c.add(st(i).tlsc1());
      if (st(i).tlsc2() != excluded) c.add(st(i).tlsc2());
    }
  }
  if (c.at(current) >= anRows) return current;
  int most = 0;
  for (int v : c.n) most = v > most ? v : most;
  if (most == 0) return current;
  if (c.at(current) == most) return current;
  for (size_t a = 0; a < c.n.size(); ++a)
    if (c.n[a] == most) return (int)a;
  return current;
}

// Returns 1 when the stamps are done, 0 on a stop and -1 with error set when a record cannot be
// stored.
int DelayfitCombineInterval(DelayfitStamps& stamps, const DelayfitCombineSetup& setup, DelayfitVisFile& file,
                            int& counter, DelayfitPosArray& positions, CString& error) {
  for (int s = 0; s < stamps.count(); ++s) {
    DelayfitBLVisArray& st = *stamps(s);
    DelayfitClosedSearch search(st, setup.maxClosings);
    if (!setup.baselineOnly && !search.CaculateIndexes()) continue;
    for (int i = 0; i < st.count(); ++i) {
      // A copy, because the stamp's own values are still read as legs for the baselines that
      // follow.
      DelayfitBLVisItem out = st(i);
      if (!setup.baselineOnly) {
        if (out.tlsc1() != setup.reference && out.tlsc2() != setup.reference) continue;
        ABL bl(out.tlsc1(), out.tlsc2());
        // Must come before CombineBaseline, which takes its paths from this same search.
        if (!search.SearchBL(bl)) continue;
        if (setup.stop && setup.stop->load()) return 0;
        bool found = false;
        CombineBaseline(search, stamps, s, out, found, setup.partition);
        if (!found) continue;
      } else {
        if (setup.stop && setup.stop->load()) return 0;
        for (int v = 0; v < out.values.count(); ++v) {
          AUVXComplex& c = out.values.lpArray()[v];
          if (!(c.weight > 0)) continue;
          // The amplitude is replaced by the weight and the phase kept: 3 + 4i with weight 2
          // becomes 1.2 + 1.6i.
          const double ph = std::atan2((double)c.im, (double)c.re);
          c.re = (float)(c.weight * std::cos(ph));
          c.im = (float)(c.weight * std::sin(ph));
        }
      }
      if (!file.WriteRecord(counter, out.time, out.values)) {
        error = "err newVis.store(vf)";
        return -1;
      }
      if (!positions.AddRecord(out.tlsc1(), out.tlsc2(), counter)) {
        error = "err newVis.store(vf)";
        return -1;
      }
      // The number ties a record in the file to its entry in positions, so it advances only after
      // both were stored.
      ++counter;
    }
  }
  return 1;
}
