// Tab control wrapper: every call is a TCM_* message.
#pragma once
#include "platcore/CWnd.h"
#include "platgui/commctrl.h"

// Passes tab operations on to the control, which holds the tabs and the selection. Tabs are named
// by zero-based index, so inserting or deleting one shifts the indexes behind it. The control
// shows only the tabs: switching the pages below them is the caller's work, with AdjustRect giving
// the area they fit in.
class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)
public:
  CTabCtrl() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, WC_TABCONTROL, nullptr, style | WS_CHILD, rect, parent, id);
  }
  int GetItemCount() const { return (int)SendMessage(TCM_GETITEMCOUNT); }
  LONG InsertItem(int index, LPCSTR text) {
    TCITEM it{};
    // Only the text is marked valid, so the zeroed image and data fields are ignored.
    it.mask = TCIF_TEXT;
    it.pszText = const_cast<LPSTR>(text);
    return (LONG)SendMessage(TCM_INSERTITEM, (WPARAM)index, (LPARAM)&it);
  }
  LONG InsertItem(int index, TCITEM* item) { return (LONG)SendMessage(TCM_INSERTITEM, (WPARAM)index, (LPARAM)item); }
  // The mask in item picks the fields to fetch; for the text the caller also supplies pszText and
  // cchTextMax.
  BOOL GetItem(int index, TCITEM* item) const { return (BOOL)SendMessage(TCM_GETITEM, (WPARAM)index, (LPARAM)item); }
  BOOL SetItem(int index, TCITEM* item) { return (BOOL)SendMessage(TCM_SETITEM, (WPARAM)index, (LPARAM)item); }
  BOOL DeleteItem(int index) { return (BOOL)SendMessage(TCM_DELETEITEM, (WPARAM)index); }
  BOOL DeleteAllItems() { return (BOOL)SendMessage(TCM_DELETEALLITEMS); }
  int GetCurSel() const { return (int)SendMessage(TCM_GETCURSEL); }
  // Returns the index selected before, or -1, and sends no TCN_SELCHANGE, so the caller must
  // switch the page itself.
  int SetCurSel(int index) { return (int)SendMessage(TCM_SETCURSEL, (WPARAM)index); }
  int GetCurFocus() const { return (int)SendMessage(TCM_GETCURFOCUS); }
  void SetCurFocus(int index) { SendMessage(TCM_SETCURFOCUS, (WPARAM)index); }
  int GetRowCount() const { return (int)SendMessage(TCM_GETROWCOUNT); }
  BOOL GetItemRect(int index, LPRECT rect) const { return (BOOL)SendMessage(TCM_GETITEMRECT, (WPARAM)index, (LPARAM)rect); }
  int HitTest(TCHITTESTINFO* info) const { return (int)SendMessage(TCM_HITTEST, 0, (LPARAM)info); }
  // larger: display area to window rectangle; else window rectangle to display area.
  void AdjustRect(BOOL larger, LPRECT rect) { SendMessage(TCM_ADJUSTRECT, (WPARAM)larger, (LPARAM)rect); }
};
