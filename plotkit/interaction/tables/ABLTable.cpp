/*
 * Draws a baseline set as numbered rows and keeps the choice as the table's selection. The set
 * stays with the caller and is read again at each cell drawn.
 */
#include "interaction/tables/ABLTable.h"

#include <zid/ABaseLine.h>

#include "interaction/tables/MarkTableDraw.h"

void DrawBaselineHeader(CDC& dc, CRect& rect, int row, int col) {
  if (row == 0 && col == 1) {
    marktables::DrawCentred(dc, rect, "Baselines");
  } else if (row >= 1 && col == 0) {
    CString s;
    s.Format("%d", row);
    marktables::DrawRowHeader(dc, rect, s);
  }
}

void ABLTable::SetParameters(ABaseLine* set, int index, int highlight) {
  baselines = set;
  ATableColumn cols[2] = {{4, cfUnits}, {8, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(set ? set->count() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
  setOpt(optNoSelColour, highlight ? 0 : 1);
  // Row 0 is the header, so index 4 selects row 5; Selection takes the 1 off again.
  selection = ASelectRect{index + 1, 1, index + 1, 1};
}

int ABLTable::Selection() const { return selection.anchorRow - 1; }

void ABLTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  DrawBaselineHeader(dc, rect, row, col);
}

void ABLTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  // The set may have become shorter than the row count given to setRows.
  if (!baselines || row < 1 || row > baselines->count()) return;
  marktables::DrawCentred(dc, rect, (*baselines)(row - 1).asString());
}
