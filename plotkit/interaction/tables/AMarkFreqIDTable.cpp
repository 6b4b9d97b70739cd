/*
 * Lists the setups of a frequency table and keeps their marks in the caller's bit array, where row
 * r belongs to bit r - 1. All reads and writes of single marks pass through IsMarked and SetMark,
 * which check the bounds. With fewer than two rows, toggles and commands change nothing. Table and
 * array are kept by pointer and must both outlive their use here.
 */
#include "interaction/tables/AMarkFreqIDTable.h"

#include <algorithm>

#include <foundation/ABitArray.h>
#include <zid/AUVXFqTbl.h>

#include "interaction/tables/MarkTableDraw.h"

void AMarkFreqIDTable::SetParameters(AUVXFqTbl* table, ABitArray* bits) {
  fqTbl = table;
  marks = bits;
  ATableColumn cols[2] = {{3, cfUnits}, {11, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(table ? table->GetFreqSels() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines | optMultiSelect, 1);
}

int AMarkFreqIDTable::nSelected() const { return marks ? marks->GetMarks() : 0; }

int AMarkFreqIDTable::IsMarked(int row) const {
  // A row without a bit, or a missing array, reads as unmarked.
  return marks && row >= 1 && row <= marks->count() ? (*marks)(row - 1) : 0;
}

void AMarkFreqIDTable::SetMark(int row, int mark) {
  // The array may be shorter or longer than the table: rows without a bit are skipped, and bits
  // beyond the last row are never written.
  if (marks && row >= 1 && row <= marks->count() && row <= rowCount) (*marks)(row - 1, mark ? 1 : 0);
}

void AMarkFreqIDTable::changeCell(int row, int) {
  if (rowCount < 2) return;
  SetMark(row, !IsMarked(row));
  RepaintToggled();
}

void AMarkFreqIDTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  if (row == 0 && col == 1) {
    marktables::DrawCentred(dc, rect, "Freq. ID [MHz]");
  } else if (row >= 1 && col == 0 && fqTbl) {
    CString s;
    // Shows the ID that the table gives for this setup, which need not equal the row number.
    s.Format("#%d", fqTbl->GetFreqSelID(row - 1));
    marktables::DrawRowHeader(dc, rect, s);
  }
}

void AMarkFreqIDTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (!fqTbl || row < 1 || row > rowCount) return;
  int marked = IsMarked(row);
  if (!marked) dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  // A single row uses the images two places further on, as its mark cannot be changed.
  DrawMarked(dc, rect, (marked ? imMarked : imUnmarked) + (rowCount == 1 ? 2 : 0),
             marktables::FreqToStr(fqTbl->GetStartIFFq(0, row - 1)));
}

int AMarkFreqIDTable::cmMark(int mark) {
  if (rowCount < 2) return 0;
  ASelectRect s = NormalSelection();
  // Limiting the range to the data rows keeps a selection that reaches beyond them harmless to the
  // loop.
  for (int r = std::max(s.anchorRow, 1); r <= std::min(s.endRow, rowCount); ++r) SetMark(r, mark);
  InvalidateSelect();
  return 1;
}

int AMarkFreqIDTable::cmMarkAll(int mark) {
  if (rowCount < 2) return 0;
  for (int r = 1; r <= rowCount; ++r) SetMark(r, mark);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}
