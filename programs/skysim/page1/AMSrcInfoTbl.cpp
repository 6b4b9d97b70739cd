/*
 * Draws a view of a source list that it holds only by pointer. Grid row 0 and column 0 are
 * headers, so row 3 shows entry 2. Both draw methods let the base class paint the cell first and
 * then put the text from the matching string method on top.
 */
#include "page1/AMSrcInfoTbl.h"

#include <platgui/CDC.h>

void AMSrcInfoTbl::SetParameters(AObjArray<AMSourceInfoItem>* list) {
  sources = list;
  ATableColumn cols[3] = {{4, cfUnits}, {4, cfUnits | cfStretch}, {4, cfUnits | cfStretch}};
  setColumnPar(cols, 3);
  // The row count is taken here, so call this again after the list changes length.
  setRows(sources ? sources->count() : 0);
  setOptions(4103);
  selection = ASelectRect{1, 1, 1, 1};
}

CString AMSrcInfoTbl::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row == 0) s = col == 1 ? "Name1" : col == 2 ? "Name2" : "";
  else if (col == 0) s.Format("%d", row);
  return s;
}

CString AMSrcInfoTbl::cellAsStr(int row, int col, void*) {
  if (!sources || row < 1 || row > sources->count()) return CString();
  return col == 1 ? (*sources)(row - 1).name : col == 2 ? (*sources)(row - 1).name2 : CString();
}

void AMSrcInfoTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void AMSrcInfoTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  CRect t = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Posted, so this call returns before the dialog handles OK and closes.
void AMSrcInfoTbl::changeCell(int, int) {
  if (CWnd* p = GetParent()) p->PostMessage(WM_COMMAND, IDOK, 0);
}
