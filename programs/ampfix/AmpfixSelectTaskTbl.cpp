/*
 * Draws the chosen tasks as a table with a header row and columns for number, name and status.
 * SetParameters keeps only the pointer and takes the row count at that moment, so it has to be
 * called again when tasks are added or removed. The cells read the task records anew at each
 * drawing, so a changed status needs just a repaint.
 */
#include "AmpfixSelectTaskTbl.h"

#include <platgui/CDC.h>
#include <platgui/gdi.h>

void AmpfixSelectTaskTbl::SetParameters(APtrArray<ATaskItem*>* tasks) {
  m_tasks = tasks;
  ATableColumn cols[3] = {{5, cfUnits}, {15, cfUnits | cfStretch}, {15, cfUnits}};
  setColumnPar(cols, 3);
  setRows(tasks ? tasks->count() : 0);
  setOptions(0x1087);
  SetScrollMode(1);
  selection = ASelectRect{1, 1, 1, 1};
  if (m_hWnd) ReConstruct(selection);
}

CString AmpfixSelectTaskTbl::StatusText(int status) {
  switch (status) {
    case kTaskWaiting: return "Waiting";
    case kTaskInProgress: return "In progress";
    case kTaskSuccess: return "Success";
    case kTaskError: return "Error/Abort";
    default: return CString();
  }
}

CString AmpfixSelectTaskTbl::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row == 0 && col == 1) s = "Selected calibration type";
  if (row == 0 && col == 2) s = "Status";
  if (row >= 1 && col == 0) s.Format("%d ", row);
  return s;
}

CString AmpfixSelectTaskTbl::cellAsStr(int row, int col, void*) {
  // Row 0 is the header and row 1 is task 0; a row past the end, as after the list has shrunk,
  // gives an empty text.
  if (!m_tasks || row < 1 || row > m_tasks->count()) return CString();
  const ATaskItem* t = (*m_tasks)(row - 1);
  if (col == 1) return CString(" ") + t->name;
  if (col == 2) {
    CString s = StatusText(t->status);
    return s.IsEmpty() ? s : CString(" ") + s;
  }
  return CString();
}

void AmpfixSelectTaskTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  const UINT align = row == 0 ? DT_CENTER : DT_RIGHT;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void AmpfixSelectTaskTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  if (!m_tasks || row < 1 || row > m_tasks->count()) return;
  // Grey covers a task in progress as well as a finished or failed one.
  if ((*m_tasks)(row - 1)->status != kTaskWaiting) dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  CRect t = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

COLORREF AmpfixSelectTaskTbl::GetWindowBkColor() { return GetSysColor(COLOR_WINDOW); }
