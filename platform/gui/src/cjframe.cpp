// The docking MDI main frame, its sizing bars, and the folder browser.
#include "platgui/CCJMDIFrameWnd.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

#include "platcore/CWinApp.h"
#include "platgui/placement.h"
#include "platcore/uihooks.h"
#include "platgui/CDC.h"
#include "platgui/CPaintDC.h"
#include "platgui/winapi.h"
#include "barhost.h"

// ---------------------------------------------------------------- sizing bars
IMPLEMENT_DYNAMIC(CCJControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CCJControlBar, CControlBar)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CCJControlBar::CCJControlBar() { m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0; }
CCJControlBar::~CCJControlBar() = default;

BOOL CCJControlBar::Create(CWnd* parent, UINT id, LPCSTR title, CSize docked, CSize floating, DWORD style) {
  if (m_hWnd || !parent) return FALSE;
  m_sizeHorz = docked;
  // The swap makes docked.cy the starting thickness either way: a docked size of 200 by 100 gives
  // a bar 100 high at the top or bottom and 100 wide at a side.
  m_sizeVert = CSize(docked.cy, docked.cx);
  m_sizeFloat = floating;
  m_dwStyle = style & CBRS_ALL;
  LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  if (!CWnd::CreateEx(0, cls, title, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0),
                      parent, id))
    return FALSE;
  SetOwner(parent);
  return TRUE;
}

void CCJControlBar::SetChild(CWnd* child) {
  m_pChild = child;
  // Reparenting happens only here and needs both windows to exist. Otherwise the pointer is just
  // kept, and LayoutChild tests the windows again on each later resize.
  if (child && child->m_hWnd && m_hWnd) {
    if (::GetParent(child->m_hWnd) != m_hWnd) ::SetParent(child->m_hWnd, m_hWnd);
    LayoutChild();
  }
}

void CCJControlBar::SetDockedExtent(BOOL horz, int extent) {
  // The floor leaves room for the caption and two edge strips, whatever a drag or a stored setting
  // asks for. Height and width are kept apart, so changing one orientation leaves the other alone.
  extent = std::max(extent, kCaptionHeight + 2 * kEdge);
  if (horz) m_sizeHorz.cy = extent;
  else m_sizeVert.cx = extent;
}

CSize CCJControlBar::CalcFixedLayout(BOOL, BOOL horz) {
  if (IsFloating()) return m_sizeFloat;
  // Only the thickness is the bar's own; 32767 along the other axis asks for all the length the
  // frame can give.
  return horz ? CSize(32767, m_sizeHorz.cy) : CSize(m_sizeVert.cx, 32767);
}

CSize CCJControlBar::CalcDynamicLayout(int, DWORD mode) {
  return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

// Gives the strip the user drags to resize the bar, on the side facing the frame's interior: a
// left-docked bar has it on its right. An empty rectangle means no resizing here, and since
// PtInRect fails on it, the mouse handlers need no separate test.
CRect CCJControlBar::EdgeRect() const {
  CRect c;
  GetClientRect(&c);
  // floating, or held by a Qt dock widget, whose separators size it
  if (IsFloating() || !m_pDockBar || plat::win::IsHeld(m_hWnd)) return CRect(0, 0, 0, 0);
  switch (m_dwStyle & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_LEFT: return CRect(c.right - kEdge, c.top, c.right, c.bottom);
    case CBRS_ALIGN_RIGHT: return CRect(c.left, c.top, c.left + kEdge, c.bottom);
    case CBRS_ALIGN_TOP: return CRect(c.left, c.bottom - kEdge, c.right, c.bottom);
    case CBRS_ALIGN_BOTTOM: return CRect(c.left, c.top, c.right, c.top + kEdge);
    default: return CRect(0, 0, 0, 0);
  }
}

void CCJControlBar::LayoutChild() {
  if (!m_pChild || !m_pChild->m_hWnd || !m_hWnd) return;
  CRect c;
  GetClientRect(&c);
  CRect e = EdgeRect();
  // The strip's side is worked out from its position. Starting right of the client's left edge
  // puts it on the right; full height from the left edge puts it on the left; otherwise it runs
  // along the bottom or top. That side is then cut from the child's area, so the child window does
  // not cover the strip and take its mouse input.
  if (!e.IsRectEmpty()) {
    if (e.left > c.left) c.right = e.left;
    else if (e.right < c.right && e.top == c.top && e.bottom == c.bottom) c.left = e.right;
    else if (e.top > c.top) c.bottom = e.top;
    else c.top = e.bottom;
  }
  if (!plat::win::IsHeld(m_hWnd)) c.top += kCaptionHeight;  // a held bar's title is its dock widget's
  // A bar shorter than its caption would otherwise give the child a negative height.
  if (c.bottom < c.top) c.bottom = c.top;
  m_pChild->SetWindowPos(nullptr, c.left, c.top, c.Width(), c.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CCJControlBar::OnSize(UINT, int, int) {
  Default();
  LayoutChild();
  // where the user sized its dock widget, once the frame shows
  CFrameWnd* f = GetDockingFrame();
  // Sizes seen while the frame or the bar is hidden are ignored, so they do not replace the stored
  // ones that CalcFixedLayout hands back.
  if (!plat::win::IsHeld(m_hWnd) || !f || !f->IsWindowVisible() || !IsVisible()) return;
  RECT box = plat::win::HeldRect(m_hWnd);
  DWORD side = plat::win::HeldSide(m_hWnd);
  // on its way to another place (the frame hears of it soon): its size there comes from what it keeps
  if (side != (IsFloating() ? 0 : (m_dwStyle & CBRS_ALIGN_ANY))) return;
  // (a floating one carried by the mouse has Qt's size for the drag, not the user's)
  if (!side) {
    if (QGuiApplication::mouseButtons() == Qt::NoButton) m_sizeFloat = CSize(box.right - box.left, box.bottom - box.top);
  } else if (side & CBRS_ORIENT_HORZ) {
    // Docked sizes are stored directly here, so the minimum in SetDockedExtent does not apply to
    // them.
    m_sizeHorz.cy = box.bottom - box.top;
  } else {
    m_sizeVert.cx = box.right - box.left;
  }
}

void CCJControlBar::OnPaint() {
  CPaintDC dc(this);
  CRect c;
  GetClientRect(&c);
  dc.FillSolidRect(&c, ::GetSysColor(COLOR_BTNFACE));
  if (plat::win::IsHeld(m_hWnd)) return;
  CRect cap(c.left + 2, c.top + 1, c.right - 2, c.top + kCaptionHeight - 2);
  CRect e = EdgeRect();
  // Only a strip at the left or right shortens the caption, leaving a 2-pixel gap beside it.
  if (!e.IsRectEmpty() && e.left > c.left) cap.right = e.left - 2;
  else if (!e.IsRectEmpty() && e.left == c.left && e.bottom == c.bottom && e.top == c.top) cap.left = e.right + 2;
  dc.FillSolidRect(&cap, ::GetSysColor(COLOR_BTNSHADOW));
  CString title;
  GetWindowText(title);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.SelectStockObject(DEFAULT_GUI_FONT);
  CRect t = cap;
  t.left += 4;
  dc.DrawText(title, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

BOOL CCJControlBar::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  CPoint p;
  ::GetCursorPos(&p);
  ScreenToClient(&p);
  // The message carries no position, so the pointer is looked up. The sizing flag keeps the resize
  // cursor when a drag has left the narrow strip.
  if (EdgeRect().PtInRect(p) || m_bSizing) {
    BOOL horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    ::SetCursor(::LoadCursor(nullptr, horz ? IDC_SIZENS : IDC_SIZEWE));
    return TRUE;
  }
  (void)wnd, (void)hitTest, (void)message;
  return (BOOL)Default();
}

void CCJControlBar::OnLButtonDown(UINT, CPoint point) {
  if (!EdgeRect().PtInRect(point)) {
    Default();
    return;
  }
  m_bSizing = TRUE;
  m_ptSizing = point;
  // The start point is kept in screen coordinates because the bar's own origin can move during the
  // drag, as a right-docked bar's left edge does.
  ClientToScreen(&m_ptSizing);
  m_nSizingFrom = GetDockedExtent((m_dwStyle & CBRS_ORIENT_HORZ) != 0);
  SetCapture();
}

void CCJControlBar::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bSizing) {
    CControlBar::OnMouseMove(flags, point);
    return;
  }
  CPoint s = point;
  ClientToScreen(&s);
  DWORD side = m_dwStyle & CBRS_ALIGN_ANY;
  // Moving toward the frame's interior counts as positive. From an extent of 200, going from x 500
  // to 530 gives 230 for a left-docked bar and 170 for a right-docked one.
  int d = side == CBRS_ALIGN_LEFT ? s.x - m_ptSizing.x
        : side == CBRS_ALIGN_RIGHT ? m_ptSizing.x - s.x
        : side == CBRS_ALIGN_TOP ? s.y - m_ptSizing.y
        : m_ptSizing.y - s.y;
  // The extent is computed from the one at the start of the drag, not from the last move, so
  // movement cut off by the minimum does not build up as an offset. The new layout then reads the
  // extent back through CalcFixedLayout.
  SetDockedExtent((m_dwStyle & CBRS_ORIENT_HORZ) != 0, m_nSizingFrom + d);
  if (CFrameWnd* f = GetDockingFrame()) f->RecalcLayout();
}

void CCJControlBar::OnLButtonUp(UINT, CPoint) {
  if (!m_bSizing) {
    Default();
    return;
  }
  m_bSizing = FALSE;
  ::ReleaseCapture();
}

// ---------------------------------------------------------------- the folder browser
int CSHFileInfo::BrowseForFolder(CWnd* parent) {
  plat::FolderDialogCall call;
  call.owner = parent ? parent->m_hWnd : nullptr;
  call.title = m_strTitle;
  call.startFolder = m_strPath;
  // m_strPath is both the starting folder and the result; on a cancelled dialog or an empty choice
  // it stays as it was and 0 is returned.
  if (!plat::FolderDialog(call) || call.chosen.IsEmpty()) return 0;
  m_strPath = call.chosen;
  return 1;
}

// ---------------------------------------------------------------- the frame
IMPLEMENT_DYNCREATE(CCJMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CCJMDIFrameWnd, CMDIFrameWnd)
END_MESSAGE_MAP()

CCJMDIFrameWnd::CCJMDIFrameWnd() = default;
CCJMDIFrameWnd::~CCJMDIFrameWnd() = default;

void CCJMDIFrameWnd::RecalcLayout(BOOL notify) { CMDIFrameWnd::RecalcLayout(notify); }

void CCJMDIFrameWnd::EnableDockingSizeBar(DWORD sides) { EnableDocking(sides); }

void CCJMDIFrameWnd::DockSizeBar(CControlBar* bar, CDockBar* dockBar, LPRECT rect) {
  DockControlBar(bar, dockBar ? (UINT)dockBar->GetDlgCtrlID() : 0, rect);
}

namespace {
CString sizeBarSection(LPCSTR section) { return CString(section) + "-SizeBars"; }
}  // namespace

// "docked height at the top or bottom, docked width at a side, floating width, floating height"
void CCJMDIFrameWnd::SaveSizeBarState(LPCSTR section) {
  CWinApp* app = AfxGetApp();
  if (!app || !section) return;
  for (CControlBar* b : ControlBars()) {
    if (!b->m_hWnd || !b->IsKindOf(RUNTIME_CLASS(CCJControlBar))) continue;
    auto* s = static_cast<CCJControlBar*>(b);
    CString key, v;
    // The control ID is the only key, so each bar needs its own ID, and the same one from run to
    // run, to get its sizes back.
    key.Format("Bar%d", s->GetDlgCtrlID());
    v.Format("%d,%d,%d,%d", s->GetDockedExtent(TRUE), s->GetDockedExtent(FALSE), (int)s->GetFloatSize().cx,
             (int)s->GetFloatSize().cy);
    app->WriteProfileString(sizeBarSection(section), key, v);
  }
}

void CCJMDIFrameWnd::LoadSizeBarState(LPCSTR section) {
  CWinApp* app = AfxGetApp();
  if (!app || !section) return;
  for (CControlBar* b : ControlBars()) {
    if (!b->m_hWnd || !b->IsKindOf(RUNTIME_CLASS(CCJControlBar))) continue;
    auto* s = static_cast<CCJControlBar*>(b);
    CString key;
    key.Format("Bar%d", s->GetDlgCtrlID());
    CString v = app->GetProfileString(sizeBarSection(section), key, "");
    int h = 0, w = 0, fx = 0, fy = 0;
    // All four numbers must parse, or the bar keeps its present sizes. The text "120,200,300,250"
    // asks for height 120, width 200 and a floating size of 300 by 250.
    if (v.IsEmpty() || sscanf(v.GetString(), "%d,%d,%d,%d", &h, &w, &fx, &fy) != 4) continue;
    s->SetDockedExtent(TRUE, h);
    s->SetDockedExtent(FALSE, w);
    // The docked values get their minimum in SetDockedExtent; the floating size is taken only if
    // both parts are positive.
    if (fx > 0 && fy > 0) s->SetFloatSize(CSize(fx, fy));
    // This comes after the setters, so the bar already holds its restored sizes when its place is
    // noted.
    if (plat::win::IsHeld(s->m_hWnd)) plat::win::NoteBarPlace(this, s, plat::win::HeldSide(s->m_hWnd));
  }
  // One layout after the loop applies the sizes of every restored bar together.
  RecalcLayout();
}

BOOL CCJMDIFrameWnd::LoadWndPos(LPCSTR section) { return plat::LoadPlacement(this, section) ? TRUE : FALSE; }

void CCJMDIFrameWnd::SaveWndPos(LPCSTR section) { plat::SavePlacement(this, section); }
