/*
 * Shows a source list as a table with one header row, so table row r stands for list entry r - 1.
 * SetParameters binds the list and must come first; until then the row handlers find no list and
 * do nothing. Clicks and the mark menu write the selection straight into that list, and painting
 * reads it back through Image and cellAsStr.
 */
#include "import/AFSrcSelTable.h"

#include "foundation/Convert.h"
#include "import/AFSrcSelect.h"
#include "import/ImportIds.h"
#include "interaction/tables/MarkTableDraw.h"

void AFSrcSelTable::SetParameters(AFSrcSelect* l) {
  list = l;
  ATableColumn cols[3] = {{5, cfUnits}, {14, cfUnits | cfStretch}, {4, cfUnits}};
  setColumnPar(cols, 3);
  // The row count is taken here only, so a list whose length changes has to be set again.
  setRows(l ? l->count() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
}

int AFSrcSelTable::GetMenuID() { return IDR_AF_SRC_MENU; }

int AFSrcSelTable::Image(int row) const {
  if (!list || row < 1 || row > list->count()) return imFixedUnmarked;
  const AFSourceItem& s = (*list)(row - 1);
  // A source without records gets a fixed mark whatever its selected field says, matching the
  // clicks that changeCell ignores.
  if (s.records == 0) return imFixedUnmarked;
  if (list->count() == 1) return s.selected ? imFixedMarked : imFixedUnmarked;
  return s.selected ? imMarked : imUnmarked;
}

void AFSrcSelTable::changeCell(int row, int col) {
  if (col != 1 || !list || list->count() < 2 || row < 1 || row > list->count()) return;
  AFSourceItem& s = (*list)(row - 1);
  if (s.records == 0) return;
  s.selected = !s.selected;
  RepaintToggled();
}

int AFSrcSelTable::cmMarkAll(int mark) {
  if (list) list->SelectAll(mark);
  // The marks can be set before the control has a window; then there is nothing to repaint.
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

void AFSrcSelTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  if (row == 0 && col == 1) marktables::DrawCentred(dc, rect, "Source");
  else if (row == 0 && col == 2) marktables::DrawCentred(dc, rect, "ID");
  else if (row >= 1 && col == 0) marktables::DrawRowHeader(dc, rect, toStr(row, "%d"));
}

CString AFSrcSelTable::cellAsStr(int row, int col, void*) {
  if (!list || row < 1 || row > list->count()) return "";
  const AFSourceItem& s = (*list)(row - 1);
  return col == 1 ? CString(s.name) : toStr(s.number, "%d");
}

void AFSrcSelTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (!list || row < 1 || row > list->count()) return;
  if (col == 1) DrawMarked(dc, rect, Image(row), cellAsStr(row, col, nullptr));
  else marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

void AFSrcSelTable::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  // Moving between columns of one row is not reported; going to table row 3 reports index 2.
  if (old.anchorRow != current.anchorRow && onRow) onRow(current.anchorRow - 1);
}
