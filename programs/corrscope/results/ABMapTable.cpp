/*
 * Shows a rectangular region of a map as a table with one line per map cell, row by row.
 * SetParameters takes over the matrix access, which is closed and deleted on replacement or
 * destruction, and sizes the table. Cell texts are then computed on demand from that access.
 */
#include "results/ABMapTable.h"

#include <algorithm>
#include <cmath>

#include <axes/AMatrixAccess.h>
#include <foundation/Convert.h>

ABMapTable::~ABMapTable() {
  if (access_) access_->Close();
  delete access_;
}

void ABMapTable::SetParameters(AMatrixAccess* access, int i0, int i1, int j0, int j1, const CString& xName,
                               const CString& yName, const CString& valueName) {
  // Passing the same access again must not free it.
  if (access_ && access_ != access) {
    access_->Close();
    delete access_;
  }
  access_ = access;
  i0_ = i0, i1_ = i1, j0_ = j0, j1_ = j1;
  // The y name comes first because column 3 shows y.
  names_[0] = yName, names_[1] = xName, names_[2] = valueName;
  if (access_) access_->Assign(access_->minmax());
  auto chars = [](const CString& s, int least) { return (int16_t)std::max((int)s.str().size() + 2, least); };
  const ATableColumn cols[] = {{25, cfQuarterUnits},         {25, cfQuarterUnits},        {25, cfQuarterUnits},
                               {chars(yName, 17), cfUnits},  {chars(xName, 17), cfUnits}, {chars(valueName, 20), cfUnits}};
  // A reversed range gives an empty table.
  const long n = i1 >= i0 && j1 >= j0 ? (long)(i1 - i0 + 1) * (j1 - j0 + 1) : 0;
  layout(cols, 6, (int)std::min(n, 2147483647L), 15);
}

void ABMapTable::Cell(int k, int& I, int& J) const {
  // With columns 2..4, w is 3, so k = 5 gives the second row and J = 3.
  const int w = j1_ - j0_ + 1;
  const int b = (k - 1) / w, c = k - 1 - b * w;
  I = i0_ + b;
  J = j0_ + c;
}

CString ABMapTable::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row > 0) {
    s.Format("%d", row);
    return s;
  }
  static const char* const fixed[] = {"", "I (#)", "J (#)"};
  if (col >= 0 && col < 3) return fixed[col];
  return col <= 5 ? names_[col - 3] : CString();
}

CString ABMapTable::cellAsStr(int row, int col, void*) {
  if (row < 1 || row > rows() || !access_) return CString();
  int I, J;
  Cell(row, I, J);
  CString s;
  const TMinMax& r = access_->minmax();
  const int nr = access_->rows(), nc = access_->columns();
  switch (col) {
    case 1: s.Format("%d", I); return s;
    case 2: s.Format("%d", J); return s;
    // Spreads the range over nr - 1 steps; a single row would divide by zero.
    case 3: return valToStr(nr > 1 ? r.y.min + I * (r.y.max - r.y.min) / (nr - 1) : r.y.min);
    case 4: return valToStr(nc > 1 ? r.x.min + J * (r.x.max - r.x.min) / (nc - 1) : r.x.min);
    case 5: return valToStr((float)access_->ReturnZ(J, I));
    default: return CString();
  }
}
