// CWnd: handle binding, temporary wrappers and the calls that go through the core.
#include "platcore/CWnd.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "core_internal.h"

namespace {

std::mutex& tempMtx() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::map<HWND, CWnd*>& temps() {
  static auto* t = new std::map<HWND, CWnd*>;
  return *t;
}

void attachOnCreate(HWND hwnd, void* ctx) { static_cast<CWnd*>(ctx)->Attach(hwnd); }

}  // namespace

void plat::core::windowObjectGone(HWND hwnd, void* object) {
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
  if (temp) {
    temp->m_hWnd = nullptr;
    delete temp;
  }
}

CWnd::~CWnd() {
  if (m_hWnd && CWnd::FromHandlePermanent(m_hWnd) == this) {
    HWND h = m_hWnd;
    if (::IsWindow(h) && GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) ::DestroyWindow(h);
    if (m_hWnd) Detach();
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return static_cast<CWnd*>(plat::GetWindowObject(hwnd)); }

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

BOOL CWnd::Attach(HWND hwnd) {
  if (m_hWnd || !::IsWindow(hwnd) || FromHandlePermanent(hwnd)) return FALSE;
  m_hWnd = hwnd;
  plat::SetWindowObject(hwnd, this);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h && FromHandlePermanent(h) == this) plat::SetWindowObject(h, nullptr);
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU idOrMenu, LPVOID param) {
  if (m_hWnd) return FALSE;
  plat::SetCreationHook(attachOnCreate, this);
  HWND h = ::CreateWindowEx(exStyle, className, windowName, style, x, y, cx, cy, parent, idOrMenu, nullptr, param);
  plat::SetCreationHook(nullptr, nullptr);
  if (!h) {
    m_hWnd = nullptr;
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& r, CWnd* parent,
                    UINT id, LPVOID param) {
  return CreateEx(exStyle, className, windowName, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                  SafeHwnd(parent), (HMENU)(UINT_PTR)id, param);
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  BOOL ok = ::DestroyWindow(h);
  // A window gone without a procedure of ours to see WM_NCDESTROY leaves the object unbound.
  if (ok && m_hWnd == h && !::IsWindow(h)) Detach();
  return ok;
}

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, msg, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, msg, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT msg, WPARAM wParam, LPARAM lParam) const {
  HWND c = ::GetDlgItem(m_hWnd, id);
  return c ? ::SendMessage(c, msg, wParam, lParam) : 0;
}

void CWnd::SetWindowText(LPCSTR text) { ::SetWindowText(m_hWnd, text); }

int CWnd::GetWindowText(LPSTR buf, int size) const { return ::GetWindowText(m_hWnd, buf, size); }

void CWnd::GetWindowText(CString& text) const {
  int n = ::GetWindowTextLength(m_hWnd);
  char* p = text.GetBuffer(n + 1);
  int got = ::GetWindowText(m_hWnd, p, n + 1);
  text.ReleaseBuffer(got > 0 ? got : 0);
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

void CWnd::SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemText(m_hWnd, id, text); }

int CWnd::GetDlgItemText(int id, LPSTR buf, int size) const { return (int)::GetDlgItemText(m_hWnd, id, buf, size); }

int CWnd::GetDlgItemText(int id, CString& text) const {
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

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  CString s;
  GetDlgItemText(id, s);
  s.Trim();
  char* end = nullptr;
  long long v = isSigned ? strtoll(s.GetString(), &end, 10) : (long long)strtoull(s.GetString(), &end, 10);
  bool ok = !s.IsEmpty() && end && *end == 0 && (isSigned ? (v >= INT32_MIN && v <= INT32_MAX) : (v >= 0 && v <= UINT32_MAX));
  if (translated) *translated = ok ? TRUE : FALSE;
  return ok ? (UINT)v : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) { SendDlgItemMessage(id, BM_SETCHECK, check); }

UINT CWnd::IsDlgButtonChecked(int id) const { return (UINT)SendDlgItemMessage(id, BM_GETCHECK); }

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  DWORD s = GetStyle();
  DWORD n = (s & ~remove) | add;
  if (n == s) return FALSE;
  ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)n);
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
  if (insertAfter && ::IsWindow(insertAfter->m_hWnd)) after = insertAfter->m_hWnd;
  return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}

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
  if (!ref || !::IsWindow(ref)) ref = GetDesktopWindow();
  ::GetWindowRect(ref, &area);
  ::GetWindowRect(m_hWnd, &me);
  int w = me.right - me.left, h = me.bottom - me.top;
  POINT p{(area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2};
  if (GetStyle() & WS_CHILD) ::ScreenToClient(::GetParent(m_hWnd), &p);
  ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
