// Selections and checks of a dialog's combo boxes and buttons by control id, through their messages.
#pragma once
#include <initializer_list>

#include <platcore/CWnd.h>
#include <platgui/CComboBox.h>

namespace dlgitem {

inline LRESULT send(CWnd* dlg, int id, UINT msg, WPARAM w = 0, LPARAM l = 0) {
  HWND h = dlg && dlg->m_hWnd ? ::GetDlgItem(dlg->m_hWnd, id) : nullptr;
  return h ? ::SendMessage(h, msg, w, l) : -1;
}
inline int Exists(CWnd* dlg, int id) { return dlg && dlg->m_hWnd && ::GetDlgItem(dlg->m_hWnd, id) ? 1 : 0; }
// -1 without a selection or without the control.
inline int Sel(CWnd* dlg, int id) { return (int)send(dlg, id, CB_GETCURSEL); }
inline void SetSel(CWnd* dlg, int id, int index) { send(dlg, id, CB_SETCURSEL, (WPARAM)index); }
inline void ResetItems(CWnd* dlg, int id) { send(dlg, id, CB_RESETCONTENT); }
inline void AddItem(CWnd* dlg, int id, const char* text) { send(dlg, id, CB_ADDSTRING, 0, (LPARAM)text); }
// The items, unless the list has some already.
inline void FillItems(CWnd* dlg, int id, std::initializer_list<const char*> items) {
  if (send(dlg, id, CB_GETCOUNT) != 0) return;
  for (const char* t : items) AddItem(dlg, id, t);
}
inline int Checked(CWnd* dlg, int id) { return send(dlg, id, BM_GETCHECK) == BST_CHECKED ? 1 : 0; }
inline void SetCheck(CWnd* dlg, int id, int on) { send(dlg, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED); }

}  // namespace dlgitem
