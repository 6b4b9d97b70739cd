// Scroll bars of windows and scroll-bar controls (plain Qt scroll bars), and scrolling of window pixels.
#include <QScrollBar>

#include <strings.h>

#include "platgui/CRgn.h"
#include "wininternal.h"

using plat::win::BarState;
using plat::win::data;

namespace {

// Keeps the range, page and position of scroll bars in the window's data and mirrors them in Qt
// scroll bars. The setters change that state under the window's mutex and then have syncScrollBars
// create, place and update the widgets on the GUI side. In the other direction, user actions on a
// bar are posted as scroll messages, and the position changes only when the program answers by
// setting it. The last part moves window pixels, pending paint areas and child windows, and the
// CWnd members forward to the global functions.
bool isControl(HWND h, int bar) {
  if (bar != SB_CTL) return false;
  char cls[32];
  ::GetClassName(h, cls, sizeof cls);
  return strcasecmp(cls, "SCROLLBAR") == 0;
}

// A scroll-bar control keeps its state in slot 0 whatever its orientation, so it shares that slot
// with SB_HORZ. Values such as SB_BOTH give null, which callers taking bar from outside must test
// for.
BarState* stateOf(plat::win::WinData& d, int bar) {
  if (bar == SB_CTL) return &d.bars[0];
  if (bar == SB_HORZ || bar == SB_VERT) return &d.bars[bar];
  return nullptr;
}

// The last position at which a full page still fits: range 0 to 99 with page 10 gives 90. Without
// a page it is the maximum itself.
int maxPos(const BarState& b) { return b.page ? std::max(b.min, b.max - (int)b.page + 1) : b.max; }
void clampPos(BarState& b) { b.pos = std::max(b.min, std::min(b.pos, maxPos(b))); }
// False when one page covers the whole range: for 0 to 99, page 99 still needs a bar and page 100
// doesn't.
bool needed(const BarState& b) { return b.page ? (int)b.page <= b.max - b.min : b.max > b.min; }

// A window's own bar reports to the window with a null control handle; a control reports to its
// parent with its own handle, its style deciding the message. Only the low 16 bits of the position
// fit, so 70000 arrives as 4464; during a drag the full value can be had through SIF_TRACKPOS.
void postScroll(HWND h, int bar, int code, int pos) {
  UINT msg = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
  HWND to = h, ctl = nullptr;
  if (bar == SB_CTL) {
    ctl = h;
    to = ::GetParent(h);
    msg = (::GetWindowLong(h, GWL_STYLE) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  }
  if (to) ::PostMessage(to, msg, MAKEWPARAM(code, (WORD)pos), (LPARAM)ctl);
}

// Qt actions become WM_*SCROLL; the bar keeps showing the core's position until the program sets a new one.
QScrollBar* makeBar(QWidget* parent, HWND h, int bar, Qt::Orientation o) {
  auto* sb = new QScrollBar(o, parent);
  sb->setFocusPolicy(Qt::NoFocus);
  QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [sb, h, bar](int action) {
    // Looked up afresh on each action, since the bar's handler may run when the window's data is
    // already gone.
    auto d = data(h);
    if (!d) return;
    int code = -1, corePos;
    {
      std::lock_guard<std::mutex> g(d->m);
      BarState* b = stateOf(*d, bar);
      corePos = b->pos;
      switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        // A drag is only recorded as the tracking position; pos stays as it is until the program
        // sets it.
        case QAbstractSlider::SliderMove:
          code = SB_THUMBTRACK;
          b->tracking = true;
          b->track = sb->sliderPosition();
          break;
      }
    }
    // An action with no scroll code posts nothing.
    if (code < 0) return;
    if (code == SB_THUMBTRACK) {
      postScroll(h, bar, SB_THUMBTRACK, sb->sliderPosition());
      return;
    }
    // Qt has moved the slider position but not yet the value when this signal comes, so putting
    // the old position back cancels the step. With the core at 10, a click on the arrow posts
    // SB_LINEDOWN and the bar stays at 10.
    sb->setSliderPosition(corePos);
    postScroll(h, bar, code, corePos);
    postScroll(h, bar, SB_ENDSCROLL, corePos);
  });
  QObject::connect(sb, &QAbstractSlider::sliderReleased, sb, [sb, h, bar] {
    auto d = data(h);
    if (!d) return;
    int pos = sb->sliderPosition(), corePos;
    {
      std::lock_guard<std::mutex> g(d->m);
      BarState* b = stateOf(*d, bar);
      // Ends the tracking, so that later updates may move the thumb again.
      b->tracking = false;
      b->track = pos;
      corePos = b->pos;
    }
    postScroll(h, bar, SB_THUMBPOSITION, pos);
    postScroll(h, bar, SB_ENDSCROLL, pos);
    QSignalBlocker block(sb);
    // The thumb returns to the core's position: dragged from 10 to 40, it posts 40 and goes back
    // to 10 until the program sets a new position.
    sb->setValue(corePos);
  });
  return sb;
}

void showBarState(QScrollBar* sb, const BarState& b) {
  QSignalBlocker block(sb);
  // Qt's maximum is the last reachable position, not the end of the range, so 0 to 99 with page 10
  // becomes 0 to 90 with a page step of 10.
  sb->setRange(b.min, maxPos(b));
  sb->setPageStep(std::max(1, (int)b.page));
  // Skipped during a drag, or a refresh would pull the thumb from under the mouse.
  if (!b.tracking) sb->setValue(b.pos);
  sb->setEnabled(b.enabled && needed(b));
}

// Passes the handle rather than the data, so syncScrollBars looks the window up again and does
// nothing if it has no widget by then.
void refresh(HWND h) {
  plat::win::onGui([h] { plat::win::syncScrollBars(h); });
}

}  // namespace

namespace plat::win {

class WindowWidget;
QWidget* widgetOf(const WinData& d);

void syncScrollBars(HWND h) {
  auto d = data(h);
  QWidget* w = d ? widgetOf(*d) : nullptr;
  if (!w) return;
  DWORD st = (DWORD)::GetWindowLong(h, GWL_STYLE);
  RECT in;
  BarState bars[2];
  {
    // The state is copied under the lock and the lock released before the widgets are touched, so
    // it isn't held during calls into Qt.
    std::lock_guard<std::mutex> g(d->m);
    in = d->insets;
    bars[0] = d->bars[0];
    bars[1] = d->bars[1];
  }
  int W = w->width(), H = w->height();
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  bool control = isControl(h, SB_CTL);
  for (int bar = 0; bar < 2; ++bar) {
    // Bars are found by object name among the direct children: made when first wanted, then hidden
    // and shown again rather than made anew.
    auto* sb = w->findChild<QScrollBar*>(bar ? "platVBar" : "platHBar", Qt::FindDirectChildrenOnly);
    bool want = control ? (bar == ((st & SBS_VERT) ? 1 : 0)) : (st & (bar ? WS_VSCROLL : WS_HSCROLL)) != 0;
    if (!want) {
      if (sb) sb->hide();
      continue;
    }
    if (!sb) {
      sb = makeBar(w, h, control ? SB_CTL : bar, bar ? Qt::Vertical : Qt::Horizontal);
      sb->setObjectName(bar ? "platVBar" : "platHBar");
    }
    // A control's bar fills the whole widget; a window's bars lie in the frame insets. With width
    // 200 and a right inset of 16, the vertical bar starts at x 184.
    if (control)
      sb->setGeometry(0, 0, W, H);
    else if (bar)
      sb->setGeometry(W - in.right, in.top, cx, H - in.top - in.bottom);
    else
      sb->setGeometry(in.left, H - in.bottom, W - in.left - in.right, cy);
    showBarState(sb, control ? bars[0] : bars[bar]);
    sb->show();
    sb->raise();
  }
}

}  // namespace plat::win

// Changes only the fields named in fMask and returns the position after clamping, or 0 if there is
// no such bar.
int SetScrollInfo(HWND h, int bar, LPCSCROLLINFO si, BOOL) {
  auto d = data(h);
  if (!d || !si) return 0;
  bool show = false, hide = false;
  int pos;
  {
    std::lock_guard<std::mutex> g(d->m);
    BarState* b = stateOf(*d, bar);
    if (!b) return 0;
    if (si->fMask & SIF_RANGE) {
      b->min = si->nMin;
      b->max = si->nMax;
    }
    if (si->fMask & SIF_PAGE) b->page = si->nPage;
    if (si->fMask & SIF_POS) b->pos = si->nPos;
    if (si->fMask & SIF_TRACKPOS) b->track = si->nTrackPos;
    // The page can't exceed the number of positions, so 0 to 99 limits it to 100. This comes
    // before the clamping, which depends on the page.
    if (b->page > (UINT)std::max(0, b->max - b->min + 1)) b->page = (UINT)std::max(0, b->max - b->min + 1);
    clampPos(*b);
    pos = b->pos;
    // Only a new range or page can change whether a bar is needed. With SIF_DISABLENOSCROLL an
    // unneeded bar stays visible, and showBarState then disables it.
    if (bar != SB_CTL && (si->fMask & (SIF_RANGE | SIF_PAGE))) {
      if (needed(*b))
        show = true;
      else if (!(si->fMask & SIF_DISABLENOSCROLL))
        hide = true;
      else
        show = true;
    }
  }
  // Runs after the lock is released, because ShowScrollBar may redo the frame, and calls it only
  // when the style really changes.
  if (show || hide) {
    DWORD bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    bool has = (::GetWindowLong(h, GWL_STYLE) & (LONG)bit) != 0;
    if (show != has) ::ShowScrollBar(h, bar, show ? TRUE : FALSE);
  }
  refresh(h);
  return pos;
}

BOOL GetScrollInfo(HWND h, int bar, LPSCROLLINFO si) {
  auto d = data(h);
  if (!d || !si) return FALSE;
  std::lock_guard<std::mutex> g(d->m);
  BarState* b = stateOf(*d, bar);
  if (!b) return FALSE;
  if (si->fMask & SIF_RANGE) {
    si->nMin = b->min;
    si->nMax = b->max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = b->page;
  if (si->fMask & SIF_POS) si->nPos = b->pos;
  // Outside a drag the tracking position is simply the current position.
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b->tracking ? b->track : b->pos;
  return TRUE;
}

// Returns the position before the change. The new one is clamped like any other: 95 in a range of
// 0 to 99 with page 10 is stored as 90.
int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
  int prev = GetScrollPos(h, bar);
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(h, bar, &si, redraw);
  return prev;
}

int GetScrollPos(HWND h, int bar) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(h, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND h, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  return data(h) ? (SetScrollInfo(h, bar, &si, redraw), TRUE) : FALSE;
}

BOOL GetScrollRange(HWND h, int bar, LPINT minPos, LPINT maxPos) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(h, bar, &si)) return FALSE;
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND h, int bar, BOOL show) {
  if (!::IsWindow(h)) return FALSE;
  if (bar == SB_CTL) {
    ::ShowWindow(h, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  // Values other than SB_HORZ and SB_VERT mean both bars.
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : (WS_HSCROLL | WS_VSCROLL);
  DWORD st = (DWORD)::GetWindowLong(h, GWL_STYLE);
  DWORD n = show ? (st | bits) : (st & ~bits);
  if (n != st) {
    ::SetWindowLong(h, GWL_STYLE, (LONG)n);
    plat::win::applyFrame(h, true);
  }
  return TRUE;
}

// A bar is enabled or disabled as a whole: every arrows value but ESB_DISABLE_BOTH enables it.
BOOL EnableScrollBar(HWND h, UINT bar, UINT arrows) {
  auto d = data(h);
  if (!d) return FALSE;
  {
    std::lock_guard<std::mutex> g(d->m);
    for (int b = 0; b < 2; ++b)
      if (bar == SB_BOTH || (int)bar == b || (bar == SB_CTL && b == 0)) d->bars[b].enabled = arrows != ESB_DISABLE_BOTH;
  }
  refresh(h);
  return TRUE;
}

// ---------------------------------------------------------------- scrolling pixels
int ScrollWindowEx(HWND h, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN update,
                   LPRECT updateRect, UINT flags) {
  auto d = data(h);
  if (!d) return ERROR;
  RECT client{0, 0, 0, 0};
  ::GetClientRect(h, &client);
  // Intersects two rectangles without ever giving a negative size: 10 to 50 cut by 60 to 100
  // becomes the empty 60 to 60.
  auto cut = [](RECT a, const RECT& b) {
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::max(a.left, std::min(a.right, b.right));
    a.bottom = std::max(a.top, std::min(a.bottom, b.bottom));
    return a;
  };
  RECT area = scrollRect ? cut(*scrollRect, client) : client;
  RECT clip = clipRect ? cut(*clipRect, client) : client;
  HRGN rgn = update ? update : CreateRectRgn(0, 0, 0, 0);
  RECT bound{0, 0, 0, 0};
  HDC dc = d->surface->CreateDC(nullptr);
  ::ScrollDC(dc, dx, dy, &area, &clip, rgn, &bound);
  ::DeleteDC(dc);
  RECT box;
  // Read before the region is deleted. Only the temporary region is deleted here; one passed in
  // stays the caller's.
  int kind = ::GetRgnBox(rgn, &box);
  if (!update) ::DeleteObject(rgn);
  if (updateRect) *updateRect = bound;
  // What was waiting to be painted inside the area moves with the pixels.
  RECT old;
  // Must come before the uncovered part is invalidated below, or that part would be shifted as
  // well. With dy -5, waiting rows 10 to 20 are marked again at 5 to 15.
  if (::GetUpdateRect(h, &old, FALSE)) {
    RECT inside = cut(old, area);
    if (inside.right > inside.left && inside.bottom > inside.top) {
      RECT moved{inside.left + dx, inside.top + dy, inside.right + dx, inside.bottom + dy};
      moved = cut(moved, clip);
      if (moved.right > moved.left && moved.bottom > moved.top) ::InvalidateRect(h, &moved, (flags & SW_ERASE) != 0);
    }
  }
  if ((flags & SW_INVALIDATE) && bound.right > bound.left && bound.bottom > bound.top)
    ::InvalidateRect(h, &bound, (flags & SW_ERASE) != 0);
  if (flags & SW_SCROLLCHILDREN) {
    // The children are collected first, so the walk doesn't depend on what moving them may do to
    // the sibling chain.
    std::vector<HWND> kids;
    for (HWND k = ::GetWindow(h, GW_CHILD); k; k = ::GetWindow(k, GW_HWNDNEXT)) kids.push_back(k);
    for (HWND k : kids) {
      RECT r;
      ::GetWindowRect(k, &r);
      // GetWindowRect gives screen coordinates, but a child is placed in its parent's client
      // coordinates.
      POINT p{r.left, r.top};
      ::ScreenToClient(h, &p);
      ::SetWindowPos(k, nullptr, p.x + dx, p.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  return kind;
}

BOOL ScrollWindow(HWND h, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
  // Child windows move only when the whole client area scrolls, that is, when no rectangle is
  // given.
  UINT flags = SW_INVALIDATE | SW_ERASE | (scrollRect ? 0u : (UINT)SW_SCROLLCHILDREN);
  return ScrollWindowEx(h, dx, dy, scrollRect, clipRect, nullptr, nullptr, flags) != ERROR;
}

// ---------------------------------------------------------------- CWnd members
BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
  if (!info) return FALSE;
  ::SetScrollInfo(m_hWnd, bar, info, redraw);
  return TRUE;
}
BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
  if (!info) return FALSE;
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, bar, info);
}
int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
int CWnd::GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) { ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw); }
void CWnd::GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const { ::GetScrollRange(m_hWnd, bar, minPos, maxPos); }
// Repeats the maxPos rule from the outside, through GetScrollInfo: the highest position that can
// be set, 90 for 0 to 99 with page 10.
int CWnd::GetScrollLimit(int bar) {
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  if (!::GetScrollInfo(m_hWnd, bar, &si)) return 0;
  return si.nPage ? std::max(si.nMin, si.nMax - (int)si.nPage + 1) : si.nMax;
}
void CWnd::ShowScrollBar(UINT bar, BOOL show) { ::ShowScrollBar(m_hWnd, (int)bar, show); }
BOOL CWnd::EnableScrollBar(int bar, UINT arrows) { return ::EnableScrollBar(m_hWnd, (UINT)bar, arrows); }
void CWnd::ScrollWindow(int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect) {
  ::ScrollWindow(m_hWnd, dx, dy, scrollRect, clipRect);
}
int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect, CRgn* update, LPRECT updateRect,
                         UINT flags) {
  return ::ScrollWindowEx(m_hWnd, dx, dy, scrollRect, clipRect, update ? (HRGN)update->m_hObject : nullptr,
                          updateRect, flags);
}
