/*
 * Shows one row per source and turns clicks and menu commands into tick changes, while the data
 * itself comes through virtual methods. SetParameters fixes the columns, and KindOf then
 * translates a column number into its content for the text and drawing code. Ticks are read with
 * GetCheck and written with SetCheck on a 0-based index, so nothing has to be synchronised here.
 * Changing ticks needs a markable table with a name column and at least two rows.
 */
#include "interaction/tables/ASourceViewTbl.h"

#include <algorithm>
#include <vector>

#include "interaction/tables/MarkTableDraw.h"

void ASourceViewTbl::SetParameters(int rows, int flags, int mark) {
  columnFlags = flags;
  markable = mark;
  // Column 0 is present in any case, with width 0 when row numbers are not wanted, so body columns
  // start at 1 either way.
  std::vector<ATableColumn> cols{{(int16_t)(flags & colNumber ? 4 : 0), cfUnits}};
  if (flags & colName) cols.push_back(ATableColumn{14, cfUnits | cfStretch});
  if (flags & colID) cols.push_back(ATableColumn{5, cfUnits | cfStretch});
  setColumnPar(cols.data(), (long)cols.size());
  setRows(rows);
  setOpt(optHeaderRow | optVertLines | optHorzLines | ((flags & optExtendable) ? optMultiSelect : 0), 1);
  selection = ASelectRect{1, 1, 1, 1};
}

// The identifier column moves with the flags: with colName and colID it is column 2, with colID
// alone it is column 1. Column 0 gives kNone.
ASourceViewTbl::Kind ASourceViewTbl::KindOf(int col) const {
  if (col == 1 && (columnFlags & colName)) return kName;
  int idColumn = (columnFlags & colName) ? 2 : 1;
  return col == idColumn && (columnFlags & colID) ? kID : kNone;
}

int ASourceViewTbl::nSelected() {
  // Without marking the count is 0, whatever GetCheck answers.
  if (!CanMark()) return 0;
  int n = 0;
  for (int i = 0; i < rowCount; ++i) n += GetCheck(i) ? 1 : 0;
  return n;
}

// Defaults for a table that overrides nothing: empty names, the index as identifier, each row
// ticked and valid, and SetCheck without effect.
CString ASourceViewTbl::GetName(int) { return CString(); }
int ASourceViewTbl::GetID(int index) { return index; }
int ASourceViewTbl::GetCheck(int) { return 1; }
void ASourceViewTbl::SetCheck(int, int) {}
int ASourceViewTbl::IsValidSource(int) { return 1; }

CString ASourceViewTbl::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row == 0) {
    Kind k = KindOf(col);
    if (k == kName) s = "Source";
    if (k == kID) s = "ID";
  } else if (col == 0) {
    s.Format("%d ", row);
  }
  return s;
}

CString ASourceViewTbl::cellAsStr(int row, int col, void* spare) {
  if (row < 1 || row > rowCount) return CString();
  if (spare) *(int*)spare = GetCheck(row - 1) != 0;
  CString s;
  switch (KindOf(col)) {
    case kName: s = GetName(row - 1); break;
    case kID: s.Format("%d", GetID(row - 1)); break;
    default: break;
  }
  return s;
}

void ASourceViewTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  marktables::DrawHeaderText(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void ASourceViewTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  // Stays 0 if cellAsStr returns early, because it does not write the tick for a row outside the
  // table.
  int ticked = 0;
  CString s = cellAsStr(row, col, &ticked);
  if (markable && KindOf(col) == kName) {
    // An invalid source gets the fixed unmarked image whatever its tick. In a table of one row the
    // offset 2 picks a different pair of images, as that tick cannot be changed.
    int image = !IsValidSource(row - 1) ? imFixedUnmarked : (ticked ? imMarked : imUnmarked) + (rowCount == 1 ? 2 : 0);
    DrawMarked(dc, rect, image, s, 4, 0);
  } else {
    marktables::DrawCentred(dc, rect, s);
  }
}

void ASourceViewTbl::changeCell(int row, int) {
  if (!CanMark() || rowCount < 2 || row < 1 || row > rowCount || !IsValidSource(row - 1)) return;
  SetCheck(row - 1, GetCheck(row - 1) ? 0 : 1);
  RepaintToggled();
}

int ASourceViewTbl::cmMark(int mark) {
  if (!CanMark() || rowCount < 2) return 0;
  ASelectRect s = NormalSelection();
  // The selection is cut to existing rows: rows 0 to 9 in a table of 4 set the indices 0 to 3.
  for (int r = std::max(s.anchorRow, 1); r <= std::min(s.endRow, rowCount); ++r) SetCheck(r - 1, mark);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

int ASourceViewTbl::cmMarkAll(int mark) {
  if (!CanMark() || rowCount < 2) return 0;
  for (int i = 0; i < rowCount; ++i) SetCheck(i, mark);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}
