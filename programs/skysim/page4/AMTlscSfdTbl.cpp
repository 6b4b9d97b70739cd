/*
 * The table is a grid over a list of telescopes that it borrows, not owns: one row per telescope,
 * one column per IF. SetParameters sets the list and the size of the grid and must be called again
 * when either changes. Drawing, reading and editing go through Value, so an edit lands directly in
 * the list.
 */
#include "page4/AMTlscSfdTbl.h"

#include <vector>

#include <foundation/Convert.h>
#include <platgui/CDC.h>

void AMTlscSfdTbl::SetParameters(AMTlscSfd* list) {
  sefds = list;
  // The first telescope's IF count sets the columns for all rows; a telescope with fewer IFs shows
  // blank cells, since Value returns null there.
  int ifs = sefds && sefds->count() > 0 ? (*sefds)(0).sefd.count() : 1;
  if (ifs < 1) ifs = 1;
  // Two IFs give three columns; column 0, the names, lacks cfEdit.
  std::vector<ATableColumn> cols((size_t)ifs + 1, ATableColumn{14, cfUnits | cfEdit});
  cols[0] = {14, cfUnits};
  setColumnPar(cols.data(), (long)cols.size());
  setRows(sefds ? sefds->count() : 0);
  setOptions(4111);
  selection = ASelectRect{1, 1, 1, 1};
  if (m_hWnd) {
    ReConstruct(selection);
    Invalidate(FALSE);
  }
}

double* AMTlscSfdTbl::Value(int row, int col) const {
  if (!sefds || row < 1 || row > sefds->count()) return nullptr;
  // Cells count from 1, the lists from 0.
  AMSfdItem& s = (*sefds)(row - 1);
  return col >= 1 && col <= s.sefd.count() ? &s.sefd(col - 1) : nullptr;
}

CString AMTlscSfdTbl::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row == 0 && col >= 1) s.Format("SEFD IF%d", col);
  if (col == 0 && sefds && row >= 1 && row <= sefds->count()) {
    const AMSfdItem& e = (*sefds)(row - 1);
    s.Format(" (#%d)  ", e.number);
    s = e.name + s;
  }
  return s;
}

CString AMTlscSfdTbl::cellAsStr(int row, int col, void*) {
  const double* p = Value(row, col);
  return p ? valToStr(*p) : CString();
}

int AMTlscSfdTbl::setCellStr(int row, int col, const CString& text) {
  double v = 0;
  // Text that is not a number leaves the old value.
  if (double* p = Value(row, col); p && IsSimpleFloatParse(text, v)) *p = v;
  return 1;
}

void AMTlscSfdTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void AMTlscSfdTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  CRect t = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
