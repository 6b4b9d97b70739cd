/*
 * Draws the task kinds as a table of names and reports a change of the selected row. The cells
 * read the shared array at each drawing, so a change of available shows after a repaint, while the
 * row count is taken in SetParameters.
 */
#include "AmpfixTaskTbl.h"

#include <platgui/CDC.h>
#include <platgui/gdi.h>

void AmpfixTaskTbl::SetParameters(ATaskArray* kinds) {
  m_kinds = kinds;
  ATableColumn cols[2] = {{0, cfUnits}, {10, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(kinds ? kinds->count() : 0);
  setOptions(0x1081);
  SetScrollMode(1);
  selection = ASelectRect{1, 1, 1, 1};
  if (m_hWnd) ReConstruct(selection);
}

CString AmpfixTaskTbl::hdrCellAsStr(int row, int col, void*) {
  return row == 0 && col == 1 ? CString("Calibration type") : CString();
}

CString AmpfixTaskTbl::cellAsStr(int row, int col, void*) {
  if (!m_kinds || col != 1 || row < 1 || row > m_kinds->count()) return CString();
  return CString(" ") + (*m_kinds)(row - 1).name;
}

void AmpfixTaskTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void AmpfixTaskTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  if (!m_kinds || row < 1 || row > m_kinds->count()) return;
  // The colour is set after the base class has drawn the cell, so that it applies to the name
  // drawn below.
  if (!(*m_kinds)(row - 1).available) dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  CRect t = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void AmpfixTaskTbl::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  ATableWnd::sendSelectionChange(old, current);
  // A move between columns of the same row is not reported, and an empty onSelect is skipped,
  // since calling it would throw.
  if (onSelect && current.anchorRow != old.anchorRow) onSelect(current.anchorRow);
}

COLORREF AmpfixTaskTbl::GetWindowBkColor() { return GetSysColor(COLOR_WINDOW); }
