/*
 * Fills a grid with text computed from the row and column numbers, which makes it easy to see
 * which cell is drawn where. No cell data is stored, so SetParameters only sets up the layout.
 */
#include "interaction/tables/ATestTable.h"

#include <vector>

#include "interaction/tables/MarkTableDraw.h"

void ATestTable::SetParameters(int rows, int descriptions, int optionBits) {
  std::vector<ATableColumn> cols;
  for (int i = 0; i < descriptions; ++i) cols.push_back(ATableColumn{(int16_t)(i == 0 ? 6 : 10), cfUnits});
  setColumnPar(cols.data(), (long)cols.size());
  setRows(rows);
  setOpt(optionBits, 1);
  selection = ASelectRect{1, 1, 1, 1};
}

void ATestTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  CString s;
  // The corner cell matches neither case and stays without text.
  if (row == 0 && col > 0)
    s.Format("J%d", col);
  else if (row > 0)
    s.Format("I%d", row);
  if (!s.IsEmpty()) marktables::DrawCentred(dc, rect, s);
}

void ATestTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  // The base class draws the cell first, so that the text ends up on top.
  ATableWnd::drawCell(dc, rect, row, col, state);
  CString s;
  s.Format("%d - %d", row, col);
  marktables::DrawCentred(dc, rect, s);
}
