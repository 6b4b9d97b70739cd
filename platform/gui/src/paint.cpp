// Paint, client and window device contexts on a window's surface; the CWnd members of fonts, icons and DCs.
#include <map>

#include "platgui/CFont.h"
#include "platgui/CMenu.h"
#include "platgui/CPaintDC.h"
#include "platgui/qtbridge.h"
#include "wininternal.h"

using plat::win::data;

namespace {
// Allocated once and never destroyed, as is the map below, so a DC released from a static
// destructor at program exit still finds both alive. Every access to dcWindows() takes this lock.
std::mutex& dcMutex() {
  static auto* m = new std::mutex;
  return *m;
}
// Registry of the DCs handed out and not yet released, each with its window. A null window marks a
// DC made by GetDC(nullptr).
std::map<HDC, HWND>& dcWindows() {
  static auto* m = new std::map<HDC, HWND>;
  return *m;
}

// Common path behind BeginPaint, GetDC and GetWindowDC. Clips to the surface, creates the DC and
// registers it, which is what lets ReleaseDC accept it later. Returns null if the window has no
// data or the surface gives no DC.
HDC surfaceDC(HWND hwnd, const RECT* clip, bool window) {
  auto d = data(hwnd);
  if (!d) return nullptr;
  RECT c{0, 0, 0, 0};
  CSize s = d->surface->GetSize();
  c.right = s.cx;
  c.bottom = s.cy;
  RECT r = c;
  if (clip) {
    // Intersects the clip with the surface: on a 200x100 surface, {150,50,300,80} becomes
    // {150,50,200,80}.
    r.left = std::max(c.left, clip->left);
    r.top = std::max(c.top, clip->top);
    r.right = std::min(c.right, clip->right);
    r.bottom = std::min(c.bottom, clip->bottom);
    // A clip wholly outside would come out inverted, so it is collapsed to an empty rectangle:
    // left 250 with right 200 gives right 250.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
  }
  HDC dc = d->surface->CreateDC(&r);
  if (!dc) return nullptr;
  if (window) {
    // Guards the insets read on the next line. With insets of 4 and 24, logical point (4,24) lands
    // on device (0,0), so callers can draw in window coordinates. The lock ends with this block,
    // so it is never held together with dcMutex.
    std::lock_guard<std::mutex> g(d->m);
    ::SetViewportOrgEx(dc, -d->insets.left, -d->insets.top, nullptr);
  }
  std::lock_guard<std::mutex> g(dcMutex());
  dcWindows()[dc] = hwnd;
  return dc;
}
}  // namespace

// On failure the structure stays zeroed with a null hdc. EndPaint and the CPaintDC destructor test
// that field, so a failed BeginPaint needs no special care from them.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  if (!ps) return nullptr;
  *ps = PAINTSTRUCT{};
  RECT area{0, 0, 0, 0};
  BOOL erase = FALSE;
  if (!plat::BeginPaintArea(hwnd, &area, &erase)) return nullptr;
  HDC dc = surfaceDC(hwnd, &area, false);
  if (!dc) {
    // A window without pixels still gets a context that draws nowhere.
    dc = plat::CreateMeasuringDC();
    std::lock_guard<std::mutex> g(dcMutex());
    dcWindows()[dc] = hwnd;
  }
  // The structure gets the DC before WM_ERASEBKGND is sent below, and that message goes out only
  // if an erase is pending.
  ps->hdc = dc;
  ps->rcPaint = area;
  // fErase: the background still needs erasing (the erase was asked for and WM_ERASEBKGND did not do it)
  ps->fErase = erase && !::SendMessage(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0);
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  return ReleaseDC(hwnd, ps->hdc);
}

// A null window yields a measuring DC, registered with a null owner so that ReleaseDC can still
// find and delete it.
HDC GetDC(HWND hwnd) {
  if (!hwnd) {
    HDC dc = plat::CreateMeasuringDC();
    std::lock_guard<std::mutex> g(dcMutex());
    dcWindows()[dc] = nullptr;
    return dc;
  }
  return surfaceDC(hwnd, nullptr, false);
}

HDC GetWindowDC(HWND hwnd) { return hwnd ? surfaceDC(hwnd, nullptr, true) : GetDC(nullptr); }

// The region takes effect only with one of the two region flags; if both are set, intersection
// wins. The result is released through ReleaseDC like other DCs from here.
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  HDC dc = (flags & DCX_WINDOW) ? GetWindowDC(hwnd) : GetDC(hwnd);
  if (dc && clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    if (flags & DCX_INTERSECTRGN)
      ::ExtSelectClipRgn(dc, clip, RGN_AND);
    else
      ::ExtSelectClipRgn(dc, clip, RGN_DIFF);
  }
  return dc;
}

// The window argument is ignored, since the registry alone decides. A handle that is not
// registered, such as one already released, returns 0 and is not deleted.
int ReleaseDC(HWND, HDC dc) {
  {
    std::lock_guard<std::mutex> g(dcMutex());
    auto it = dcWindows().find(dc);
    if (it == dcWindows().end()) return 0;
    // Unregistered before the deletion: once DeleteDC frees the handle value, another thread could
    // be given the same value and register it, and a late erase would drop that new entry.
    dcWindows().erase(it);
  }
  return ::DeleteDC(dc) ? 1 : 0;
}

// Null means either an unregistered DC or one that GetDC made without a window.
HWND WindowFromDC(HDC dc) {
  std::lock_guard<std::mutex> g(dcMutex());
  auto it = dcWindows().find(dc);
  return it == dcWindows().end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- classes
BOOL PaintIconic(CWnd* wnd, HICON icon) {
  // Checked before the CPaintDC exists, so on FALSE the pending paint area is untouched and the
  // caller can still paint normally.
  if (!wnd || !wnd->IsIconic()) return FALSE;
  CPaintDC dc(wnd);
  wnd->SendMessage(WM_ICONERASEBKGND, (WPARAM)dc.m_hDC, 0);
  CRect r;
  wnd->GetClientRect(&r);
  const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
  // Centres the icon; the + 1 rounds an odd gap up. A width of 35 with a 32 pixel icon gives (35 -
  // 32 + 1) / 2 = 2.
  DrawIcon(dc.m_hDC, (r.Width() - cx + 1) / 2, (r.Height() - cy + 1) / 2, icon);
  return TRUE;
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(CWnd::SafeHwnd(wnd)) {
  HDC dc = ::BeginPaint(m_hWnd, &m_ps);
  m_hDC = m_hAttribDC = dc;
}
CPaintDC::~CPaintDC() {
  // Goes by the hdc that BeginPaint recorded, which is the handle EndPaint releases. Both members
  // are then cleared so that destructors running after this body do not find a dead handle.
  if (m_ps.hdc) ::EndPaint(m_hWnd, &m_ps);
  m_hDC = m_hAttribDC = nullptr;
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(CWnd::SafeHwnd(wnd)) { m_hDC = m_hAttribDC = ::GetDC(m_hWnd); }
CClientDC::~CClientDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
  m_hDC = m_hAttribDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(CWnd::SafeHwnd(wnd)) { m_hDC = m_hAttribDC = ::GetWindowDC(m_hWnd); }
CWindowDC::~CWindowDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
  m_hDC = m_hAttribDC = nullptr;
}

// ---------------------------------------------------------------- CWnd members of the backend
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) {
  if (!dc) return 0;
  // The temporary wrapper GetDC handed out dies with its handle, so it is not touched afterwards.
  HDC h = dc->m_hDC, attrib = dc->m_hAttribDC;
  // Cleared before the release, because the wrapper may be gone once the handle is deleted.
  dc->m_hDC = dc->m_hAttribDC = nullptr;
  int r = ::ReleaseDC(m_hWnd, h);
  // A failed release puts both handles back, so the wrapper goes on describing the DC it had.
  if (!r) {
    dc->m_hDC = h;
    dc->m_hAttribDC = attrib;
  }
  return r;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  SendMessage(WM_SETFONT, (WPARAM)(font ? font->m_hObject : nullptr), redraw);
}
CFont* CWnd::GetFont() const { return CFont::FromHandle((HFONT)SendMessage(WM_GETFONT)); }

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) { return (HICON)SendMessage(WM_SETICON, bigIcon, (LPARAM)icon); }
HICON CWnd::GetIcon(BOOL bigIcon) const { return (HICON)SendMessage(WM_GETICON, bigIcon); }

// The first argument of ModifyStyleEx is the style to remove, the second the style to add.
void CWnd::DragAcceptFiles(BOOL accept) { ModifyStyleEx(accept ? 0 : WS_EX_ACCEPTFILES, accept ? WS_EX_ACCEPTFILES : 0); }

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
CMenu* CWnd::GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* wp) const { return ::GetWindowPlacement(m_hWnd, wp); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* wp) { return ::SetWindowPlacement(m_hWnd, wp); }
CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }

// ---------------------------------------------------------------- placement
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
  auto d = data(hwnd);
  if (!wp || !::IsWindow(hwnd)) return FALSE;
  *wp = WINDOWPLACEMENT{};
  wp->length = sizeof(WINDOWPLACEMENT);
  wp->ptMinPosition = POINT{-1, -1};
  wp->ptMaxPosition = POINT{-1, -1};
  RECT r;
  ::GetWindowRect(hwnd, &r);
  wp->rcNormalPosition = r;
  // Minimized is tested before maximized, so a window that is both reports minimized; the flag set
  // below tells that it returns to maximized.
  wp->showCmd = ::IsIconic(hwnd) ? SW_SHOWMINIMIZED : ::IsZoomed(hwnd) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  if (d) {
    std::lock_guard<std::mutex> g(d->m);
    // While the window is in a state other than 0, its current rectangle is not the normal one, so
    // the remembered rectangle replaces it, provided it has a positive width.
    if (d->state != 0 && d->normalRect.right > d->normalRect.left) wp->rcNormalPosition = d->normalRect;
    if (d->state == 1 && d->restoreToMax) wp->flags |= WPF_RESTORETOMAXIMIZED;
  }
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp) {
  if (!wp || !::IsWindow(hwnd)) return FALSE;
  const RECT& n = wp->rcNormalPosition;
  // Back to the normal state first, so that the rectangle set next is applied to a normal window
  // and not to a minimized or maximized one.
  if (::IsIconic(hwnd) || ::IsZoomed(hwnd)) ::ShowWindow(hwnd, SW_RESTORE);
  ::SetWindowPos(hwnd, nullptr, n.left, n.top, n.right - n.left, n.bottom - n.top, SWP_NOZORDER | SWP_NOACTIVATE);
  UINT cmd = wp->showCmd;
  // Three cases follow: the minimizing commands, other special commands passed on as they are, and
  // the normal ones. SW_RESTORE shows only a window that is visible by then, while SW_SHOWNORMAL
  // shows a hidden one too.
  if (cmd == SW_SHOWMINIMIZED || cmd == SW_MINIMIZE || cmd == SW_SHOWMINNOACTIVE) {
    // Maximizing first makes the window go from maximized to minimized, the order a later restore
    // has to undo.
    if (wp->flags & WPF_RESTORETOMAXIMIZED) ::ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    ::ShowWindow(hwnd, (int)cmd);
  } else if (cmd != SW_SHOWNORMAL && cmd != SW_NORMAL && cmd != SW_RESTORE) {
    ::ShowWindow(hwnd, (int)cmd);
  } else if (::IsWindowVisible(hwnd) || cmd == SW_SHOWNORMAL) {
    ::ShowWindow(hwnd, SW_SHOWNORMAL);
  }
  // Written last, so the requested rectangle replaces whatever the calls above left in normalRect.
  if (auto d = data(hwnd)) {
    std::lock_guard<std::mutex> g(d->m);
    d->normalRect = n;
  }
  return TRUE;
}

// ---------------------------------------------------------------- carets (not shown)
BOOL CreateCaret(HWND, HBITMAP, int, int) { return TRUE; }
BOOL DestroyCaret() { return TRUE; }
BOOL ShowCaret(HWND) { return TRUE; }
BOOL HideCaret(HWND) { return TRUE; }
BOOL SetCaretPos(int, int) { return TRUE; }
