// MDI: the client window that keeps, places and lists the child frames, and the main and child frame classes
// over it.
#include "platgui/CMDIFrameWnd.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "bars.h"
#include "platcore/CWinApp.h"
#include "platgui/CDialog.h"
#include "platgui/CMenu.h"
#include "platgui/resources.h"
#include "platgui/winapi.h"
#include "wininternal.h"

namespace {

// Implements MDI over the window calls: the procedure of the "MDICLIENT" window keeps one Client
// record per client window, and the frame classes change it by sending that window WM_MDI
// messages. The record lives from WM_CREATE to WM_DESTROY, and its child list is brought up to
// date from the real windows by children() before it is used. Activating a child sends
// WM_MDIACTIVATE to the old and the new one; the new one answers by putting its menu on the main
// frame through WM_MDISETMENU, which also rebuilds the window list. Commands from that list come
// back through CMDIFrameWnd::OnCmdMsg, which must count the children the same way.
constexpr int kCascadeStep = 24;  // a caption and a border
// The range is half open: offsets 0 to 254 from the first id count as list entries, while
// refreshList gives out just 0 to 9.
constexpr UINT kListLimit = 0xFF;  // the window list's ids: idFirstChild and the next ones
// Also the id offset of "More windows...": refreshList appends it at offset 9 and OnCmdMsg tests
// for the same value.
constexpr size_t kListed = 9;      // windows named in the Window menu; "More windows..." lists them all
constexpr int kIconWidth = 160;    // a minimised child: its caption this wide, in a row at the client's bottom

// State of one client window. It sits in a std::map, so a reference to it stays good while records
// of other clients come and go, but not past this client's WM_DESTROY.
struct Client {
  HWND active = nullptr;
  // A mode of the client rather than of one child: activate() hands it from the old active child
  // to the new one.
  bool maximized = false;
  HMENU windowMenu = nullptr;
  UINT firstId = AFX_IDM_FIRST_MDICHILD;
  // Tells unlist() that a separator at the menu's end belongs to the list even when no entry is
  // found before it.
  bool listed = false;           // the list and its separator are in windowMenu
  std::vector<HWND> order;       // children by age (the Window menu's order)
  // Rectangles are in the client window's coordinates; children() drops the entries of windows
  // that are gone.
  std::map<HWND, RECT> normal;   // where a maximized or minimised child goes back to
};

// The map is allocated once and not freed, so a window message that arrives during static
// destruction still finds it intact.
std::map<HWND, Client>& clients() {
  static auto* m = new std::map<HWND, Client>;
  return *m;
}

// Null means that h has had no WM_CREATE as an MDI client or is already destroyed;
// CMDIChildWnd::DestroyWindow uses this to tell whether its parent is one.
Client* clientOf(HWND h) {
  auto it = clients().find(h);
  return it == clients().end() ? nullptr : &it->second;
}

// Asks the live window instead of the record, so a destroyed or reparented child drops out by
// itself. Other direct children of the client lack WS_EX_MDICHILD and are ignored.
bool isChildOf(HWND client, HWND w) {
  return w && ::IsWindow(w) && ::GetParent(w) == client && (::GetWindowLong(w, GWL_EXSTYLE) & (LONG)WS_EX_MDICHILD);
}

// The living children by age; children the client has not seen yet join at the end (oldest first).
std::vector<HWND>& children(HWND h, Client& c) {
  std::erase_if(c.order, [&](HWND w) { return !isChildOf(h, w); });
  std::vector<HWND> fresh;
  // The walk goes from the top of the Z order down and the result is inserted reversed: with new
  // child B lying above new child A, the order gains A, then B.
  for (HWND k = ::GetWindow(h, GW_CHILD); k; k = ::GetWindow(k, GW_HWNDNEXT))
    if (isChildOf(h, k) && std::find(c.order.begin(), c.order.end(), k) == c.order.end()) fresh.push_back(k);
  c.order.insert(c.order.end(), fresh.rbegin(), fresh.rend());
  // Clears a stale active handle before anyone sends messages to it; the maximized flag is left as
  // it is.
  if (c.active && !isChildOf(h, c.active)) c.active = nullptr;
  // erase() returns the following iterator, so the loop must not advance past a removed entry
  // itself.
  for (auto it = c.normal.begin(); it != c.normal.end();) it = isChildOf(h, it->first) ? std::next(it) : c.normal.erase(it);
  return c.order;
}

RECT rectInParent(HWND w) {
  RECT r;
  ::GetWindowRect(w, &r);
  // The two corners of the screen rectangle are converted separately, each taken as a POINT inside
  // the RECT.
  HWND p = ::GetParent(w);
  ::ScreenToClient(p, (POINT*)&r);
  ::ScreenToClient(p, ((POINT*)&r) + 1);
  return r;
}

// Moves and sizes without touching the Z order or activation; callers that also want the child on
// top follow with their own SetWindowPos.
void place(HWND w, const RECT& r, UINT flags = 0) {
  ::SetWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE | flags);
}

// Flips just the style bit that IsZoomed reads. The window does not move, so callers have to place
// it themselves.
void setZoomed(HWND w, bool on) {
  LONG st = ::GetWindowLong(w, GWL_STYLE);
  LONG want = on ? (st | (LONG)WS_MAXIMIZE) : (st & ~(LONG)WS_MAXIMIZE);
  if (want != st) ::SetWindowLong(w, GWL_STYLE, want);
}

// ---- minimised children: captions in rows from the client's bottom left, the oldest first
int iconHeight(HWND w) {
  // A minimised child shows its caption and borders but no client area, so the top and bottom
  // insets make up its whole height.
  RECT in = plat::win::computeInsets(w);
  return in.top + in.bottom;
}

// The minimised children by age, and the height of their rows (0 without any).
std::vector<HWND> iconic(HWND h, Client& c, int* rowsHeight) {
  std::vector<HWND> out;
  for (HWND w : children(h, c))
    if (::IsWindowVisible(w) && ::IsIconic(w)) out.push_back(w);
  RECT all;
  ::GetClientRect(h, &all);
  int perRow = std::max(1, (int)all.right / kIconWidth);
  // Rounds up to whole rows: a client 500 wide holds 500 / 160 = 3 captions a row, so 4 icons need
  // (4 + 2) / 3 = 2 rows. The oldest icon's height stands for all of them.
  if (rowsHeight) *rowsHeight = out.empty() ? 0 : (int)((out.size() + perRow - 1) / perRow) * iconHeight(out.front());
  return out;
}

void arrangeIcons(HWND h, Client& c) {
  RECT all;
  ::GetClientRect(h, &all);
  // At least one per row, which also keeps the divisions below from dividing by zero in a client
  // narrower than one caption.
  int perRow = std::max(1, (int)all.right / kIconWidth);
  std::vector<HWND> icons = iconic(h, c, nullptr);
  for (size_t i = 0; i < icons.size(); ++i) {
    int cy = iconHeight(icons[i]), col = (int)i % perRow, row = (int)i / perRow;
    // Rows grow upwards. In a client 500 by 400 with captions 30 high, icon 3 gets column 0, row
    // 1, so it covers x 0 to 160 and y 340 to 370.
    RECT p{col * kIconWidth, all.bottom - (row + 1) * cy, (col + 1) * kIconWidth, all.bottom - row * cy};
    place(icons[i], p);
  }
}

// Makes w fill the client and switches the client to maximized mode. It does not activate w, so
// the message handler does that first.
void maximize(HWND h, Client& c, HWND w) {
  if (!isChildOf(h, w)) return;
  // A minimised child already has its normal place recorded by minimize(); reading its rectangle
  // now could store the icon's place instead.
  if (::IsIconic(w)) {
    ::ShowWindow(w, SW_RESTORE);
    arrangeIcons(h, c);
  } else if (!::IsZoomed(w) || !c.normal.count(w)) {
    // Reached when w is not yet maximized or has no recorded place. Maximizing a second time
    // therefore does not overwrite the normal place with the full client rectangle.
    c.normal[w] = rectInParent(w);
  }
  setZoomed(w, true);
  RECT all;
  ::GetClientRect(h, &all);
  place(w, all);
  c.maximized = true;
}

// Undoes one state: a minimised child returns from the icon row, a maximized one gets back its
// recorded rectangle. A child in neither state does not move.
void restore(HWND h, Client& c, HWND w) {
  if (!isChildOf(h, w)) return;
  if (::IsIconic(w)) {
    ::ShowWindow(w, SW_RESTORE);
    auto it = c.normal.find(w);
    if (it != c.normal.end()) place(w, it->second);
    // The icons that remain close the gap.
    arrangeIcons(h, c);
    return;
  }
  if (::IsZoomed(w)) {
    setZoomed(w, false);
    auto it = c.normal.find(w);
    if (it != c.normal.end()) place(w, it->second);
  }
  // The mode ends just when the active child is restored. activate() relies on this: it has
  // already named the new active child when it restores the old one, so the flag survives the
  // switch.
  if (w == c.active) c.maximized = false;
}

// The child goes to the icon row, its place kept for its restoring; a maximized one is restored first.
void minimize(HWND h, Client& c, HWND w) {
  if (!isChildOf(h, w) || ::IsIconic(w)) return;
  // Done before the place is read below; otherwise the full client rectangle would be kept as the
  // place to go back to.
  if (::IsZoomed(w)) restore(h, c, w);
  // Has to come before the child is minimised and moved to the icon row, while its rectangle is
  // still the normal one.
  c.normal[w] = rectInParent(w);
  ::ShowWindow(w, SW_MINIMIZE);
  arrangeIcons(h, c);
}

// Takes the list of children (and the separator before it) out of the Window menu.
void unlist(Client& c) {
  HMENU m = c.windowMenu;
  // A menu that has been destroyed needs no cleaning, just the flag reset.
  if (!m || !::IsMenu(m)) {
    c.listed = false;
    return;
  }
  bool had = false;
  // Runs backwards so that removing an item does not shift the positions still to be visited.
  for (int i = ::GetMenuItemCount(m) - 1; i >= 0; --i) {
    UINT id = ::GetMenuItemID(m, i);
    // GetMenuItemID gives -1 for an item that opens a submenu; such items stay.
    if (id != (UINT)-1 && id >= c.firstId && id < c.firstId + kListLimit) {
      ::RemoveMenu(m, (UINT)i, MF_BYPOSITION);
      had = true;
    }
  }
  int n = ::GetMenuItemCount(m);
  // The trailing separator goes only with evidence that a list was there, so a separator belonging
  // to the menu itself is not eaten when nothing was listed.
  if ((had || c.listed) && n > 0 && (::GetMenuState(m, (UINT)(n - 1), MF_BYPOSITION) & MF_SEPARATOR))
    ::RemoveMenu(m, (UINT)(n - 1), MF_BYPOSITION);
  c.listed = false;
}

// The shown children by age.
std::vector<HWND> shownChildren(HWND h, Client& c) {
  // Minimised children count as shown, as iconic() also expects; hidden ones are left out of the
  // menu and of the Ctrl+F6 round.
  std::vector<HWND> vis;
  for (HWND w : children(h, c))
    if (::IsWindowVisible(w)) vis.push_back(w);
  return vis;
}

// The children the Window menu names, by age: the first nine, the active one always among them (in the last place
// when it would not be); more is set when there are others.
std::vector<HWND> listedChildren(HWND h, Client& c, bool* more) {
  // refreshList numbers the menu from this result and OnCmdMsg turns a chosen id back into a
  // window with it, so both must use the same selection and order.
  std::vector<HWND> vis = shownChildren(h, c);
  if (more) *more = vis.size() > kListed;
  if (vis.size() > kListed) {
    bool activeListed = std::find(vis.begin(), vis.begin() + kListed, c.active) != vis.begin() + kListed;
    vis.resize(kListed);
    // With 12 shown children and the 11th active, the result is the eight oldest followed by the
    // active one; the ninth oldest is reached through "More windows...".
    if (c.active && !activeListed) vis.back() = c.active;
  }
  return vis;
}

CString titleOf(HWND w) {
  // The buffer includes the terminating null, so a longer title is cut to 255 bytes.
  char title[256];
  ::GetWindowText(w, title, sizeof title);
  return title;
}

// The list of children at the end of the Window menu: a separator, then "&1 title" … with the active one checked,
// and "More windows..." after the ninth.
void refreshList(HWND h, Client& c) {
  // Removing the old entries first lets this be called any number of times without doubling the
  // list.
  unlist(c);
  HMENU m = c.windowMenu;
  if (!m || !::IsMenu(m)) return;
  bool more = false;
  std::vector<HWND> listed = listedChildren(h, c, &more);
  UINT shown = 0;
  for (HWND w : listed) {
    // Added on the first pass alone, and not to an empty menu, where it would separate nothing.
    if (!c.listed && ::GetMenuItemCount(m) > 0) ::AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    c.listed = true;
    CString text;
    // The third child reads "&3 title" and gets the id firstId + 2: labels count from 1, ids from
    // 0.
    text.Format("&%u %s", shown + 1, titleOf(w).GetString());
    ::AppendMenu(m, MF_STRING | (w == c.active ? MF_CHECKED : 0), c.firstId + shown, text);
    ++shown;
  }
  if (more) ::AppendMenu(m, MF_STRING, c.firstId + (UINT)kListed, "More windows...");
}

// "More windows...": every shown child in a list, the active one selected; OK activates the one chosen.
enum : UINT { kSelectWindowDlg = 30730, kSelectWindowList = 100 };

// Works on a copy of the child list taken when it is built. The result is read from chosen after
// DoModal; it stays null when the user cancels or nothing is selected.
class SelectWindowDialog : public CDialog {
public:
  SelectWindowDialog(std::vector<HWND> kids, HWND active, CWnd* parent)
      : CDialog(kSelectWindowDlg, parent), kids_(std::move(kids)), active_(active) {
    m_hTemplateModule = plat::res::FindModule("platgui");
  }
  HWND chosen = nullptr;

protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, kSelectWindowList);
    for (size_t i = 0; i < kids_.size(); ++i) {
      ::SendMessage(list, LB_ADDSTRING, 0, (LPARAM)titleOf(kids_[i]).GetString());
      if (kids_[i] == active_) ::SendMessage(list, LB_SETCURSEL, (WPARAM)i, 0);
    }
    // LB_GETCURSEL is negative when the active child was null or not among the rows; the first row
    // is then selected so that OK has something to return.
    if (::SendMessage(list, LB_GETCURSEL, 0, 0) < 0) ::SendMessage(list, LB_SETCURSEL, 0, 0);
    return TRUE;
  }
  BOOL OnCommand(WPARAM wp, LPARAM lp) override {
    // A double click on a row counts as pressing OK.
    if (LOWORD(wp) == kSelectWindowList && HIWORD(wp) == LBN_DBLCLK) {
      OnOK();
      return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
  }
  void OnOK() override {
    LRESULT i = SendDlgItemMessage(kSelectWindowList, LB_GETCURSEL);
    // The row number is used directly as an index into kids_, so the list box must keep insertion
    // order; a sorting style would return the wrong window.
    if (i >= 0 && (size_t)i < kids_.size()) chosen = kids_[(size_t)i];
    EndDialog(IDOK);
  }

private:
  std::vector<HWND> kids_;
  HWND active_;
};

const plat::res::DialogItemDef kSelectWindowItems[] = {
    plat::res::LText("&Select Window:", 0xffff, 7, 7, 150, 8),
    plat::res::ListBox(kSelectWindowList, 7, 18, 150, 90, WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY),
    plat::res::DefPushButton("OK", IDOK, 164, 18, 50, 14),
    plat::res::PushButton("Cancel", IDCANCEL, 164, 36, 50, 14),
};
const plat::res::DialogDef kMdiDialogs[] = {
    {kSelectWindowDlg, "Select Window", 0, 0, 221, 115, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
     kSelectWindowItems},
};

// Makes w the active child, or leaves none active when w is null. Messages go out in a fixed
// order, old child first, then new, and the window list is rebuilt last so the check mark matches.
void activate(HWND h, Client& c, HWND w) {
  // Drops a destroyed active child first, so that it is not taken for the old one and sent
  // messages below.
  children(h, c);
  if (w && !isChildOf(h, w)) return;
  HWND old = c.active;
  // Already active: it is raised to the top, but gets no activation messages and the menu is not
  // rebuilt.
  if (w == old) {
    if (w) ::SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  // Saved up front because the steps below change the states it is derived from.
  bool max = c.maximized && old;
  // Set before any message is sent, so a handler that asks for the active child already gets the
  // new one; it also keeps restore() of the old child from ending maximized mode.
  c.active = w;
  if (old) {
    if (max && w) restore(h, c, old);
    ::SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    ::SendMessage(old, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)w);
  }
  if (w) {
    ::SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (max) maximize(h, c, w);
    ::SendMessage(w, WM_NCACTIVATE, TRUE, 0);
    ::SendMessage(w, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)w);
    // The handlers just called may have destroyed w or put the focus on a control inside it; in
    // both cases the focus is left alone.
    if (::IsWindow(w) && !::IsChild(w, ::GetFocus())) ::SetFocus(w);
  } else {
    c.maximized = false;
  }
  refreshList(h, c);
}

// The child that is next (or previous) after from among the visible ones, by age.
HWND neighbour(HWND h, Client& c, HWND from, bool previous) {
  std::vector<HWND> vis = shownChildren(h, c);
  if (vis.empty()) return nullptr;
  auto it = std::find(vis.begin(), vis.end(), from);
  // A null, hidden or unknown starting child leads to the oldest shown one.
  if (it == vis.end()) return vis.front();
  size_t i = (size_t)(it - vis.begin()), n = vis.size();
  // Adding n before subtracting keeps the unsigned index from wrapping: of 3 children, the one
  // before index 0 is (0 + 3 - 1) % 3 = 2.
  return vis[previous ? (i + n - 1) % n : (i + 1) % n];
}

// The children to tile or cascade (a maximized one restored first) and the room they share.
std::vector<HWND> arranged(HWND h, Client& c, bool skipDisabled, RECT* all) {
  // Arranging ends maximized mode, since the children are about to get places side by side or
  // stepped.
  if (c.active && c.maximized) restore(h, c, c.active);
  ::GetClientRect(h, all);
  // the icon row stays free
  int icons = 0;
  iconic(h, c, &icons);
  // Icon rows taller than the client leave a height of 0 rather than a negative one.
  all->bottom = std::max(all->top, all->bottom - icons);
  std::vector<HWND> out;
  for (HWND w : children(h, c))
    if (::IsWindowVisible(w) && !::IsIconic(w) && (!skipDisabled || ::IsWindowEnabled(w))) out.push_back(w);
  return out;
}

void tile(HWND h, Client& c, UINT how) {
  RECT all;
  std::vector<HWND> kids = arranged(h, c, (how & MDITILE_SKIPDISABLED) != 0, &all);
  int n = (int)kids.size();
  if (n == 0) return;
  // strips one above the other (horizontal) or side by side (vertical); more than three make a grid
  int cols = n <= 3 ? ((how & MDITILE_HORIZONTAL) ? 1 : n) : (int)std::ceil(std::sqrt((double)n));
  // Rounds up so every child has a cell. Five children tiled vertically get ceil(sqrt(5)) = 3
  // columns and (5 + 2) / 3 = 2 rows, filled as 3 and 2.
  int rows = (n + cols - 1) / cols;
  // A horizontal grid swaps the two counts to get more rows than columns where they differ: five
  // children become 3 rows of 2, 2 and 1.
  if (n > 3 && (how & MDITILE_HORIZONTAL)) std::swap(cols, rows), cols = (n + rows - 1) / rows;
  int W = all.right, H = all.bottom;
  for (int i = 0; i < n; ++i) {
    int r = i / cols, col = i % cols;
    int inRow = std::min(cols, n - r * cols);  // the last row shares its width among fewer
    // Multiplying before dividing gives neighbours a common edge with no pixels lost: a width of
    // 100 in three columns is cut at 0, 33, 66 and 100.
    RECT p{col * W / inRow, r * H / rows, (col + 1) * W / inRow, (r + 1) * H / rows};
    place(kids[(size_t)i], p);
  }
}

void cascade(HWND h, Client& c, UINT how) {
  RECT all;
  std::vector<HWND> kids = arranged(h, c, (how & MDITILE_SKIPDISABLED) != 0, &all);
  int n = (int)kids.size();
  if (n == 0) return;
  // Leaves room for all the steps, but not below two thirds of the client. At width 1000, 4
  // children are 1000 - 72 = 928 wide; 20 children would leave 544, so they get 666.
  int cx = std::max((int)all.right * 2 / 3, (int)all.right - (n - 1) * kCascadeStep);
  int cy = std::max((int)all.bottom * 2 / 3, (int)all.bottom - (n - 1) * kCascadeStep);
  for (int i = 0; i < n; ++i) {
    int off = i * kCascadeStep;
    // A child that would cross the right or bottom edge goes to the top left corner instead: at
    // width 1000 and cx 666, offset 336 ends at 1002 and becomes 0.
    if (off + cx > all.right || off + cy > all.bottom) off = 0;
    RECT p{off, off, off + cx, off + cy};
    place(kids[(size_t)i], p);
    ::SetWindowPos(kids[(size_t)i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // The loop raised the children in turn, leaving the youngest on top; the active one goes back
  // above them.
  if (c.active) ::SetWindowPos(c.active, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Window procedure of the client. Messages that arrive while there is no record, before WM_CREATE
// or after WM_DESTROY, go to DefWindowProc.
LRESULT clientProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      Client& c = clients()[h];
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      // The creation data is optional; without it the client has no Window menu until
      // WM_MDISETMENU names one.
      if (cs && cs->lpCreateParams) {
        auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams);
        c.windowMenu = ccs->hWindowMenu;
        // Zero keeps the default. CMDIFrameWnd::OnCmdMsg counts from AFX_IDM_FIRST_MDICHILD, so a
        // client under that class needs this same first id.
        if (ccs->idFirstChild) c.firstId = ccs->idFirstChild;
      }
      return 0;
    }
    case WM_DESTROY: clients().erase(h); return 0;
  }
  Client* c = clientOf(h);
  if (!c) return ::DefWindowProc(h, msg, wp, lp);
  switch (msg) {
    case WM_MDIACTIVATE: activate(h, *c, (HWND)wp); return 0;
    case WM_MDIGETACTIVE:
      children(h, *c);
      // The caller may pass null when it does not need the maximized state.
      if (lp) *reinterpret_cast<BOOL*>(lp) = c->active && c->maximized;
      return (LRESULT)c->active;
    case WM_MDIDESTROY: {
      HWND w = (HWND)wp;
      if (!isChildOf(h, w)) return 0;
      bool wasActive = w == c->active, max = c->maximized;
      // Picked while w is still in the age order, since its neighbour cannot be found from it
      // afterwards.
      HWND next = wasActive ? neighbour(h, *c, w, true) : nullptr;
      // A sole shown child is its own neighbour, so there is no successor.
      if (next == w) next = nullptr;
      if (wasActive) {
        // Cleared before the window goes, so activating the successor sees no old child to send
        // messages to; the mode lost with it is brought back through max.
        c->active = nullptr;
        c->maximized = false;
      }
      ::DestroyWindow(w);
      // Handlers run during the destruction may have taken the client down too, so the record is
      // looked up again rather than used through the old pointer.
      if ((c = clientOf(h)) == nullptr) return 0;
      if (wasActive && next && ::IsWindow(next)) {
        activate(h, *c, next);
        if (max) maximize(h, *c, next);
      } else {
        refreshList(h, *c);
      }
      // Closes the gap if the destroyed child was an icon.
      arrangeIcons(h, *c);
      return 0;
    }
    case WM_MDINEXT: {
      // wParam names the child to start from, null meaning the active one; a non-zero lParam goes
      // backwards.
      HWND from = wp ? (HWND)wp : c->active;
      HWND to = neighbour(h, *c, from, lp != 0);
      if (to && to != c->active) activate(h, *c, to);
      return 0;
    }
    case WM_MDIMAXIMIZE:
      if (isChildOf(h, (HWND)wp)) {
        // Activation comes first so that the old active child is restored and the maximized flag
        // ends up describing the active one.
        if ((HWND)wp != c->active) activate(h, *c, (HWND)wp);
        maximize(h, *c, (HWND)wp);
      }
      return 0;
    case WM_MDIRESTORE: restore(h, *c, (HWND)wp); return 0;
    case WM_MDITILE: tile(h, *c, (UINT)wp); return TRUE;
    case WM_MDICASCADE: cascade(h, *c, (UINT)wp); return TRUE;
    case WM_MDIICONARRANGE: arrangeIcons(h, *c); return 0;
    case plat::win::kMsgMdiMinimize: minimize(h, *c, (HWND)wp); return 0;
    case WM_MDISETMENU: {
      HWND frame = ::GetParent(h);
      // Read before the change, because the sender gets the previous menu back.
      HMENU old = frame ? ::GetMenu(frame) : nullptr;
      // With both handles null nothing changes and the current menu is returned; with one of them
      // null, that part is kept as it is.
      if (wp || lp) {
        if (lp && (HMENU)lp != c->windowMenu) unlist(*c);  // the list leaves the old Window menu
        if (lp) c->windowMenu = (HMENU)lp;
        if (wp && frame) ::SetMenu(frame, (HMENU)wp);
        refreshList(h, *c);
      }
      return (LRESULT)old;
    }
    case WM_MDIREFRESHMENU: {
      refreshList(h, *c);
      HWND frame = ::GetParent(h);
      return (LRESULT)(frame ? ::GetMenu(frame) : nullptr);
    }
    case WM_SIZE:
      // lParam carries the new client size in its two halves; a maximized child has to follow it
      // to go on filling the client.
      if (c->active && c->maximized && ::IsZoomed(c->active)) {
        RECT all{0, 0, (LONG)LOWORD(lp), (LONG)HIWORD(lp)};
        place(c->active, all);
      }
      // Icon places are measured from the bottom edge and the width sets how many fit a row, so
      // both kinds of resizing move them.
      arrangeIcons(h, *c);
      return 0;
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// Recognises the Window menu by a command in the AFX_IDM_WINDOW range, not by its caption, so a
// translated menu works as well. Popups directly on the bar are searched, not deeper ones; a null
// bar gives null.
HMENU windowPopupOf(HMENU bar) {
  int n = bar ? ::GetMenuItemCount(bar) : 0;
  for (int i = 0; i < n; ++i) {
    HMENU sub = ::GetSubMenu(bar, i);
    int k = sub ? ::GetMenuItemCount(sub) : 0;
    for (int j = 0; j < k; ++j) {
      UINT id = ::GetMenuItemID(sub, j);
      if (id >= AFX_IDM_WINDOW_FIRST && id <= AFX_IDM_WINDOW_LAST) return sub;
    }
  }
  return nullptr;
}

}  // namespace

namespace plat::win {
std::span<const plat::res::DialogDef> mdiDialogs() { return kMdiDialogs; }
}  // namespace plat::win

namespace plat::ctl {
// Has to run before CMDIFrameWnd::CreateClient, which creates a window of this class by name.
void registerMdiClient() {
  WNDCLASS wc{};
  wc.lpfnWndProc = clientProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  // A system colour passed as a class brush is its index plus one, so that index 0 differs from no
  // brush.
  wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = "MDICLIENT";
  ::RegisterClass(&wc);
}
}  // namespace plat::ctl

// ---------------------------------------------------------------- main frames
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_WM_INITMENUPOPUP()
  ON_WM_DESTROY()
  ON_COMMAND_EX_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
  ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context) {
  return CFrameWnd::LoadFrame(id, style, parent, context);
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU menuBar) { return windowPopupOf(menuBar); }

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT cs, CCreateContext*) {
  // Needs m_hMenuDefault to be set already; without it the client starts with no Window menu.
  return CreateClient(cs, CMenu::FromHandle(GetWindowMenuPopup(m_hMenuDefault)));
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* windowMenu) {
  // A local is enough here: WM_CREATE is handled inside CreateWindowEx and copies the values it
  // needs.
  CLIENTCREATESTRUCT ccs{windowMenu ? windowMenu->m_hMenu : nullptr, AFX_IDM_FIRST_MDICHILD};
  m_hWndMDIClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                     WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, m_hWnd,
                                     (HMENU)(UINT_PTR)AFX_IDW_MDICLIENT, nullptr, &ccs);
  return m_hWndMDIClient != nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* wnd) { ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)SafeHwnd(wnd), 0); }

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  // Gives the caller a defined answer on the early return below too.
  if (maximized) *maximized = FALSE;
  if (!m_hWndMDIClient || !::IsWindow(m_hWndMDIClient)) return nullptr;
  HWND h = (HWND)::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)maximized);
  // A child window with no permanent CWnd object, or one of another class, is reported as no
  // active child.
  CWnd* w = h ? CWnd::FromHandlePermanent(h) : nullptr;
  return w && w->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) ? static_cast<CMDIChildWnd*>(w) : nullptr;
}

void CMDIFrameWnd::MDIIconArrange() { ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
void CMDIFrameWnd::MDIMaximize(CWnd* wnd) { ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)SafeHwnd(wnd), 0); }
// The zero wParam makes the client start from the active child; MDIPrev differs in the lParam,
// which reverses the direction.
void CMDIFrameWnd::MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDIPrev() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
void CMDIFrameWnd::MDIRestore(CWnd* wnd) { ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)SafeHwnd(wnd), 0); }
void CMDIFrameWnd::MDITile() { ::SendMessage(m_hWndMDIClient, WM_MDITILE, MDITILE_HORIZONTAL, 0); }
void CMDIFrameWnd::MDITile(int type) { ::SendMessage(m_hWndMDIClient, WM_MDITILE, (WPARAM)type, 0); }
void CMDIFrameWnd::MDICascade() { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDICascade(int type) { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, (WPARAM)type, 0); }

// A null menu leaves that part unchanged. The menu returned is the one the frame had before, and
// it is not destroyed here.
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* frameMenu, CMenu* windowMenu) {
  HMENU old = (HMENU)::SendMessage(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)(frameMenu ? frameMenu->m_hMenu : nullptr),
                                   (LPARAM)(windowMenu ? windowMenu->m_hMenu : nullptr));
  return old ? CMenu::FromHandle(old) : nullptr;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* c = MDIGetActive();
  return c ? static_cast<CFrameWnd*>(c) : this;
}

HACCEL CMDIFrameWnd::GetDefaultAccelerator() {
  // The child's table replaces the frame's here, whereas PreTranslateMessage tries both in turn.
  if (CMDIChildWnd* c = MDIGetActive(); c && c->m_hAccelTable) return c->m_hAccelTable;
  return m_hAccelTable;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
    // the active child's table first, then the frame's; the commands come to the frame and are routed from it
    CMDIChildWnd* c = MDIGetActive();
    if (c && c->m_hAccelTable && ::TranslateAccelerator(m_hWnd, c->m_hAccelTable, msg)) return TRUE;
    if (m_hAccelTable && ::TranslateAccelerator(m_hWnd, m_hAccelTable, msg)) return TRUE;
    // then the keys between the children: Ctrl+F6 and Ctrl+Tab to the next one, with Shift to the one before;
    // Ctrl+Tab stays with a window that takes Tab itself
    bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    if (c && ctrl && msg->message == WM_KEYDOWN && (msg->wParam == VK_F6 || msg->wParam == VK_TAB)) {
      // Tab alone is offered to the focused window; for F6 the answer is 0, so Ctrl+F6 switches
      // children whatever has the focus.
      LRESULT wants = msg->wParam == VK_TAB ? ::SendMessage(msg->hwnd, WM_GETDLGCODE, VK_TAB, (LPARAM)msg) : 0;
      if (!(wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))) {
        ::SendMessage(m_hWndMDIClient, WM_MDINEXT, (WPARAM)c->m_hWnd, ::GetKeyState(VK_SHIFT) < 0 ? 1 : 0);
        return TRUE;
      }
    }
  }
  return CWnd::PreTranslateMessage(msg);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active child gets first refusal, so its handler wins over the frame's for the same
  // command.
  if (CMDIChildWnd* c = MDIGetActive(); c && c->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // the window list of the Window menu
  if (nID >= AFX_IDM_FIRST_MDICHILD && nID < AFX_IDM_FIRST_MDICHILD + kListLimit &&
      (nCode == CN_COMMAND || nCode == (int)CN_UPDATE_COMMAND_UI)) {
    // With handler info the caller is asking who would handle the command, so nothing is carried
    // out.
    if (pHandlerInfo) {
      pHandlerInfo->pTarget = this;
      return TRUE;
    }
    if (nCode == (int)CN_UPDATE_COMMAND_UI) {
      static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
      return TRUE;
    }
    Client* cl = clientOf(m_hWndMDIClient);
    if (!cl) return FALSE;
    bool more = false;
    std::vector<HWND> listed = listedChildren(m_hWndMDIClient, *cl, &more);
    // Inverse of refreshList: first id + 2 is offset 2, the entry labelled 3.
    size_t i = nID - AFX_IDM_FIRST_MDICHILD;
    HWND to = i < listed.size() ? listed[i] : nullptr;
    if (i == kListed && more) {
      // The dialog gets the full list of shown children, including the nine already in the menu.
      SelectWindowDialog dlg(shownChildren(m_hWndMDIClient, *cl), cl->active, this);
      if (dlg.DoModal() == IDOK) to = dlg.chosen;
    }
    // The modal dialog runs its own message loop, so the chosen child may have been closed
    // meanwhile.
    if (to && ::IsWindow(to)) ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)to, 0);
    return TRUE;
  }
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIFrameWnd::OnDestroy() {
  // the menu shown goes with the window; the frame's own, when a child's was shown instead, goes here
  if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault && ::IsMenu(m_hMenuDefault)) ::DestroyMenu(m_hMenuDefault);
  // From here on OnUpdateFrameMenu finds no default menu and will not put the destroyed handle
  // back.
  m_hMenuDefault = nullptr;
  CFrameWnd::OnDestroy();
}

void CMDIFrameWnd::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
  // Rebuilt as a popup opens, so titles changed since the last activation and children shown or
  // hidden since then appear correctly.
  if (!sysMenu && m_hWndMDIClient) ::SendMessage(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
  CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT id) {
  switch (id) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); break;
    case ID_WINDOW_CASCADE: MDICascade(); break;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); break;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); break;
    // FALSE tells the message map that the command is not handled, and routing continues.
    default: return FALSE;
  }
  return TRUE;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU menuAlt) {
  // An active child chooses the menu, as it may have one of its own; the frame's default applies
  // when there is none.
  if (CMDIChildWnd* c = MDIGetActive()) {
    c->OnUpdateFrameMenu(TRUE, c, menuAlt);
    return;
  }
  HMENU m = menuAlt ? menuAlt : m_hMenuDefault;
  if (m && m_hWndMDIClient) ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)m, (LPARAM)GetWindowMenuPopup(m));
}

// ---------------------------------------------------------------- child frames
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_MDIACTIVATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  // Two steps up: the child's parent is the client window, whose parent is the main frame.
  HWND client = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  CWnd* f = client ? CWnd::FromHandlePermanent(::GetParent(client)) : nullptr;
  return f && f->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? static_cast<CMDIFrameWnd*>(f) : nullptr;
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.style |= WS_CHILD | WS_CLIPSIBLINGS;
  // isChildOf() tests this bit; without it the client would ignore the child.
  cs.dwExStyle |= WS_EX_MDICHILD;
  return TRUE;
}

BOOL CMDIChildWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                          CCreateContext* context) {
  if (!parent) {
    // Without a parent the application's main window is used, provided it is an MDI frame.
    CWnd* main = AfxGetMainWnd();
    if (main && main->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) parent = static_cast<CMDIFrameWnd*>(main);
  }
  if (!parent || !parent->m_hWndMDIClient) return FALSE;
  HWND client = parent->m_hWndMDIClient;
  bool visible = (style & WS_VISIBLE) != 0, max = (style & WS_MAXIMIZE) != 0;
  // Showing and maximizing are taken out of the style and done after creation, so that the client
  // sees a normal child first and can record its normal place.
  style = (style | WS_CHILD | WS_CLIPSIBLINGS) & ~(WS_VISIBLE | WS_MAXIMIZE | WS_POPUP);
  m_strTitle = windowName ? windowName : "";
  RECT r = rect;
  if (r.left == CW_USEDEFAULT) {
    // the next cascade place, three quarters of the client
    RECT all;
    ::GetClientRect(client, &all);
    int n = 0;
    // Counted before the new child exists, so the first one gets offset 0.
    if (Client* c = clientOf(client)) n = (int)children(client, *c).size();
    int cx = std::max(100, (int)all.right * 3 / 4), cy = std::max(80, (int)all.bottom * 3 / 4);
    // In a client 800 by 600 the child is 600 by 450 and the modulus is min(200, 150) + 1 = 151:
    // child 6 starts at 144, child 7 at 168 % 151 = 17. The lower bound of 24 keeps the modulus
    // positive when the client is smaller than the child.
    int off = (n * kCascadeStep) % std::max(kCascadeStep, (int)std::min(all.right - cx, all.bottom - cy) + 1);
    r = RECT{off, off, off + cx, off + cy};
  }
  if (!CreateEx(WS_EX_MDICHILD, className, windowName, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                client, nullptr, context))
    return FALSE;
  // Comes before activation because the window list built there names visible children only.
  if (visible) ShowWindow(SW_SHOW);
  ::SendMessage(client, WM_MDIACTIVATE, (WPARAM)m_hWnd, 0);
  if (max) ::SendMessage(client, WM_MDIMAXIMIZE, (WPARAM)m_hWnd, 0);
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = id;
  CMDIFrameWnd* frame =
      parent && parent->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? static_cast<CMDIFrameWnd*>(parent) : nullptr;
  HMENU menu = ::LoadMenu(nullptr, MAKEINTRESOURCE(id));
  HACCEL accel = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(id));
  // Must precede Create, which activates the child; OnMDIActivate then already puts this menu on
  // the frame.
  SetHandles(menu, accel);
  // Marks the menu as loaded here, so OnDestroy destroys it.
  m_bOwnMenu = menu != nullptr;
  if (!Create(nullptr, TitleOf(id), style, rectDefault, frame, context)) return FALSE;
  if (!context) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  return TRUE;
}

// Stores the handles without changing who owns the menu; m_bOwnMenu is set separately by
// LoadFrame.
void CMDIChildWnd::SetHandles(HMENU menu, HACCEL accel) {
  m_hMenuShared = menu;
  m_hAccelTable = accel;
}

void CMDIChildWnd::MDIDestroy() {
  HWND client = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  // Goes through the client rather than destroying the window directly, so that the client can
  // choose and activate a successor.
  if (client) ::SendMessage(client, WM_MDIDESTROY, (WPARAM)m_hWnd, 0);
}

void CMDIChildWnd::MDIActivate() {
  if (m_hWnd) ::SendMessage(::GetParent(m_hWnd), WM_MDIACTIVATE, (WPARAM)m_hWnd, 0);
}
void CMDIChildWnd::MDIMaximize() {
  if (m_hWnd) ::SendMessage(::GetParent(m_hWnd), WM_MDIMAXIMIZE, (WPARAM)m_hWnd, 0);
}
void CMDIChildWnd::MDIRestore() {
  if (m_hWnd) ::SendMessage(::GetParent(m_hWnd), WM_MDIRESTORE, (WPARAM)m_hWnd, 0);
}

BOOL CMDIChildWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND client = ::GetParent(m_hWnd);
  // The client destroys the window with ::DestroyWindow, not with this method, so the detour does
  // not recurse. Under any other parent the base class does the work.
  if (clientOf(client)) {
    MDIDestroy();
    return TRUE;
  }
  return CFrameWnd::DestroyWindow();
}

void CMDIChildWnd::OnClose() { MDIDestroy(); }

void CMDIChildWnd::ActivateFrame(int cmdShow) {
  // -1 lets the current state decide: a visible child is shown without activation by ShowWindow,
  // and the client activates it below.
  if (cmdShow == -1) cmdShow = IsWindowVisible() ? SW_SHOWNA : SW_SHOW;
  if (cmdShow == SW_SHOWMAXIMIZED || cmdShow == SW_MAXIMIZE) {
    ShowWindow(SW_SHOW);
    // Left to the client, which records the normal place and sets its maximized mode; a plain
    // ShowWindow would bypass both.
    MDIMaximize();
    return;
  }
  ShowWindow(cmdShow);
  MDIActivate();
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* msg) {
  // the main frame translates the child's accelerators
  return CWnd::PreTranslateMessage(msg);
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The main frame's OnCmdMsg calls this first, so passing a command up to that frame from here
  // would go round in a circle.
  return RouteToViewAndSelf(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL activate, CWnd*, HMENU menuAlt) {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (!frame) return;
  // When activating, the order of preference is the given menu, the child's own, then the frame's
  // default; when deactivating, it is the default.
  HMENU m = activate ? (menuAlt ? menuAlt : m_hMenuShared ? m_hMenuShared : frame->m_hMenuDefault) : frame->m_hMenuDefault;
  if (m) ::SendMessage(frame->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)m, (LPARAM)frame->GetWindowMenuPopup(m));
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd*) {
  // On deactivation the frame's menu returns only if no other child takes over; a successor sets
  // its own, which saves a needless change in between.
  if (activate) OnUpdateFrameMenu(TRUE, this, nullptr);
  else if (!activateWnd) OnUpdateFrameMenu(FALSE, nullptr, nullptr);
  if (activate) {
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  }
}

void CMDIChildWnd::OnDestroy() {
  // the main frame lets go of the child's menu before it goes
  if (CMDIFrameWnd* frame = GetMDIFrame(); frame && m_hMenuShared && ::GetMenu(frame->m_hWnd) == m_hMenuShared)
    if (frame->m_hMenuDefault)
      ::SendMessage(frame->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)frame->m_hMenuDefault,
                    (LPARAM)frame->GetWindowMenuPopup(frame->m_hMenuDefault));
  CFrameWnd::OnDestroy();
  // Comes after the frame has switched away from this menu. A menu set through SetHandles alone
  // has no ownership mark and is left to its owner.
  if (m_bOwnMenu && m_hMenuShared && ::IsMenu(m_hMenuShared)) ::DestroyMenu(m_hMenuShared);
  m_hMenuShared = nullptr;
  m_bOwnMenu = FALSE;
}
