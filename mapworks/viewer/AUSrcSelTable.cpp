/*
 * Shows the sources of an AUSrcSelect as a grid and passes a change of row on to the owner. The
 * list is kept by pointer and read whenever a cell is drawn, so it must outlive the grid. The row
 * count is taken in SetParameters, which has to run again after the list is rebuilt.
 */
#include "viewer/AUSrcSelTable.h"

#include "foundation/Convert.h"
#include "interaction/tables/MarkTableDraw.h"
#include "viewer/AUSrcSelect.h"

void AUSrcSelTable::SetParameters(AUSrcSelect* l) {
  list = l;
  ATableColumn cols[3] = {{5, cfUnits}, {14, cfUnits | cfStretch}, {5, cfUnits}};
  setColumnPar(cols, 3);
  setRows(l ? l->count() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
  ASelectRect first{1, 1, 1, 1};
  SetSelectRect(first);
}

CString AUSrcSelTable::hdrCellAsStr(int row, int col, void*) {
  if (row == 0) return col == 1 ? "Source" : col == 2 ? "ID" : "";
  return col == 0 ? toStr(row, "%d") + " " : CString();
}

CString AUSrcSelTable::cellAsStr(int row, int col, void*) {
  if (!list || row < 1 || row > list->count()) return "";
  const AUSourceItem& s = (*list)(row - 1);
  return col == 1 ? CString(s.name) : toStr(s.number, "%d");
}

void AUSrcSelTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  marktables::DrawHeaderText(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void AUSrcSelTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

void AUSrcSelTable::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  // Grid rows count from 1 under the header, onRow takes an index from 0: row 3 gives 2.
  if (old.anchorRow != current.anchorRow && onRow) onRow(current.anchorRow - 1);
}
