// The core window table: classes, creation and destruction, text, relations, geometry, paint state, focus.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <strings.h>

#include "core_internal.h"
#include "platcore/remote.h"

namespace plat::core {

// Keeps windows as records in one process-wide slot table and implements the windowing calls on
// top of it. A handle combines slot and generation, so rec() rejects handles of freed windows. The
// table is used under mtx(), but messages and backend calls go out after its release; handlers may
// destroy the window, so records are looked up again afterwards. Creation goes from record and
// hook through WM_NCCREATE, the backend and WM_CREATE to showing; destruction sends WM_DESTROY,
// takes down children and owned windows, sends WM_NCDESTROY and frees the record. Each owner
// thread's windowCount and paintPending must match its records.
struct WndRec {
  // Starts at 1 and goes up each time the slot is freed, so a handle matches just one use of the
  // slot.
  uint32_t gen = 0;
  bool used = false;
  // Set when destroyTree begins, so a handler that destroys the window again does no harm and
  // FindWindowEx no longer offers it.
  bool destroying = false;
  // Null for the desktop record, which belongs to no thread.
  std::shared_ptr<ThreadState> owner;
  HWND self = nullptr;
  HWND parent = nullptr;
  // CreateWindowEx fills parent for a WS_CHILD window and this field for a top-level one, not
  // both.
  HWND ownerWnd = nullptr;
  std::vector<HWND> children;  // top of the z-order first
  UINT_PTR id = 0;
  std::string cls;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  RECT rect{0, 0, 0, 0};  // screen (top level) or parent client coordinates (child)
  // Four border widths rather than a rectangle: the client width is the window width minus left
  // and right.
  RECT nc{0, 0, 0, 0};
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  void* object = nullptr;
  void* backendData = nullptr;
  HINSTANCE hinst = nullptr;
  HFONT font = nullptr;
  HBRUSH classBrush = nullptr;
  bool redraw = true;
  // While true, the window counts once in its owner's paintPending. Whoever flips it must adjust
  // that counter under the same lock.
  bool invalid = false;
  bool erase = false;
  // The bounding box of the invalid areas, meaningful only while invalid is true.
  RECT inv{0, 0, 0, 0};
  // Goes up with each effective InvalidateRect, so a painter can tell whether new damage arrived
  // while it worked.
  uint64_t paintSeq = 0;
  // Values stored under non-negative indices by SetWindowLongPtr; an index not present reads as 0.
  std::map<int, LONG_PTR> extra;
};

namespace {

struct ClassRec {
  WNDCLASS wc;
  std::string name;
};

struct Tables {
  // A deque, because adding at the end leaves references to existing records valid. Records are
  // reset on release, not erased, so slot numbers stay fixed.
  std::deque<WndRec> slots;
  std::vector<uint32_t> freeSlots;
  std::map<std::string, ClassRec> classes;  // by lower-case name
  HWND focus = nullptr, capture = nullptr, active = nullptr, desktop = nullptr;
  int afxClassCount = 0;
};
Tables& tables() {
  static Tables* t = new Tables;
  return *t;
}

// Atomic, so key state can be read and set without the table lock.
std::array<std::atomic<uint8_t>, 256> g_keys{};

// Meant for one window: the next CreateWindowEx on the same thread takes the hook and clears it.
thread_local CreationHook t_hook = nullptr;
thread_local void* t_hookCtx = nullptr;

std::string lower(const char* s) {
  std::string r = s ? s : "";
  // The cast matters, since tolower is undefined for negative char values other than EOF.
  for (char& c : r) c = (char)tolower((unsigned char)c);
  return r;
}

bool sameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The slot is stored plus one, so no handle is null. Slot 2 in generation 1 gives 0x100000003.
HWND encode(uint32_t slot, uint32_t gen) { return (HWND)(((uintptr_t)gen << 32) | (uintptr_t)(slot + 1)); }

// A window counts as visible only if it and the parents above it, up to the first non-child, have
// WS_VISIBLE.
bool visibleLocked(HWND h) {
  for (WndRec* r = rec(h); r; r = (r->style & WS_CHILD) ? rec(r->parent) : nullptr)
    if (!(r->style & WS_VISIBLE)) return false;
  // The loop also falls through at once for an unknown handle, which must still give false.
  return rec(h) != nullptr;
}

// Adds up positions and insets along the parents. A top-level window at (100,50) with left and top
// insets 8 and 30 has its client origin at (108,80); a child at (10,20) without insets then gets
// (118,100).
POINT clientOriginLocked(HWND h) {
  WndRec* r = rec(h);
  if (!r) return {0, 0};
  POINT p{r->rect.left + r->nc.left, r->rect.top + r->nc.top};
  if ((r->style & WS_CHILD) && r->parent) {
    POINT o = clientOriginLocked(r->parent);
    p.x += o.x;
    p.y += o.y;
  }
  return p;
}

RECT clientRectLocked(const WndRec& r) {
  LONG w = (r.rect.right - r.rect.left) - r.nc.left - r.nc.right;
  LONG hgt = (r.rect.bottom - r.rect.top) - r.nc.top - r.nc.bottom;
  // Insets larger than the window give an empty client area instead of negative sizes.
  return RECT{0, 0, std::max<LONG>(w, 0), std::max<LONG>(hgt, 0)};
}

// Needs the lock held. It removes what still refers to the window, namely waiting sends, the
// parent's list, timers, counters and focus, before the slot is given up for reuse.
void freeLocked(WndRec& r) {
  Tables& t = tables();
  // Messages still waiting to be sent to it complete with 0.
  if (r.owner) {
    auto& in = r.owner->inbox;
    for (auto it = in.begin(); it != in.end();) {
      // Entries that carry a function are not messages to the window and stay queued.
      if ((*it)->hwnd == r.self && !(*it)->fn) {
        (*it)->done = true;
        (*it)->result = 0;
        // The sender may be waiting for done, and without the wake-up it could go on waiting for a
        // window that no longer exists.
        if ((*it)->sender) wake(*(*it)->sender);
        it = in.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (WndRec* p = rec(r.parent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), r.self), c.end());
  }
  // Children still present keep their records but lose the parent link.
  for (HWND c : r.children)
    if (WndRec* cr = rec(c)) cr->parent = nullptr;
  if (r.owner) {
    auto& tm = r.owner->timers;
    tm.erase(std::remove_if(tm.begin(), tm.end(), [&](const TimerRec& x) { return x.hwnd == r.self; }), tm.end());
    if (r.invalid) --r.owner->paintPending;
    --r.owner->windowCount;
  }
  if (t.focus == r.self) t.focus = nullptr;
  if (t.capture == r.self) t.capture = nullptr;
  if (t.active == r.self) t.active = nullptr;
  // Reverses encode(), and must happen before the record is reset because self is wiped with it.
  uint32_t slot = (uint32_t)(((uintptr_t)r.self & 0xffffffffu) - 1);
  uint32_t gen = r.gen;
  r = WndRec{};
  // The raised generation makes old copies of the handle stale: after 0x100000003 the same slot
  // yields 0x200000003.
  r.gen = gen + 1;
  t.freeSlots.push_back(slot);
}

bool withinLocked(HWND outer, HWND h) { return h && (h == outer || isChildLocked(outer, h)); }

// Compares the rectangle with the one from before and flags what did not change. A move from
// (0,0,100,50) to (10,0,110,50) carries SWP_NOSIZE alone; if nothing changed, no message is sent.
void sendPosChanged(HWND h, const RECT& before) {
  RECT after;
  WINDOWPOS wp{h, nullptr, 0, 0, 0, 0, 0};
  {
    Lock lk(mtx());
    WndRec* r = rec(h);
    if (!r) return;
    after = r->rect;
  }
  wp.x = after.left;
  wp.y = after.top;
  wp.cx = after.right - after.left;
  wp.cy = after.bottom - after.top;
  if (after.left == before.left && after.top == before.top) wp.flags |= SWP_NOMOVE;
  if (wp.cx == before.right - before.left && wp.cy == before.bottom - before.top) wp.flags |= SWP_NOSIZE;
  if ((wp.flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE)) return;
  SendMessage(h, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
}

void destroyTree(HWND h);

}  // namespace

// The caller must hold mtx(), and the pointer may be used only until the lock is released. Null,
// out-of-range and outdated handles all give null.
WndRec* rec(HWND h) {
  uintptr_t v = (uintptr_t)h;
  uint32_t slot = (uint32_t)(v & 0xffffffffu);
  if (!slot) return nullptr;
  Tables& t = tables();
  if (slot - 1 >= t.slots.size()) return nullptr;
  WndRec& r = t.slots[slot - 1];
  return (r.used && r.gen == (uint32_t)(v >> 32)) ? &r : nullptr;
}

// Returns 0 for an unknown handle and also for the ownerless desktop.
DWORD ownerOf(HWND h) {
  WndRec* r = rec(h);
  return r && r->owner ? r->owner->tid : 0;
}

std::shared_ptr<ThreadState> ownerState(HWND h) {
  WndRec* r = rec(h);
  return r ? r->owner : nullptr;
}

WNDPROC procOf(HWND h) {
  WndRec* r = rec(h);
  return r ? r->proc : nullptr;
}

// Follows parents only, so an owned popup is not a child of its owner, and a window is not its own
// child.
bool isChildLocked(HWND parent, HWND h) {
  WndRec* r = rec(h);
  while (r && (r->style & WS_CHILD) && r->parent) {
    if (r->parent == parent) return true;
    r = rec(r->parent);
  }
  return false;
}

// Picks the first match in slot order, not z-order. A hidden window keeps its invalid state and is
// passed over until it is visible.
HWND paintCandidate(ThreadState& ts) {
  for (WndRec& r : tables().slots)
    if (r.used && r.invalid && r.owner.get() == &ts && visibleLocked(r.self)) return r.self;
  return nullptr;
}

uint64_t paintSeq(HWND h) {
  WndRec* r = rec(h);
  return r ? r->paintSeq : 0;
}

// Clears the state for a procedure that handled a paint without validating, which would otherwise
// be asked to paint again and again. A changed seq means new damage, which must stay for the next
// paint.
void validateIfUnchanged(HWND h, uint64_t seq) {
  Lock lk(mtx());
  WndRec* r = rec(h);
  if (r && r->invalid && r->paintSeq == seq) {
    r->invalid = false;
    r->erase = false;
    --r->owner->paintPending;
  }
}

// Frees a thread's windows without sending messages. Handles and objects are collected first
// because freeLocked wipes them; the caller must hold the lock.
void dropThreadWindows(ThreadState& ts, std::vector<GoneWindow>& gone) {
  for (WndRec& r : tables().slots)
    if (r.used && r.owner.get() == &ts) gone.push_back(GoneWindow{r.self, r.object});
  for (auto& g : gone)
    if (WndRec* r = rec(g.hwnd)) freeLocked(*r);
}

// Kept apart from the freeing so that the object notices can go out without the table lock, as
// destroyTree does.
void windowsGone(const std::vector<GoneWindow>& gone) {
  for (auto& g : gone) windowObjectGone(g.hwnd, g.object);
}

namespace {

void destroyTree(HWND h) {
  std::vector<HWND> kids;
  DWORD me = GetCurrentThreadId();
  {
    Lock lk(mtx());
    WndRec* r = rec(h);
    if (!r || r->destroying) return;
    r->destroying = true;
    // Hidden and stripped of focus and capture before WM_DESTROY, so the handler already sees the
    // window out of use.
    r->style &= ~WS_VISIBLE;
    Tables& t = tables();
    if (withinLocked(h, t.focus)) t.focus = nullptr;
    if (withinLocked(h, t.capture)) t.capture = nullptr;
    if (t.active == h) t.active = nullptr;
  }
  SendMessage(h, WM_DESTROY, 0, 0);
  {
    Lock lk(mtx());
    // Read only after WM_DESTROY, since its handler may have added or destroyed children.
    if (WndRec* r = rec(h)) kids = r->children;
    // Top-level windows owned by this one go down with it, although they are not in its child
    // list.
    for (WndRec& o : tables().slots)
      if (o.used && o.ownerWnd == h && !(o.style & WS_CHILD)) kids.push_back(o.self);
  }
  for (HWND c : kids) {
    DWORD owner;
    {
      Lock lk(mtx());
      // Asked again for each window, because destroying an earlier one may have taken this one
      // along; the owner is then 0 and it is skipped.
      owner = ownerOf(c);
    }
    // DestroyWindow refuses foreign threads, so a window of another thread is destroyed by a call
    // run over there.
    if (owner == me)
      destroyTree(c);
    else if (owner)
      plat::InvokeOnThread(owner, [c]() -> LRESULT { return DestroyWindow(c); });
  }
  SendMessage(h, WM_NCDESTROY, 0, 0);
  if (WindowBackend* b = backend()) b->windowDestroyed(h);
  void* object = nullptr;
  {
    Lock lk(mtx());
    if (WndRec* r = rec(h)) {
      // The object must be read before freeLocked resets the record, and it is reported once the
      // lock is released.
      object = r->object;
      freeLocked(*r);
    }
  }
  windowsGone({GoneWindow{h, object}});
}

}  // namespace
}  // namespace plat::core

using namespace plat::core;
using plat::WindowBackend;
using plat::CreationHook;

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Lock lk(mtx());
  auto& cl = tables().classes;
  std::string key = lower(wc->lpszClassName);
  // Names are compared in lower case, so "Edit" and "EDIT" collide. A second registration fails
  // and leaves the first untouched.
  if (cl.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  ClassRec& c = cl[key];
  c.wc = *wc;
  c.name = wc->lpszClassName;
  // Points at the table's own copy of the name, so the caller's string may go away. Map entries do
  // not move, which keeps the pointer valid until the class is unregistered.
  c.wc.lpszClassName = c.name.c_str();
  c.wc.lpszMenuName = nullptr;
  return (ATOM)(0xC000 + (cl.size() & 0x3fff));
}

// Existing windows are unaffected, since they hold their own copies of the class name, procedure
// and brush.
BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  Lock lk(mtx());
  return tables().classes.erase(lower(className)) ? TRUE : FALSE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
  Lock lk(mtx());
  auto& cl = tables().classes;
  auto it = cl.find(lower(className));
  if (it == cl.end()) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
  }
  // A null wc simply tests whether the class exists.
  if (wc) *wc = it->second.wc;
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buf, int size) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  if (!r || !buf || size <= 0) return 0;
  // Leaves room for the terminating zero: a size of 1 gives an empty string and returns 0.
  int n = std::min<int>((int)r->cls.size(), size - 1);
  memcpy(buf, r->cls.data(), (size_t)n);
  buf[n] = 0;
  return n;
}

void plat::SetCreationHook(CreationHook hook, void* context) {
  t_hook = hook;
  t_hookCtx = context;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU menuOrId, HINSTANCE hInstance, LPVOID param) {
  // Taken and cleared before anything can fail or nest, so the hook reaches neither a later window
  // nor the children created in WM_CREATE.
  CreationHook hook = t_hook;
  void* hookCtx = t_hookCtx;
  t_hook = nullptr;
  t_hookCtx = nullptr;
  auto me = currentShared();
  HWND h;
  {
    Lock lk(mtx());
    Tables& t = tables();
    auto it = t.classes.find(lower(className));
    if (it == t.classes.end()) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // A message-only parent is treated as no parent at all, which gives an ordinary top-level
    // record.
    if (parent == HWND_MESSAGE) parent = nullptr;
    if ((parent && !rec(parent)) || ((style & WS_CHILD) && !parent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    uint32_t slot;
    if (!t.freeSlots.empty()) {
      slot = t.freeSlots.back();
      t.freeSlots.pop_back();
    } else {
      slot = (uint32_t)t.slots.size();
      t.slots.emplace_back();
      // New slots start at generation 1; reused ones carry the number that freeLocked raised.
      t.slots.back().gen = 1;
    }
    WndRec& r = t.slots[slot];
    r.used = true;
    r.self = h = encode(slot, r.gen);
    r.owner = me;
    r.cls = it->second.name;
    r.proc = it->second.wc.lpfnWndProc;
    r.classBrush = it->second.wc.hbrBackground;
    // WS_VISIBLE is held back until the end, so that ShowWindow sees a real change, sends
    // WM_SHOWWINDOW and invalidates the window.
    r.style = style & ~WS_VISIBLE;
    r.exStyle = exStyle;
    r.text = windowName ? windowName : "";
    r.hinst = hInstance;
    if (x == CW_USEDEFAULT) x = y = 0;
    // A default width replaces the height too, giving 640 by 480, just as a default x sets y to 0.
    if (cx == CW_USEDEFAULT) cx = 640, cy = 480;
    r.rect = RECT{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    if (style & WS_CHILD) {
      r.parent = parent;
      // For a child the menu argument carries the control id that GetDlgItem looks for.
      r.id = (UINT_PTR)menuOrId;
      // The list runs from the top of the z-order, so a new child starts at the bottom.
      rec(parent)->children.push_back(h);
    } else {
      r.ownerWnd = parent;
    }
    ++me->windowCount;
  }
  // Runs before the first message, so whatever the hook attaches to the handle is in place when
  // WM_NCCREATE arrives.
  if (hook) hook(h, hookCtx);
  CREATESTRUCT cs{param, hInstance, menuOrId, parent, cy, cx, y, x, (LONG)style, windowName, className, exStyle};
  // Zero refuses the window. The backend has not been told of it yet, so the record is freed
  // directly, without WM_DESTROY or a backend call.
  if (!SendMessage(h, WM_NCCREATE, 0, (LPARAM)&cs)) {
    SendMessage(h, WM_NCDESTROY, 0, 0);
    void* object = nullptr;
    {
      Lock lk(mtx());
      if (WndRec* r = rec(h)) {
        object = r->object;
        freeLocked(*r);
      }
    }
    windowsGone({GoneWindow{h, object}});
    return nullptr;
  }
  if (WindowBackend* b = backend()) b->windowCreated(h);
  // By now the backend knows the window, so a refusal goes through the full DestroyWindow.
  if (SendMessage(h, WM_CREATE, 0, (LPARAM)&cs) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  // The WM_CREATE handler may have destroyed the window and still returned success.
  if (!IsWindow(h)) return nullptr;
  RECT client{};
  GetClientRect(h, &client);
  SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  SendMessage(h, WM_MOVE, 0, MAKELPARAM(x, y));
  if (style & WS_VISIBLE) ShowWindow(h, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
  // The size, move and show messages can destroy it as well, so the handle is checked once more.
  return IsWindow(h) ? h : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy, HWND parent,
                  HMENU menuOrId, HINSTANCE hInstance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, cx, cy, parent, menuOrId, hInstance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  {
    Lock lk(mtx());
    WndRec* r = rec(hwnd);
    if (!r) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // Reports success for a window already going down, so calling this from a WM_DESTROY handler
    // has no effect.
    if (r->destroying) return TRUE;
    // Only the creating thread may destroy a window; the desktop has no owner and is refused too.
    if (!r->owner || r->owner->tid != current().tid) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  destroyTree(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  Lock lk(mtx());
  return rec(hwnd) ? TRUE : FALSE;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// The result alone cannot tell a parent's answer of 0 from having no parent, so sent reports that
// separately.
static LRESULT forwardToParent(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool* sent) {
  HWND p = nullptr;
  {
    Lock lk(mtx());
    WndRec* r = rec(hwnd);
    if (r && (r->style & WS_CHILD)) p = r->parent;
  }
  *sent = p != nullptr;
  return p ? SendMessage(p, msg, wp, lp) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (WindowBackend* b = backend()) {
    LRESULT res = 0;
    // The backend is asked first; if it takes the message, none of the defaults below run.
    if (b->defWindowProc(hwnd, msg, wParam, lParam, &res)) return res;
  }
  bool sent = false;
  switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETTEXT: {
      {
        Lock lk(mtx());
        WndRec* r = rec(hwnd);
        if (!r) return FALSE;
        r->text = lParam ? (const char*)lParam : "";
      }
      if (WindowBackend* b = backend()) b->windowTextChanged(hwnd);
      return TRUE;
    }
    case WM_GETTEXT: {
      Lock lk(mtx());
      WndRec* r = rec(hwnd);
      char* buf = (char*)lParam;
      if (!r || !buf || wParam == 0) return 0;
      // wParam counts the terminating zero: with the text "hello" and wParam 4, "hel" is copied
      // and 3 returned.
      size_t n = std::min(r->text.size(), (size_t)wParam - 1);
      memcpy(buf, r->text.data(), n);
      buf[n] = 0;
      return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH: {
      Lock lk(mtx());
      WndRec* r = rec(hwnd);
      return r ? (LRESULT)r->text.size() : 0;
    }
    case WM_SETFONT: {
      {
        Lock lk(mtx());
        if (WndRec* r = rec(hwnd)) r->font = (HFONT)wParam;
      }
      // The low word of lParam is the caller's request to redraw with the new font.
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT: {
      Lock lk(mtx());
      WndRec* r = rec(hwnd);
      return r ? (LRESULT)r->font : 0;
    }
    case WM_PAINT: {
      RECT a;
      BOOL e;
      // Called for its side effect of clearing the invalid state; otherwise an unhandled WM_PAINT
      // would come back without end.
      plat::BeginPaintArea(hwnd, &a, &e);
      return 0;
    }
    case WM_ERASEBKGND: {
      Lock lk(mtx());
      WndRec* r = rec(hwnd);
      return r && r->classBrush ? 1 : 0;
    }
    case WM_SETREDRAW: {
      Lock lk(mtx());
      if (WndRec* r = rec(hwnd)) r->redraw = wParam != 0;
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      // WM_MOVE and WM_SIZE arise here, so a procedure that keeps WM_WINDOWPOSCHANGED to itself
      // does not receive them after a move or resize.
      auto* wp = (WINDOWPOS*)lParam;
      if (!wp) return 0;
      RECT c{};
      GetClientRect(hwnd, &c);
      if (!(wp->flags & SWP_NOMOVE)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(wp->x, wp->y));
      if (!(wp->flags & SWP_NOSIZE)) {
        WPARAM type = IsIconic(hwnd) ? SIZE_MINIMIZED : IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, type, MAKELPARAM(c.right, c.bottom));
      }
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits are reserved for the system and masked off: 0xF063 still means SC_CLOSE,
      // 0xF060.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
      }
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    // Passed on to the parent, whose own default does the same, so the message climbs until a
    // window handles it or a non-child is reached.
    case WM_CONTEXTMENU: return forwardToParent(hwnd, msg, wParam, lParam, &sent);
    case WM_SETCURSOR: {
      LRESULT r = forwardToParent(hwnd, msg, wParam, lParam, &sent);
      return sent ? r : FALSE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        HWND f = GetFocus();
        // Focus already inside the window is left alone, so activation does not take it away from
        // a child control.
        if (!f || (f != hwnd && !IsChild(hwnd, f))) SetFocus(hwnd);
      }
      return 0;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
    case WM_NCACTIVATE:
    case WM_QUERYENDSESSION: return TRUE;
    default: return 0;
  }
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  if (!r) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return (LONG_PTR)(void*)r->proc;
    case GWLP_USERDATA: return r->userData;
    case GWLP_ID: return (LONG_PTR)r->id;
    // The cast through LONG extends the sign, so a style with WS_POPUP set reads as a negative
    // number.
    case GWL_STYLE: return (LONG_PTR)(LONG)r->style;
    case GWL_EXSTYLE: return (LONG_PTR)(LONG)r->exStyle;
    case GWLP_HINSTANCE: return (LONG_PTR)r->hinst;
    case GWLP_HWNDPARENT: return (LONG_PTR)((r->style & WS_CHILD) ? r->parent : r->ownerWnd);
    default: {
      auto it = r->extra.find(index);
      // Indices that were not set read as 0 without an error, and so do unknown negative ones.
      return index >= 0 && it != r->extra.end() ? it->second : 0;
    }
  }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  LONG_PTR prev = 0;
  bool styled = false;
  {
    Lock lk(mtx());
    WndRec* r = rec(hwnd);
    if (!r) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    switch (index) {
      case GWLP_WNDPROC:
        prev = (LONG_PTR)(void*)r->proc;
        // A null procedure is ignored, though the current one is still returned.
        if (value) r->proc = (WNDPROC)(void*)value;
        break;
      case GWLP_USERDATA: prev = r->userData; r->userData = value; break;
      case GWLP_ID: prev = (LONG_PTR)r->id; r->id = (UINT_PTR)value; break;
      case GWL_STYLE:
        prev = (LONG_PTR)(LONG)r->style;
        // The visible bit is kept from the record, because showing and hiding must go through
        // ShowWindow with its messages.
        r->style = ((DWORD)value & ~WS_VISIBLE) | (r->style & WS_VISIBLE);
        styled = true;
        break;
      case GWL_EXSTYLE: prev = (LONG_PTR)(LONG)r->exStyle; r->exStyle = (DWORD)value; styled = true; break;
      case GWLP_HINSTANCE: prev = (LONG_PTR)r->hinst; r->hinst = (HINSTANCE)value; break;
      default:
        if (index < 0) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return 0;
        }
        prev = r->extra[index];
        r->extra[index] = value;
    }
  }
  // Both style words lead to the backend, once the lock has been released.
  if (styled)
    if (WindowBackend* b = backend()) b->windowStyleChanged(hwnd);
  return prev;
}

// These forms cut values to 32 bits, so pointers need the Ptr versions.
LONG GetWindowLong(HWND hwnd, int index) { return (LONG)GetWindowLongPtr(hwnd, index); }
LONG SetWindowLong(HWND hwnd, int index, LONG value) { return (LONG)SetWindowLongPtr(hwnd, index, value); }

HWND GetParent(HWND hwnd) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  if (!r) return nullptr;
  if (r->style & WS_CHILD) return r->parent;
  // The owner counts as parent only for WS_POPUP windows; other top-level windows give null even
  // when owned.
  return (r->style & WS_POPUP) ? r->ownerWnd : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  HWND old;
  {
    Lock lk(mtx());
    WndRec* r = rec(child);
    // Moving a window under itself or one of its descendants would close the parent chain into a
    // loop, on which walks such as visibleLocked would not end.
    if (!r || (newParent && !rec(newParent)) || newParent == child || isChildLocked(child, newParent)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    old = r->parent;
    if (WndRec* p = rec(old)) p->children.erase(std::remove(p->children.begin(), p->children.end(), child), p->children.end());
    // Style and rectangle stay as they are. For a WS_CHILD window the same numbers now count from
    // the new parent's client origin.
    r->parent = newParent;
    if (WndRec* p = rec(newParent)) p->children.push_back(child);
    if (!old) old = tables().desktop;
  }
  if (WindowBackend* b = backend()) b->windowParentChanged(child);
  return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  if (!r) return nullptr;
  if (relation == GW_CHILD) return r->children.empty() ? nullptr : r->children.front();
  if (relation == GW_OWNER) return r->ownerWnd;
  // Child siblings come in z-order, top-level windows in slot order and without the desktop.
  std::vector<HWND> sib;
  if (WndRec* p = (r->style & WS_CHILD) ? rec(r->parent) : nullptr) {
    sib = p->children;
  } else {
    for (WndRec& o : tables().slots)
      if (o.used && !(o.style & WS_CHILD) && o.self != tables().desktop) sib.push_back(o.self);
  }
  // A window missing from the list, such as a child whose parent is gone, gives null for next and
  // previous.
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return sib.empty() ? nullptr : sib.front();
    case GW_HWNDLAST: return sib.empty() ? nullptr : sib.back();
    case GW_HWNDNEXT: return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == sib.end() || it == sib.begin()) ? nullptr : *(it - 1);
  }
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd) return GetWindow(GetWindow(GetDesktopWindow(), GW_HWNDNEXT), GW_HWNDFIRST);
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  if (!r) return nullptr;
  if (flags == GA_PARENT) return (r->style & WS_CHILD) ? r->parent : tables().desktop;
  while ((r->style & WS_CHILD) && rec(r->parent)) r = rec(r->parent);
  // The root is the first window that is not a child. This flag goes on from there through the
  // owners and stops where rec() finds no live one.
  if (flags == GA_ROOTOWNER)
    while (rec(r->ownerWnd)) r = rec(r->ownerWnd);
  return r->self;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Lock lk(mtx());
  return isChildLocked(parent, hwnd) ? TRUE : FALSE;
}

// Looks at direct children only; if ids repeat, the topmost child wins.
HWND GetDlgItem(HWND parent, int id) {
  Lock lk(mtx());
  WndRec* p = rec(parent);
  if (!p) return nullptr;
  for (HWND c : p->children)
    if (WndRec* r = rec(c); r && (int)r->id == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  return r ? (int)r->id : 0;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  if (!r) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return r->owner ? r->owner->tid : 0;
}

// A null class or title matches anything, and both comparisons ignore case. With a parent given,
// only its direct children are searched.
HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  Lock lk(mtx());
  std::vector<HWND> list;
  if (parent) {
    if (WndRec* p = rec(parent)) list = p->children;
  } else {
    for (WndRec& o : tables().slots)
      if (o.used && !(o.style & WS_CHILD) && o.self != tables().desktop) list.push_back(o.self);
  }
  auto it = list.begin();
  if (childAfter) {
    it = std::find(list.begin(), list.end(), childAfter);
    // The search starts behind childAfter. If that is not in the list, the iterator is already at
    // the end and the result is null.
    if (it != list.end()) ++it;
  }
  for (; it != list.end(); ++it) {
    WndRec* r = rec(*it);
    if (!r || r->destroying) continue;
    if (className && !sameText(r->cls, className)) continue;
    if (windowName && !sameText(r->text, windowName)) continue;
    return r->self;
  }
  return nullptr;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  HWND h = FindWindowEx(nullptr, nullptr, className, windowName);
  // by its class alone, a published window of another process of the user
  if (!h && className && (ULONG_PTR)className > 0xFFFF && !windowName) h = plat::FindRemoteWindow(className);
  return h;
}

// Goes depth first, so each child is followed by its own descendants before the next sibling. The
// caller must hold the lock.
static void collect(HWND h, std::vector<HWND>& out) {
  if (WndRec* r = rec(h))
    for (HWND c : r->children) {
      out.push_back(c);
      collect(c, out);
    }
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC fn, LPARAM lParam) {
  // The callback runs on a list copied under the lock, so it may create or destroy windows; those
  // gone in the meantime are skipped, and a zero result stops the walk.
  std::vector<HWND> all;
  {
    Lock lk(mtx());
    collect(parent, all);
  }
  for (HWND h : all)
    if (IsWindow(h) && !fn(h, lParam)) break;
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC fn, LPARAM lParam) {
  std::vector<HWND> top;
  {
    Lock lk(mtx());
    for (WndRec& o : tables().slots)
      if (o.used && !(o.style & WS_CHILD) && o.self != tables().desktop) top.push_back(o.self);
  }
  for (HWND h : top)
    if (IsWindow(h) && !fn(h, lParam)) break;
  return TRUE;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  // Sent as a message, so a control that keeps its own text can handle it; null becomes an empty
  // string.
  return (BOOL)SendMessage(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
}

int GetWindowText(HWND hwnd, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  // Emptied first, so the buffer holds a valid string even if the procedure does not fill it.
  buf[0] = 0;
  return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)buf);
}

int GetWindowTextLength(HWND hwnd) { return (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0); }

BOOL SetDlgItemText(HWND parent, int id, LPCSTR text) {
  HWND c = GetDlgItem(parent, id);
  return c ? SetWindowText(c, text) : FALSE;
}

UINT GetDlgItemText(HWND parent, int id, LPSTR buf, int size) {
  HWND c = GetDlgItem(parent, id);
  if (!c) {
    if (buf && size > 0) buf[0] = 0;
    return 0;
  }
  return (UINT)GetWindowText(c, buf, size);
}

// Returns whether the window was disabled before, not whether the call succeeded.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  BOOL wasDisabled;
  bool changed;
  {
    Lock lk(mtx());
    WndRec* r = rec(hwnd);
    if (!r) return FALSE;
    wasDisabled = (r->style & WS_DISABLED) ? TRUE : FALSE;
    // Equality means a change here because the two flags have opposite senses: disabled (1) with
    // enable (1) changes, enabled (0) with enable (1) does not.
    changed = (wasDisabled != 0) == (enable != 0);
    if (enable)
      r->style &= ~WS_DISABLED;
    else
      r->style |= WS_DISABLED;
  }
  if (changed) {
    if (!enable) {
      // Focus on the window or below it is dropped, so that keys do not go to a disabled window.
      HWND f = GetFocus();
      if (f && (f == hwnd || IsChild(hwnd, f))) SetFocus(nullptr);
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    if (WindowBackend* b = backend()) b->windowEnabled(hwnd, enable);
  }
  return wasDisabled;
}

// Looks at the window's own style only; a disabled parent does not count.
BOOL IsWindowEnabled(HWND hwnd) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  return r && !(r->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int cmdShow) {
  BOOL wasVisible;
  bool show = cmdShow != SW_HIDE;
  DWORD before, after;
  {
    Lock lk(mtx());
    WndRec* r = rec(hwnd);
    if (!r) return FALSE;
    wasVisible = (r->style & WS_VISIBLE) ? TRUE : FALSE;
    before = r->style;
  }
  // Sent only when visibility really changes, and before the style bit flips, so the handler still
  // sees the old state.
  if ((wasVisible != 0) != show) SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  {
    Lock lk(mtx());
    WndRec* r = rec(hwnd);
    // The WM_SHOWWINDOW handler may have destroyed the window.
    if (!r) return wasVisible;
    if (show)
      r->style |= WS_VISIBLE;
    else
      r->style &= ~WS_VISIBLE;
    switch (cmdShow) {
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
      // Minimizing clears the maximized bit and the other way round, so one command does not leave
      // both set.
      case SW_SHOWMINNOACTIVE: r->style = (r->style | WS_MINIMIZE) & ~WS_MAXIMIZE; break;
      case SW_MAXIMIZE: r->style = (r->style | WS_MAXIMIZE) & ~WS_MINIMIZE; break;
      case SW_RESTORE:
      case SW_SHOWNORMAL: r->style &= ~(WS_MINIMIZE | WS_MAXIMIZE); break;
    }
    after = r->style;
  }
  if (WindowBackend* b = backend()) b->windowShown(hwnd, cmdShow);
  if (show && !wasVisible) InvalidateRect(hwnd, nullptr, TRUE);
  // The XOR leaves just the bits that changed, so WM_SIZE goes out when the minimized or maximized
  // state flipped, not on a plain show or hide.
  if ((before ^ after) & (WS_MINIMIZE | WS_MAXIMIZE)) {
    RECT c{};
    GetClientRect(hwnd, &c);
    WPARAM type = (after & WS_MINIMIZE) ? SIZE_MINIMIZED : (after & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessage(hwnd, WM_SIZE, type, MAKELPARAM(c.right, c.bottom));
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  Lock lk(mtx());
  return visibleLocked(hwnd) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & (LONG)WS_MINIMIZE) ? TRUE : FALSE; }
BOOL IsZoomed(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & (LONG)WS_MAXIMIZE) ? TRUE : FALSE; }

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  if (!r || !rect) return FALSE;
  *rect = r->rect;
  // A child's rectangle is stored relative to its parent's client area: with the parent's origin
  // at (108,80), a child at (10,20) is reported at (118,100).
  if ((r->style & WS_CHILD) && r->parent) {
    POINT o = clientOriginLocked(r->parent);
    rect->left += o.x;
    rect->right += o.x;
    rect->top += o.y;
    rect->bottom += o.y;
  }
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  if (!r || !rect) return FALSE;
  *rect = clientRectLocked(*r);
  return TRUE;
}

// With fromBackend set, the backend is the source of the new rectangle: WM_WINDOWPOSCHANGING is
// left out and windowMoved is not called, so the change is not echoed back.
static BOOL setPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags, bool fromBackend) {
  RECT before;
  if (!(flags & SWP_NOSENDCHANGING) && !fromBackend) {
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
    // The handler may have adjusted the position and size in wp, and its values replace the
    // caller's.
    x = wp.x, y = wp.y, cx = wp.cx, cy = wp.cy;
  }
  {
    Lock lk(mtx());
    WndRec* r = rec(hwnd);
    if (!r) return FALSE;
    before = r->rect;
    RECT n = r->rect;
    if (!(flags & SWP_NOMOVE)) {
      // The far edges are computed while the old left and top are still there: (10,10,110,60)
      // moved to (30,40) becomes (30,40,130,90).
      n.right = x + (n.right - n.left);
      n.bottom = y + (n.bottom - n.top);
      n.left = x;
      n.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
      // Measured from the left edge already moved above, so move and resize combine; negative
      // sizes become 0.
      n.right = n.left + std::max(cx, 0);
      n.bottom = n.top + std::max(cy, 0);
    }
    r->rect = n;
    // Only children have a stored z-order, so for top-level windows insertAfter changes nothing in
    // the table.
    if (!(flags & SWP_NOZORDER) && (r->style & WS_CHILD)) {
      if (WndRec* p = rec(r->parent)) {
        auto& c = p->children;
        auto it = std::find(c.begin(), c.end(), hwnd);
        if (it != c.end() && insertAfter != hwnd && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
          c.erase(it);
          if (insertAfter == HWND_TOP)
            c.insert(c.begin(), hwnd);
          else if (insertAfter == HWND_BOTTOM)
            c.push_back(hwnd);
          else {
            auto at = std::find(c.begin(), c.end(), insertAfter);
            // The window goes directly below insertAfter: moving A after B in [A,B,C] first leaves
            // [B,C], then gives [B,A,C]. If insertAfter is not a sibling, it goes to the bottom.
            c.insert(at == c.end() ? c.end() : at + 1, hwnd);
          }
        }
      }
    }
  }
  if (!fromBackend)
    if (WindowBackend* b = backend()) b->windowMoved(hwnd);
  sendPosChanged(hwnd, before);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return setPos(hwnd, insertAfter, x, y, cx, cy, flags, false);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  BOOL ok = SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  if (ok && repaint) InvalidateRect(hwnd, nullptr, TRUE);
  return ok;
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
  Lock lk(mtx());
  if (!rec(hwnd) || !pt) return FALSE;
  POINT o = clientOriginLocked(hwnd);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
  Lock lk(mtx());
  if (!rec(hwnd) || !pt) return FALSE;
  POINT o = clientOriginLocked(hwnd);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

// A null window stands for the screen with its origin at (0,0). From origin (118,100) to (108,80)
// the shift is (10,20), so (5,5) becomes (15,25); the shift is also returned, dx in the low word
// and dy in the high one.
int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
  Lock lk(mtx());
  POINT a = from ? clientOriginLocked(from) : POINT{0, 0};
  POINT b = to ? clientOriginLocked(to) : POINT{0, 0};
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; pts && i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  return MAKELONG((WORD)(short)dx, (WORD)(short)dy);
}

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
  RECT area;
  {
    Lock lk(mtx());
    WndRec* r = rec(hwnd);
    if (!r || !r->owner) return FALSE;
    RECT c = clientRectLocked(*r);
    area = rect ? *rect : c;
    // Clipped to the client area; if nothing is left, the call succeeds without marking anything.
    area.left = std::max(area.left, c.left);
    area.top = std::max(area.top, c.top);
    area.right = std::min(area.right, c.right);
    area.bottom = std::min(area.bottom, c.bottom);
    if (area.left >= area.right || area.top >= area.bottom) return TRUE;
    // Only the step from valid to invalid raises paintPending; further damage merges into the same
    // pending paint.
    if (!r->invalid) {
      r->inv = area;
      r->invalid = true;
      ++r->owner->paintPending;
    } else {
      // Grows to the bounding box: (0,0,10,10) and (50,50,60,60) together give (0,0,60,60).
      r->inv = RECT{std::min(r->inv.left, area.left), std::min(r->inv.top, area.top),
                    std::max(r->inv.right, area.right), std::max(r->inv.bottom, area.bottom)};
    }
    // One request for erasing holds until the window is validated, even if later calls do not ask
    // for it.
    r->erase = r->erase || erase;
    ++r->paintSeq;
    // The caller may be on another thread while the owner waits for work, so the owner is woken to
    // notice the paint.
    wake(*r->owner);
  }
  if (WindowBackend* b = backend()) b->invalidated(hwnd, area);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  if (!r) return FALSE;
  if (!r->invalid) return TRUE;
  // One rectangle of state: a part that does not cover the invalid area leaves it as it is.
  if (!rect || (rect->left <= r->inv.left && rect->top <= r->inv.top && rect->right >= r->inv.right &&
                rect->bottom >= r->inv.bottom)) {
    r->invalid = false;
    r->erase = false;
    --r->owner->paintPending;
  }
  return TRUE;
}

// Only reports the area; unlike BeginPaintArea it leaves the window invalid.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  if (!r) return FALSE;
  if (rect) *rect = r->invalid ? r->inv : RECT{0, 0, 0, 0};
  return r->invalid ? TRUE : FALSE;
}

BOOL plat::BeginPaintArea(HWND hwnd, RECT* area, BOOL* erase) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  if (!r) return FALSE;
  if (area) *area = r->invalid ? r->inv : RECT{0, 0, 0, 0};
  if (erase) *erase = r->invalid && r->erase;
  // The state is cleared before painting starts, so damage arriving during the paint is recorded
  // afresh and not lost.
  if (r->invalid) {
    r->invalid = false;
    r->erase = false;
    --r->owner->paintPending;
  }
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  uint64_t seq;
  {
    Lock lk(mtx());
    WndRec* r = rec(hwnd);
    if (!r) return FALSE;
    // A hidden window stays invalid and gets its paint once it is visible.
    if (!r->invalid || !visibleLocked(hwnd)) return TRUE;
    seq = r->paintSeq;
  }
  SendMessage(hwnd, WM_PAINT, 0, 0);
  // Uses the number read before the paint, so areas invalidated by the handler itself survive.
  validateIfUnchanged(hwnd, seq);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN, UINT flags) {
  if (!IsWindow(hwnd)) return FALSE;
  std::vector<HWND> targets{hwnd};
  if (flags & RDW_ALLCHILDREN) {
    Lock lk(mtx());
    collect(hwnd, targets);
  }
  for (HWND h : targets) {
    // The rectangle is in the coordinates of hwnd, so descendants are invalidated or validated as
    // a whole.
    const RECT* rc = h == hwnd ? rect : nullptr;
    if (flags & RDW_INVALIDATE) InvalidateRect(h, rc, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_VALIDATE) ValidateRect(h, rc);
  }
  // Painting waits until every target is marked, and it runs with parents before their children.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
    for (HWND h : targets) UpdateWindow(h);
  return TRUE;
}

HWND SetFocus(HWND hwnd) {
  HWND old;
  {
    Lock lk(mtx());
    if (hwnd && !rec(hwnd)) return nullptr;
    old = tables().focus;
    if (old == hwnd) return old;
    // Stored before the messages go out, so GetFocus inside the handlers already gives the new
    // window.
    tables().focus = hwnd;
  }
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, (WPARAM)hwnd, 0);
  // Checked again, because the WM_KILLFOCUS handler may have destroyed the window about to receive
  // focus.
  if (hwnd && IsWindow(hwnd)) SendMessage(hwnd, WM_SETFOCUS, (WPARAM)old, 0);
  if (WindowBackend* b = backend()) b->focusChanged(hwnd);
  return old;
}

HWND GetFocus() {
  Lock lk(mtx());
  return tables().focus;
}

HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    Lock lk(mtx());
    if (hwnd && !rec(hwnd)) return nullptr;
    old = tables().capture;
    tables().capture = hwnd;
  }
  // The window losing capture is told who gets it; setting the same window again sends nothing.
  if (old && old != hwnd && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, (LPARAM)hwnd);
  if (old != hwnd)
    if (WindowBackend* b = backend()) b->captureChanged(hwnd);
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    Lock lk(mtx());
    old = tables().capture;
    // Cleared before the message, so a WM_CAPTURECHANGED handler that releases capture again finds
    // nothing to do and cannot recurse.
    tables().capture = nullptr;
  }
  if (old) {
    if (IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    if (WindowBackend* b = backend()) b->captureChanged(nullptr);
  }
  return TRUE;
}

HWND GetCapture() {
  Lock lk(mtx());
  return tables().capture;
}

HWND SetActiveWindow(HWND hwnd) {
  HWND old;
  {
    Lock lk(mtx());
    if (hwnd && !rec(hwnd)) return nullptr;
    old = tables().active;
    if (old == hwnd) return old;
    tables().active = hwnd;
  }
  // The old window is deactivated before the new one is activated, and each message names the
  // other window in lParam.
  if (old && IsWindow(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, (LPARAM)hwnd);
  if (hwnd) SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, (LPARAM)old);
  if (WindowBackend* b = backend()) b->activeChanged(hwnd);
  return old;
}

HWND GetActiveWindow() {
  Lock lk(mtx());
  return tables().active;
}

// SetActiveWindow returns the previous window, which is null if none was active, so success is
// also judged by who is active afterwards.
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) != nullptr || GetActiveWindow() == hwnd; }
HWND GetForegroundWindow() { return GetActiveWindow(); }

static LRESULT desktopProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_NCCREATE ? TRUE : 0; }

// The desktop record is made on first use and the same handle is returned from then on. It takes a
// new slot instead of a freed one, so generation 1 is right.
HWND GetDesktopWindow() {
  Lock lk(mtx());
  Tables& t = tables();
  if (rec(t.desktop)) return t.desktop;
  // An ownerless record: it takes no messages and outlives every thread.
  uint32_t slot = (uint32_t)t.slots.size();
  t.slots.emplace_back();
  WndRec& r = t.slots.back();
  r.gen = 1;
  r.used = true;
  r.self = t.desktop = encode(slot, 1);
  r.cls = "#32769";
  r.proc = desktopProc;
  r.style = WS_VISIBLE | WS_POPUP;
  // A starting size that holds until NotifyWindowRect reports another.
  r.rect = RECT{0, 0, 1920, 1080};
  return t.desktop;
}

// The high bit means the key is down. Codes outside 0 to 255 read as up, and the toggle bit is not
// kept.
SHORT GetKeyState(int vk) { return (vk >= 0 && vk < 256 && g_keys[(size_t)vk].load()) ? (SHORT)0x8000 : 0; }
SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk); }

void plat::SetKeyDown(int vk, bool down) {
  if (vk >= 0 && vk < 256) g_keys[(size_t)vk].store(down ? 1 : 0);
}

void* plat::GetWindowObject(HWND hwnd) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  return r ? r->object : nullptr;
}

void plat::SetWindowObject(HWND hwnd, void* object) {
  Lock lk(mtx());
  if (WndRec* r = rec(hwnd)) r->object = object;
}

void* plat::GetBackendData(HWND hwnd) {
  Lock lk(mtx());
  WndRec* r = rec(hwnd);
  return r ? r->backendData : nullptr;
}

void plat::SetBackendData(HWND hwnd, void* data) {
  Lock lk(mtx());
  if (WndRec* r = rec(hwnd)) r->backendData = data;
}

// Changes how the client area is computed from now on; it sends no WM_SIZE and leaves the window
// rectangle alone.
void plat::SetNonClientInsets(HWND hwnd, const RECT& insets) {
  Lock lk(mtx());
  if (WndRec* r = rec(hwnd)) r->nc = insets;
}

void plat::NotifyWindowRect(HWND hwnd, const RECT& windowRect) {
  {
    Lock lk(mtx());
    WndRec* r = rec(hwnd);
    if (!r) return;
    // The desktop just takes the new rectangle, without the messages and backend calls of setPos.
    if (hwnd == tables().desktop) {
      r->rect = windowRect;
      return;
    }
  }
  setPos(hwnd, nullptr, windowRect.left, windowRect.top, windowRect.right - windowRect.left,
         windowRect.bottom - windowRect.top, SWP_NOZORDER | SWP_NOACTIVATE, true);
}
