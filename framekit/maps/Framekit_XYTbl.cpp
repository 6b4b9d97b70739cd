/*
 * Lays out and paints the pair table for derived classes, which supply values through xAt() and
 * yAt() and call setPairs() once their row count is known. Both draw methods let the base paint
 * the cell first and then put their text over it.
 */
#include "maps/Framekit_XYTbl.h"

#include <foundation/Convert.h>
#include <platgui/drawing.h>

Framekit_XYTbl::Framekit_XYTbl() = default;

void Framekit_XYTbl::setPairs(int n) {
  ATableColumn cols[3] = {{25, cfQuarterUnits}, {80, cfQuarterUnits}, {80, cfQuarterUnits}};
  setColumnPar(cols, 3);
  setRows(n);
  setOptions(optHeaderRow | optVertLines | optHorzLines | optMultiSelect);
  ASelectRect first{1, 1, 1, 1};
  SetSelectRect(first);
}

CString Framekit_XYTbl::hdrCellAsStr(int row, int col, void*) {
  // Row 0 is the header and column 0 holds the row numbers, so the corner cell stays empty.
  if (row == 0) return col == 1 ? xName : col == 2 ? yName : CString();
  CString s;
  // The trailing space keeps the right-aligned number off the cell's edge.
  s.Format("%d ", row);
  return s;
}

CString Framekit_XYTbl::cellAsStr(int row, int col, void*) {
  // The accessors of derived tables index with row - 1 unchecked, so rows outside the table stop
  // here.
  if (row < 1 || row > rows()) return CString();
  return col == 1 ? valToStr(xAt(row)) : col == 2 ? valToStr(yAt(row)) : CString();
}

void Framekit_XYTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  dc.SetBkMode(TRANSPARENT);
  CRect r = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &r,
              (row == 0 ? DT_CENTER : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE);
}

void Framekit_XYTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  CRect r = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
