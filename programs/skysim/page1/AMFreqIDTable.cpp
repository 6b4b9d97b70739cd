/*
 * Lists the ids of a frequency setup, one per row, and passes selection and menu choices to its
 * owner through onSelect and onCommand. SetParameters stores a pointer to the caller's setup, so
 * that object must outlive its use here. The table changes nothing in the setup; after a change to
 * it, Refresh must be called to take over the new row count.
 */
#include "page1/AMFreqIDTable.h"

#include <algorithm>
#include <vector>

#include <foundation/Convert.h>
#include <platgui/CDC.h>
#include <platgui/CMenu.h>

#include "page1/FreqTableDraw.h"
#include "res/resource.h"

void AMFreqIDTable::SetParameters(AMFreqSetup* s) {
  setup = s;
  ATableColumn cols[2] = {{0, cfUnits}, {10, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(setup ? setup->setups() : 0);
  setOptions(4103);
  selection = ASelectRect{1, 1, 1, 1};
}

void AMFreqIDTable::Refresh(int row) {
  setRows(setup ? setup->setups() : 0);
  // The row is kept within the rows left: with 3 setups, row 5 becomes 3, and an empty table gives
  // 1.
  row = std::clamp(row, 1, std::max(rows(), 1));
  if (m_hWnd) {
    ReConstruct(selection);
    SetSelectOneCell(row, 1);
    Invalidate(FALSE);
  } else {
    // Without a window the choice is just remembered.
    selection = ASelectRect{row, 1, row, 1};
  }
}

int AMFreqIDTable::GetMenuID() { return IDR_MENU_FREQ_ID; }

void AMFreqIDTable::amMenuParse(CMenu* popup) {
  ATableWnd::amMenuParse(popup);
  // The last setup cannot be deleted from the menu.
  skysim::Grey(popup, ID_FQID_DELETE, !setup || setup->setups() <= 1);
}

BEGIN_MESSAGE_MAP(AMFreqIDTable, ATableWnd)
  ON_COMMAND_RANGE(ID_FQID_INSERT, ID_FQID_DELETE, OnMenu)
END_MESSAGE_MAP()

void AMFreqIDTable::OnMenu(UINT id) {
  if (onCommand) onCommand(id);
}

CString AMFreqIDTable::hdrCellAsStr(int row, int col, void*) {
  return row == 0 && col == 1 ? CString("Freq. ID") : CString();
}

CString AMFreqIDTable::cellAsStr(int row, int col, void*) {
  CString s;
  if (setup && col == 1 && row >= 1 && row <= setup->ids.count()) s.Format("#%d", setup->ids(row - 1));
  return s;
}

void AMFreqIDTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  skysim::Centred(dc, rect, hdrCellAsStr(row, col, nullptr));
}

void AMFreqIDTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  skysim::Centred(dc, rect, cellAsStr(row, col, nullptr));
}

void AMFreqIDTable::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  ATableWnd::sendSelectionChange(old, current);
  // A move within the same row is not reported.
  if (onSelect && current.anchorRow != old.anchorRow) onSelect(current.anchorRow);
}
