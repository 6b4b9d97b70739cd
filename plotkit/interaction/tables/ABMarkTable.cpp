/*
 * Draws the check-box picture and text of a cell for the mark tables; the derived class's
 * cellAsStr supplies both text and mark.
 */
#include "interaction/tables/ABMarkTable.h"

#include "interaction/tables/MarkTableDraw.h"

IMPLEMENT_DYNAMIC(ABMarkTable, ATableWnd)

ABMarkTable::ABMarkTable() { markImages.Create(IDB_MARK_IMAGES, 16, 10, RGB(0, 0, 255)); }

ABMarkTable::~ABMarkTable() = default;

void ABMarkTable::DrawMarkImage(CDC& dc, const CRect& cell, int image, int dx, int dy) {
  // In a cell 20 high the picture sits 2 pixels down, plus dy.
  markImages.Draw(&dc, image, CPoint(cell.left + dx, cell.top + dy + (cell.Height() - 16) / 2), ILD_TRANSPARENT);
}

void ABMarkTable::DrawMarked(CDC& dc, const CRect& cell, int image, const CString& text, int dx, int dy, int textDx) {
  DrawMarkImage(dc, cell, image, dx, dy);
  marktables::DrawAfterMark(dc, cell, text, textDx);
}

int ABMarkTable::DrawMarkedCell(CDC& dc, const CRect& cell, int row, int col, int fixed, int dx, int dy, int textDx) {
  // Stays unmarked if cellAsStr leaves it alone.
  int marked = 0;
  CString text = cellAsStr(row, col, &marked);
  // Adding 2 leads from each normal picture to its grey one: 10 to 12, 11 to 13.
  DrawMarked(dc, cell, (marked ? imMarked : imUnmarked) + (fixed ? 2 : 0), text, dx, dy, textDx);
  return marked;
}
