// A rectangle of matrix cells, all four bounds inclusive.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct AMatrixRect {
  int32_t i0;  // first row
  int32_t j0;  // first column
  int32_t i1;  // last row
  int32_t j1;  // last column

  AMatrixRect() : i0(0), j0(0), i1(0), j1(0) {}
  AMatrixRect(int firstRow, int firstColumn, int lastRow, int lastColumn)
      : i0(firstRow), j0(firstColumn), i1(lastRow), j1(lastColumn) {}

  int isize() const { return i1 - i0 + 1; }
  int jsize() const { return j1 - j0 + 1; }
  // 1 when the rectangle is not empty and lies inside rows x columns cells.
  int isInside(int64_t rows, int64_t columns) const {
    return i0 >= 0 && j0 >= 0 && i0 <= i1 && j0 <= j1 && i1 < rows && j1 < columns;
  }
};
#pragma pack(pop)

static_assert(sizeof(AMatrixRect) == 16, "four int32");
