/*
 * One scan in SetParameters() stores an index pair for each sample inside the range, and the row
 * accessors look the values up through those pairs, so the caller's items must stay alive and
 * unchanged while the table is shown.
 */
#include "maps/Framekit_CrossRectTbl.h"

void Framekit_CrossRectTbl::SetParameters(ACrossItems* list, const TMinMax& r, const CString& xn, const CString& yn) {
  items = list;
  range = r;
  xName = xn.IsEmpty() ? CString("X") : xn;
  yName = yn.IsEmpty() ? CString("Y") : yn;
  inside.clear();
  for (int i = 0; items && i < items->count(); ++i) {
    ACrossMapItem& it = (*items)(i);
    const int n = it.xs.count() < it.ys.count() ? it.xs.count() : it.ys.count();
    for (int k = 0; k < n; ++k) {
      const double x = it.xs(k), y = it.ys(k);
      // Both ends belong to the range; a NaN sample fails these tests and gets no row.
      if (x >= range.x.min && x <= range.x.max && y >= range.y.min && y <= range.y.max) inside.push_back({i, k});
    }
  }
  setPairs((int)inside.size());
}

double Framekit_CrossRectTbl::xAt(int row) {
  // Rows count from 1, so row 1 reads inside[0].
  const auto& p = inside[(size_t)row - 1];
  return (*items)(p.first).xs(p.second);
}

double Framekit_CrossRectTbl::yAt(int row) {
  const auto& p = inside[(size_t)row - 1];
  return (*items)(p.first).ys(p.second);
}
