/*
 * Shows one row per frequency setup and edits the page's marks and paths in place through the
 * pointers given to SetParameters. Table rows count from 1 and the arrays from 0, hence the row -
 * 1 throughout. The use mark governs the rest of a row: an unused one is drawn grey, refuses a
 * path and disables the page's file buttons while selected.
 */
#include "pages/AmpfixFqIDFNameTbl.h"

#include <platgui/CDC.h>
#include <platgui/gdi.h>

void AmpfixFqIDFNameTbl::SetParameters(ABitArray* use, AObjArray<CString>* names, AUVXFqTbl* fqTbl) {
  m_use = use;
  m_names = names;
  m_fqTbl = fqTbl;
  ATableColumn cols[4] = {{0, cfUnits}, {5, cfUnits}, {7, cfUnits}, {12, cfUnits | cfStretch | cfEdit}};
  setColumnPar(cols, 4);
  // The row count comes from the names alone, so the other two sources are checked against their
  // own lengths before each access.
  setRows(names ? names->count() : 0);
  setOptions(7);
  SetScrollMode(1);
  selection = ASelectRect{1, 1, 1, 1};
  if (m_hWnd) ReConstruct(selection);
}

int AmpfixFqIDFNameTbl::IsUsed(int row) const {
  // A row outside the table or the mark array counts as unused, so callers may pass a header or
  // stale row.
  return m_use && row >= 1 && row <= m_use->count() && row <= rowCount ? (*m_use)(row - 1) : 0;
}

int AmpfixFqIDFNameTbl::CountUsed() const {
  int n = 0;
  for (int r = 1; r <= rowCount; ++r) n += IsUsed(r);
  return n;
}

CString AmpfixFqIDFNameTbl::hdrCellAsStr(int row, int col, void*) {
  static const char* const names[] = {"", "Use", "Freq. ID", "Calibration text file"};
  return row == 0 && col >= 1 && col <= 3 ? CString(names[col]) : CString();
}

CString AmpfixFqIDFNameTbl::cellAsStr(int row, int col, void* spare) {
  // Written before the range check, so the caller's int is set even for a row that does not exist.
  if (spare) *(int*)spare = IsUsed(row);
  CString s;
  if (row < 1 || row > rowCount) return s;
  if (col == 2 && m_fqTbl && row <= m_fqTbl->GetFreqSels()) s.Format("%d", m_fqTbl->GetFreqSelID(row - 1));
  if (col == 3 && m_names && row <= m_names->count()) s = (*m_names)(row - 1);
  return s;
}

CString AmpfixFqIDFNameTbl::strCell(int row, int col) { return col == 3 ? cellAsStr(row, col, nullptr) : CString(); }

int AmpfixFqIDFNameTbl::setCellStr(int row, int col, const CString& text) {
  // The text of an unused row is refused here too, not only by isEnableAutoEdit.
  if (col != 3 || !m_names || row < 1 || row > m_names->count() || !IsUsed(row)) return 0;
  (*m_names)(row - 1) = text;
  return 1;
}

int AmpfixFqIDFNameTbl::isEnableAutoEdit(int row, int col) { return col == 3 && IsUsed(row); }

void AmpfixFqIDFNameTbl::changeCell(int row, int col) {
  // A single setup cannot be switched off, so clicking its mark does nothing.
  if (col != 1 || rowCount == 1 || !m_use || row < 1 || row > rowCount || row > m_use->count()) return;
  (*m_use)(row - 1, IsUsed(row) ? 0 : 1);
  if (m_hWnd) Invalidate(FALSE);
  // The selection has not moved; sending it again makes the page's buttons follow the new mark.
  sendSelectionChange(selection, selection);
}

void AmpfixFqIDFNameTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void AmpfixFqIDFNameTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (row < 1 || row > rowCount) return;
  int used = 0;
  const CString s = cellAsStr(row, col, &used);
  // Set before the text is drawn, so it colours the number and the path of an unused row.
  if (!used) dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  if (col == 1) {
    // The shift by 2 picks another pair of images for the single row, whose mark is fixed.
    const int image = (used ? imMarked : imUnmarked) + (rowCount == 1 ? 2 : 0);
    // Centres a mark 16 wide: a cell 40 wide gives an offset of (40 - 16) / 2 = 12.
    DrawMarkImage(dc, rect, image, (rect.Width() - 16) / 2, 0);
    return;
  }
  CRect t = rect;
  t.right -= col == 3 ? 16 : 0;  // clear of the editor's mark
  dc.DrawText(s, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | (col == 3 ? DT_PATH_ELLIPSIS : 0));
}

void AmpfixFqIDFNameTbl::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  AMarkTable::sendSelectionChange(old, current);
  CWnd* page = m_hWnd ? GetParent() : nullptr;
  // The buttons belong to the parent, so without a window or a parent there is nothing to enable.
  if (!page) return;
  const BOOL on = IsUsed(current.anchorRow) ? TRUE : FALSE;
  for (int id : {IDC_BROWSE_FILE, IDC_EDIT_FILE})
    if (CWnd* c = page->GetDlgItem(id)) c->EnableWindow(on);
}
