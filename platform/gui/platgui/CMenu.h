// Menus: trees of items made by code or from menu resources; a popup returns or sends the chosen command.
#pragma once
#include "platcore/CCmdTarget.h"
#include "platcore/CString.h"
#include "platcore/window.h"

#include <functional>
#include <vector>

#define MF_STRING 0x00000000u
#define MF_BYCOMMAND 0x00000000u
#define MF_ENABLED 0x00000000u
#define MF_UNCHECKED 0x00000000u
#define MF_GRAYED 0x00000001u
#define MF_DISABLED 0x00000002u
#define MF_BITMAP 0x00000004u
#define MF_CHECKED 0x00000008u
#define MF_POPUP 0x00000010u
#define MF_MENUBARBREAK 0x00000020u
#define MF_MENUBREAK 0x00000040u
#define MF_OWNERDRAW 0x00000100u
#define MF_BYPOSITION 0x00000400u
#define MF_SEPARATOR 0x00000800u
#define MF_DEFAULT 0x00001000u
#define MF_HILITE 0x00000080u
#define MF_RIGHTJUSTIFY 0x00004000u
#define MF_END 0x00000080u  // in menu tables: the last item of its level
#define MFS_GRAYED 0x00000003u
#define MFS_CHECKED MF_CHECKED

#define TPM_LEFTBUTTON 0x0000u
#define TPM_RIGHTBUTTON 0x0002u
#define TPM_LEFTALIGN 0x0000u
#define TPM_CENTERALIGN 0x0004u
#define TPM_RIGHTALIGN 0x0008u
#define TPM_TOPALIGN 0x0000u
#define TPM_VCENTERALIGN 0x0010u
#define TPM_BOTTOMALIGN 0x0020u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
HMENU LoadMenu(HINSTANCE module, LPCSTR name);  // from the menu resources (any registered module when null)
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // a popup removed is not destroyed
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // a popup deleted is destroyed
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // -1 for a popup or a missing item, 0 for a separator
HMENU GetSubMenu(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT id, UINT flags);  // (UINT)-1 when missing
int GetMenuString(HMENU menu, UINT id, LPSTR buf, int size, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT id, UINT check);  // previous check state, (DWORD)-1 when missing
BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable);  // previous state, -1 when missing
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
// Shows the popup at a screen point. The owner gets WM_INITMENUPOPUP and the update-UI pass of its command
// routing first. With TPM_RETURNCMD the chosen id (0: none) is returned; otherwise WM_COMMAND is posted to the
// owner and the result is nonzero when an item was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
BOOL DrawMenuBar(HWND hwnd);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

class CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)
public:
  CMenu() = default;
  ~CMenu() override;  // destroys the menu it owns
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }
  // The object attached to the handle, else a wrapper that lives until the menu is destroyed.
  static CMenu* FromHandle(HMENU menu);
  static CMenu* FromHandlePermanent(HMENU menu);
  BOOL Attach(HMENU menu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(UINT id);
  BOOL LoadMenu(LPCSTR name);
  BOOL DestroyMenu();
  BOOL DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
  BOOL RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) { return ::AppendMenu(m_hMenu, flags, id, text); }
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
    return ::InsertMenu(m_hMenu, position, flags, id, text);
  }
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
    return ::ModifyMenu(m_hMenu, position, flags, id, text);
  }
  UINT GetMenuItemCount() const { return (UINT)::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
  UINT GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
  int GetMenuString(UINT id, LPSTR buf, int size, UINT flags) const { return ::GetMenuString(m_hMenu, id, buf, size, flags); }
  int GetMenuString(UINT id, CString& text, UINT flags) const;
  CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
  UINT CheckMenuItem(UINT id, UINT check) { return (UINT)::CheckMenuItem(m_hMenu, id, check); }
  UINT EnableMenuItem(UINT id, UINT enable) { return (UINT)::EnableMenuItem(m_hMenu, id, enable); }
  BOOL CheckMenuRadioItem(UINT first, UINT last, UINT check, UINT flags) {
    return ::CheckMenuRadioItem(m_hMenu, first, last, check, flags);
  }
  BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE) { return ::SetMenuDefaultItem(m_hMenu, item, byPosition); }
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
};

// The menu item a command-update handler acts on.
class CMenuCmdUI : public CCmdUI {
public:
  void Enable(BOOL on = TRUE) override;
  void SetCheck(int check = 1) override;
  void SetRadio(BOOL on = TRUE) override;
  void SetText(LPCSTR text) override;
};

namespace plat {
// Asks the update handlers along target's command routing for every item of the popup (submenus included).
void UpdateMenuUI(CMenu* popup, CCmdTarget* target, BOOL disableIfNoHandler = FALSE);

// The popup presenter: the backend shows a Qt menu; tests install a script. It returns the chosen command id,
// or 0 when the menu was dismissed.
struct PopupMenuCall {
  HMENU menu = nullptr;
  UINT flags = 0;
  POINT point{0, 0};  // screen
  HWND owner = nullptr;
};
using PopupMenuHandler = std::function<UINT(const PopupMenuCall&)>;
void SetPopupMenuHandler(PopupMenuHandler handler);  // null restores the backend's
PopupMenuHandler GetPopupMenuHandler();
// Item texts of a menu as shown (for scripts): the ids of the enabled command items, depth first.
struct MenuItemInfo {
  UINT id;
  CString text;
  UINT state;  // MF_CHECKED, MF_GRAYED ...
  int depth;
};
std::vector<MenuItemInfo> MenuItems(HMENU menu);
}  // namespace plat
