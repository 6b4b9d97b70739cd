/*
 * Splits a cell count into columns and rows as equal as whole numbers allow and computes cells on
 * demand. Neighbours take their common edge from the same division, so rounding leaves no gaps.
 */
#include "print/ATile.h"

#include <algorithm>
#include <cmath>
#include <utility>

ATile::ATile(const CRect& r, int count, int horizontal) : n(count), rect(r) {
  if (n < 1) return;  // no cells: every index gives the whole rectangle
  MostEqualDivisors(n, c, d);
  if (!horizontal) std::swap(c, d);
  b = n % c;
}

int ATile::ISqr(int x) {
  if (x <= 0) return 0;
  int s = (int)std::sqrt((double)x);
  while ((long long)s * s > x) --s;
  while ((long long)(s + 1) * (s + 1) <= x) ++s;
  return s;
}

void ATile::MostEqualDivisors(int count, int& small, int& large) {
  int s = ISqr(count);
  int m = std::max(s, count / s);
  small = count / m;
  large = m;
}

int ATile::DividerLoc(int a, int z, int parts, int k) { return (int)(a + (long long)(z - a) * k / parts); }

// The first e cells fill the shorter columns. For n = 7, horizontal, c = 2, d = 3 and b = 1, so e
// = 3: cells 0 to 2 form column 0, cells 3 to 6 column 1.
CRect ATile::CalcRect(int i) const {
  if (i < 0 || i >= n) return rect;
  int e = (c - b) * d;
  int column, row, rows;
  if (i < e) {
    column = i / d;
    row = i % d;
    rows = d;
  } else {
    column = c - b + (i - e) / (d + 1);
    row = (i - e) % (d + 1);
    rows = d + 1;
  }
  return CRect(DividerLoc(rect.left, rect.right, c, column), DividerLoc(rect.top, rect.bottom, rows, row),
               DividerLoc(rect.left, rect.right, c, column + 1), DividerLoc(rect.top, rect.bottom, rows, row + 1));
}
