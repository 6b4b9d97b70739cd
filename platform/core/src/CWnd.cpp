// CWnd: handle binding, temporary wrappers and the calls that go through the core.
#include "platcore/CWnd.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include <set>
#include <string>

#include "core_internal.h"

namespace {

// Allocated once and never freed, so wrappers can still be looked up while statics are being
// destroyed.
std::mutex& tempMtx() {
  static std::mutex* m = new std::mutex;
  return *m;
}
// One temporary wrapper for each handle, made by FromHandle and removed by windowObjectGone.
// Access needs tempMtx.
std::map<HWND, CWnd*>& temps() {
  static auto* t = new std::map<HWND, CWnd*>;
  return *t;
}

// The message AfxWndProc is handling on this thread; Default() and ReflectLastMsg read it.
thread_local MSG t_current{};

// Compares the pointer as well as the handle, because another CWnd may hold the same handle
// without being the wrapper in the table.
bool isTemp(const CWnd* w) {
  std::lock_guard<std::mutex> g(tempMtx());
  auto it = temps().find(w->m_hWnd);
  return it != temps().end() && it->second == w;
}

// Binds the object and takes over the window procedure; the old one becomes the object's Default().
void bindAndSubclass(CWnd* w, HWND hwnd) {
  WNDPROC old = (WNDPROC)(void*)::SetWindowLongPtr(hwnd, GWLP_WNDPROC, (LONG_PTR)(void*)AfxWndProc);
  // If AfxWndProc was already installed there is no older procedure to keep. Storing it would make
  // DefWindowProc call back into AfxWndProc without end; null leads to ::DefWindowProc instead.
  w->m_pfnSuper = old == AfxWndProc ? nullptr : old;
}

// The creation hook set by CreateEx, with the CWnd as context. If Attach refuses the handle, the
// window keeps its own procedure and stays unbound.
void attachOnCreate(HWND hwnd, void* ctx) {
  auto* w = static_cast<CWnd*>(ctx);
  if (!w->Attach(hwnd)) return;
  bindAndSubclass(w, hwnd);
  w->PreSubclassWindow();
}

std::mutex& classNamesMtx() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::set<std::string>& classNames() {
  static auto* s = new std::set<std::string>;
  return *s;
}

}  // namespace

void plat::core::windowObjectGone(HWND hwnd, void* object) {
  // A bound object only loses its handle and is not deleted here, unlike the temporary wrapper
  // below. The comparison spares an object that has meanwhile moved to another window.
  if (auto* w = static_cast<CWnd*>(object); w && w->m_hWnd == hwnd) w->m_hWnd = nullptr;
  CWnd* temp = nullptr;
  {
    std::lock_guard<std::mutex> g(tempMtx());
    auto it = temps().find(hwnd);
    if (it != temps().end()) {
      temp = it->second;
      temps().erase(it);
    }
  }
  // Deleted after the lock is released, so that no destructor runs while the mutex is held. With
  // the handle cleared first, ~CWnd does not try to destroy a window.
  if (temp) {
    temp->m_hWnd = nullptr;
    delete temp;
  }
}

LRESULT AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWnd* w = CWnd::FromHandlePermanent(hwnd);
  // Reached when the object was detached but the window still has this procedure.
  if (!w) return ::DefWindowProc(hwnd, msg, wParam, lParam);
  // Handlers can send further messages and re-enter this function. Saving and restoring makes
  // Default() in the outer handler see its own message again.
  MSG saved = t_current;
  t_current = MSG{hwnd, msg, wParam, lParam, GetMessageTime(), {0, 0}};
  LRESULT r = w->WindowProc(msg, wParam, lParam);
  // w may already be deleted, so only its address is compared. The usual path through OnNcDestroy
  // has unbound the window by now, and the lookup no longer yields w.
  if (msg == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == w) {
    // A handler kept the base from unbinding: finish its life here.
    w->m_hWnd = nullptr;
    plat::SetWindowObject(hwnd, nullptr);
    w->PostNcDestroy();
  }
  t_current = saved;
  return r;
}

// Builds the class name from its arguments, so equal arguments give the same name and the class is
// registered only once. A style of 8, for example, gives a name that starts with "Afx:8:".
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  char name[96];
  snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", classStyle, (void*)cursor, (void*)background, (void*)icon);
  std::lock_guard<std::mutex> g(classNamesMtx());
  // Inserting a duplicate yields the element already there. Set elements do not move and none is
  // erased, so the returned pointer stays valid for the rest of the process.
  const std::string& kept = *classNames().insert(name).first;
  WNDCLASS wc{};
  if (!GetClassInfo(nullptr, kept.c_str(), &wc)) {
    wc.style = classStyle;
    // The class starts with the plain default procedure; AfxWndProc is put on each window when an
    // object is bound to it.
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = kept.c_str();
    RegisterClass(&wc);
  }
  return kept.c_str();
}

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd::~CWnd() {
  // True only for a bound object. A temporary wrapper does not own its window and must leave it
  // alone.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    HWND h = m_hWnd;
    // A window can be destroyed only by the thread that created it. Derived parts of the object
    // are already gone, so virtual calls made during this destruction reach CWnd's versions.
    if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) ::DestroyWindow(h);
    // WM_NCDESTROY normally clears m_hWnd. If it is still set, the window must forget this object
    // before the memory goes.
    if (m_hWnd) Detach();
  }
}

// Finds bound objects only: FromHandle stores its wrappers in temps() and not with the window.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return static_cast<CWnd*>(plat::GetWindowObject(hwnd)); }

// Returns the bound object, or else a shared wrapper made on first use. Callers must not delete
// the wrapper or keep it beyond the window's life; windowObjectGone frees it.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd || !::IsWindow(hwnd)) return nullptr;
  if (CWnd* w = FromHandlePermanent(hwnd)) return w;
  std::lock_guard<std::mutex> g(tempMtx());
  CWnd*& t = temps()[hwnd];
  if (!t) {
    t = new CWnd;
    t->m_hWnd = hwnd;
  }
  return t;
}

// Keeps the binding one to one: it refuses an object that already has a window, a dead handle, and
// a window that already has an object. The window procedure is not changed here.
BOOL CWnd::Attach(HWND hwnd) {
  if (m_hWnd || !::IsWindow(hwnd) || FromHandlePermanent(hwnd)) return FALSE;
  m_hWnd = hwnd;
  plat::SetWindowObject(hwnd, this);
  return TRUE;
}

// Removes the binding but leaves the window procedure as it is; UnsubclassWindow also puts the old
// one back. The window is not destroyed, and its handle goes to the caller.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h && FromHandlePermanent(h) == this) plat::SetWindowObject(h, nullptr);
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  // Attach comes first, so a refused window keeps its procedure.
  if (!Attach(hwnd)) return FALSE;
  // At this point the window still has its old procedure, whereas attachOnCreate calls
  // PreSubclassWindow after the switch.
  PreSubclassWindow();
  bindAndSubclass(this, hwnd);
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND h = ::GetDlgItem(SafeHwnd(parent), (int)id);
  return h ? SubclassWindow(h) : FALSE;
}

// Restores the procedure before unbinding. A null m_pfnSuper means that none was saved, and
// ::DefWindowProc takes its place.
HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)(void*)(m_pfnSuper ? m_pfnSuper : ::DefWindowProc));
  m_pfnSuper = nullptr;
  return Detach();
}

// Overrides may change any field of cs, since CreateEx creates the window from the structure.
// Returning FALSE cancels the creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS);
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU idOrMenu, LPVOID param) {
  if (m_hWnd) return FALSE;
  // CREATESTRUCT lists height before width and y before x, which is why the arguments appear in
  // reverse.
  CREATESTRUCT cs{param, nullptr, idOrMenu, parent, cy, cx, y, x, (LONG)style, windowName, className, exStyle};
  if (!PreCreateWindow(cs)) {
    // Gives a class that deletes itself in PostNcDestroy its chance to do so. After this FALSE,
    // the caller cannot assume that such an object still exists.
    PostNcDestroy();
    return FALSE;
  }
  // The hook binds the object while the window is being made, so handlers can already use m_hWnd
  // during creation.
  plat::SetCreationHook(attachOnCreate, this);
  HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx, cs.cy,
                            cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // Removed at once, so that a later window is not bound to this object.
  plat::SetCreationHook(nullptr, nullptr);
  // Judged by the local handle, because the object may have been deleted during a failed creation.
  return h != nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& r, CWnd* parent,
                    UINT id, LPVOID param) {
  // Turns corners into position and size: left 10, top 20, right 110, bottom 70 becomes x 10, y
  // 20, width 100, height 50. The control id travels in the menu parameter.
  return CreateEx(exStyle, className, windowName, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                  SafeHwnd(parent), (HMENU)(UINT_PTR)id, param);
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* context) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  // A bound object is unbound (and perhaps deleted) by its WM_NCDESTROY, a wrapper is deleted with its window:
  // neither may be touched afterwards.
  bool untouchable = FromHandlePermanent(h) == this || isTemp(this);
  BOOL ok = ::DestroyWindow(h);
  // Only an object that merely holds the handle, neither bound nor the wrapper, is left for this
  // line to clear.
  if (ok && !untouchable) m_hWnd = nullptr;
  return ok;
}

const MSG* CWnd::GetCurrentMessage() { return &t_current; }

// The message map goes first; what it leaves unhandled goes to DefWindowProc, whose result then
// replaces r.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
  return r;
}

// Continues with the procedure that was replaced on subclassing, so a subclassed control keeps its
// built-in behaviour.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Replays the message as it arrived, from t_current. Changed copies of a handler's arguments have
// no effect here, and the call makes sense only while a message is being handled.
LRESULT CWnd::Default() {
  const MSG* m = GetCurrentMessage();
  return DefWindowProc(m->message, m->wParam, m->lParam);
}

// Names the control a message is about, or null if there is none to reflect to. Menu items yield
// null because no control stands behind them.
static HWND childOf(HWND self, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HSCROLL:
    // lParam is null for a window's own scroll bars, so those messages are not reflected.
    case WM_VSCROLL: return (HWND)lParam;
    case WM_DRAWITEM: {
      auto* d = (DRAWITEMSTRUCT*)lParam;
      return d && d->CtlType != ODT_MENU ? d->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
      auto* m = (MEASUREITEMSTRUCT*)lParam;
      // MEASUREITEMSTRUCT has no window handle, so the control is looked up by the id in wParam.
      return m && m->CtlType != ODT_MENU ? ::GetDlgItem(self, (int)wParam) : nullptr;
    }
  }
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return (HWND)lParam;
  return nullptr;
}

// Returns whether the message was handled; *result is written only then or after a map entry has
// run. Commands and notifications leave through OnCommand and OnNotify, the rest through
// reflection and then the message map.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT r = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    if (result) *result = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    if (!lParam || !OnNotify(wParam, lParam, &r)) return FALSE;
    if (result) *result = r;
    return TRUE;
  }
  // Messages about a child go to the child first (reflection).
  if (HWND child = childOf(m_hWnd, message, wParam, lParam); child && child != m_hWnd) {
    // Only a bound child can have handlers of its own. If it declines, this window's map gets its
    // turn.
    CWnd* c = FromHandlePermanent(child);
    if (c && c->OnChildNotify(message, wParam, lParam, &r)) {
      if (result) *result = r;
      return TRUE;
    }
  }
  UINT lookup = message, code = 0;
  // The separate colour messages share one map entry, and the offset tells them apart:
  // WM_CTLCOLORSTATIC, 0x0138, less WM_CTLCOLORMSGBOX, 0x0132, gives 6, which is CTLCOLOR_STATIC.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    lookup = WM_CTLCOLOR;
    code = message - WM_CTLCOLORMSGBOX;
  }
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(lookup, 0, 0);
  if (!e) return FALSE;
  AFX_MSG_ARGS a{message, wParam, lParam, 0, code, nullptr, 0};
  BOOL handled = e->thunk(this, a);  // may end this object's life (WM_NCDESTROY)
  // From here on only locals and the caller's result are touched, as the object may be gone.
  if (result) *result = a.result;
  return handled;
}

namespace {
// Finds out whether a menu or accelerator command is enabled, without running it.
class CTestCmdUI : public CCmdUI {
public:
  // Stays TRUE when no update handler answers, so a command without one counts as enabled.
  BOOL m_bEnabled = TRUE;
  void Enable(BOOL on) override {
    m_bEnabled = on;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetText(LPCSTR) override {}
};
}  // namespace

// Splits wParam into id and notification code: 0x030003E9 gives id 1001 and code 0x0300,
// EN_CHANGE. Returns TRUE when the command was handled or swallowed.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  HWND ctrl = (HWND)lParam;
  int code = HIWORD(wParam);
  // No control handle means a menu item or an accelerator. Its high word is not a notification
  // code and is replaced by CN_COMMAND.
  if (!ctrl) {
    if (id == 0) return FALSE;
    CTestCmdUI state;
    state.m_nID = id;
    // The update handler is asked at the moment of the command, so an accelerator obeys the same
    // enabled state as the menu item.
    OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
    if (!state.m_bEnabled) return TRUE;  // a disabled command is swallowed
    code = CN_COMMAND;
  } else if (CWnd* c = FromHandlePermanent(ctrl); c && c != this && c->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) {
    // The control's own object took the notification, so the parent's map is not asked.
    return TRUE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* n = (NMHDR*)lParam;
  HWND ctrl = n->hwndFrom;
  // The id is read from the control while its window exists; idFrom serves only when hwndFrom is
  // not a window.
  UINT id = ::IsWindow(ctrl) ? (UINT)::GetDlgCtrlID(ctrl) : (UINT)n->idFrom;
  if (CWnd* c = FromHandlePermanent(ctrl); c && c != this && c->OnChildNotify(WM_NOTIFY, (WPARAM)id, lParam, result))
    return TRUE;
  AFX_NOTIFY notify{result, n};
  // WM_NOTIFY in the high word keeps these codes apart from command codes. Only the low 16 bits of
  // the code are kept: NM_CLICK, -2, becomes 0x004EFFFE.
  return OnCmdMsg(id, (int)MAKELONG(n->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectChildNotify(message, wParam, lParam, result);
}

// Runs on the child's object and looks for handlers of its own message, marked by WM_REFLECT_BASE.
// FALSE hands the message back to the parent.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    // The qualified call bypasses overrides of OnCmdMsg, so a reflected message does not follow a
    // derived class's command routing.
    BOOL done = CCmdTarget::OnCmdMsg(0, (int)MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr);
    if (done && result) *result = 1;
    return done;
  }
  if (message == WM_NOTIFY) {
    auto* n = (NMHDR*)lParam;
    // Gives the handler somewhere to write when the caller wants no result.
    LRESULT dummy = 0;
    AFX_NOTIFY notify{result ? result : &dummy, n};
    return CCmdTarget::OnCmdMsg(0, (int)MAKELONG(n->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
  }
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
    if (!e) return FALSE;
    AFX_MSG_ARGS a{message, wParam, lParam, 0, message - WM_CTLCOLORMSGBOX, nullptr, 0};
    if (!e->thunk(this, a)) return FALSE;
    if (result) *result = a.result;
    return TRUE;
  }
  // With the base added, the number matches none of the cases in childOf, so OnWndMsg goes to the
  // map without reflecting again.
  if (message == WM_HSCROLL || message == WM_VSCROLL || message == WM_DRAWITEM || message == WM_MEASUREITEM)
    return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
  return FALSE;
}

// Offers the message this thread is handling to the child's object. FALSE if the child has no
// bound object or does not handle it.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
  CWnd* c = FromHandlePermanent(child);
  if (!c) return FALSE;
  const MSG* m = GetCurrentMessage();
  return c->OnChildNotify(m->message, m->wParam, m->lParam, result);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers the message to the bound objects from the target window upwards, until one takes it. The
// stop window itself is still asked; with a null stop the walk goes on until there is no parent
// left.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
  for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
    CWnd* w = FromHandlePermanent(h);
    if (w && w->PreTranslateMessage(msg)) return TRUE;
    if (h == stop) break;
  }
  return FALSE;
}

// TRUE moves data from the controls to the members, FALSE the other way. DoDataExchange reports
// through dx, whose failure flag decides the result.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_bFailed;
}

void CWnd::SendMessageToDescendants(UINT msg, WPARAM wParam, LPARAM lParam, BOOL deep) {
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    ::SendMessage(c, msg, wParam, lParam);
    // FromHandle supplies a wrapper for windows without an object, so their children are reached
    // too.
    if (deep)
      if (CWnd* w = FromHandle(c)) w->SendMessageToDescendants(msg, wParam, lParam, TRUE);
  }
}

// Returns the first checked id in the inclusive range, or 0 if none is checked.
int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
  for (int id = firstId; id <= lastId; ++id)
    if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
  return 0;
}

// Default handlers: the message goes on to the next procedure.
int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() {
  // Must come first: Default() still needs m_hWnd and m_pfnSuper.
  Default();
  HWND h = m_hWnd;
  // Restored only while AfxWndProc is still on top; a procedure installed over it later is left in
  // place.
  if ((WNDPROC)(void*)::GetWindowLongPtr(h, GWLP_WNDPROC) == AfxWndProc)
    ::SetWindowLongPtr(h, GWLP_WNDPROC, (LONG_PTR)(void*)(m_pfnSuper ? m_pfnSuper : ::DefWindowProc));
  Detach();
  // Last, because an override may delete the object. Nothing may touch a member after it.
  PostNcDestroy();
}
// The parameters stay unnamed here and below because Default() takes the message from t_current.
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return (HCURSOR)Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonDown(UINT, CPoint) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnEnterSizeMove() { Default(); }
void CWnd::OnExitSizeMove() { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSettingChange(UINT, LPCSTR) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, msg, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, msg, wParam, lParam);
}

// A missing control gives 0, which cannot be told from a real result of 0.
LRESULT CWnd::SendDlgItemMessage(int id, UINT msg, WPARAM wParam, LPARAM lParam) const {
  HWND c = ::GetDlgItem(m_hWnd, id);
  return c ? ::SendMessage(c, msg, wParam, lParam) : 0;
}

void CWnd::SetWindowText(LPCSTR text) { ::SetWindowText(m_hWnd, text); }

int CWnd::GetWindowText(LPSTR buf, int size) const { return ::GetWindowText(m_hWnd, buf, size); }

void CWnd::GetWindowText(CString& text) const {
  int n = ::GetWindowTextLength(m_hWnd);
  // One character more than the text length, for the terminating null.
  char* p = text.GetBuffer(n + 1);
  int got = ::GetWindowText(m_hWnd, p, n + 1);
  // Sets the length from what was really copied, since the text may have changed between the two
  // calls.
  text.ReleaseBuffer(got > 0 ? got : 0);
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

void CWnd::SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemText(m_hWnd, id, text); }

int CWnd::GetDlgItemText(int id, LPSTR buf, int size) const { return (int)::GetDlgItemText(m_hWnd, id, buf, size); }

int CWnd::GetDlgItemText(int id, CString& text) const {
  // Emptied first, so a missing control gives an empty string and length 0.
  text.Empty();
  if (CWnd* c = GetDlgItem(id)) c->GetWindowText(text);
  return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  CString s;
  if (isSigned)
    s.Format("%d", (int)value);
  else
    s.Format("%u", value);
  SetDlgItemText(id, s);
}

// Accepts only a whole number with nothing after it: "42" gives 42, while "12a" or an empty field
// gives 0. Only *translated tells a failure from a real 0.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  CString s;
  GetDlgItemText(id, s);
  s.Trim();
  char* end = nullptr;
  // Parsed in 64 bits so that the range check sees overflow: 4294967296 is refused instead of
  // wrapping to 0. An unsigned "-1" turns into a negative v and is refused too.
  long long v = isSigned ? strtoll(s.GetString(), &end, 10) : (long long)strtoull(s.GetString(), &end, 10);
  bool ok = !s.IsEmpty() && end && *end == 0 && (isSigned ? (v >= INT32_MIN && v <= INT32_MAX) : (v >= 0 && v <= UINT32_MAX));
  if (translated) *translated = ok ? TRUE : FALSE;
  return ok ? (UINT)v : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) { SendDlgItemMessage(id, BM_SETCHECK, check); }

UINT CWnd::IsDlgButtonChecked(int id) const { return (UINT)SendDlgItemMessage(id, BM_GETCHECK); }

// Sets every id in the inclusive range, so earlier choices are cleared. A checkId outside the
// range leaves all of them unchecked.
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

// An owner set on the object wins while its window exists, then the window's real owner, then its
// parent.
CWnd* CWnd::GetOwner() const {
  if (m_hWndOwner && ::IsWindow(m_hWndOwner)) return FromHandle(m_hWndOwner);
  if (HWND o = ::GetWindow(m_hWnd, GW_OWNER)) return FromHandle(o);
  return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  DWORD s = GetStyle();
  // Removal comes before addition, so a bit in both masks ends up set: style 5 with remove 4 and
  // add 6 gives 7.
  DWORD n = (s & ~remove) | add;
  // FALSE means that nothing had to change, not that an error occurred.
  if (n == s) return FALSE;
  ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)n);
  // Size, position, order and activation stay as they are; the call only applies the caller's
  // flags, such as SWP_FRAMECHANGED.
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  DWORD s = GetExStyle();
  DWORD n = (s & ~remove) | add;
  if (n == s) return FALSE;
  ::SetWindowLong(m_hWnd, GWL_EXSTYLE, (LONG)n);
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  // The framework's pseudo windows (wndTop, wndBottom, ...) are passed as handles cast to pointers.
  HWND after = (HWND)insertAfter;
  // These values are not objects and must not be dereferenced: HWND_TOPMOST is -1, and a null
  // insertAfter equals HWND_TOP.
  bool pseudo = after == HWND_TOP || after == HWND_BOTTOM || after == HWND_TOPMOST || after == HWND_NOTOPMOST;
  if (!pseudo && ::IsWindow(insertAfter->m_hWnd)) after = insertAfter->m_hWnd;
  return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}

// A RECT is laid out as two POINTs, so each corner is converted on its own.
void CWnd::ClientToScreen(LPRECT r) const {
  ::ClientToScreen(m_hWnd, (LPPOINT)r);
  ::ClientToScreen(m_hWnd, ((LPPOINT)r) + 1);
}

void CWnd::ScreenToClient(LPRECT r) const {
  ::ScreenToClient(m_hWnd, (LPPOINT)r);
  ::ScreenToClient(m_hWnd, ((LPPOINT)r) + 1);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  HWND ref = alternateOwner ? alternateOwner->m_hWnd : ::GetParent(m_hWnd);
  RECT area, me;
  // Without a usable reference window the desktop is used.
  if (!ref || !::IsWindow(ref)) ref = GetDesktopWindow();
  ::GetWindowRect(ref, &area);
  ::GetWindowRect(m_hWnd, &me);
  int w = me.right - me.left, h = me.bottom - me.top;
  // Centres on the middle of the area: from 100 to 500 with a width of 200, the left edge is (100
  // + 500 - 200) / 2 = 200.
  POINT p{(area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2};
  // A child is positioned in its parent's client coordinates, while the rectangles above are in
  // screen coordinates.
  if (GetStyle() & WS_CHILD) ::ScreenToClient(::GetParent(m_hWnd), &p);
  ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
