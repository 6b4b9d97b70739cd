/*
 * Helpers that size a drop-down list, hand a parent's font to a pane and create a table inside a
 * pane.
 */
#include "interaction/tables/KitControls.h"

#include "tables/ATableWnd.h"

int PlaceDropDown(CComboBox& box, int x, int y, int cx) {
  // Item -1 is the closed field; an item height of 16 gives a control 22 high.
  int field = box.GetItemHeight(-1) + 6;
  box.MoveWindow(x, y, cx, field);
  return field;
}

HFONT AdoptParentFont(CWnd& pane) {
  CWnd* parent = pane.GetParent();
  HFONT font = parent ? (HFONT)parent->SendMessage(WM_GETFONT) : nullptr;
  if (font) pane.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
  return font;
}

BOOL CreatePaneTable(ATableWnd& table, CWnd& pane, UINT id, int framed) {
  // Set before creation, as TableControlFont reads this flag to pick the parent's font.
  table.SetFlag(ABWindow::wfInDialog, 1);
  if (framed) table.SetScrollMode(1);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (framed ? WS_BORDER : 0);
  return table.CreateEx(framed ? 0 : WS_EX_CLIENTEDGE, nullptr, "", style, CRect(0, 0, 0, 0), &pane, id);
}
