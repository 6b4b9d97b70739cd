/*
 * Shows the channel frequencies of one setup row as a grid of IF columns and channel rows,
 * computing the text of a cell from the setup whenever it is asked for. SetParameters fixes the
 * grid's size from the setup's counts, so Refresh has to follow a change of IFs or channels.
 * Selection, activation and menu commands go out through the callbacks, and the owner does the
 * editing.
 */
#include "page1/AMFreqTable.h"

#include <algorithm>
#include <vector>

#include <foundation/Convert.h>
#include <platgui/CDC.h>
#include <platgui/CMenu.h>

#include "page1/FreqTableDraw.h"
#include "res/resource.h"

void AMFreqTable::SetParameters(AMFreqSetup* s, int row) {
  setup = s;
  setupRow = row;
  const int n = setup ? std::max<int>(setup->IFs, 0) : 0;
  // One more column than IFs: column 0 carries the channel labels.
  std::vector<ATableColumn> cols((size_t)n + 1, ATableColumn{10, cfUnits});
  cols[0] = ATableColumn{9, cfUnits};
  setColumnPar(cols.data(), (long)cols.size());
  setRows(setup ? setup->channels : 0);
  setOptions(4103);
  selection = ASelectRect{1, 1, 1, 1};
}

void AMFreqTable::Refresh(int col) {
  // Copied first, because SetParameters puts the selection back to the first cell.
  const ASelectRect keep = selection;
  SetParameters(setup, setupRow);
  const int row = std::clamp(keep.anchorRow, 1, std::max(rows(), 1));
  // A col below 1 means "stay in the present column"; either way it is limited to the columns that
  // now exist.
  col = std::clamp(col < 1 ? keep.anchorCol : col, 1, std::max(columns(), 1));
  if (m_hWnd) {
    ReConstruct(ASelectRect{row, col, row, col});
    SetSelectOneCell(row, col);
    Invalidate(FALSE);
  } else {
    selection = ASelectRect{row, col, row, col};
  }
}

int AMFreqTable::GetMenuID() { return IDR_MENU_FREQ; }

void AMFreqTable::amMenuParse(CMenu* popup) {
  ATableWnd::amMenuParse(popup);
  const bool oneIF = !setup || setup->IFs <= 1;
  skysim::Grey(popup, ID_IF_DELETE, oneIF);
  skysim::Grey(popup, ID_AUTO_ARRANGE, oneIF);
  skysim::Grey(popup, ID_CH_DELETE, !setup || setup->channels <= 1);
}

BEGIN_MESSAGE_MAP(AMFreqTable, ATableWnd)
  ON_COMMAND_RANGE(ID_IF_ADD, ID_AUTO_ARRANGE, OnMenu)
END_MESSAGE_MAP()

void AMFreqTable::OnMenu(UINT id) {
  if (onCommand) onCommand(id);
}

CString AMFreqTable::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row == 0 && col >= 1) s.Format("IF %d [MHz]", col);
  else if (col == 0 && row >= 1) s.Format("Ch. %d ", row);
  return s;
}

CString AMFreqTable::cellAsStr(int row, int col, void*) {
  // A cell outside the present counts, or a setup row that no longer exists, is drawn empty.
  if (!setup || row < 1 || row > setup->channels || col < 1 || col > setup->IFs || setupRow >= setup->setups())
    return CString();
  const double f = setup->Frequency(col - 1, row - 1, setupRow);
  // Cuts to two decimals of a MHz without rounding: 1649999000 gives 164999.9, then 164999, then
  // 1649.99.
  return valToStr((double)(long long)(f * 1e-4) * 0.01);
}

void AMFreqTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  // Channel labels are set to the right, where their trailing blank keeps them off the edge.
  skysim::Centred(dc, rect, hdrCellAsStr(row, col, nullptr), row == 0 ? DT_CENTER : DT_RIGHT);
}

void AMFreqTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  skysim::Centred(dc, rect, cellAsStr(row, col, nullptr));
}

void AMFreqTable::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  ATableWnd::sendSelectionChange(old, current);
  if (onSelect && current.anchorCol != old.anchorCol) onSelect(current.anchorCol);
}

void AMFreqTable::changeCell(int row, int col) {
  if (onActivate) onActivate(row, col);
}
