/*
 * Edits seven doubles of the caller's array in place, with their names from the string resources
 * as row headers. SetParameters keeps the pointers, so the array and the optional flag must
 * outlive the table's use.
 */
#include "page1/AMOrbParTbl.h"

#include <cstdlib>

#include <foundation/Convert.h>
#include <platgui/CDC.h>

#include "app/SkysimText.h"
#include "res/resource.h"

void AMOrbParTbl::SetParameters(double* elements, int32_t* flag) {
  par = elements;
  modified = flag;
  ATableColumn cols[2] = {{36, cfUnits}, {36, cfUnits | cfEdit | cfStretch}};
  setColumnPar(cols, 2);
  setRows(7);
  setOptions(4102);
  selection = ASelectRect{1, 1, 1, 1};
}

CString AMOrbParTbl::hdrCellAsStr(int row, int col, void*) {
  // The seven name strings need consecutive ids: row 1 takes IDS_ORBIT_PAR1, row 7 the id six
  // higher.
  return col == 0 && row >= 1 && row <= 7 ? skysim::Text(IDS_ORBIT_PAR1 + row - 1) : CString();
}

CString AMOrbParTbl::cellAsStr(int row, int col, void*) {
  return par && col == 1 && row >= 1 && row <= 7 ? valToStr(par[row - 1]) : CString();
}

int AMOrbParTbl::setCellStr(int row, int col, const CString& text) {
  if (!par || col != 1 || row < 1 || row > 7) return 1;
  // Text that does not start with a number counts as 0.
  const double v = std::atof(text.GetString());
  // Compared before the store, so retyping the same value does not raise the flag.
  if (v != par[row - 1] && modified) *modified = 1;
  par[row - 1] = v;
  return 1;
}

void AMOrbParTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  t.left += 4;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void AMOrbParTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  CRect t = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
