/*
 * Draws a table whose cells are text: the base class paints each cell first, then the string from
 * hdrCellAsStr or cellAsStr goes over it in transparent mode, which keeps the painted background.
 */
#include "results/ACRBaseTable.h"

#include <vector>

#include <platgui/drawing.h>

void ACRBaseTable::layout(const ATableColumn* cols, int n, int rows, int options) {
  std::vector<ATableColumn> c(cols, cols + n);
  setColumnPar(c.data(), n);
  setRows(rows);
  setOptions(options);
  // A new layout resets the selection to the first cell.
  ASelectRect first{1, 1, 1, 1};
  SetSelectRect(first);
}

void ACRBaseTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  dc.SetBkMode(TRANSPARENT);
  CRect r = rect;
  const bool rowHeader = row > 0 && col == 0;
  CString text = hdrCellAsStr(row, col, nullptr);
  // The space keeps right-aligned numbers off the cell's edge.
  if (rowHeader) text += " ";
  dc.DrawText(text, &r, (rowHeader ? DT_RIGHT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE);
}

void ACRBaseTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  dc.SetBkMode(TRANSPARENT);
  CRect r = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
