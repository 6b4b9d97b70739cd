/*
 * Shows the setups as a list or a single row and toggles their marks straight in the caller's bit
 * array. EntryOf turns a cell into a setup index for either layout, so toggling and selecting need
 * no code of their own for each. Changes to the selection or the marks end in SendChangeFreqID and
 * SendChangeState, which a derived class overrides. With null pointers from SetParameters there
 * are no setups and a mark reads as 0.
 */
#include "interaction/tables/AFreqIDTbl.h"

#include <vector>

#include <foundation/ABitArray.h>
#include <platgui/CMenu.h>
#include <zid/AUVXFqTbl.h>

#include "interaction/tables/MarkTableDraw.h"

void AFreqIDTbl::SetParameters(AUVXFqTbl* table, ABitArray* bits) {
  fqTbl = table;
  marks = bits;
  // Rebuilds columns and rows, as their number follows from the new table.
  SetDirect(horizontal);
  selection = ASelectRect{1, 1, 1, 1};
}

int AFreqIDTbl::Setups() const { return fqTbl ? fqTbl->GetFreqSels() : 0; }

void AFreqIDTbl::SetDirect(int h) {
  horizontal = h ? 1 : 0;
  std::vector<ATableColumn> cols;
  cols.push_back(ATableColumn{0, cfUnits});
  if (horizontal) {
    for (int k = 0; k < Setups(); ++k) cols.push_back(ATableColumn{13, cfUnits});
    setColumnPar(cols.data(), (long)cols.size());
    setRows(1);
    // Clears the flags left by the other layout; a single row of setups has no header row.
    options = 0;
    setOpt(optVertLines | optHorzLines, 1);
  } else {
    cols.push_back(ATableColumn{8, cfUnits});
    setColumnPar(cols.data(), (long)cols.size());
    setRows(Setups());
    options = 0;
    setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
  }
}

int AFreqIDTbl::GetNSelected() const { return marks ? marks->GetMarks() : 0; }

int AFreqIDTbl::IsMarked(int entry) const {
  return marks && entry >= 0 && entry < marks->count() ? (*marks)(entry) : 0;
}

int AFreqIDTbl::GetMenuID() { return IDR_FREQ_ID_MENU; }

void AFreqIDTbl::amMenuParse(CMenu* popup) {
  if (!popup || Setups() < 2) return;
  popup->EnableMenuItem(ID_MARK_ALL, MF_BYCOMMAND | MF_ENABLED);
  popup->EnableMenuItem(ID_UNMARK_ALL, MF_BYCOMMAND | MF_ENABLED);
}

void AFreqIDTbl::SetUpWindow() {
  AMarkTable::SetUpWindow();
  // Reports the mark of setup 0 at the start, without waiting for a selection change to tell the
  // owner.
  SendChangeState(IsMarked(0));
}

CString AFreqIDTbl::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row == 0 && col >= 1)
    s = "Freq. ID";
  else if (row >= 1)
    s.Format("%d ", row);
  return s;
}

CString AFreqIDTbl::cellAsStr(int row, int col, void* spare) {
  int entry = EntryOf(row, col);
  // spare, when given, carries the mark out to the caller beside the text.
  if (spare) *(int*)spare = IsMarked(entry);
  CString s;
  if (fqTbl && entry >= 0 && entry < Setups())
    s.Format(horizontal ? "Freq. ID #%d" : "#%d", fqTbl->GetFreqSelID(entry));
  return s;
}

void AFreqIDTbl::changeCell(int row, int col) {
  int entry = EntryOf(row, col);
  // A lone setup cannot be toggled; drawCell passes on the same condition.
  if (!marks || marks->count() < 2 || entry < 0 || entry >= marks->count()) return;
  (*marks)(entry, (*marks)(entry) ? 0 : 1);
  RepaintToggled();
  SendChangeState((*marks)(entry));
}

void AFreqIDTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  marktables::DrawHeaderText(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void AFreqIDTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  DrawMarkedCell(dc, rect, row, col, !marks || marks->count() < 2, 4, 1, 24);
}

void AFreqIDTbl::sendSelectionChange(ASelectRect&, ASelectRect& now) {
  int entry = EntryOf(now.anchorRow, now.anchorCol);
  SendChangeFreqID(entry);
  SendChangeState(IsMarked(entry));
}

int AFreqIDTbl::cmMarkAll(int mark) {
  if (marks) marktables::SetAllBits(*marks, mark);
  if (m_hWnd) Invalidate(FALSE);
  // The current setup's mark may have changed with the rest, so its state is sent again.
  ASelectRect now = selection;
  sendSelectionChange(now, now);
  return 1;
}

void AFreqIDTbl::SendChangeFreqID(int) {}

void AFreqIDTbl::SendChangeState(int) {}
