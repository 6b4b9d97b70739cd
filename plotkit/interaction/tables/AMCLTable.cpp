/*
 * Spreads a number of items over columns fitted to the window height and keeps mouse, keys and
 * selection on cells that hold an item. SetParameters only stores the count and width; SetUpWindow
 * derives the rows and columns, so it must run after a change. From then on the sign of
 * RowCol_Index, which depends on rowCount, separates items from blank cells. The overrides limit
 * their input and leave the rest to AMarkTable.
 */
#include "interaction/tables/AMCLTable.h"

#include <algorithm>
#include <vector>

BEGIN_MESSAGE_MAP(AMCLTable, AMarkTable)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

AMCLTable::AMCLTable() = default;

void AMCLTable::SetParameters(int items, int width) {
  itemCount = std::max(items, 0);
  colWidth = width;
  setOpt(optVertLines | optHorzLines, 1);
}

void AMCLTable::SetUpWindow() {
  if (m_hWnd) {
    // At least one pixel, because the client height is divided by it.
    int rowHeight = std::max(headerUnit * ColumnToPixel() / 8, 1);
    CRect c;
    GetClientRect(&c);
    // A window lower than one row (minimised) still lays out one row.
    int rows = itemCount > 0 ? std::clamp(c.Height() / rowHeight, 1, itemCount) : 0;
    // Rounds up: 10 items in 4 rows give (10 + 3) / 4 = 3 columns, the last holding 2 items.
    int columns = rows > 0 ? (itemCount + rows - 1) / rows : 0;
    std::vector<ATableColumn> cols((size_t)columns + 1, ATableColumn{(int16_t)colWidth, cfUnits});
    // The row header gets no width, so only item columns show.
    cols[0] = ATableColumn{0, 0};
    setColumnPar(cols.data(), (long)cols.size());
    setRows(rows);
  }
  AMarkTable::SetUpWindow();
}

// With 10 items in 4 rows, row 2 of column 3 is item 9, while row 3 of that column gives -10.
int AMCLTable::RowCol_Index(int row, int col) const {
  int i = (row - 1) + rowCount * (col - 1);
  return i < itemCount ? i : -i;
}

CPoint AMCLTable::Index_RowCol(int index) const {
  if (rowCount < 1) return CPoint(0, 0);
  return CPoint(index / rowCount + 1, index % rowCount + 1);
}

void AMCLTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  if (RowCol_Index(row, col) >= 0)
    AMarkTable::drawCell(dc, rect, row, col, state);
  else
    dc.FillSolidRect(&rect, GetWindowBkColor());
}

void AMCLTable::ToItem(int& row, int col) const {
  if (itemCount < 1 || RowCol_Index(row, col) >= 0) return;
  // The column can stay as it is, since only the last column has blank cells. With 10 items in 4
  // rows, row 4 of column 3 becomes row 2.
  row = std::max(Index_RowCol(itemCount - 1).y, 1);
}

int AMCLTable::SelChanged(ASelectRect& old, ASelectRect& proposed) {
  ToItem(proposed.anchorRow, proposed.anchorCol);
  ToItem(proposed.endRow, proposed.endCol);
  return AMarkTable::SelChanged(old, proposed);
}

CPoint AMCLTable::CellAt(CPoint p) {
  for (int c = firstCol; c <= columnCount; ++c)
    for (int r = firstRow; r <= rowCount; ++r)
      if (cellRect(r, c).PtInRect(p)) return CPoint(c, r);
  return CPoint(0, 0);
}

void AMCLTable::OnLButtonDown(UINT keys, CPoint point) {
  CPoint cell = CellAt(point);
  // A click on a blank cell or outside the data cells is dropped here, before the base can act on
  // it.
  if (cell.x < 1 || RowCol_Index(cell.y, cell.x) < 0) return;
  AMarkTable::OnLButtonDown(keys, point);
}

void AMCLTable::kbRight(int count, int extend) {
  if (selection.anchorCol >= columnCount) return;
  int col = std::min(columnCount, selection.anchorCol + std::max(count, 1));
  // Only the last column can lack this row, so one step back is enough. If that leads back to the
  // present column, nothing moves.
  if (RowCol_Index(selection.anchorRow, col) < 0) --col;
  if (col > selection.anchorCol) AMarkTable::kbRight(col - selection.anchorCol, extend);
}

void AMCLTable::kbDown(int count, int extend) {
  if (RowCol_Index(selection.anchorRow + 1, selection.anchorCol) < 0 || selection.anchorRow >= rowCount) return;
  // The target is drawn back to the last row with an item: 10 items in 4 rows, from row 1 of
  // column 3 with count 3, aim at row 4 and end at row 2.
  int row = selection.anchorRow + std::max(count, 1);
  while (row > selection.anchorRow + 1 && (row > rowCount || RowCol_Index(row, selection.anchorCol) < 0)) --row;
  AMarkTable::kbDown(row - selection.anchorRow, extend);
}
