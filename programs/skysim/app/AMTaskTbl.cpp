/*
 * Draws a fixed four-row table and reports a newly selected row through onSelect. The frame calls
 * SetUp and sets onSelect before it creates the window. Rows count from 1, with row 0 as the
 * header, so a row number is also the task number.
 */
#include "app/AMTaskTbl.h"

#include <platgui/CDC.h>
#include <platgui/gdi.h>

#include "app/SkysimText.h"
#include "res/resource.h"

AMTaskTbl::AMTaskTbl() { pictures.Create(IDB_TASK_IMAGES, 16, 3, RGB(255, 0, 255)); }

void AMTaskTbl::SetUp() {
  ATableColumn cols[2] = {{0, cfUnits}, {10, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(4);
  setOptions(0x1081);
  selection = ASelectRect{1, 1, 1, 1};
}

CString AMTaskTbl::hdrCellAsStr(int row, int col, void*) {
  return row == 0 && col == 1 ? CString("Sub process") : CString();
}

CString AMTaskTbl::cellAsStr(int row, int col, void*) {
  return col == 1 && row >= 1 && row <= 4 ? skysim::Text(IDS_TASK_FIRST + row) : CString();
}

void AMTaskTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void AMTaskTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  if (row < 1 || row > 4) return;
  // The picture list counts from 0. The 16 pixel picture is centred: in a row 30 high it starts 7
  // below the top. The text begins at 24, past the 4 pixel margin and the picture.
  pictures.Draw(&dc, row - 1, CPoint(rect.left + 4, rect.top + (rect.Height() - 16) / 2), ILD_TRANSPARENT);
  CRect t = rect;
  t.left += 24;
  dc.DrawText(cellAsStr(row, col, nullptr), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void AMTaskTbl::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  ATableWnd::sendSelectionChange(old, current);
  // A change of column within the same row is not reported.
  if (onSelect && current.anchorRow != old.anchorRow) onSelect(current.anchorRow);
}

COLORREF AMTaskTbl::GetWindowBkColor() { return GetSysColor(COLOR_WINDOW); }
