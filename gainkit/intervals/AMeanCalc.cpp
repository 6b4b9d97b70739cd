/*
 * Reduces an interval's records to one mean per antenna pair. Calculate runs Filter once per
 * record and keeps the verdict in pass, collects the pairs in baselines, and then rescans the
 * records for each pair. An interval of zero length instead passes on the caller's own record
 * pointers, so the path taken decides whether outVis deletes its records.
 */
#include "intervals/AMeanCalc.h"

#include <algorithm>
#include <vector>

#include <zid/ABaseLine.h>

bool AMeanCalc::Filter(AUVXVisibility&, AUVXGroup& group, int, int flags) {
  const bool autoCorrelation = group.ant1 == group.ant2;
  // With both bits set, no record passes.
  if ((flags & 1) && autoCorrelation) return false;
  if ((flags & 2) && !autoCorrelation) return false;
  return true;
}

bool AMeanCalc::Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart, double tEnd,
                          APtrArray<AUVXVisibility*>& outVis, AArray<AUVXGroup>& outGroups, int flags) {
  // The old contents go before the ownership mode is changed, so they are released under the mode
  // they were added with.
  outVis.Free();
  outGroups.Free();
  const int n = std::min(vis.count(), groups.count());
  if (tStart == tEnd) {
    outVis.SetItemAutoDelete(0);
    for (int i = 0; i < n; ++i)
      if (vis(i) && Filter(*vis(i), groups(i), i, flags)) {
        outVis.Add(vis(i));
        outGroups.Add(groups(i));
      }
    return true;
  }
  outVis.SetItemAutoDelete(1);
  std::vector<bool> pass((size_t)n);
  ABaseLine baselines(0, 64);
  for (int i = 0; i < n; ++i) {
    pass[(size_t)i] = vis(i) && Filter(*vis(i), groups(i), i, flags);
    if (pass[(size_t)i]) baselines.checkBase(ABaseLineItem(groups(i)));
  }
  // The interval's first record sets the shape of every mean, even if Filter rejected it; the
  // summing loop stops at the shorter of the two counts.
  AUVXVisibility* first = n > 0 ? vis(0) : nullptr;
  for (int b = 0; b < baselines.count(); ++b) {
    const ABaseLineItem& bl = baselines(b);
    auto* mean = new AUVXVisibility(first ? std::max(1, first->IFs()) : 1, first ? first->channels() : 0,
                                    first ? first->stokes() : 0);
    for (int k = 0; k < mean->count(); ++k) mean->lpArray()[k] = AUVXComplex(0, 0, 0);
    double u = 0, v = 0, w = 0;
    long long sources = 0;
    int used = 0;
    for (int i = 0; i < n; ++i) {
      AUVXGroup& g = groups(i);
      if (!pass[(size_t)i] || g.ant1 != bl.ant1 || g.ant2 != bl.ant2) continue;
      AUVXVisibility& x = *vis(i);
      // The negated comparison also rejects a NaN weight.
      if (x.count() < 1 || !(x.lpArray()[0].weight >= 0.25f)) continue;
      for (int k = 0; k < mean->count() && k < x.count(); ++k) {
        AUVXComplex& m = mean->lpArray()[k];
        const AUVXComplex& c = x.lpArray()[k];
        m.re += c.re, m.im += c.im, m.weight += c.weight;
      }
      u += g.U, v += g.V, w += g.W;
      sources += g.source;
      ++used;
    }
    AUVXGroup out;
    if (used > 0) {
      // This is a plain mean over records, not a weighted one: values 2 and 6 with weights 1 and 3
      // give value 4 and weight 2.
      const float f = 1.0f / (float)used;
      for (int k = 0; k < mean->count(); ++k) {
        AUVXComplex& m = mean->lpArray()[k];
        m.re *= f, m.im *= f, m.weight *= f;
      }
      out.U = (float)u * f, out.V = (float)v * f, out.W = (float)w * f;
      // Integer division truncates, so sources 3 and 4 give 3.
      out.source = (int16_t)(sources / used);
    }
    out.time = (tStart + tEnd) / 2;
    out.ant1 = bl.ant1;
    out.ant2 = bl.ant2;
    outVis.Add(mean);
    outGroups.Add(out);
  }
  return true;
}
