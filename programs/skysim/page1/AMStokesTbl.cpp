/*
 * Keeps two code sets, each with its own mark bits, and shows one of them as a row of cells.
 * curCodes and curMarks must point to the same set, since column k stands for bit k - 1 in both.
 * Bind loads the marks from the caller's list; after that a toggled cell or a change of mode
 * rebuilds that list through WriteBack.
 */
#include "page1/AMStokesTbl.h"

#include <cstdlib>

#include <platgui/CComboBox.h>
#include <platgui/CDC.h>
#include <zid/AStokesMix.h>

#include "res/resource.h"

AMStokesTbl::AMStokesTbl() {
  for (short c = -1; c >= -8; --c) polCodes.Add(c);
  for (short c = 1; c <= 4; ++c) stokesCodes.Add(c);
}

// The nine columns are the header plus at most eight codes; a longer code set would overrun the
// array.
void AMStokesTbl::LayOut() {
  ATableColumn cols[9] = {{0, cfUnits}};
  const int n = curCodes->count();
  for (int k = 1; k <= n; ++k) cols[k] = ATableColumn{8, 0x804};
  setColumnPar(cols, n + 1);
  setRows(1);
  setOpt(optVertLines | optMultiSelect, 1);
  selection = ASelectRect{1, 1, 1, 1};
}

void AMStokesTbl::Bind(AArray<short>& list) {
  products = &list;
  stokesMarks = 0;
  polMarks = 0;
  const bool pol = list.count() == 0 || list(0) < 0;
  curMarks = pol ? &polMarks : &stokesMarks;
  curCodes = pol ? &polCodes : &stokesCodes;
  for (int k = 0; k < list.count(); ++k) {
    // Code -3 gives bit 2, which is column 3; code 0 gives -1 and is skipped below.
    const int bit = std::abs(list(k)) - 1;
    // A code of the other set, or beyond it, has no column.
    if ((list(k) < 0) == pol && bit >= 0 && bit < curMarks->count()) (*curMarks)(bit, 1);
  }
  LayOut();
  if (m_hWnd) ReConstruct(selection);
}

// The marks of the set being left are not cleared, so switching back brings them up again.
// Choosing the current mode leaves the list and the modified flag untouched.
void AMStokesTbl::SetMode(int mode) {
  if (mode == Mode()) return;
  curMarks = mode == kStokes ? &stokesMarks : &polMarks;
  curCodes = mode == kStokes ? &stokesCodes : &polCodes;
  LayOut();
  if (m_hWnd) ReConstruct(ASelectRect{1, 1, 1, 1});
  WriteBack();
}

void AMStokesTbl::WriteBack() {
  if (!products) return;
  // Rebuilt from the marks in column order, whatever order the list had before.
  products->Free();
  for (int k = 0; k < curCodes->count(); ++k)
    if ((*curMarks)(k)) products->Add((*curCodes)(k));
  if (modified) *modified = 1;
}

int AMStokesTbl::IsMarked(int col) const {
  return col >= 1 && col <= curCodes->count() ? (*curMarks)(col - 1) : 0;
}

void AMStokesTbl::SetUpWindow() {
  AMarkTable::SetUpWindow();
  if (!m_hWnd) return;
  // The combo is a sibling control in the parent. CB_SETCURSEL sends no CBN_SELCHANGE, so this
  // does not come back as a change of mode.
  if (HWND combo = ::GetDlgItem(::GetParent(m_hWnd), IDC_PRODUCT_KIND))
    ::SendMessage(combo, CB_SETCURSEL, (WPARAM)Mode(), 0);
}

CString AMStokesTbl::hdrCellAsStr(int, int, void*) { return CString(); }

CString AMStokesTbl::cellAsStr(int row, int col, void* spare) {
  // The mark is reported before the range check, so a caller gets 0 for a column without a code.
  if (spare) *(int*)spare = IsMarked(col);
  if (row != 1 || col < 1 || col > curCodes->count()) return CString();
  return AStokesItem(0, (*curCodes)(col - 1)).asShortString();
}

void AMStokesTbl::changeCell(int row, int col) {
  if (row != 1 || col < 1 || col > curCodes->count()) return;
  (*curMarks)(col - 1, (*curMarks)(col - 1) ? 0 : 1);
  ASelectRect s = selection;
  changeSelection(s, s);
  WriteBack();
}

void AMStokesTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void AMStokesTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (row != 1 || col < 1 || col > curCodes->count()) return;
  DrawMarked(dc, rect, IsMarked(col) ? imMarked : imUnmarked, cellAsStr(row, col, nullptr));
}
