// The tiling of a rectangle into n cells: c columns of d cells, the last b columns one cell taller. Cells run
// top to bottom within a column, columns left to right.
#pragma once
#include <platcore/geometry.h>

class ATile {
public:
  // horizontal 0 swaps columns and rows of the most equal split of n.
  ATile(const CRect& rect, int n, int horizontal);
  ATile(const ATile&) = default;
  ATile(ATile&&) = default;
  ATile& operator=(const ATile&) = default;
  ATile& operator=(ATile&&) = default;

  // The cell i; the whole rectangle for an i outside 0 ... n - 1.
  CRect CalcRect(int i) const;

  int c = 1;  // columns
  int d = 1;  // cells per column
  int b = 0;  // columns of d + 1 cells
  int n = 0;
  CRect rect;

private:
  // The split of n into two factors as equal as the integer square root allows, the smaller first.
  static void MostEqualDivisors(int n, int& small, int& large);
  static int ISqr(int x);
  // The k-th of parts dividers between a and z.
  static int DividerLoc(int a, int z, int parts, int k);
};
