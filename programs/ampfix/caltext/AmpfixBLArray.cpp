/*
 * Puts one antenna's points in time order and gives its values at a chosen day. Interpolate relies
 * on ascending times, so SortByTime has to run first if the points were not added in order.
 */
#include "caltext/AmpfixBLArray.h"

#include <algorithm>

void AmpfixBLArray::SortByTime() {
  if (count() < 2) return;
  std::stable_sort(lpArray(), lpArray() + count(),
                   [](const AmpfixTimeIFItem* a, const AmpfixTimeIFItem* b) { return a->time < b->time; });
}

int AmpfixBLArray::Interpolate(double d, std::vector<double>& out) const {
  const int n = count();
  if (n == 0) return 0;
  const AmpfixTimeIFItem* first = (*this)(0);
  const AmpfixTimeIFItem* last = (*this)(n - 1);
  const int m = nValues > 0 ? nValues : first->count();
  out.assign((size_t)m, 0.0);
  const AmpfixTimeIFItem *p0 = first, *p1 = nullptr;
  if (d > first->time && d > last->time) {
    p0 = last;
  } else if (d > first->time) {
    for (int j = 1; j < n; ++j)
      if (d <= (*this)(j)->time) {
        p0 = (*this)(j - 1), p1 = (*this)(j);
        break;
      }
  }
  for (int k = 0; k < m; ++k) {
    const double x0 = k < p0->count() ? (*p0)(k) : 0;
    double x = x0;
    // Skipped outside the series and for two points of equal time, which would divide by 0. Values
    // 50 at day 10.0 and 60 at 10.5 give 55 at 10.25.
    if (p1 && p1->time > p0->time) {
      const double x1 = k < p1->count() ? (*p1)(k) : 0;
      x = x0 + (x1 - x0) * (d - p0->time) / (p1->time - p0->time);
    }
    out[(size_t)k] = x;
  }
  return 1;
}
