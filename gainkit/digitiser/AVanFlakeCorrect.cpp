/*
 * Scales each cross-correlation record by one factor built from its two antennas' level codes,
 * which FindItem looks up for the record's time and setup. Until Init has supplied a table, the
 * records stay as they are.
 */
#include "digitiser/AVanFlakeCorrect.h"

#include <algorithm>
#include <cmath>

#include "digitiser/AAIShortTbl.h"

bool AVanFlakeCorrect::Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double, double) {
  if (!m_table) return true;
  const int n = std::min(vis.count(), groups.count());
  for (int r = 0; r < n; ++r) {
    AUVXGroup& g = groups(r);
    AUVXVisibility* v = vis(r);
    if (!v || g.ant1 == g.ant2) continue;
    const AAIShortTblItem* i1 = m_table->FindItem(g, true);
    const AAIShortTblItem* i2 = m_table->FindItem(g, false);
    // An antenna without an item counts as efficiency 1. Two codes of 2 give 0.88 each, so f is 1
    // / 0.88, about 1.136.
    const double e1 = i1 ? QuantisationEfficiency(i1->code) : 1, e2 = i2 ? QuantisationEfficiency(i2->code) : 1;
    const double f = 1 / std::sqrt(e1 * e2);
    AUVXComplex* x = v->lpArray();
    for (int k = 0; k < v->count(); ++k) {
      x[k].re = (float)(x[k].re * f);
      x[k].im = (float)(x[k].im * f);
    }
  }
  return true;
}
