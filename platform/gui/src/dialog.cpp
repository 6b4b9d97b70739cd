// Dialog windows from templates, the dialog keys and CDialog.
#include <QCoreApplication>

#include <strings.h>

#include "ctlutil.h"
#include "platcore/CWinApp.h"
#include "platcore/threads.h"
#include "platgui/CDialog.h"
#include "platgui/CFont.h"
#include "platgui/modal.h"
#include "wininternal.h"

namespace {

constexpr int kDlgSlot = 4097;  // window extra slot of a dialog's record

// Per-window state of a dialog, allocated by makeDialog and freed in DefDlgProc on WM_NCDESTROY.
// tmpl is only borrowed, so the template must outlive the window.
struct DlgInfo {
  const plat::res::DialogDef* tmpl = nullptr;
  SIZE base{6, 13};
  HFONT font = nullptr;  // owned
  // Id of the default button, or 0 for none; DM_GETDEFID then returns 0 and callers fall back to
  // IDOK.
  UINT defId = 0;
  // Control that had the focus when the dialog was last deactivated. It may have been destroyed
  // since, so WM_SETFOCUS checks it before use.
  HWND lastFocus = nullptr;
};

// Callers must test the result for null: messages sent while the window is being created arrive
// before makeDialog has stored the record.
DlgInfo* info(HWND h) { return reinterpret_cast<DlgInfo*>(::GetWindowLongPtr(h, kDlgSlot)); }

bool isDialog(HWND h) {
  char cls[32];
  return h && ::GetClassName(h, cls, sizeof cls) && strcmp(cls, WC_DIALOG) == 0;
}

// A dialog inside a dialog (a property page) takes its keys from the outermost one.
HWND rootDialog(HWND dlg) {
  HWND h = dlg;
  // Climbs only while the window is a child, and stops at a parent that is no dialog unless the
  // child itself carries WS_EX_CONTROLPARENT. A top-level dialog is its own root.
  while (h && (::GetWindowLong(h, GWL_STYLE) & (LONG)WS_CHILD)) {
    HWND p = ::GetParent(h);
    if (!p || !(isDialog(p) || (::GetWindowLong(h, GWL_EXSTYLE) & (LONG)WS_EX_CONTROLPARENT))) break;
    h = p;
  }
  return h;
}

// Asks a control which keys it wants and what kind it is. Passing the message lets the control
// decide for that very key; a null window answers 0.
UINT dlgCode(HWND h, MSG* m = nullptr) {
  return h ? (UINT)::SendMessage(h, WM_GETDLGCODE, m ? m->wParam : 0, (LPARAM)m) : 0;
}

bool usable(HWND k) {
  DWORD st = (DWORD)::GetWindowLong(k, GWL_STYLE);
  return (st & WS_VISIBLE) && !(st & WS_DISABLED);
}

// Every shown, enabled control in tab order, entering child dialogs.
void controls(HWND parent, std::vector<HWND>& out) {
  for (HWND k = ::GetWindow(parent, GW_CHILD); k; k = ::GetWindow(k, GW_HWNDNEXT)) {
    // A hidden or disabled container is skipped along with everything inside it.
    if (!usable(k)) continue;
    if (::GetWindowLong(k, GWL_EXSTYLE) & (LONG)WS_EX_CONTROLPARENT) controls(k, out);
    else out.push_back(k);
  }
}

// Searches the direct children first and then descends into control parents, so an id on the
// dialog itself wins over the same id on a page. Unlike controls(), it also finds hidden and
// disabled controls; Return and Escape depend on that to notice a disabled button.
HWND findControl(HWND root, int id) {
  if (HWND h = ::GetDlgItem(root, id)) return h;
  for (HWND k = ::GetWindow(root, GW_CHILD); k; k = ::GetWindow(k, GW_HWNDNEXT))
    if (::GetWindowLong(k, GWL_EXSTYLE) & (LONG)WS_EX_CONTROLPARENT)
      if (HWND h = findControl(k, id)) return h;
  return nullptr;
}

// The button that Return presses wears the default frame: the focused push button, or else the
// dialog's default one. Pages and other child dialogs share their top dialog's one default.
void showDefault(HWND focus) {
  HWND root = rootDialog(::GetParent(focus) ? ::GetParent(focus) : focus);
  HWND now = nullptr;
  if (dlgCode(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) now = focus;
  else {
    LRESULT d = ::SendMessage(root, DM_GETDEFID, 0, 0);
    // The high word tells whether the dialog named a default at all; without one, IDOK is assumed.
    now = findControl(root, HIWORD(d) == DC_HASDEFID ? LOWORD(d) : IDOK);
  }
  std::vector<HWND> all;
  controls(root, all);
  // Other buttons lose the frame before the new one gets it, so two default buttons are not left
  // showing.
  for (HWND k : all)
    if (k != now && (dlgCode(k) & DLGC_DEFPUSHBUTTON)) ::SendMessage(k, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (now && (dlgCode(now) & DLGC_UNDEFPUSHBUTTON)) ::SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void setDlgFocus(HWND ctl) {
  if (!ctl) return;
  ::SetFocus(ctl);
  // Controls that report DLGC_HASSETSEL, such as edits, get their whole text selected, so that
  // typing replaces it.
  if (dlgCode(ctl) & DLGC_HASSETSEL) ::SendMessage(ctl, EM_SETSEL, 0, -1);
  // A focus handler may have moved the focus on, in which case this control must not decide the
  // default button.
  if (::GetFocus() == ctl) showDefault(ctl);
}

// Returns the lower-case letter after the first single ampersand, or 0. In "Save && E&xit" the
// doubled ampersand is a literal one and is skipped as a pair, so the result is x. A trailing
// ampersand has no letter after it and is ignored.
char mnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '&') {
      if (text[i + 1] == '&') {
        ++i;
        continue;
      }
      return (char)tolower((unsigned char)text[i + 1]);
    }
  return 0;
}

// Handles a typed letter for the whole root dialog and returns whether a control took it. Since
// controls() lists only shown, enabled windows, a hidden or disabled button does not react to its
// letter.
bool mnemonic(HWND root, unsigned char ch) {
  if (!isalnum(ch)) return false;
  char want = (char)tolower(ch);
  std::vector<HWND> all;
  controls(root, all);
  for (size_t i = 0; i < all.size(); ++i) {
    HWND c = all[i];
    // A static with SS_NOPREFIX shows its ampersands as plain text, so they are no mnemonic. The
    // DLGC_STATIC test is needed because the same style bit means something else in other classes.
    if ((::GetWindowLong(c, GWL_STYLE) & SS_NOPREFIX) && (dlgCode(c) & DLGC_STATIC)) continue;
    if (mnemonicOf(plat::ctl::windowText(c)) != want) continue;
    UINT code = dlgCode(c);
    HWND target = c;
    if (code & DLGC_STATIC) {  // a label or a group box: the control after it
      target = nullptr;
      for (size_t k = i + 1; k < all.size() && !target; ++k)
        if (!(dlgCode(all[k]) & DLGC_STATIC)) target = all[k];
      if (!target) return false;
      code = dlgCode(target);
    }
    // Push buttons are clicked without a focus move here. Check boxes and radio buttons take the
    // focus first and are then clicked, and other controls just receive the focus.
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      ::SendMessage(target, BM_CLICK, 0, 0);
    } else if (code & DLGC_BUTTON) {
      setDlgFocus(target);
      ::SendMessage(target, BM_CLICK, 0, 0);
    } else {
      setDlgFocus(target);
    }
    return true;
  }
  return false;
}

// Carries out Return: a focused push button wins, otherwise the dialog's default id is used. If no
// control has that id, btn stays null and the command still goes to the root, so a dialog without
// an OK button can be confirmed.
void pressDefault(HWND root) {
  HWND focus = ::GetFocus();
  HWND btn = nullptr;
  int id = IDOK;
  if (focus && (focus == root || ::IsChild(root, focus)) &&
      (dlgCode(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    btn = focus;
    id = ::GetDlgCtrlID(focus);
  } else {
    LRESULT d = ::SendMessage(root, DM_GETDEFID, 0, 0);
    if (HIWORD(d) == DC_HASDEFID) id = LOWORD(d);
    btn = findControl(root, id);
  }
  // A disabled default button blocks Return with a beep; otherwise the keyboard could trigger what
  // the mouse cannot.
  if (btn && !::IsWindowEnabled(btn)) {
    ::MessageBeep(0);
    return;
  }
  // a button on a page tells its own page
  HWND to = btn && ::GetParent(btn) && ::IsChild(root, btn) ? ::GetParent(btn) : root;
  ::SendMessage(to, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)btn);
}

// Scales the 6 by 13 pixel base of an 8 point font. For 10 points, 7.5 and 16.25 round to 8 by 16.
// Sizes of zero or less use the 8 point base.
SIZE baseUnitsFor(int pointSize) {
  if (pointSize <= 0 || pointSize == 8) return SIZE{6, 13};
  return SIZE{(LONG)std::lround(6.0 * pointSize / 8), (LONG)std::lround(13.0 * pointSize / 8)};
}

// Dialog units are quarters of the base width and eighths of the base height. With the 6 by 13
// base, 50 units across are 75 pixels and 14 units down are 22.75, rounded to 23.
int mapX(int v, SIZE b) { return (int)std::lround((double)v * b.cx / 4); }
int mapY(int v, SIZE b) { return (int)std::lround((double)v * b.cy / 8); }

// Controls whose WS_BORDER becomes a sunken edge, as in dialogs of the 3-D look.
bool sunkenClass(const char* cls) {
  for (const char* c : {"EDIT", "LISTBOX", WC_TREEVIEW, WC_LISTVIEW})
    if (strcasecmp(cls, c) == 0) return true;
  return false;
}

HWND ownerOf(HWND h) { return h ? ::GetAncestor(h, GA_ROOT) : nullptr; }

// Builds the window, its record, font and controls, then sends WM_INITDIALOG and sets the focus.
// Must run on the GUI thread; the public entry points see to that. Returns null if a window could
// not be made or the dialog was destroyed during initialisation.
HWND makeDialog(const plat::res::DialogDef& t, HWND owner, LPARAM param, CWnd* object, bool show) {
  SIZE base = baseUnitsFor(t.pointSize);
  // Visibility is held back so that the dialog does not appear before its controls exist and
  // WM_INITDIALOG has filled them.
  DWORD style = t.style & ~(DWORD)WS_VISIBLE;
  DWORD ex = t.exStyle | ((style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0);
  if (style & WS_CHILD) style &= ~(DWORD)WS_POPUP;
  else style |= WS_POPUP;
  int cx = mapX(t.cx, base), cy = mapY(t.cy, base);
  int x = mapX(t.x, base), y = mapY(t.y, base);
  if (!(style & WS_CHILD)) {
    RECT area{0, 0, 0, 0};
    HWND ref = owner && ::IsWindowVisible(owner) ? owner : ::GetDesktopWindow();
    ::GetWindowRect(ref, &area);
    // A template position of 0,0 counts as "not placed" and is centred like DS_CENTER, over the
    // visible owner or else the desktop. In an area from 0 to 1000, a dialog 300 wide starts at
    // 350.
    if ((style & DS_CENTER) || (t.x == 0 && t.y == 0)) {
      x = (area.left + area.right - cx) / 2;
      y = (area.top + area.bottom - cy) / 2;
    } else if (!(style & DS_ABSALIGN) && owner) {
      // Other positions are relative to the owner's client area, unless DS_ABSALIGN makes them
      // screen coordinates.
      POINT o{0, 0};
      ::ClientToScreen(owner, &o);
      x += o.x;
      y += o.y;
    }
    // a dialog larger than its owner, or near the screen's edge, stays on the screen
    RECT screen{0, 0, 0, 0};
    ::GetWindowRect(::GetDesktopWindow(), &screen);
    if (screen.right > screen.left && screen.bottom > screen.top) {
      // The outer max wins when the dialog is larger than the screen, so its left and top edges,
      // with the caption, stay visible.
      x = std::max((int)screen.left, std::min(x, (int)screen.right - cx));
      y = std::max((int)screen.top, std::min(y, (int)screen.bottom - cy));
    }
  }
  const char* caption = t.caption ? t.caption : "";
  HWND h = nullptr;
  if (object) {
    // Creating through the object ties the window to it, so that the WM_INITDIALOG sent below
    // reaches the class's message map.
    if (object->CreateEx(ex, WC_DIALOG, caption, style, x, y, cx, cy, owner, nullptr, nullptr)) h = object->m_hWnd;
  } else {
    h = ::CreateWindowEx(ex, WC_DIALOG, caption, style, x, y, cx, cy, owner, nullptr, nullptr, nullptr);
  }
  if (!h) return nullptr;
  auto* d = new DlgInfo;
  // Keeps the address of the caller's template without copying it.
  d->tmpl = &t;
  d->base = base;
  ::SetWindowLongPtr(h, kDlgSlot, (LONG_PTR)d);
  // Points become pixels at 96 per inch: 8 points are 10.67, rounded to 11. The minus sign asks
  // for character height instead of cell height.
  d->font = ::CreateFont(-(int)std::lround(t.pointSize * 96.0 / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0,
                         0, 0, 0, t.font && *t.font ? t.font : "MS Sans Serif");
  ::SendMessage(h, WM_SETFONT, (WPARAM)d->font, FALSE);
  for (const plat::res::DialogItemDef& it : t.items) {
    DWORD cs = it.style | WS_CHILD | (it.noVisible ? 0 : WS_VISIBLE);
    DWORD cex = it.exStyle;
    if ((cs & WS_BORDER) && sunkenClass(it.className)) {
      cs &= ~(DWORD)WS_BORDER;
      cex |= WS_EX_CLIENTEDGE;
    }
    HWND c = ::CreateWindowEx(cex, it.className, it.text ? it.text : "", cs, mapX(it.x, base), mapY(it.y, base),
                              mapX(it.cx, base), mapY(it.cy, base), h, (HMENU)(UINT_PTR)it.id, nullptr, nullptr);
    // One control that fails takes the whole dialog down, so callers never get a partly built one.
    // Destroying the window also releases the record and its font through WM_NCDESTROY.
    if (!c) {
      fprintf(stderr, "dialog %u: control %u of class \"%s\" could not be made\n", t.id, it.id,
              it.className ? it.className : "");
      if (object) object->DestroyWindow();
      else ::DestroyWindow(h);
      return nullptr;
    }
    ::SendMessage(c, WM_SETFONT, (WPARAM)d->font, FALSE);
    // The first button with the default style in template order sets the default id; later ones do
    // not replace it.
    if (!d->defId && strcasecmp(it.className, "BUTTON") == 0 && (it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      d->defId = it.id;
  }
  HWND first = GetNextDlgTabItem(h, nullptr, FALSE);
  LRESULT r = ::SendMessage(h, WM_INITDIALOG, (WPARAM)first, param);
  // The handler may have destroyed the window, and its record with it, so nothing of either may be
  // touched before this test.
  if (!::IsWindow(h)) return nullptr;
  // A nonzero answer asks for the standard focus. The first tab item is looked up again because
  // the handler may have enabled, disabled or hidden controls. Zero means the handler has placed
  // the focus itself.
  if (r) setDlgFocus(GetNextDlgTabItem(h, nullptr, FALSE));
  if (show && (t.style & WS_VISIBLE)) ::ShowWindow(h, SW_SHOW);
  return h;
}

// Moves the default frame from the old button to the new one. The id is stored even if no such
// control exists yet, and pressDefault looks it up when Return is pressed.
void setDefault(HWND dlg, UINT id) {
  DlgInfo* d = info(dlg);
  if (!d) return;
  if (d->defId && d->defId != id)
    if (HWND old = findControl(dlg, (int)d->defId); old && (dlgCode(old) & DLGC_DEFPUSHBUTTON))
      ::SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  d->defId = id;
  if (HWND now = findControl(dlg, (int)id); now && (dlgCode(now) & DLGC_UNDEFPUSHBUTTON))
    ::SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// Registers the dialog window class from a global object's constructor, so the class is there
// without an explicit setup call.
struct Registrar {
  Registrar() {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_3DFACE + 1);
    wc.lpszClassName = WC_DIALOG;
    ::RegisterClass(&wc);
  }
};
const Registrar g_registrar;

// Adds a typed result to runOnGuiPumping, which carries only an LRESULT. The result type must be
// default-constructible and assignable. Capturing by reference is sound because the call returns
// only after fn has finished.
template <class F>
auto onGuiPumping(F fn) -> decltype(fn()) {
  using R = decltype(fn());
  R result{};
  plat::win::runOnGuiPumping([&]() -> LRESULT {
    result = fn();
    return 0;
  });
  return result;
}

bool onWorker() { return plat::win::onWorkerThread(); }

}  // namespace

namespace plat::win {

// False while no GUI thread is recorded or no application object exists; callers then do the work
// on their own thread.
bool onWorkerThread() {
  DWORD gui = plat::GuiThreadId();
  return gui && gui != GetCurrentThreadId() && QCoreApplication::instance();
}

// Runs fn on the GUI thread while the calling thread keeps dispatching its own messages. A plain
// wait could deadlock if the GUI thread sent a message to a window of this thread in the meantime.
LRESULT runOnGuiPumping(const std::function<LRESULT()>& fn) {
  LRESULT result = 0;
  HANDLE done = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
  onGui([&] {
    result = fn();
    ::SetEvent(done);
  });
  bool quit = false;
  int quitCode = 0;
  for (;;) {
    DWORD w = ::MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT);
    // Index 0 is the event. Any other wake-up is handled as messages in the queue, which are
    // drained before waiting again.
    if (w == WAIT_OBJECT_0) break;
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        // WM_QUIT must not end the wait, as fn still uses the locals of this frame. It is
        // remembered and posted again afterwards for the caller's own message loop.
        quit = true;
        quitCode = (int)m.wParam;
        continue;
      }
      ::TranslateMessage(&m);
      ::DispatchMessage(&m);
    }
  }
  ::CloseHandle(done);
  if (quit) ::PostQuitMessage(quitCode);
  return result;
}

}  // namespace plat::win

// ---------------------------------------------------------------- the dialog window
LRESULT DefDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  DlgInfo* d = info(h);
  switch (msg) {
    case WM_NCDESTROY:
      if (d) {
        ::SetWindowLongPtr(h, kDlgSlot, 0);
        if (d->font) ::DeleteObject(d->font);
        delete d;
      }
      break;
    case WM_ERASEBKGND: {
      if (!wp) return 1;
      HBRUSH b = (HBRUSH)::SendMessage(h, WM_CTLCOLORDLG, wp, (LPARAM)h);
      uintptr_t v = (uintptr_t)b;
      // Small values are not brush handles but a system colour index plus one: 16 stands for index
      // 15, COLOR_3DFACE.
      if (v >= 1 && v <= 31) b = GetSysColorBrush((int)v - 1);
      RECT c;
      ::GetClientRect(h, &c);
      ::FillRect((HDC)wp, &c, b ? b : GetSysColorBrush(COLOR_3DFACE));
      return 1;
    }
    // Closing is turned into the Cancel command, so the dialog's own handler decides. Returning 0
    // keeps DefWindowProc from destroying the window.
    case WM_CLOSE:
      ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(h, IDCANCEL));
      return 0;
    case WM_INITDIALOG: return TRUE;
    case DM_GETDEFID: return d && d->defId ? MAKELRESULT(d->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID: setDefault(h, (UINT)wp); return TRUE;
    case WM_NEXTDLGCTL: {
      HWND root = rootDialog(h);
      // With lp set, wp is the window to focus; otherwise wp is a direction, nonzero meaning
      // backwards from the current focus.
      HWND to = lp ? (HWND)wp : GetNextDlgTabItem(root, ::GetFocus(), wp != 0);
      setDlgFocus(to);
      return 0;
    }
    case WM_SETFOCUS: {
      // The dialog does not keep the focus for itself. The remembered control is used only if it
      // still exists and is still inside this dialog; otherwise the first tab item gets it.
      HWND to = d && d->lastFocus && ::IsWindow(d->lastFocus) && ::IsChild(h, d->lastFocus) ? d->lastFocus
                                                                                              : GetNextDlgTabItem(h, nullptr, FALSE);
      if (to) setDlgFocus(to);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND f = ::GetFocus();
        if (d && f && ::IsChild(h, f)) d->lastFocus = f;
        return 0;
      } else {
        HWND f = ::GetFocus();
        // Focus is restored only when it lies outside the dialog, so a control that already has it
        // is left alone.
        if (!f || (f != h && !::IsChild(h, f))) ::SendMessage(h, WM_SETFOCUS, 0, 0);
        return 0;
      }
    case WM_GETDLGCODE: return 0;
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// Modeless creation with an optional CWnd to attach. From a worker thread the work moves to the
// GUI thread, and the caller waits for the handle.
HWND CreateDialogFromTemplate(const plat::res::DialogDef& tmpl, HWND owner, LPARAM param, CWnd* object) {
  if (onWorker()) return onGuiPumping([&] { return makeDialog(tmpl, owner, param, object, true); });
  return makeDialog(tmpl, owner, param, object, true);
}

// Converts a rectangle from dialog units to pixels in place. For a window without a record it
// still converts, with the 6 by 13 base, but returns FALSE.
BOOL MapDialogRect(HWND dlg, LPRECT r) {
  if (!r) return FALSE;
  DlgInfo* d = info(dlg);
  SIZE b = d ? d->base : SIZE{6, 13};
  r->left = mapX(r->left, b);
  r->right = mapX(r->right, b);
  r->top = mapY(r->top, b);
  r->bottom = mapY(r->bottom, b);
  return d != nullptr;
}

// Finds the next usable sibling within the control's group, wrapping at the ends. Returns ctl
// itself if no other one is usable, and null if ctl is null or not found.
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  HWND parent = ctl ? ::GetParent(ctl) : dlg;
  std::vector<HWND> kids;
  for (HWND k = ::GetWindow(parent, GW_CHILD); k; k = ::GetWindow(k, GW_HWNDNEXT)) kids.push_back(k);
  auto it = std::find(kids.begin(), kids.end(), ctl);
  if (it == kids.end()) return nullptr;
  size_t i = (size_t)(it - kids.begin());
  // A group runs from a control with WS_GROUP up to the one before the next such control, or to
  // the end of the siblings.
  auto group = [&](size_t k) { return (::GetWindowLong(kids[k], GWL_STYLE) & (LONG)WS_GROUP) != 0; };
  size_t first = i, last = i;
  while (first > 0 && !group(first)) --first;
  while (last + 1 < kids.size() && !group(last + 1)) ++last;
  size_t n = last - first + 1;
  for (size_t step = 1; step < n; ++step) {
    // Adding n before subtracting keeps the unsigned arithmetic from going below zero. For a group
    // at 2 to 5, n is 4: forward from 5 gives 2 + (3 + 1) % 4 = 2, and back from 2 gives 2 + (0 +
    // 4 - 1) % 4 = 5.
    size_t k = previous ? first + (i - first + n - step) % n : first + (i - first + step) % n;
    if (usable(kids[k])) return kids[k];
  }
  return ctl;
}

// Handles the dialog keys before normal dispatch. TRUE means the message is used up and must not
// be dispatched; FALSE leaves it to the caller. Keys are resolved against the outermost dialog, so
// Tab can leave a page.
BOOL IsDialogMessage(HWND dlg, MSG* m) {
  if (!m || !m->hwnd || !dlg) return FALSE;
  HWND root = rootDialog(dlg);
  if (m->hwnd != root && !::IsChild(root, m->hwnd)) return FALSE;
  switch (m->message) {
    case WM_KEYDOWN: {
      UINT code = dlgCode(m->hwnd, m);
      // A control that wants all keys, or this one in particular, gets it before any dialog
      // handling, even for Return and Escape.
      if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return FALSE;
      switch (m->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) return FALSE;
          setDlgFocus(GetNextDlgTabItem(root, ::GetFocus(), ::GetKeyState(VK_SHIFT) < 0));
          return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) return FALSE;
          HWND f = ::GetFocus();
          HWND next = f ? GetNextDlgGroupItem(root, f, m->wParam == VK_LEFT || m->wParam == VK_UP) : nullptr;
          if (next && next != f) {
            setDlgFocus(next);
            // Arrow keys in a radio group also select: an automatic radio button is clicked once
            // it has the focus. Other controls are only focused.
            if ((dlgCode(next) & DLGC_RADIOBUTTON) &&
                ((DWORD)::GetWindowLong(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
              ::SendMessage(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN: pressDefault(root); return TRUE;
        case VK_ESCAPE: {
          HWND cancel = findControl(root, IDCANCEL);
          // A disabled Cancel button blocks Escape as well. If there is no such button, the
          // command is sent all the same.
          if (cancel && !::IsWindowEnabled(cancel)) return TRUE;
          ::SendMessage(root, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
          return TRUE;
        }
      }
      return FALSE;
    }
    case WM_CHAR: {
      UINT code = dlgCode(m->hwnd, m);
      if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return FALSE;
      // Tab, Return and Escape were already acted on as WM_KEYDOWN. Their characters are swallowed
      // here so that they do not reach the control or get taken for a mnemonic.
      if (m->wParam == '\t') return (code & DLGC_WANTTAB) ? FALSE : TRUE;
      if (m->wParam == '\r' || m->wParam == 0x1b) return TRUE;
      // In a control that takes characters, such as an edit, a plain letter is input. Mnemonics
      // then need Alt, which arrives as WM_SYSCHAR.
      if (code & DLGC_WANTCHARS) return FALSE;
      return mnemonic(root, (unsigned char)m->wParam) ? TRUE : FALSE;
    }
    case WM_SYSCHAR: return mnemonic(root, (unsigned char)m->wParam) ? TRUE : FALSE;
  }
  return FALSE;
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND c = ::GetDlgItem(dlg, id);
  return c ? ::SendMessage(c, msg, wp, lp) : 0;
}
UINT IsDlgButtonChecked(HWND dlg, int id) { return (UINT)SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0); }
BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND c = ::GetDlgItem(dlg, id);
  if (!c) return FALSE;
  ::SendMessage(c, BM_SETCHECK, check, 0);
  return TRUE;
}
// Checks one id and clears the others in the inclusive range. Ids without a control are skipped,
// so gaps in the numbering do no harm.
BOOL CheckRadioButton(HWND dlg, int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id) CheckDlgButton(dlg, id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}
UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned) {
  CWnd* w = CWnd::FromHandle(dlg);
  if (!w) {
    if (translated) *translated = FALSE;
    return 0;
  }
  return w->GetDlgItemInt(id, translated, isSigned);
}
BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
  CWnd* w = CWnd::FromHandle(dlg);
  if (!w || !::GetDlgItem(dlg, id)) return FALSE;
  w->SetDlgItemInt(id, value, isSigned);
  return TRUE;
}

namespace plat {
SIZE DialogBaseUnits(HWND dlg) {
  DlgInfo* d = info(dlg);
  return d ? d->base : SIZE{6, 13};
}
const res::DialogDef* DialogTemplate(HWND dlg) {
  DlgInfo* d = info(dlg);
  return d ? d->tmpl : nullptr;
}
}  // namespace plat

// ---------------------------------------------------------------- CDialog
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
  ON_MESSAGE(WM_SETFONT, HandleSetFont)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(LPCSTR name, CWnd* parent) : m_lpszTemplateName(name), m_pParentWnd(parent) {
  // A small integer passed as the name is a resource id and not a pointer, so the name is cleared
  // before anything can read through it. Text such as "#129" gives the id 129.
  if (IS_INTRESOURCE(name)) m_nIDHelp = (UINT)(ULONG_PTR)name, m_lpszTemplateName = nullptr;
  else if (name && name[0] == '#') m_nIDHelp = (UINT)atoi(name + 1);
}

CDialog::~CDialog() {
  // Destroys the window only if it still belongs to this object and to the current thread, since a
  // window can be destroyed only by the thread that created it.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this && GetWindowThreadProcessId(m_hWnd, nullptr) == GetCurrentThreadId())
    DestroyWindow();
}

const plat::res::DialogDef* CDialog::FindTemplate() const {
  UINT id = m_nIDHelp;
  if (!id && m_lpszTemplateName && m_lpszTemplateName[0] == '#') id = (UINT)atoi(m_lpszTemplateName + 1);
  if (!id) return nullptr;
  // The dialog's own module is searched first, then the general lookup is used if it has no such
  // template.
  const plat::res::DialogDef* t = m_hTemplateModule ? plat::res::FindDialog(id, m_hTemplateModule) : nullptr;
  return t ? t : plat::res::FindDialog(id);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  Default();
  // The result goes back to makeDialog: TRUE lets it set the initial focus, FALSE keeps the focus
  // chosen by the override.
  return OnInitDialog();
}

// makeDialog sends WM_SETFONT before it creates the controls, so an OnSetFont override cannot
// reach them at that point.
LRESULT CDialog::HandleSetFont(WPARAM wp, LPARAM) {
  OnSetFont(CFont::FromHandle((HFONT)wp));
  return Default();
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // If a value is refused, the dialog stays open for correction.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
  // Stored before anything else, because DoModal reads it to notice a dialog ended from within
  // OnInitDialog, when its loop has not started.
  m_nModalResult = result;
  if (!m_hWnd) return;
  if (m_bModal) {
    plat::EndModalLoop(m_hWnd, result);
    return;
  }
  // A modeless dialog is only hidden. Its window lives on until DestroyWindow, and until then
  // Create on the same object returns FALSE.
  ShowWindow(SW_HIDE);
}

// Returns the value given to EndDialog, or -1 if there is no template, the object already has a
// window or creation fails.
INT_PTR CDialog::DoModal() {
  if (onWorker()) return onGuiPumping([this] { return DoModal(); });
  const plat::res::DialogDef* t = FindTemplate();
  if (!t || m_hWnd) return -1;
  // one modal dialog of a template at a time: a second call brings the open one up and is cancelled
  if (t->id)
    for (const plat::ModalInfo& m : plat::ModalLoops())
      if (m.templateId == t->id && ::IsWindow(m.hwnd) && ::IsWindowVisible(m.hwnd)) {
        plat::win::RaiseWindow(m.hwnd);
        return IDCANCEL;
      }
  HWND owner = ownerOf(SafeHwnd(m_pParentWnd));
  if (!owner)
    if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->m_hWnd)) owner = main->m_hWnd;
  // Remembers whether the owner was enabled, so that a nested dialog does not enable an owner that
  // an outer one has disabled.
  bool disable = owner && ::IsWindowEnabled(owner);
  m_bModal = TRUE;
  m_nModalResult = -1;
  HWND h = makeDialog(*t, owner, 0, this, false);
  if (!h) {
    m_bModal = FALSE;
    return -1;
  }
  // Done after creation, so a failed makeDialog leaves the owner untouched.
  if (disable) ::EnableWindow(owner, FALSE);
  int r = m_nModalResult;
  if (r == -1) {  // not ended during its initialisation
    ShowWindow(SW_SHOW);
    r = plat::RunModalLoop(h, t->id);
    if (r == -1) r = m_nModalResult;
  }
  // The owner is enabled before the dialog is hidden; a disabled owner could not take the
  // activation, which might then go to another application.
  if (disable) ::EnableWindow(owner, TRUE);
  if (::IsWindow(h)) {
    ::ShowWindow(h, SW_HIDE);
    if (owner && ::IsWindowVisible(owner)) ::SetActiveWindow(owner);
    DestroyWindow();
  }
  m_bModal = FALSE;
  return r;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  if (parent) m_pParentWnd = parent;
  return CreateIndirect(FindTemplate(), m_pParentWnd);
}

BOOL CDialog::Create(LPCSTR name, CWnd* parent) {
  if (IS_INTRESOURCE(name)) return Create((UINT)(ULONG_PTR)name, parent);
  // Only the "#129" form carries an id. Other names become 0, and FindTemplate can then go only by
  // a name kept from the constructor.
  return Create(name && name[0] == '#' ? (UINT)atoi(name + 1) : 0u, parent);
}

BOOL CDialog::CreateIndirect(const plat::res::DialogDef* t, CWnd* parent) {
  if (!t || m_hWnd) return FALSE;
  if (parent) m_pParentWnd = parent;
  HWND owner = SafeHwnd(m_pParentWnd);
  // A child dialog needs its direct parent, while a top-level one is owned by the top-level window
  // around that parent.
  if (!(t->style & WS_CHILD)) owner = ownerOf(owner);
  m_bModal = FALSE;
  if (onWorker()) return onGuiPumping([&] { return makeDialog(*t, owner, 0, this, true) != nullptr; }) ? TRUE : FALSE;
  return makeDialog(*t, owner, 0, this, true) ? TRUE : FALSE;
}

// Leaves the object alone, so it outlives its window. A class that is to delete itself with the
// window must override this.
void CDialog::PostNcDestroy() {}

void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* ctl) { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, (WPARAM)SafeHwnd(ctl), 1); }
void CDialog::SetDefID(UINT id) { ::SendMessage(m_hWnd, DM_SETDEFID, id, 0); }
// The low word is the id and the high word is DC_HASDEFID; the result is 0 if there is no default.
DWORD CDialog::GetDefID() const { return (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (!m_hWnd || !msg) return FALSE;
  // Only keyboard messages are offered to the dialog keys; mouse, paint and other messages go on
  // to normal dispatch.
  if ((msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) || msg->message == WM_SYSCHAR)
    return IsDialogMessage(m_hWnd, msg);
  return FALSE;
}
