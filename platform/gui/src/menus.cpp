// Menus: item trees behind handles, built by code or from resources, shown as Qt menus.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platgui/CFrameWnd.h"
#include "platgui/CMenu.h"
#include "platgui/qtbridge.h"
#include "platgui/resources.h"
#include "wininternal.h"

namespace {

// A menu entry whose flags say which other fields count: with MF_POPUP, sub is the handle of the
// child menu and id stays 0, otherwise id is the command and sub stays null. Submenus are linked
// by handle rather than by pointer, so a child that has been destroyed simply fails to be found in
// the table.
struct Item {
  UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_DEFAULT, MF_OWNERDRAW
  UINT id = 0;
  CString text;
  HMENU sub = nullptr;
};
struct MenuObj {
  bool bar = false;
  std::vector<Item> items;
};

// Recursive because locked functions call each other, as GetMenuState does with GetMenuItemCount.
// The mutex is allocated once and never freed, so menus still work while other static objects are
// being destroyed at exit; the other function-local statics here follow the same pattern.
std::recursive_mutex& menuMutex() {
  static auto* m = new std::recursive_mutex;
  return *m;
}
std::map<HMENU, std::unique_ptr<MenuObj>>& menus() {
  static auto* t = new std::map<HMENU, std::unique_ptr<MenuObj>>;
  return *t;
}
// Guarded by menuMutex. It only moves up, in steps of 16, so the first handle is 0x10010 and a
// destroyed menu's number is not handed out again by the next creation.
uintptr_t g_next = 0x10000;

// Returns null for a null, foreign or destroyed handle, which is how the API functions detect bad
// input. The caller must hold menuMutex for as long as it uses the pointer.
MenuObj* obj(HMENU h) {
  auto it = menus().find(h);
  return it == menus().end() ? nullptr : it->second.get();
}

HMENU newMenu(bool bar) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  HMENU h = (HMENU)(g_next += 16);
  auto m = std::make_unique<MenuObj>();
  m->bar = bar;
  menus()[h] = std::move(m);
  return h;
}

// The item by position or by command (searched depth first); its menu is returned in *owner.
Item* locate(HMENU h, UINT which, UINT flags, HMENU* owner = nullptr, int* index = nullptr) {
  // The caller holds menuMutex. The returned pointer and index refer to the owner's vector, so
  // they are good only until that vector is next changed.
  MenuObj* m = obj(h);
  if (!m) return nullptr;
  // A position counts only within h itself, while a command id is also looked for in submenus.
  if (flags & MF_BYPOSITION) {
    if (which >= m->items.size()) return nullptr;
    if (owner) *owner = h;
    if (index) *index = (int)which;
    return &m->items[which];
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    // Popups and separators never match a command id, so a popup can be reached only by position.
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == which) {
      if (owner) *owner = h;
      if (index) *index = (int)i;
      return &it;
    }
    if (it.flags & MF_POPUP)
      if (Item* r = locate(it.sub, which, flags, owner, index)) return r;
  }
  return nullptr;
}

// Turns API arguments into an item. MF_BYPOSITION and MF_END describe the call or the table, not
// the item, so they are dropped here and do not reach the stored flags.
Item makeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  Item it;
  it.flags = flags & ~(MF_BYPOSITION | MF_END);
  if (flags & MF_POPUP)
    it.sub = (HMENU)idOrPopup;
  else
    it.id = (UINT)idOrPopup;
  // For bitmap and owner-drawn items the text argument need not point to a string, so it is not
  // read and the text stays empty.
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) it.text = text;
  return it;
}

void destroyTree(HMENU h) {
  auto it = menus().find(h);
  if (it == menus().end()) return;
  // The menu leaves the table before its children are visited, so a menu that is reachable from
  // itself is not found a second time and the recursion ends. The local pointer keeps the items
  // alive during the loop.
  std::unique_ptr<MenuObj> m = std::move(it->second);
  menus().erase(it);
  for (Item& i : m->items)
    if (i.flags & MF_POPUP) destroyTree(i.sub);
}

// A level of a menu table: items up to the one marked MF_END; returns the index after it.
size_t buildLevel(HMENU into, std::span<const plat::res::MenuItemDef> defs, size_t at) {
  while (at < defs.size()) {
    const plat::res::MenuItemDef& d = defs[at++];
    UINT f = d.flags & ~MF_END;
    // A popup's children follow it directly in the table. With File (popup), Open, Exit (end),
    // Help (popup, end), About (end), the call for File reads entries 1 and 2 and returns 3, where
    // Help is read next; its own call returns 5.
    if (f & MF_POPUP) {
      HMENU sub = newMenu(false);
      at = buildLevel(sub, defs, at);
      AppendMenu(into, f, (UINT_PTR)sub, d.text);
    } else {
      AppendMenu(into, f, d.id, d.text);
    }
    // Tested on the table entry, not on f, from which the mark was removed. For a popup this comes
    // after its children were read, so the mark ends the level the popup itself stands on.
    if (d.flags & MF_END) break;
  }
  return at;
}

// ---------------------------------------------------------------- Qt presenter
void fill(QMenu* q, HMENU h) {
  // The items are copied under the lock and the widgets built after it is released, so no menu
  // lock is held while Qt code runs. A handle that no longer exists leaves q without entries.
  std::vector<Item> items;
  {
    std::lock_guard<std::recursive_mutex> g(menuMutex());
    if (MenuObj* m = obj(h)) items = m->items;
  }
  for (const Item& it : items) {
    if (it.flags & MF_SEPARATOR) {
      q->addSeparator();
      continue;
    }
    QString text = plat::ToQString(it.text);
    if (it.flags & MF_POPUP) {
      QMenu* sub = q->addMenu(text);
      sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
      fill(sub, it.sub);
      continue;
    }
    QAction* a = q->addAction(text);
    // The command id travels in the action's data: qtPopup returns it as the choice, and wire uses
    // valid data to tell command items from others.
    a->setData(it.id);
    a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    if (it.flags & MF_CHECKED) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    if (it.flags & MF_DEFAULT) {
      QFont f = a->font();
      f.setBold(true);
      a->setFont(f);
    }
  }
}

UINT qtPopup(const plat::PopupMenuCall& call) {
  // Widgets need a QApplication; with none, or with a plain QCoreApplication, the popup counts as
  // dismissed.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  QMenu q;
  fill(&q, call.menu);
  // Runs its own event loop until the popup closes. Dismissal gives a null action and so 0, which
  // means nothing was chosen.
  QAction* a = q.exec(QPoint(call.point.x, call.point.y));
  return a ? a->data().toUInt() : 0;
}

std::mutex& handlerMutex() {
  static auto* m = new std::mutex;
  return *m;
}
plat::PopupMenuHandler& handler() {
  static auto* h = new plat::PopupMenuHandler;
  return *h;
}

// Menus of windows.
std::mutex& barMutex() {
  static auto* m = new std::mutex;
  return *m;
}
// Menu handle by top-level window, guarded by barMutex. An entry can outlive its menu, so
// SyncMenuBar checks the handle again before using it.
std::map<HWND, HMENU>& windowMenus() {
  static auto* m = new std::map<HWND, HMENU>;
  return *m;
}

// Flattens the tree in display order, a popup directly before its children, which are one depth
// lower. Separators are left out, so an index in the result is not a menu position. Runs under the
// caller's menuMutex.
void collect(HMENU h, int depth, std::vector<plat::MenuItemInfo>& out) {
  MenuObj* m = obj(h);
  if (!m) return;
  for (const Item& it : m->items) {
    if (it.flags & MF_SEPARATOR) continue;
    out.push_back(plat::MenuItemInfo{(it.flags & MF_POPUP) ? (UINT)-1 : it.id, it.text,
                                     it.flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_POPUP | MF_DEFAULT), depth});
    if (it.flags & MF_POPUP) collect(it.sub, depth + 1, out);
  }
}

}  // namespace

HMENU CreateMenu() { return newMenu(true); }
HMENU CreatePopupMenu() { return newMenu(false); }

BOOL DestroyMenu(HMENU h) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  if (!obj(h)) return FALSE;
  destroyTree(h);
  return TRUE;
}

BOOL IsMenu(HMENU h) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  return obj(h) ? TRUE : FALSE;
}

HMENU LoadMenu(HINSTANCE module, LPCSTR name) {
  UINT id;
  // A name may be a small integer in pointer form or a string such as "#120", which gives id 120.
  // Other strings find nothing.
  if (IS_INTRESOURCE(name))
    id = (UINT)(ULONG_PTR)name;
  else if (name && name[0] == '#')
    id = (UINT)atoi(name + 1);
  else
    return nullptr;
  const plat::res::MenuDef* def = plat::res::FindMenu(id, module);
  if (!def) return nullptr;
  HMENU h = newMenu(true);
  buildLevel(h, def->items, 0);
  return h;
}

BOOL AppendMenu(HMENU h, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  MenuObj* m = obj(h);
  // A popup item is accepted only if its submenu already exists, so the child must be created
  // before it is appended.
  if (!m || ((flags & MF_POPUP) && !obj((HMENU)idOrPopup))) return FALSE;
  m->items.push_back(makeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL InsertMenu(HMENU h, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  MenuObj* m = obj(h);
  if (!m || ((flags & MF_POPUP) && !obj((HMENU)idOrPopup))) return FALSE;
  if (flags & MF_BYPOSITION) {
    // For a menu of 3 items, (UINT)-1 is clamped to 3, the end of the vector.
    size_t at = position > m->items.size() ? m->items.size() : position;  // (UINT)-1 appends
    m->items.insert(m->items.begin() + (long)at, makeItem(flags, idOrPopup, text));
    return TRUE;
  }
  HMENU owner = nullptr;
  int index = 0;
  // By command, the item may lie in a nested submenu; the new one goes before it, into the menu
  // that holds it, not necessarily into h.
  if (!locate(h, position, flags, &owner, &index)) return FALSE;
  MenuObj* o = obj(owner);
  o->items.insert(o->items.begin() + index, makeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL ModifyMenu(HMENU h, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  Item* it = locate(h, position, flags);
  // The whole item is replaced, including its checked, grayed and default flags, so a caller that
  // wants to keep them must pass them in again.
  if (!it) return FALSE;
  *it = makeItem(flags, idOrPopup, text);
  return TRUE;
}

static BOOL removeItem(HMENU h, UINT position, UINT flags, bool destroy) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  HMENU owner = nullptr;
  int index = 0;
  Item* it = locate(h, position, flags, &owner, &index);
  if (!it) return FALSE;
  // Read before the erase, after which the item pointer no longer refers to this item.
  HMENU sub = (it->flags & MF_POPUP) ? it->sub : nullptr;
  MenuObj* o = obj(owner);
  o->items.erase(o->items.begin() + index);
  if (destroy && sub) destroyTree(sub);
  return TRUE;
}

// A removed popup's submenu stays alive, with its handle still usable; DeleteMenu destroys the
// submenu and everything below it.
BOOL RemoveMenu(HMENU h, UINT position, UINT flags) { return removeItem(h, position, flags, false); }
BOOL DeleteMenu(HMENU h, UINT position, UINT flags) { return removeItem(h, position, flags, true); }

int GetMenuItemCount(HMENU h) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  MenuObj* m = obj(h);
  return m ? (int)m->items.size() : -1;
}

UINT GetMenuItemID(HMENU h, int position) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  MenuObj* m = obj(h);
  // (UINT)-1 stands for both a bad position and a popup, and 0 for a separator. plat::UpdateMenuUI
  // relies on these values to choose between descending and skipping.
  if (!m || position < 0 || (size_t)position >= m->items.size()) return (UINT)-1;
  const Item& it = m->items[(size_t)position];
  if (it.flags & MF_POPUP) return (UINT)-1;
  return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

HMENU GetSubMenu(HMENU h, int position) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  MenuObj* m = obj(h);
  if (!m || position < 0 || (size_t)position >= m->items.size()) return nullptr;
  const Item& it = m->items[(size_t)position];
  return (it.flags & MF_POPUP) ? it.sub : nullptr;
}

UINT GetMenuState(HMENU h, UINT id, UINT flags) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  Item* it = locate(h, id, flags);
  if (!it) return (UINT)-1;
  UINT s = it->flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP | MF_DEFAULT);
  // A popup's item count shares the word with the flags, shifted by 8. Eight items give 0x800,
  // which is also the MF_SEPARATOR bit, so callers must test MF_POPUP first.
  if (it->flags & MF_POPUP) s |= (UINT)GetMenuItemCount(it->sub) << 8;
  return s;
}

int GetMenuString(HMENU h, UINT id, LPSTR buf, int size, UINT flags) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  Item* it = locate(h, id, flags);
  if (!it) return 0;
  // Without a buffer the full length is returned, which lets CMenu::GetMenuString size its buffer
  // with a first call.
  if (!buf || size <= 0) return it->text.GetLength();
  // One byte is kept for the terminator: a text of 10 characters with size 4 copies 3, ends the
  // buffer at index 3 and returns 3.
  int n = std::min(it->text.GetLength(), size - 1);
  memcpy(buf, it->text.GetString(), (size_t)n);
  buf[n] = 0;
  return n;
}

DWORD CheckMenuItem(HMENU h, UINT id, UINT check) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  // The check argument carries both the lookup mode and the new state. The result is the earlier
  // MF_CHECKED bit, or (DWORD)-1 if there is no such item.
  Item* it = locate(h, id, check);
  if (!it) return (DWORD)-1;
  DWORD old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU h, UINT id, UINT enable) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  Item* it = locate(h, id, enable);
  if (!it) return -1;
  // The earlier state is a mask of the two bits, 0 for an enabled item, so the failure value -1
  // cannot be confused with it.
  BOOL old = (BOOL)(it->flags & (MF_GRAYED | MF_DISABLED));
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

// Gives the range radio behaviour: with first 10, last 12 and check 11, item 11 gets the check and
// 10 and 12 lose theirs. Gaps in the range are skipped.
BOOL CheckMenuRadioItem(HMENU h, UINT first, UINT last, UINT check, UINT flags) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  bool found = false;
  for (UINT i = first; i <= last; ++i) {
    Item* it = locate(h, i, flags);
    if (!it) continue;
    found = true;
    it->flags = (it->flags & ~MF_CHECKED) | (i == check ? MF_CHECKED : 0);
    if (i == UINT_MAX) break;
  }
  return found ? TRUE : FALSE;
}

BOOL SetMenuDefaultItem(HMENU h, UINT item, UINT byPosition) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  MenuObj* m = obj(h);
  if (!m) return FALSE;
  // Old defaults among the direct items of h are cleared before the lookup, so (UINT)-1 just
  // removes them.
  for (Item& it : m->items) it.flags &= ~MF_DEFAULT;
  if (item == (UINT)-1) return TRUE;
  Item* it = locate(h, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!it) return FALSE;
  it->flags |= MF_DEFAULT;
  return TRUE;
}

BOOL TrackPopupMenu(HMENU h, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(h)) return FALSE;
  // The owner is told, and its update handlers run, before the popup is presented, so their
  // changes to the items are visible in it.
  if (owner && !(flags & TPM_NONOTIFY)) {
    ::SendMessage(owner, WM_INITMENUPOPUP, (WPARAM)h, MAKELPARAM(0, FALSE));
    if (CWnd* w = CWnd::FromHandlePermanent(owner)) plat::UpdateMenuUI(CMenu::FromHandle(h), w);
  }
  plat::PopupMenuCall call{h, flags, POINT{x, y}, owner};
  plat::PopupMenuHandler fn = plat::GetPopupMenuHandler();
  UINT chosen = fn ? fn(call) : 0;
  if (chosen) {
    // The answer is checked against the menu as it is now, since the handler can be replaced and
    // the menu can change while it is open. An unknown or disabled id becomes 0.
    UINT s = GetMenuState(h, chosen, MF_BYCOMMAND);
    if (s == (UINT)-1 || (s & (MF_GRAYED | MF_DISABLED))) chosen = 0;  // nobody can choose a disabled item
  }
  // With TPM_RETURNCMD the caller gets the id itself and no WM_COMMAND is posted. Otherwise the
  // command is posted, so the call does not wait for it to be handled.
  if (flags & TPM_RETURNCMD) return (BOOL)chosen;
  if (chosen && owner) ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen ? TRUE : FALSE;
}

HMENU GetMenu(HWND hwnd) {
  std::lock_guard<std::mutex> g(barMutex());
  auto it = windowMenus().find(hwnd);
  return it == windowMenus().end() ? nullptr : it->second;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  if (!::IsWindow(hwnd) || (::GetWindowLong(hwnd, GWL_STYLE) & (LONG)WS_CHILD)) return FALSE;
  // The lock ends before MenuChanged is called: barMutex is not recursive, and a GetMenu call on
  // this thread under it would deadlock.
  bool had;
  {
    std::lock_guard<std::mutex> g(barMutex());
    had = windowMenus().count(hwnd) != 0;
    if (menu)
      windowMenus()[hwnd] = menu;
    else
      windowMenus().erase(hwnd);
  }
  plat::win::MenuChanged(hwnd, had, menu != nullptr);
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
  if (!::IsWindow(hwnd)) return FALSE;
  plat::win::ScheduleMenuBar(hwnd);
  return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL) {
  static std::map<HWND, HMENU>* sys = new std::map<HWND, HMENU>;
  if (!::IsWindow(hwnd)) return nullptr;
  std::lock_guard<std::mutex> g(barMutex());
  HMENU& m = (*sys)[hwnd];
  // A new entry holds a null handle, which is not a menu, so the first call builds the items; a
  // later call builds them again if the menu was destroyed. menuMutex is taken here inside
  // barMutex, so code that needs both must keep that order.
  if (!IsMenu(m)) {
    m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  }
  return m;
}

namespace plat {

void SetPopupMenuHandler(PopupMenuHandler h) {
  std::lock_guard<std::mutex> g(handlerMutex());
  handler() = std::move(h);
}

PopupMenuHandler GetPopupMenuHandler() {
  std::lock_guard<std::mutex> g(handlerMutex());
  // Returns a copy, so the handler runs without handlerMutex held. An empty handler means the Qt
  // popup, so setting one restores the default.
  return handler() ? handler() : PopupMenuHandler(qtPopup);
}

std::vector<MenuItemInfo> MenuItems(HMENU menu) {
  std::lock_guard<std::recursive_mutex> g(menuMutex());
  std::vector<MenuItemInfo> out;
  collect(menu, 0, out);
  return out;
}

// Runs the update handlers for each command of the popup, passing the item by position through ui.
// Submenus are handled by recursion, and a null popup or target ends it.
void UpdateMenuUI(CMenu* popup, CCmdTarget* target, BOOL disableIfNoHandler) {
  if (!popup || !target) return;
  CMenuCmdUI ui;
  ui.m_pMenu = popup;
  ui.m_nIndexMax = popup->GetMenuItemCount();
  for (ui.m_nIndex = 0; ui.m_nIndex < ui.m_nIndexMax; ++ui.m_nIndex) {
    UINT id = popup->GetMenuItemID((int)ui.m_nIndex);
    if (id == (UINT)-1) {
      UpdateMenuUI(popup->GetSubMenu((int)ui.m_nIndex), target, disableIfNoHandler);
      continue;
    }
    if (id == 0) continue;
    ui.m_nID = id;
    ui.m_pSubMenu = nullptr;
    ui.DoUpdate(target, disableIfNoHandler);
    // Without this new count the loop could run past the end after a handler shortened the menu.
    ui.m_nIndexMax = popup->GetMenuItemCount();  // a handler may remove items
  }
}

}  // namespace plat

// ---------------------------------------------------------------- classes
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {
std::mutex& wrapMutex() {
  static auto* m = new std::mutex;
  return *m;
}
// CMenu objects that own their menu, entered by Attach and removed by Detach. temps holds wrappers
// made on demand by FromHandle, which do not own theirs; wrapMutex guards both maps.
std::map<HMENU, CMenu*>& attached() {
  static auto* m = new std::map<HMENU, CMenu*>;
  return *m;
}
std::map<HMENU, std::unique_ptr<CMenu>>& temps() {
  static auto* m = new std::map<HMENU, std::unique_ptr<CMenu>>;
  return *m;
}
}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandlePermanent(HMENU h) {
  std::lock_guard<std::mutex> g(wrapMutex());
  auto it = attached().find(h);
  return it == attached().end() ? nullptr : it->second;
}

// Prefers the owning object and otherwise makes or reuses a wrapper. The table owns the wrapper:
// callers must not delete it, and it can vanish in a later call once its menu is destroyed.
CMenu* CMenu::FromHandle(HMENU h) {
  if (!h || !::IsMenu(h)) return nullptr;
  if (CMenu* m = FromHandlePermanent(h)) return m;
  std::lock_guard<std::mutex> g(wrapMutex());
  // Wrappers of menus destroyed meanwhile go first: their handles may not come back.
  for (auto it = temps().begin(); it != temps().end();) {
    if (!::IsMenu(it->first)) {
      // Cleared first because the destructor calls DestroyMenu, which would lock wrapMutex again
      // while it is held here; with a null handle it returns at once.
      it->second->m_hMenu = nullptr;
      it = temps().erase(it);
    } else {
      ++it;
    }
  }
  auto& t = temps()[h];
  if (!t) {
    t = std::make_unique<CMenu>();
    t->m_hMenu = h;
  }
  return t.get();
}

BOOL CMenu::Attach(HMENU h) {
  // Refuses a null or dead handle, so the create and load methods can pass on a failed result
  // unchecked and return FALSE.
  if (m_hMenu || !::IsMenu(h)) return FALSE;
  m_hMenu = h;
  std::lock_guard<std::mutex> g(wrapMutex());
  attached()[h] = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h) {
    std::lock_guard<std::mutex> g(wrapMutex());
    auto it = attached().find(h);
    // Another CMenu may have attached the same handle since; its entry is left alone.
    if (it != attached().end() && it->second == this) attached().erase(it);
  }
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT id) { return Attach(::LoadMenu(nullptr, MAKEINTRESOURCE(id))); }
BOOL CMenu::LoadMenu(LPCSTR name) { return Attach(::LoadMenu(nullptr, name)); }

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // The lookup has its own scope because Detach locks the same non-recursive mutex.
  bool temp;
  {
    std::lock_guard<std::mutex> g(wrapMutex());
    auto it = temps().find(m_hMenu);
    temp = it != temps().end() && it->second.get() == this;
  }
  if (temp) return FALSE;  // a wrapper does not own its menu
  HMENU h = Detach();
  return ::DestroyMenu(h);
}

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const {
  // The first call measures and the second copies. A missing item gives 0 both times, which leaves
  // text empty.
  int n = ::GetMenuString(m_hMenu, id, nullptr, 0, flags);
  char* p = text.GetBuffer(n + 1);
  int got = ::GetMenuString(m_hMenu, id, p, n + 1, flags);
  text.ReleaseBuffer(got);
  return got;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, CWnd::SafeHwnd(owner), rect);
}

void CMenuCmdUI::Enable(BOOL on) {
  if (m_pMenu) m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
  m_bEnableChanged = TRUE;
}
void CMenuCmdUI::SetCheck(int check) {
  if (m_pMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}
void CMenuCmdUI::SetRadio(BOOL on) { SetCheck(on ? 1 : 0); }
void CMenuCmdUI::SetText(LPCSTR text) {
  if (!m_pMenu) return;
  // ModifyMenu replaces the flags as well, so the checked and disabled state is read first and
  // passed back with the new text.
  UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
  m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
}

// ---------------------------------------------------------------- menu bars of windows
namespace {

const char kMenuBarName[] = "platMenuBar";

// What a popup needs before it opens: WM_INITMENUPOPUP to its window and the update handlers along the route.
void preparePopup(HWND owner, HMENU h, UINT index) {
  ::SendMessage(owner, WM_INITMENUPOPUP, (WPARAM)h, MAKELPARAM(index, FALSE));
  // Only a window with a permanent CWnd gets its handlers run here, and a CFrameWnd gets just the
  // message.
  CWnd* w = CWnd::FromHandlePermanent(owner);
  if (w && !w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) plat::UpdateMenuUI(CMenu::FromHandle(h), w);
}

// Every command item of q (and of its submenus) posts WM_COMMAND to the window and tells it where the mouse is.
void wire(QMenu* q, HWND h, HMENU menu) {
  for (QAction* a : q->actions()) {
    if (QMenu* sub = a->menu()) {
      wire(sub, h, nullptr);
      continue;
    }
    // Only actions made by fill for command items carry data, so this picks out the ones with an
    // id to send.
    if (a->isSeparator() || !a->data().isValid()) continue;
    UINT id = a->data().toUInt();
    // The action is also the context object, so the connection goes when a refill deletes it. The
    // window is checked at the time of the click because it may be gone by then.
    QObject::connect(a, &QAction::triggered, a, [h, id] {
      if (::IsWindow(h)) ::PostMessage(h, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    });
    QObject::connect(a, &QAction::hovered, a, [h, id, menu] {
      if (::IsWindow(h)) ::SendMessage(h, WM_MENUSELECT, MAKEWPARAM(id, 0), (LPARAM)menu);
    });
  }
}

void fillPopup(QMenu* q, HWND h, HMENU sub) {
  // QMenu::clear removes the actions but not the submenu widgets, which are children of q and
  // would pile up with each opening. They go through deleteLater, as this also runs inside q's
  // aboutToShow signal.
  for (QMenu* old : q->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
  q->clear();
  fill(q, sub);
  wire(q, h, sub);
}

}  // namespace

namespace plat::win {

std::atomic<int> g_menuBarHeight{20};

int MenuBarHeight() { return g_menuBarHeight.load(); }
// Heights below 20 are raised, so 12 is stored as 20. Bars already shown keep their size until
// PlaceMenuBar runs for them.
void SetMenuBarHeight(int height) { g_menuBarHeight.store(std::max(20, height)); }

namespace {
QMenuBar* barOf(QWidget* host) { return host ? host->findChild<QMenuBar*>(kMenuBarName, Qt::FindDirectChildrenOnly) : nullptr; }

// Opens a title's popup as the keyboard does: its first usable item current, so Return takes it. The popup's
// own Down key picks it (making a submenu item current by hand would open that submenu).
void openFromKeyboard(QMenuBar* bar, QAction* title) {
  bar->setActiveAction(title);
  QMenu* popup = title->menu();
  // The key is sent only to an open popup with no current item; otherwise Down would move the
  // selection past the first one.
  if (!popup || !popup->isVisible() || popup->activeAction()) return;
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(popup, &down);
}

}  // namespace

QMenuBar* MenuBarOf(HWND h) {
  auto d = data(h);
  return barOf(d ? widgetOf(*d) : nullptr);
}

// The bar is placed by hand, not by a layout, so this must run again whenever the host's width or
// the bar height changes.
void PlaceMenuBar(QWidget* host) {
  if (QMenuBar* bar = barOf(host)) bar->setGeometry(0, 0, host->width(), MenuBarHeight());
}

bool OpenMenuByMnemonic(HWND h, unsigned char key) {
  QMenuBar* bar = MenuBarOf(::GetAncestor(h, GA_ROOT));
  // Control characters cannot be mnemonics, and a hidden bar does not react.
  if (!bar || !bar->isVisible() || key < 0x20) return false;
  QChar want = QChar(key).toLower();
  for (QAction* a : bar->actions()) {
    QString t = a->text();
    // A doubled ampersand is a literal one and is skipped. In "A&&B &File" the first hit is at 1,
    // the search goes on from 3, and the hit at 5 makes F the mnemonic.
    int amp = t.indexOf('&');
    while (amp >= 0 && amp + 1 < t.size() && t[amp + 1] == '&') amp = t.indexOf('&', amp + 2);
    if (amp < 0 || amp + 1 >= t.size() || t[amp + 1].toLower() != want || !a->isEnabled()) continue;
    openFromKeyboard(bar, a);
    return true;
  }
  return false;
}

bool OpenMenuBar(HWND h) {
  QMenuBar* bar = MenuBarOf(::GetAncestor(h, GA_ROOT));
  if (!bar || !bar->isVisible()) return false;
  for (QAction* a : bar->actions())
    if (a->isEnabled() && a->isVisible() && !a->isSeparator()) {
      openFromKeyboard(bar, a);
      return true;
    }
  return false;
}

void ScheduleMenuBar(HWND h) {
  static auto* pending = new std::set<HWND>;
  static auto* pendingMutex = new std::mutex;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  {
    std::lock_guard<std::mutex> g(*pendingMutex);
    // Requests for a window that is already waiting are merged, so several DrawMenuBar calls in a
    // row cause one rebuild.
    if (!pending->insert(h).second) return;
  }
  QMetaObject::invokeMethod(app, [h] {
    {
      // Removed before the rebuild, so a request made during it is queued again rather than lost.
      std::lock_guard<std::mutex> g(*pendingMutex);
      pending->erase(h);
    }
    if (::IsWindow(h)) SyncMenuBar(h);
  }, Qt::QueuedConnection);
}

// The bar at the top of the window's nonclient area, one title per item of the window's menu; each popup is
// filled again from the menu when it opens, after the window had its say (WM_INITMENUPOPUP).
void SyncMenuBar(HWND h) {
  auto d = data(h);
  QWidget* host = d ? widgetOf(*d) : nullptr;
  // Widgets may be touched only on the GUI thread; ScheduleMenuBar gets there by queueing the call
  // to the application object.
  if (!host || !isGuiThread()) return;
  QMenuBar* bar = MenuBarOf(h);
  HMENU menu = ::GetMenu(h);
  // A window without a menu, or whose menu was destroyed, loses its bar; deleting a null bar does
  // nothing.
  if (!menu || !::IsMenu(menu)) {
    delete bar;
    return;
  }
  if (!bar) {
    bar = new QMenuBar(host);
    bar->setObjectName(kMenuBarName);
    // Keeps the bar a widget inside the host on platforms with a global menu bar, as PlaceMenuBar
    // expects.
    bar->setNativeMenuBar(false);
  }
  for (QMenu* old : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
  bar->clear();
  int n = ::GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    char text[256] = "";
    ::GetMenuString(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
    UINT state = ::GetMenuState(menu, (UINT)i, MF_BYPOSITION);
    // A popup's state holds its item count in the high byte, which can look like MF_SEPARATOR.
    if (!(state & MF_POPUP) && (state & MF_SEPARATOR)) continue;
    QString title = plat::ToQString(text);
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      QMenu* q = bar->addMenu(title);
      q->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
      fillPopup(q, h, sub);
      QObject::connect(q, &QMenu::aboutToShow, q, [q, h, sub, i] {
        // The popup widget can outlive both the window and the submenu it was built for.
        if (!::IsWindow(h) || !::IsMenu(sub)) return;
        // Handlers first, then the refill, so items they add, check or disable appear in this
        // opening.
        preparePopup(h, sub, (UINT)i);
        fillPopup(q, h, sub);
      });
      QObject::connect(q, &QMenu::aboutToHide, q, [h] {
        // The flags word 0xFFFF with a null menu is the Win32 sign that the menu has closed.
        if (::IsWindow(h)) ::SendMessage(h, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
      });
    } else {
      QAction* a = bar->addAction(title);
      a->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
      // The id is fixed when the bar is built, so a changed title command takes effect only after
      // the next sync.
      UINT id = ::GetMenuItemID(menu, i);
      QObject::connect(a, &QAction::triggered, a, [h, id] {
        if (::IsWindow(h)) ::PostMessage(h, WM_COMMAND, MAKEWPARAM(id, 0), 0);
      });
    }
  }
  PlaceMenuBar(host);
  bar->show();
  bar->raise();
}

}  // namespace plat::win

namespace plat {
QMenuBar* MenuBarOf(HWND h) { return plat::win::MenuBarOf(h); }
}  // namespace plat
