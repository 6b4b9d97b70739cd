// A parent window for control tests: records the WM_COMMAND and WM_NOTIFY it gets, can refuse notifications and
// answers WM_CTLCOLOR* with a brush of its choice.
#pragma once
#include <cstring>
#include <functional>
#include <vector>

#include "platgui/CButton.h"
#include "platgui/CComboBox.h"
#include "platgui/CEdit.h"
#include "platgui/CListBox.h"
#include "platgui/CListCtrl.h"
#include "platgui/CSliderCtrl.h"
#include "platgui/CSpinButtonCtrl.h"
#include "platgui/CTabCtrl.h"
#include "platgui/CTreeCtrl.h"
#include "plattest/GuiTest.h"

// The drop-down list a combo box shows now (a visible top-level LISTBOX), or null.
inline HWND ShownDropList() {
  HWND list = nullptr;
  EnumWindows([](HWND h, LPARAM lp) -> BOOL {
    char cls[32];
    GetClassName(h, cls, sizeof cls);
    if (strcmp(cls, "LISTBOX") == 0 && IsWindowVisible(h)) *(HWND*)lp = h;
    return TRUE;
  }, (LPARAM)&list);
  return list;
}

class ControlHost : public CWnd {
public:
  struct Note {
    UINT msg;  // WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_VSCROLL, WM_DRAWITEM, WM_MEASUREITEM, WM_CONTEXTMENU
    int id;
    int code;
    WPARAM wp;
    LPARAM lp;
  };
  std::vector<Note> notes;
  std::function<LRESULT(NMHDR*)> onNotify;  // the answer to WM_NOTIFY (0 by default)
  HBRUSH ctlBrush = nullptr;

  BOOL Make(int cx = 400, int cy = 300) {
    return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "host", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, nullptr, nullptr);
  }
  std::vector<int> Codes(UINT msg, int id = -1) const {
    std::vector<int> out;
    for (auto& n : notes)
      if (n.msg == msg && (id < 0 || n.id == id)) out.push_back(n.code);
    return out;
  }
  int Count(UINT msg, int code) const {
    int k = 0;
    for (auto& n : notes) k += n.msg == msg && n.code == code;
    return k;
  }

protected:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_COMMAND: notes.push_back({msg, LOWORD(wp), (int)(short)HIWORD(wp), wp, lp}); return 0;
      case WM_NOTIFY: {
        auto* n = (NMHDR*)lp;
        notes.push_back({msg, (int)n->idFrom, (int)n->code, wp, lp});
        return onNotify ? onNotify(n) : 0;
      }
      case WM_HSCROLL:
      case WM_VSCROLL: notes.push_back({msg, ::GetDlgCtrlID((HWND)lp), LOWORD(wp), wp, lp}); return 0;
      case WM_DRAWITEM:
      case WM_MEASUREITEM: {
        notes.push_back({msg, (int)wp, 0, wp, lp});
        if (msg == WM_MEASUREITEM) ((MEASUREITEMSTRUCT*)lp)->itemHeight = 20;
        return TRUE;
      }
      case WM_CONTEXTMENU: notes.push_back({msg, 0, 0, wp, lp}); return 0;
    }
    if (ctlBrush && msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) return (LRESULT)ctlBrush;
    return CWnd::WindowProc(msg, wp, lp);
  }
};
