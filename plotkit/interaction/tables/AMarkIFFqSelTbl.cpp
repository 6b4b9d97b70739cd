/*
 * Shows IF centre frequencies for each setup, with ticks held in the caller's bit matrix. The grid
 * is the matrix turned on its side: a grid column is a matrix row and a grid row is a matrix
 * column. IsTicked and SetTick make that swap and check the bounds, and clicks, commands and
 * drawing go through them. SetParameters must be called again when the size of the table changes,
 * because rows and columns are set only there.
 */
#include "interaction/tables/AMarkIFFqSelTbl.h"

#include <algorithm>
#include <vector>

#include <foundation/ABitArray.h>
#include <zid/AUVXFqTbl.h>

#include "interaction/tables/MarkTableDraw.h"

void AMarkIFFqSelTbl::SetParameters(AUVXFqTbl* table, ABitMatrix* m, int edit) {
  fqTable = table;
  mask = m;
  editable = edit;
  // The first entry is the row header; without a table it is the only column.
  std::vector<ATableColumn> cols{{6, cfUnits}};
  for (int k = 0; k < (table ? table->GetFreqSels() : 0); ++k) cols.push_back(ATableColumn{15, cfUnits});
  setColumnPar(cols.data(), (long)cols.size());
  setRows(table ? table->GetIFs() : 0);
  // Both options are cleared first because only one is set below. Otherwise a second call with the
  // other edit value would leave both on.
  options &= ~(optMultiSelect | optNoSelColour);
  setOpt(optHeaderRow | optVertLines | optHorzLines | (edit ? optMultiSelect : optNoSelColour), 1);
  selection = ASelectRect{1, 1, 1, 1};
}

int AMarkIFFqSelTbl::IsTicked(int row, int col) const {
  // Note the crossed limits: col is held against the matrix rows and row against its columns.
  if (!mask || row < 1 || col < 1 || col > mask->Rows() || row > mask->Columns()) return 0;
  // Row 3 of column 2 reads element (1, 2), the third IF of the second setup.
  return (*mask)(col - 1, row - 1);
}

void AMarkIFFqSelTbl::SetTick(int row, int col, int on) {
  if (!mask || row < 1 || col < 1 || col > mask->Rows() || row > mask->Columns()) return;
  (*mask)(col - 1, row - 1, on ? 1 : 0);
}

void AMarkIFFqSelTbl::TickCells(int r0, int r1, int c0, int c1, int on) {
  // The range is cut to the grid here, and SetTick then skips cells that the matrix does not
  // cover.
  for (int c = std::max(c0, 1); c <= std::min(c1, columnCount); ++c)
    for (int r = std::max(r0, 1); r <= std::min(r1, rowCount); ++r) SetTick(r, c, on);
}

// Adds up the elements of the whole matrix, so ticks outside the displayed grid count too.
int AMarkIFFqSelTbl::nSelected() const {
  int n = 0;
  if (mask)
    for (int s = 0; s < mask->Rows(); ++s)
      for (int i = 0; i < mask->Columns(); ++i) n += (*mask)(s, i);
  return n;
}

CString AMarkIFFqSelTbl::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row == 0 && col >= 1 && fqTable) {
    s.Format("Freq. ID %d [MHz]", fqTable->GetFreqSelID(col - 1));
  } else if (row >= 1 && col == 0) {
    // The rows come from GetIFs but the label depends on GetRealIFs, so a table can have a row to
    // show and still be labelled as having no IF.
    if (fqTable && fqTable->GetRealIFs() > 0)
      s.Format("IF %d", row);
    else
      s = "No IF";
  }
  return s;
}

CString AMarkIFFqSelTbl::cellAsStr(int row, int col, void* spare) {
  // A caller may pass an int through spare to receive the tick. It is filled before the table is
  // tested, so it is set even when the text comes back empty.
  if (spare) *(int*)spare = IsTicked(row, col);
  if (!fqTable || row < 1 || col < 1) return CString();
  return marktables::FreqToStr(fqTable->GetCenterIF(row - 1, col - 1));
}

void AMarkIFFqSelTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  CString s = hdrCellAsStr(row, col, nullptr);
  if (row == 0 && col >= 1)
    marktables::DrawCentred(dc, rect, s);
  else if (row >= 1 && col == 0)
    marktables::DrawRowHeader(dc, rect, s);
}

void AMarkIFFqSelTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  int ticked = 0;
  CString s = cellAsStr(row, col, &ticked);
  // Red marks the unticked cells only where the ticks cannot be edited.
  if (!editable && !ticked) dc.SetTextColor(RGB(192, 0, 0));
  DrawMarked(dc, rect, (ticked ? imMarked : imUnmarked) + (editable ? 0 : 2), s, 5, 0, 26);
}

void AMarkIFFqSelTbl::changeCell(int row, int col) {
  if (!editable) return;
  SetTick(row, col, !IsTicked(row, col));
  RepaintToggled();
}

int AMarkIFFqSelTbl::cmMark(int mark) {
  if (!editable) return 0;
  ASelectRect s = NormalSelection();
  TickCells(s.anchorRow, s.endRow, s.anchorCol, s.endCol, mark);
  InvalidateSelect();
  return 1;
}

int AMarkIFFqSelTbl::cmMarkAll(int mark) {
  if (!editable) return 0;
  // Covers the displayed grid only; matrix elements beyond it keep their value.
  TickCells(1, rowCount, 1, columnCount, mark);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}
