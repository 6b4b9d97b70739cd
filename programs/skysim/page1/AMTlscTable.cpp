/*
 * Shows the telescopes of an observation but does not change the list itself. Menu commands and
 * keys become button commands to the parent, and Refresh brings the row count and selection into
 * line with the list afterwards. A change of the selected row is passed on through onSelect. The
 * list is held by pointer, and grid row r shows item r - 1.
 */
#include "page1/AMTlscTable.h"

#include <platgui/CDC.h>
#include <platgui/CMenu.h>

#include "res/resource.h"

BEGIN_MESSAGE_MAP(AMTlscTable, ATableWnd)
  ON_COMMAND(ID_ROW_INSERT, OnInsert)
  ON_COMMAND(ID_ROW_DELETE, OnDelete)
  ON_WM_KEYUP()
END_MESSAGE_MAP()

AMTlscTable::AMTlscTable() { pictures.Create(IDB_TLSC_IMAGES, 16, 3, RGB(255, 0, 255)); }

void AMTlscTable::SetParameters(AMTlscArray* list) {
  tlscs = list;
  ATableColumn cols[2] = {{4, cfUnits}, {4, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(tlscs ? tlscs->count() : 0);
  setOptions(4102);
  selection = ASelectRect{1, 1, 1, 1};
  if (m_hWnd) ReConstruct(selection);
}

// With 4 telescopes left, row 5 selects row 4. An empty list still selects row 1, though no
// telescope stands behind it.
void AMTlscTable::Refresh(int row) {
  const int n = tlscs ? tlscs->count() : 0;
  setRows(n);
  int r = row < 1 ? selection.anchorRow : row;
  r = r > n ? n : r;
  if (r < 1) r = 1;
  if (m_hWnd) {
    // The grid is rebuilt with the new row count before a cell is selected in it.
    ReConstruct(selection);
    SetSelectOneCell(r, 1);
    Invalidate(FALSE);
  } else {
    selection = ASelectRect{r, 1, r, 1};
  }
}

// Looks to the parent like a click on its own button, with this table as the sender. SendMessage
// returns after the parent has handled it, so the list may already be different by then.
void AMTlscTable::SendToParent(UINT id) {
  if (CWnd* p = GetParent()) p->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)m_hWnd);
}

void AMTlscTable::OnInsert() { SendToParent(IDC_TLSC_ADD); }
void AMTlscTable::OnDelete() { SendToParent(IDC_TLSC_DELETE); }

// Keys act on release, so holding one down sends a single command.
void AMTlscTable::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  ATableWnd::OnKeyUp(ch, repeat, flags);
  if (ch == VK_INSERT)
    OnInsert();
  else if (ch == VK_DELETE)
    OnDelete();
}

int AMTlscTable::GetMenuID() { return IDR_MENU_TLSC; }

void AMTlscTable::amMenuParse(CMenu* popup) {
  ATableWnd::amMenuParse(popup);
  // Only the menu item is greyed; the Delete key still sends its command when the list is empty.
  if (popup && (!tlscs || tlscs->count() == 0)) popup->EnableMenuItem(ID_ROW_DELETE, MF_BYCOMMAND | MF_GRAYED);
}

CString AMTlscTable::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row == 0 && col == 1) s = "Telescopes";
  if (row >= 1 && col == 0) s.Format("%d", row);
  return s;
}

CString AMTlscTable::cellAsStr(int row, int col, void*) {
  if (!tlscs || col != 1 || row < 1 || row > tlscs->count()) return CString();
  return (*tlscs)(row - 1).name;
}

void AMTlscTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void AMTlscTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  // Cells without a telescope keep just the background painted by the base class.
  if (!tlscs || col != 1 || row < 1 || row > tlscs->count()) return;
  const AMTlscItem& t = (*tlscs)(row - 1);
  // Picture 0 is for ground telescopes, 1 for the others. It covers 4 to 20 pixels from the left,
  // and the name starts at 28.
  pictures.Draw(&dc, t.ground ? 0 : 1, CPoint(rect.left + 4, rect.top + (rect.Height() - 16) / 2), ILD_TRANSPARENT);
  CRect r = rect;
  r.left += 28;
  dc.DrawText(t.name, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void AMTlscTable::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  ATableWnd::sendSelectionChange(old, current);
  // Moving between columns of one row is not reported. With an empty list the row passed on is -1,
  // because the grid's selection can still name row 1.
  if (onSelect && current.anchorRow != old.anchorRow) onSelect(tlscs && tlscs->count() ? current.anchorRow : -1);
}
