/*
 * Edits a list of time intervals in place, with grid row r standing for item r - 1. SetParameters
 * supplies the interval list and the frequency setups, both held by pointer. Menu commands and
 * keys lead to the same Insert and Delete, which change the list first and then call Refresh to
 * bring the row count and selection into line. Typed times arrive through setCellStr and setup
 * numbers through the combo box methods.
 */
#include "page1/AMTimeTable.h"

#include <foundation/Convert.h>
#include <platgui/CComboBox.h>
#include <platgui/CDC.h>

#include "res/resource.h"

BEGIN_MESSAGE_MAP(AMTimeTable, ATableWnd)
  ON_COMMAND(ID_ROW_INSERT, OnInsert)
  ON_COMMAND(ID_ROW_DELETE, OnDelete)
  ON_WM_KEYUP()
END_MESSAGE_MAP()

void AMTimeTable::SetParameters(AMTimeArray* t, AMFreqSetup* f) {
  times = t;
  freq = f;
  ATableColumn cols[4] = {{0, cfUnits}, {16, cfUnits | cfEdit}, {16, cfUnits | cfEdit}, {8, cfUnits | cfCombo}};
  setColumnPar(cols, 4);
  setRows(times ? times->count() : 0);
  setOptions(4103);
  selection = ASelectRect{1, 1, 1, 1};
  if (m_hWnd) ReConstruct(selection);
}

// Before the window exists only the stored selection can be set. A row below 1, as after deleting
// the last remaining interval, becomes row 1.
void AMTimeTable::Refresh(int row) {
  setRows(times ? times->count() : 0);
  if (m_hWnd) {
    ReConstruct(selection);
    SetSelectOneCell(row < 1 ? 1 : row, 1);
  } else {
    selection = ASelectRect{row < 1 ? 1 : row, 1, row < 1 ? 1 : row, 1};
  }
}

void AMTimeTable::Insert() {
  if (!times) return;
  if (times->count() == 0) {
    times->Add(AMTimeItem{0, 21600, 1, 0});
    Refresh(1);
    return;
  }
  // A selection outside the list is moved to the nearest row, so Insert still works; Delete
  // ignores such a selection.
  int r = selection.anchorRow;
  r = r < 1 ? 1 : (r > times->count() ? times->count() : r);
  AMTimeItem item;
  item.start = (*times)(r - 1).stop;
  // As r is 1-based, item r is the one after the selected row, and the new interval fills the gap
  // up to its start. After the last row it runs for 7200: a stop of 21600 gives 21600 to 28800.
  item.stop = r < times->count() ? (*times)(r).start : item.start + 7200;
  item.freqSetup = 1;
  times->InsertAt(r, item);
  Refresh(r + 1);
}

void AMTimeTable::Delete() {
  if (!times || times->count() == 0) return;
  int r = selection.anchorRow;
  if (r < 1 || r > times->count()) return;
  times->DeleteItems(r - 1, 1);
  // Keeps the selection at the same place: deleting row 5 of 5 selects row 4, deleting row 2
  // selects the interval that moved up.
  Refresh(r > times->count() ? times->count() : r);
}

void AMTimeTable::OnInsert() { Insert(); }
void AMTimeTable::OnDelete() { Delete(); }

// Acting on key release means that a held key adds or removes one interval instead of repeating.
void AMTimeTable::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  ATableWnd::OnKeyUp(ch, repeat, flags);
  if (ch == VK_INSERT)
    Insert();
  else if (ch == VK_DELETE)
    Delete();
}

int AMTimeTable::GetMenuID() { return IDR_MENU_TIME; }

CString AMTimeTable::hdrCellAsStr(int row, int col, void*) {
  static const char* const names[] = {"", "Start time", "Stop time", "Freq. ID"};
  if (row == 0 && col >= 0 && col <= 3) return names[col];
  return CString();
}

CString AMTimeTable::cellAsStr(int row, int col, void*) {
  if (!times || row < 1 || row > times->count()) return CString();
  const AMTimeItem& t = (*times)(row - 1);
  if (col == 1) return dateTimeToStr(t.start, 0);
  if (col == 2) return dateTimeToStr(t.stop, 0);
  if (col == 3) {
    CString s;
    s.Format("%d", (int)t.freqSetup);
    return s;
  }
  return CString();
}

CString AMTimeTable::strCell(int row, int col) { return cellAsStr(row, col, nullptr); }

// The result is 1 on every path, so it does not tell whether the text was stored.
int AMTimeTable::setCellStr(int row, int col, const CString& text) {
  if (!times || row < 1 || row > times->count() || (col != 1 && col != 2)) return 1;
  double v = 0;
  // A text that does not read as a time leaves the value as it was.
  if (!strToTime(text, v)) return 1;
  AMTimeItem& t = (*times)(row - 1);
  (col == 1 ? t.start : t.stop) = v;
  return 1;
}

// Returns the list index to preselect: setup 3 is index 2. A setup number that no longer exists
// preselects the first entry, but the interval itself is not changed here.
int AMTimeTable::FillComboBox(CComboBox* list, int row, int) {
  const int n = freq ? freq->setups() : 0;
  for (int k = 1; k <= n; ++k) {
    CString s;
    s.Format("%d", k);
    list->AddString(s);
  }
  if (!times || row < 1 || row > times->count()) return 0;
  const int cur = (*times)(row - 1).freqSetup - 1;
  return cur >= 0 && cur < n ? cur : 0;
}

int AMTimeTable::getFromComboBox(CComboBox* list, int row, int) {
  if (!times || row < 1 || row > times->count()) return 1;
  // With no choice made the index is -1 and the interval keeps its setup.
  const int k = list->GetCurSel();
  if (k >= 0) (*times)(row - 1).freqSetup = k + 1;
  return 1;
}

void AMTimeTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void AMTimeTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  CRect t = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
