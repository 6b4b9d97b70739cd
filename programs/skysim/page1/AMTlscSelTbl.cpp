/*
 * Lays a telescope list out over several grid columns, filled from top to bottom. SetCatalogue
 * passes the entry count to the base table, SetUpWindow derives rows and columns from it, and
 * RowCol_Index maps a cell back to an entry for drawing, marking and colouring. The marks live in
 * the catalogue entries themselves, so whoever holds the list sees them.
 */
#include "page1/AMTlscSelTbl.h"

#include <algorithm>
#include <vector>

#include <colour/HLS.h>
#include <platgui/CDC.h>

#include "res/resource.h"

// Magenta is the mask colour that becomes transparent when the pictures are drawn.
AMTlscSelTbl::AMTlscSelTbl() { pictures.Create(IDB_TLSC_IMAGES, 16, 3, RGB(255, 0, 255)); }

void AMTlscSelTbl::SetCatalogue(AMTlscInfoArray* list) {
  catalogue = list;
  SetParameters(list ? list->count() : 0, 24);
  setOptions(4102);
  if (m_hWnd) ReConstruct(selection);
}

void AMTlscSelTbl::SetUpWindow() {
  if (m_hWnd) {
    const int rows = std::min<int>(itemCount, kRowsPerColumn);
    // Rounds up: 60 entries give 25 rows and (60 + 24) / 25 = 3 columns, the last with 10 entries.
    // An empty list must not reach the division.
    const int columns = rows > 0 ? (itemCount + rows - 1) / rows : 0;
    std::vector<ATableColumn> cols((size_t)columns + 1, ATableColumn{(int16_t)colWidth, cfUnits});
    cols[0] = ATableColumn{0, 0};
    setColumnPar(cols.data(), (long)cols.size());
    setRows(rows);
  }
  AMarkTable::SetUpWindow();
}

// Cells below the end of the last column hold no entry and give -1.
int AMTlscSelTbl::SelectedIndex() const {
  const int i = RowCol_Index(selection.anchorRow, selection.anchorCol);
  return catalogue && i >= 0 && i < catalogue->count() && rowCount > 0 ? i : -1;
}

void AMTlscSelTbl::SelectIndex(int index) {
  if (!catalogue || catalogue->count() == 0) return;
  // The empty list has returned above, because clamp needs an upper bound not below the lower one.
  index = std::clamp(index, 0, catalogue->count() - 1);
  const int rows = std::min<int>(catalogue->count(), kRowsPerColumn);
  // Inverse of RowCol_Index, so both must use the same row count. With 25 rows, index 30 is row 6,
  // column 2.
  const int row = index % rows + 1, col = index / rows + 1;
  if (m_hWnd)
    SetSelectOneCell(row, col);
  else
    selection = ASelectRect{row, col, row, col};
}

CString AMTlscSelTbl::cellAsStr(int row, int col, void*) {
  const int i = RowCol_Index(row, col);
  if (!catalogue || i < 0 || i >= catalogue->count()) return CString();
  return (*catalogue)(i).name + " (" + (*catalogue)(i).idName + ")";
}

void AMTlscSelTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMCLTable::drawCell(dc, rect, row, col, state);
  const int i = RowCol_Index(row, col);
  if (!catalogue || i < 0 || i >= catalogue->count()) return;
  const AMTlscInfoItem& t = (*catalogue)(i);
  DrawMarkImage(dc, rect, t.mark ? imMarked : imUnmarked);
  // The 16-pixel picture is centred vertically; it ends at 40, four pixels before the text.
  pictures.Draw(&dc, t.ground ? 0 : 1, CPoint(rect.left + 24, rect.top + (rect.Height() - 16) / 2), ILD_TRANSPARENT);
  CRect r = rect;
  r.left += 44;
  dc.DrawText(cellAsStr(row, col, nullptr), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void AMTlscSelTbl::changeCell(int row, int col) {
  const int i = RowCol_Index(row, col);
  if (!catalogue || i < 0 || i >= catalogue->count()) return;
  (*catalogue)(i).mark = (*catalogue)(i).mark ? 0 : 1;
  if (m_hWnd) Invalidate(FALSE);
}

COLORREF AMTlscSelTbl::GetCellBkColor(int row, int col, int state) {
  const int i = RowCol_Index(row, col);
  // A selected cell keeps the base colour, so the selection stays visible on marked entries.
  if (!(state & csSelected) && catalogue && i >= 0 && i < catalogue->count() && (*catalogue)(i).mark)
    return HLS_TRANSFORM(RGB(255, 255, 0), 95, 0);
  return AMCLTable::GetCellBkColor(row, col, state);
}
