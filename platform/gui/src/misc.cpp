// System metrics, cursors and icons, the pointer, windows under a point, and the wait cursor.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <atomic>
#include <vector>
#include <map>

#include "platcore/CWinApp.h"
#include "platgui/CPaintDC.h"
#include "platgui/qtbridge.h"
#include "wininternal.h"

namespace {

// ---------------------------------------------------------------- metrics
struct Metric {
  int index;
  int value;
};
// Values that do not depend on the screen, searched in order by GetSystemMetrics after its switch.
// An index found in neither place yields 0.
const Metric kMetrics[] = {
    {SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17}, {SM_CYCAPTION, 23},  {SM_CXBORDER, 1},    {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3}, {SM_CYDLGFRAME, 3}, {SM_CYVTHUMB, 17},   {SM_CXHTHUMB, 17},   {SM_CXICON, 32},
    {SM_CYICON, 32},    {SM_CXCURSOR, 32},  {SM_CYCURSOR, 32},   {SM_CYMENU, 20},     {SM_CYVSCROLL, 17},
    {SM_CXHSCROLL, 17}, {SM_CXMIN, 136},    {SM_CYMIN, 39},      {SM_CXSIZE, 36},     {SM_CYSIZE, 22},
    {SM_CXFRAME, 8},    {SM_CYFRAME, 8},    {SM_CXMINTRACK, 136}, {SM_CYMINTRACK, 39}, {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4}, {SM_CXICONSPACING, 75}, {SM_CYICONSPACING, 75}, {SM_CMOUSEBUTTONS, 3}, {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},     {SM_CXSMICON, 16},  {SM_CYSMICON, 16},   {SM_CYSMCAPTION, 23}, {SM_CXMENUCHECK, 15},
    {SM_CYMENUCHECK, 15}, {SM_CXDRAG, 4},   {SM_CYDRAG, 4},      {SM_CMONITORS, 1},
};

// The result of GetWindowRect is not checked, so the 1920 x 1080 default stands whenever the call
// writes nothing to r.
RECT screenRect() {
  RECT r{0, 0, 1920, 1080};
  ::GetWindowRect(::GetDesktopWindow(), &r);
  return r;
}

// ---------------------------------------------------------------- cursors
struct CursorObj {
  // Used only while image is null.
  Qt::CursorShape shape = Qt::ArrowCursor;
  QImage image;  // a pixmap is made only when shown (it needs the application)
  QPoint hot;
  // Builds the pixmap anew on each call, so it belongs inside the onGui lambda in applyCursor and
  // not in the loaders.
  QCursor qcursor() const {
    return image.isNull() ? QCursor(shape) : QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
  }
};

// Guards both cursor maps and the icon map. It is allocated once and never freed, so it still
// exists while static objects are destroyed at exit.
std::mutex& cursorMutex() {
  static auto* m = new std::mutex;
  return *m;
}
// Cursors live as long as the process: one object per standard shape and per resource.
std::map<const void*, CursorObj*>& cursorCache() {
  // The key is the address of the ImageDef, so repeated loads of one definition give the same
  // handle. This relies on definitions staying where they are.
  static auto* c = new std::map<const void*, CursorObj*>;
  return *c;
}
// Keyed by id, not by shape: 32512 and 32641 both show the arrow but get separate objects and so
// different handles.
std::map<UINT, CursorObj*>& standardCursors() {
  static auto* c = new std::map<UINT, CursorObj*>;
  return *c;
}

// Returns false for an id not listed and then leaves *shape unset, so the result must be tested
// before the shape is read.
bool standardShape(UINT id, Qt::CursorShape* shape) {
  switch (id) {
    case 32512: *shape = Qt::ArrowCursor; return true;
    case 32513: *shape = Qt::IBeamCursor; return true;
    case 32514: *shape = Qt::WaitCursor; return true;
    case 32515: *shape = Qt::CrossCursor; return true;
    case 32516: *shape = Qt::UpArrowCursor; return true;
    case 32640:
    case 32646: *shape = Qt::SizeAllCursor; return true;
    case 32641: *shape = Qt::ArrowCursor; return true;
    case 32642: *shape = Qt::SizeFDiagCursor; return true;
    case 32643: *shape = Qt::SizeBDiagCursor; return true;
    case 32644: *shape = Qt::SizeHorCursor; return true;
    case 32645: *shape = Qt::SizeVerCursor; return true;
    case 32648: *shape = Qt::ForbiddenCursor; return true;
    case 32649: *shape = Qt::PointingHandCursor; return true;
    case 32650: *shape = Qt::BusyCursor; return true;
    case 32651: *shape = Qt::WhatsThisCursor; return true;
  }
  return false;
}

HCURSOR standardCursor(UINT id) {
  Qt::CursorShape s;
  if (!standardShape(id, &s)) return nullptr;
  std::lock_guard<std::mutex> g(cursorMutex());
  // operator[] inserts a null pointer for a new id, and the reference lets the block below fill
  // that slot in place.
  CursorObj*& c = standardCursors()[id];
  if (!c) {
    c = new CursorObj;
    c->shape = s;
  }
  return (HCURSOR)c;
}

HCURSOR cursorFromDef(const plat::res::ImageDef* def) {
  if (!def) return nullptr;
  // A definition can stand for a standard shape. This must return before the lock below, because
  // standardCursor takes the same non-recursive mutex.
  if (def->standardShape >= 0) return standardCursor((UINT)def->standardShape);
  std::lock_guard<std::mutex> g(cursorMutex());
  CursorObj*& c = cursorCache()[def];
  if (!c) {
    c = new CursorObj;
    c->image = plat::win::imageFromDef(*def);
    c->hot = QPoint(def->hotSpot.x, def->hotSpot.y);
  }
  return (HCURSOR)c;
}

// Compares the handle with the cached pointers and never dereferences it, so a null, unknown or
// icon handle is refused without being read.
bool isCursor(HCURSOR h) {
  if (!h) return false;
  std::lock_guard<std::mutex> g(cursorMutex());
  for (auto& kv : standardCursors())
    if ((HCURSOR)kv.second == h) return true;
  for (auto& kv : cursorCache())
    if ((HCURSOR)kv.second == h) return true;
  return false;
}

// The handle last given to SetCursor. The atomic exchange there hands each caller exactly the
// value it replaced.
std::atomic<HCURSOR> g_cursor{nullptr};
// Set by notePointerWindow; SetCursor falls back on it when no window has the capture.
std::atomic<HWND> g_pointerWindow{nullptr};
std::mutex& pointerMutex() {
  static auto* m = new std::mutex;
  return *m;
}
// Guarded by pointerMutex, so that x and y are read and written as a pair.
POINT g_pointer{0, 0};
std::atomic<int> g_showCount{0};

// ---------------------------------------------------------------- icons
struct IconObj {
  // Stays null for the shared standard icon, which has no definition to draw from.
  QImage image;
};
std::map<const void*, IconObj*>& iconCache() {
  static auto* c = new std::map<const void*, IconObj*>;
  return *c;
}

}  // namespace

int GetSystemMetrics(int index) {
  RECT s = screenRect();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CXVIRTUALSCREEN: return s.right - s.left;
    case SM_CYSCREEN:
    case SM_CYMAXIMIZED:
    case SM_CYVIRTUALSCREEN: return s.bottom - s.top;
    // Takes off the 23 pixels that kMetrics also gives for SM_CYCAPTION: a height of 1080 gives
    // 1057.
    case SM_CYFULLSCREEN: return s.bottom - s.top - 23;
  }
  for (const Metric& m : kMetrics)
    if (m.index == index) return m.value;
  return 0;
}

UINT GetDoubleClickTime() { return 500; }

// Serves SPI_GETWORKAREA with a non-null buffer; any other request returns FALSE and leaves the
// buffer untouched.
BOOL SystemParametersInfo(UINT action, UINT, LPVOID data, UINT) {
  if (action == SPI_GETWORKAREA && data) {
    RECT r = screenRect();
    // Without an application or a primary screen, the whole desktop rectangle is the answer.
    if (QGuiApplication::instance())
      if (QScreen* sc = QGuiApplication::primaryScreen()) {
        QRect a = sc->availableGeometry();
        // QRect::right() is left + width - 1, while a RECT's right edge is exclusive, so the edges
        // are computed from the size: left 0 and width 1920 give 1920, not 1919.
        r = RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
      }
    *(RECT*)data = r;
    return TRUE;
  }
  return FALSE;
}

HCURSOR LoadCursor(HINSTANCE module, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) {
    // Text is accepted only as a number after '#': "#32512" becomes id 32512, and other text gives
    // nullptr.
    if (!name || name[0] != '#') return nullptr;
    name = MAKEINTRESOURCE(atoi(name + 1));
  }
  UINT id = (UINT)(ULONG_PTR)name;
  // The standard ids are tried first only when no module is named; an id that is not standard
  // falls through to the resources.
  if (!module)
    if (HCURSOR c = standardCursor(id)) return c;
  return cursorFromDef(plat::res::FindCursor(id, module));
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = g_cursor.exchange(cursor);
  HWND w = ::GetCapture();
  // The window with the capture gets the cursor wherever the pointer is; otherwise the window last
  // noted under the pointer does.
  if (!w) w = g_pointerWindow.load();
  if (w) plat::win::applyCursor(w, cursor);
  return old;
}

HCURSOR GetCursor() { return g_cursor.load(); }
// Cursor objects are shared between callers and stay cached, so nothing is freed. The result only
// tells whether the handle is known.
BOOL DestroyCursor(HCURSOR c) { return isCursor(c) ? TRUE : FALSE; }
// Returns the count after the change: from 0, hiding gives -1 and showing again gives 0.
int ShowCursor(BOOL show) { return show ? ++g_showCount : --g_showCount; }

BOOL GetCursorPos(LPPOINT pt) {
  if (!pt) return FALSE;
  std::lock_guard<std::mutex> g(pointerMutex());
  *pt = g_pointer;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // Recorded first, so GetCursorPos reports the new position even when the real pointer stays put:
  // off the GUI thread, without an application, or on the offscreen platform.
  plat::win::notePointer(POINT{x, y});
  if (plat::win::isGuiThread() && QGuiApplication::instance() && QGuiApplication::platformName() != "offscreen")
    QCursor::setPos(x, y);
  return TRUE;
}

namespace {
// Right and bottom are exclusive, so a shared edge belongs to one window only: of the spans 0 to
// 10 and 10 to 20, x = 10 is in the second.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
}  // namespace

HWND ChildWindowFromPoint(HWND parent, POINT cp) {
  if (!::IsWindow(parent)) return nullptr;
  // cp is relative to the parent's client area, but the children's rectangles are in screen
  // coordinates.
  POINT sp = cp;
  ::ClientToScreen(parent, &sp);
  for (HWND k = ::GetWindow(parent, GW_CHILD); k; k = ::GetWindow(k, GW_HWNDNEXT)) {
    RECT r;
    // The first visible child that holds the point wins, enabled or not; WindowFromPoint does its
    // own test for disabled ones.
    if (::IsWindowVisible(k) && ::GetWindowRect(k, &r) && contains(r, sp)) return k;
  }
  RECT c;
  ::GetClientRect(parent, &c);
  // With no child hit, the parent itself is the answer, or nullptr if the point is outside its
  // client area.
  return contains(c, cp) ? parent : nullptr;
}

// Takes the first visible top-level window that holds the point, then goes down one level of
// children at a time.
HWND WindowFromPoint(POINT pt) {
  struct Ctx {
    POINT pt;
    HWND found;
  } ctx{pt, nullptr};
  ::EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        auto* c = (Ctx*)lp;
        RECT r;
        if (::IsWindowVisible(h) && ::GetWindowRect(h, &r) && contains(r, c->pt)) {
          c->found = h;
          // Ends the enumeration, so a later window cannot replace this match.
          return FALSE;
        }
        return TRUE;
      },
      (LPARAM)&ctx);
  HWND h = ctx.found;
  while (h) {
    POINT cp = pt;
    ::ScreenToClient(h, &cp);
    HWND k = ChildWindowFromPoint(h, cp);
    // k == h means that no child covers the point, and without that test the loop would never end.
    // A disabled child also stops the descent, leaving its parent as the result.
    if (!k || k == h || !::IsWindowEnabled(k)) break;
    h = k;
  }
  return h;
}

HICON LoadIcon(HINSTANCE module, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  UINT id = (UINT)(ULONG_PTR)name;
  const plat::res::ImageDef* def = plat::res::FindIcon(id, module);
  // Only the address matters: it is a map key that no definition can share.
  static const int kStandard = 0;
  // A definition takes precedence. Without one, ids 32512 to 32518 with no module share a single
  // key and therefore one handle.
  const void* key = def ? (const void*)def : (!module && id >= 32512 && id <= 32518) ? (const void*)&kStandard : nullptr;
  if (!key) return nullptr;
  std::lock_guard<std::mutex> g(cursorMutex());
  IconObj*& ic = iconCache()[key];
  if (!ic) {
    ic = new IconObj;
    if (def) ic->image = plat::win::imageFromDef(*def);
  }
  return (HICON)ic;
}

// Icons stay in the cache and are shared, so success is reported without freeing anything.
BOOL DestroyIcon(HICON) { return TRUE; }

namespace plat::win {
QImage IconImage(HICON icon) {
  std::lock_guard<std::mutex> g(cursorMutex());
  // Finds the handle by comparing pointers, so an unknown one gives a null image and is not
  // dereferenced.
  for (auto& [key, ic] : iconCache())
    if ((HICON)ic == icon) return ic->image;
  return QImage();
}
}  // namespace plat::win

BOOL AfxRegisterClass(WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName) return FALSE;
  WNDCLASS existing{};
  // A class that is already registered counts as success, so callers may repeat the call.
  if (::GetClassInfo(wc->hInstance, wc->lpszClassName, &existing)) return TRUE;
  return ::RegisterClass(wc) != 0 ? TRUE : FALSE;
}

namespace {
// Tab stops in order, descending into child dialogs that hold controls (WS_EX_CONTROLPARENT). A control counts
// by its own styles, so a dialog not yet shown has its tab order.
void tabStops(HWND parent, std::vector<HWND>& out) {
  for (HWND k = ::GetWindow(parent, GW_CHILD); k; k = ::GetWindow(k, GW_HWNDNEXT)) {
    DWORD st = (DWORD)::GetWindowLong(k, GWL_STYLE), ex = (DWORD)::GetWindowLong(k, GWL_EXSTYLE);
    // A hidden or disabled container is skipped together with everything inside it.
    if (!(st & WS_VISIBLE) || (st & WS_DISABLED)) continue;
    // A control parent contributes its children but is not a stop itself, even if it has
    // WS_TABSTOP.
    if (ex & WS_EX_CONTROLPARENT) tabStops(k, out);
    else if (st & WS_TABSTOP) out.push_back(k);
  }
}
}  // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND ctl, BOOL previous) {
  std::vector<HWND> stops;
  tabStops(dialog, stops);
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), ctl);
  // A control that is not a stop, for instance null or disabled, starts the search at the matching
  // end of the list.
  if (it == stops.end()) return previous ? stops.back() : stops.front();
  size_t i = (size_t)(it - stops.begin()), n = stops.size();
  // Wraps at both ends. Adding n first keeps the unsigned index from going below zero: with n = 3
  // and i = 0, going back gives (0 + 3 - 1) % 3 = 2.
  return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}

namespace {
std::atomic<int> g_tempLocks{0};
}
void AfxLockTempMaps() { ++g_tempLocks; }
BOOL AfxUnlockTempMaps(BOOL) { return --g_tempLocks <= 0 ? TRUE : FALSE; }

DWORD GetMessagePos() {
  POINT p;
  GetCursorPos(&p);
  // x goes in the low word and y in the high word. A negative coordinate survives if the reader
  // casts its word back to short: -5 is stored as 0xFFFB.
  return (DWORD)MAKELONG((WORD)(short)p.x, (WORD)(short)p.y);
}

namespace plat::win {

void notePointer(POINT screen) {
  std::lock_guard<std::mutex> g(pointerMutex());
  g_pointer = screen;
}
void notePointerWindow(HWND hwnd) { g_pointerWindow.store(hwnd); }

void applyCursor(HWND hwnd, HCURSOR cursor) {
  // Must come before the cast below, which treats the handle as a CursorObj pointer. Any other
  // handle leaves the widget's cursor unchanged.
  if (!isCursor(cursor)) return;
  onGui([hwnd, cursor] {
    // The window is looked up inside the lambda, so one that has no data or widget when it runs is
    // skipped.
    auto d = data(hwnd);
    QWidget* w = d ? widgetOf(*d) : nullptr;
    if (w) w->setCursor(reinterpret_cast<CursorObj*>(cursor)->qcursor());
  });
}

}  // namespace plat::win

// ---------------------------------------------------------------- the application's resources
HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIcon(nullptr, MAKEINTRESOURCE(id)); }
HICON CWinApp::LoadIcon(LPCSTR name) const { return ::LoadIcon(nullptr, name); }
// Goes straight to the resources, whereas ::LoadCursor without a module tries the standard ids
// first.
HCURSOR CWinApp::LoadCursor(UINT id) const { return cursorFromDef(plat::res::FindCursor(id)); }
HCURSOR CWinApp::LoadStandardCursor(LPCSTR name) const { return ::LoadCursor(nullptr, name); }
HICON CWinApp::LoadStandardIcon(LPCSTR name) const { return ::LoadIcon(nullptr, name); }

// ---------------------------------------------------------------- wait cursor
CWaitCursor::CWaitCursor() {
  if (plat::win::isGuiThread() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Remembers that this object pushed an override, so the destructor and Restore touch Qt's
    // cursor stack only in that case.
    on_ = true;
  }
}
CWaitCursor::~CWaitCursor() {
  if (on_) QApplication::restoreOverrideCursor();
}
void CWaitCursor::Restore() {
  if (on_) {
    // One pop and one push leave the stack depth unchanged, so the destructor's single pop still
    // balances.
    QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
}
