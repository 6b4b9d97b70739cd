#include "DelayfitClosedSearch.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include "DelayfitVisFile.h"

std::complex<double> DelayfitCombineValue(APtrArray<AArray<int>*>& paths, const DelayfitBLVisArray& items, int v) {
  double re = 0, im = 0;
  for (int p = 0; p < paths.count(); ++p) {
    const AArray<int>& path = *paths(p);
    double phase = 0, inv = 0;
    for (int k = 0; k < path.count(); ++k) {
      const int s = path(k);
      const AUVXComplex& c = items(std::abs(s) - 1).values.lpArray()[v];
      if (!(c.weight > 0)) continue;
      const double ph = std::atan2((double)c.im, (double)c.re);
      phase += s > 0 ? ph : -ph;
      inv += 1.0 / c.weight;
    }
    const double W = inv > 0 ? 1.0 / inv : 1.0;
    re += W * std::cos(phase);
    im += W * std::sin(phase);
  }
  return {re, im};
}

void CombineBaseline(DelayfitClosedSearch& search, DelayfitStamps& stamps, int stamp, DelayfitBLVisItem& out,
                     bool& found, DelayfitPartition partition) {
  DelayfitBLVisArray& items = *stamps(stamp);
  APtrArray<AArray<int>*>& paths = search.GetClosed();
  const int n = items.count() > 0 ? items(0).values.count() : 0;
  if (n < 1) return;
  const int nPaths = paths.count();
  // Signed item indices are checked once, outside the loop.
  for (int p = 0; p < nPaths; ++p)
    for (int k = 0; k < paths(p)->count(); ++k) {
      const int idx = std::abs((*paths(p))(k)) - 1;
      if (idx < 0 || idx >= items.count() || items(idx).values.count() < n) return;
    }
  if (out.values.count() < n) return;
  if (nPaths > 0) found = true;
  auto body = [&](const tbb::blocked_range<int>& r) {
    for (int v = r.begin(); v != r.end(); ++v) {
      const std::complex<double> c = DelayfitCombineValue(paths, items, v);
      out.values.lpArray()[v].re = (float)c.real();
      out.values.lpArray()[v].im = (float)c.imag();
    }
  };
  const int threads = tbb::info::default_concurrency();
  const int grain = (n + threads - 1) / threads;
  if (partition == DelayfitPartition::Affinity) {
    tbb::affinity_partitioner ap;
    tbb::parallel_for(tbb::blocked_range<int>(0, n, grain > 0 ? grain : 1), body, ap);
  } else {
    tbb::parallel_for(tbb::blocked_range<int>(0, n, grain > 0 ? grain : 1), body, tbb::auto_partitioner());
  }
}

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

int DelayfitReferenceLast(const DelayfitStamps& stamps, int excluded, int current, int anRows) {
  Counters c;
  for (int s = 0; s < stamps.count(); ++s) {
    const DelayfitBLVisArray& st = *stamps(s);
    for (int i = 0; i < st.count(); ++i) {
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

int DelayfitCombineInterval(DelayfitStamps& stamps, const DelayfitCombineSetup& setup, DelayfitVisFile& file,
                            int& counter, DelayfitPosArray& positions, CString& error) {
  for (int s = 0; s < stamps.count(); ++s) {
    DelayfitBLVisArray& st = *stamps(s);
    DelayfitClosedSearch search(st, setup.maxClosings);
    if (!setup.baselineOnly && !search.CaculateIndexes()) continue;
    for (int i = 0; i < st.count(); ++i) {
      DelayfitBLVisItem out = st(i);
      if (!setup.baselineOnly) {
        if (out.tlsc1() != setup.reference && out.tlsc2() != setup.reference) continue;
        ABL bl(out.tlsc1(), out.tlsc2());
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
      ++counter;
    }
  }
  return 1;
}
