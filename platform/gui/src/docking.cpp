// Docking: the frame's dock bars along its sides hold the bars docked there in one row (or column) each, and a
// floating bar sits in a dock bar of a small tool window of its own. A bar keeps its window, buttons and owner
// wherever it goes; only its parent and its side change. In a frame over Qt's main window the bars are held by Qt's
// tool bars and dock widgets instead: the dock bars only list them, and the user moves them with the mouse.
#include <algorithm>
#include <cstdio>

#include "platcore/CWinApp.h"

#include "platgui/CCJMDIFrameWnd.h"
#include "platgui/CControlBar.h"
#include "platgui/CDialog.h"
#include "platgui/CFrameWnd.h"
#include "platgui/winapi.h"
#include "barhost.h"

namespace {

// Moves control bars between the sides of a frame and floating windows, lays them out and keeps
// their places in the profile. DockControlBar and FloatControlBar first offer a bar to HoldBar; if
// it is taken, NoteBarPlace, DockHeld and FloatHeld carry the change, otherwise DetachBar and
// AddBar reparent its window and PlaceBars works out its rectangle. A bar's side lives in the
// alignment bits of m_dwStyle and its container in m_pDockBar, which must agree with the
// container's m_arrBars. EnableDocking must come before docking, since GetDockBar finds only dock
// bars that exist. LoadBarState replays saved places through the same docking and floating calls.
struct Side {
  DWORD align;
  UINT id;
};
// The order in which DockControlBar looks for a side the bar accepts.
constexpr Side kSides[] = {{CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
                           {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
                           {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
                           {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT}};

}  // namespace

// ---------------------------------------------------------------- dialog bars
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() { m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0; }

// Accepts an integer resource or a string such as "#130", which becomes id 130; other names fail.
// A null name counts as an integer resource and is looked up as id 0.
BOOL CDialogBar::Create(CWnd* parent, LPCSTR templateName, UINT style, UINT id) {
  if (!IS_INTRESOURCE(templateName) && !(templateName && templateName[0] == '#')) return FALSE;
  return Create(parent, IS_INTRESOURCE(templateName) ? (UINT)(ULONG_PTR)templateName : (UINT)atoi(templateName + 1),
                style, id);
}

BOOL CDialogBar::Create(CWnd* parent, UINT idTemplate, UINT style, UINT id) {
  const plat::res::DialogDef* t = plat::res::FindDialog(idTemplate);
  if (m_hWnd || !parent || !t) return FALSE;
  m_dwStyle = style & CBRS_ALL;
  m_template = *t;
  // The bar's own copy of the template is changed, not the shared resource. A popup with a caption
  // becomes a bare child, and whether it starts visible depends on the caller's style alone.
  m_template.style = (t->style & ~(DWORD)(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME |
                                          WS_VISIBLE | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) |
                     WS_CHILD | (style & WS_VISIBLE);
  m_template.exStyle &= ~(DWORD)(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE);
  m_template.x = m_template.y = 0;
  SetOwner(parent);
  if (!CreateDialogFromTemplate(m_template, parent->m_hWnd, 0, this)) return FALSE;
  // This id replaces the one from creation; SaveBarState and LoadBarState build the bar's profile
  // key from it.
  SetDlgCtrlID((int)id);
  CRect r;
  GetWindowRect(&r);
  // Measured from the real window, because the template's size is in dialog units. CalcFixedLayout
  // relies on it from here on.
  m_sizeDefault = r.Size();
  return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  // 32767 stands for "as long as there is room"; PlaceBars tests for that value.
  if (!stretch) return m_sizeDefault;
  return horz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  UpdateDialogControls(target, disableIfNoHandler);
}

// ---------------------------------------------------------------- dock bars
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL floating) : m_bFloating(floating) {
  m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

CDockBar::~CDockBar() {
  // The bars outlive their dock bar, so their back pointers are cleared, except in a bar that
  // already points to another dock bar.
  for (CControlBar* b : m_arrBars)
    if (b->m_pDockBar == this) b->m_pDockBar = nullptr;
}

BOOL CDockBar::Create(CWnd* parent, DWORD style, UINT id) {
  m_dwStyle = style & CBRS_ALL;
  // The CBRS_ bits stay in m_dwStyle and only the rest goes to the window. The rectangle is empty
  // because layout gives the size later.
  return CWnd::CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
                        nullptr, (style & ~CBRS_ALL) | WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0),
                        parent, id);
}

// Adding a bar twice lists it once but applies style and layout again. The bar is not taken out of
// its former dock bar here, so callers must do that first, or both would list it.
void CDockBar::AddBar(CControlBar* bar) {
  if (!bar || !bar->m_hWnd) return;
  if (std::find(m_arrBars.begin(), m_arrBars.end(), bar) == m_arrBars.end()) m_arrBars.push_back(bar);
  bar->m_pDockBar = this;
  // A docked bar takes the side of its dock bar. A floating one keeps its own, which still decides
  // whether it lies or stands.
  DWORD side = m_bFloating ? (bar->m_dwStyle & CBRS_ALIGN_ANY) : (m_dwStyle & CBRS_ALIGN_ANY);
  if (!side) side = CBRS_ALIGN_TOP;
  DWORD st = (bar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_FLOATING)) | side;
  // A docked bar gets one border, on the edge facing the middle of the frame: at the top side that
  // is its bottom edge. A floating bar gets none.
  if (m_bFloating) st |= CBRS_FLOATING;
  else
    st |= side == CBRS_ALIGN_TOP ? CBRS_BORDER_BOTTOM : side == CBRS_ALIGN_BOTTOM ? CBRS_BORDER_TOP
        : side == CBRS_ALIGN_LEFT ? CBRS_BORDER_RIGHT : CBRS_BORDER_LEFT;
  if (!plat::win::IsHeld(bar->m_hWnd) && ::GetParent(bar->m_hWnd) != m_hWnd) ::SetParent(bar->m_hWnd, m_hWnd);
  // Must come before LayoutBars, which reads the orientation of a floating bar from this style.
  bar->SetBarStyle(st);
  LayoutBars();
}

// Only the bookkeeping changes: the window stays a child of this dock bar until the caller gives
// it another parent.
void CDockBar::RemoveBar(CControlBar* bar) {
  auto it = std::find(m_arrBars.begin(), m_arrBars.end(), bar);
  if (it == m_arrBars.end()) return;
  m_arrBars.erase(it);
  if (bar->m_pDockBar == this) bar->m_pDockBar = nullptr;
  LayoutBars();
}

int CDockBar::GetDockedVisibleCount() const {
  int n = 0;
  for (CControlBar* b : m_arrBars) n += b->m_hWnd && ::IsWindow(b->m_hWnd) && b->IsVisible() && !plat::win::IsHeld(b->m_hWnd);
  return n;
}

// The places of the shown bars in rows along the side (columns at the left and right), a row wrapping when the
// next bar would pass the length given; a bar that stretches takes the rest of its row. The extent of the rows
// across the side is returned in across, the longest row in along.
std::vector<std::pair<CControlBar*, CRect>> CDockBar::PlaceBars(BOOL horz, int length, int* along, int* across) {
  std::vector<std::pair<CControlBar*, CRect>> out;
  int at = 0, row = 0, rowExtent = 0, longest = 0;
  for (CControlBar* b : m_arrBars) {
    if (!b->m_hWnd || !b->IsVisible() || plat::win::IsHeld(b->m_hWnd)) continue;  // Qt places held bars
    CSize s = b->CalcFixedLayout(FALSE, horz);
    int len = horz ? s.cx : s.cy, ext = horz ? s.cy : s.cx;
    // The first bar of a row never wraps, however long it is, and a length of 0 means no limit.
    // With length 800 and three bars of 300, the third would end at 900 and so starts a new row. A
    // stretching bar counts as 16383 here, so after another bar in a row of 800 it wraps too.
    if (at > 0 && length > 0 && at + std::min(len, 32767 / 2) > length) {
      row += rowExtent;
      at = 0;
      rowExtent = 0;
    }
    // A stretching bar becomes as long as what is left: 800 at the start of a row of 800. Without
    // a length it gets 0.
    if (len >= 32767) len = std::max(0, (length > 0 ? length : at) - at);
    out.push_back({b, horz ? CRect(at, row, at + len, row + ext) : CRect(row, at, row + ext, at + len)});
    at += len;
    rowExtent = std::max(rowExtent, ext);
    longest = std::max(longest, at);
  }
  // A second pass is needed because a row's extent is known only after its last bar. Bars 20 and
  // 26 high in a row starting at 0 both end at 26; bars belong to the same row when they share its
  // start.
  for (auto& [b, r] : out) {  // the bars of a row are as high (wide) as its highest (widest) one
    (void)b;
    int rowEnd = 0;
    for (auto& [b2, r2] : out)
      if ((horz ? r2.top : r2.left) == (horz ? r.top : r.left))
        rowEnd = std::max(rowEnd, horz ? (int)r2.bottom : (int)r2.right);
    if (horz) r.bottom = rowEnd;
    else r.right = rowEnd;
  }
  if (along) *along = longest;
  if (across) *across = row + rowExtent;
  return out;
}

// Wraps by m_nAvailable, which OnSizeParent refreshes.
CSize CDockBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  int along = 0, across = 0;
  PlaceBars(horz, m_nAvailable, &along, &across);
  CSize total = horz ? CSize(along, across) : CSize(across, along);
  // A dock bar with nothing to show stays at 0 by 0 instead of stretching, so it takes no room
  // from the frame.
  if (stretch && (total.cx || total.cy)) {
    if (horz) total.cx = 32767;
    else total.cy = 32767;
  }
  return total;
}

void CDockBar::LayoutBars() {
  if (!m_hWnd) return;
  BOOL horz = m_bFloating ? TRUE : (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  // A floating dock bar has no side of its own, so its first bar decides the direction.
  if (m_bFloating && !m_arrBars.empty()) horz = (m_arrBars.front()->m_dwStyle & CBRS_ORIENT_VERT) == 0;
  CRect c;
  GetClientRect(&c);
  // The length 0 keeps a floating bar from wrapping.
  const int length = m_bFloating ? 0 : (horz ? c.Width() : c.Height());
  for (auto& [b, r] : PlaceBars(horz, length, nullptr, nullptr)) {
    if (m_bFloating) {  // one bar: the whole small frame
      if (horz) r.bottom = std::max((int)r.bottom, (int)c.Height());
      else r.right = std::max((int)r.right, (int)c.Width());
    }
    b->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CDockBar::OnSize(UINT, int, int) {
  Default();
  LayoutBars();
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
  // Set before the base class handles the message, because measuring through CalcFixedLayout
  // depends on it.
  if (auto* l = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam))
    m_nAvailable = (m_dwStyle & CBRS_ORIENT_HORZ) ? l->rect.right - l->rect.left : l->rect.bottom - l->rect.top;
  // a side without a shown bar measures nothing and so takes nothing
  LRESULT r = CControlBar::OnSizeParent(wParam, lParam);
  auto* lay = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  // Without an hDWP the parent is only measuring, and the bars must not be moved.
  if (lay && lay->hDWP) LayoutBars();
  return r;
}

// ---------------------------------------------------------------- floating bars
IMPLEMENT_DYNAMIC(CMiniDockFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CWnd)
  ON_WM_CLOSE()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

// The 10 by 10 size is a placeholder until FitToBar runs. The site owns the window, which keeps it
// above the frame.
BOOL CMiniDockFrameWnd::Create(CFrameWnd* site, CPoint where) {
  m_pDockSite = site;
  LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  if (!CWnd::CreateEx(WS_EX_TOOLWINDOW, cls, nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU, where.x, where.y, 10, 10,
                      site ? site->m_hWnd : nullptr, nullptr, nullptr))
    return FALSE;
  return m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_FLOAT);
}

// The window as large as the bar it holds; its caption is the bar's text.
void CMiniDockFrameWnd::FitToBar() {
  if (m_wndDockBar.m_arrBars.empty() || !m_hWnd) return;
  CControlBar* bar = m_wndDockBar.m_arrBars.front();
  BOOL horz = (bar->m_dwStyle & CBRS_ORIENT_VERT) == 0;
  CSize s = bar->CalcFixedLayout(FALSE, horz);
  CRect w;
  GetWindowRect(&w);
  // The minimum of 20 by 10 keeps a window to grab even if the bar measures nothing.
  SetWindowPos(nullptr, 0, 0, std::max(20, (int)s.cx), std::max(10, (int)s.cy), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CString title;
  bar->GetWindowText(title);
  SetWindowText(title);
}

void CMiniDockFrameWnd::OnSize(UINT, int cx, int cy) {
  Default();
  // WM_SIZE can arrive while the small frame is still being created, before its dock bar has a
  // window.
  if (m_wndDockBar.m_hWnd) m_wndDockBar.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Default() is not called, so the close request destroys nothing and the bar can be shown again in
// the same small frame.
void CMiniDockFrameWnd::OnClose() {
  // closing the small frame hides its bar
  if (m_pDockSite && !m_wndDockBar.m_arrBars.empty()) m_pDockSite->ShowControlBar(m_wndDockBar.m_arrBars.front(), FALSE, FALSE);
  else ShowWindow(SW_HIDE);
}

// The object must come from new, and neither it nor its m_wndDockBar may be touched once its
// window is destroyed.
void CMiniDockFrameWnd::PostNcDestroy() { delete this; }

// ---------------------------------------------------------------- the frame's part
void CFrameWnd::EnableDocking(DWORD dockStyle) {
  for (const Side& s : kSides) {
    // Sides that already have a dock bar are skipped, so repeated calls add only the missing ones.
    if (!(dockStyle & s.align) || GetDockBar(s.id)) continue;
    auto* bar = new CDockBar(FALSE);
    // The dock bar is freed together with its window. If Create fails, it is deleted by hand
    // below.
    bar->m_bAutoDelete = TRUE;
    if (!bar->Create(this, WS_CHILD | WS_VISIBLE | s.align, s.id)) {
      delete bar;
      continue;
    }
  }
  RecalcLayout();
}

// Looks the dock bar up by its child id each time instead of storing a pointer. Returns null if
// there is no such child or if it isn't a CDockBar.
CDockBar* CFrameWnd::GetDockBar(UINT id) const {
  HWND h = ::GetDlgItem(m_hWnd, (int)id);
  CWnd* w = h ? CWnd::FromHandlePermanent(h) : nullptr;
  return w && w->IsKindOf(RUNTIME_CLASS(CDockBar)) ? static_cast<CDockBar*>(w) : nullptr;
}

// Leaves the bar without a dock bar, ready for AddBar. If it was floating, its window moves back
// to the frame first, since destroying the small frame would destroy its children too. The old
// dock bar is a member of that small frame, so old is dead after DestroyWindow.
void CFrameWnd::DetachBar(CControlBar* bar) {
  CDockBar* old = bar->m_pDockBar;
  if (!old) return;
  old->RemoveBar(bar);
  if (old->m_bFloating) {
    CWnd* mini = old->GetParent();
    ::SetParent(bar->m_hWnd, m_hWnd);  // out of the small frame before it goes
    if (mini) mini->DestroyWindow();
  }
}

namespace {
// Sizing bars go into a dock widget and the other bars into a tool bar.
plat::win::BarHold holdKind(CControlBar* bar) {
  return bar->IsKindOf(RUNTIME_CLASS(CCJControlBar)) ? plat::win::BarHold::Dock : plat::win::BarHold::Tool;
}
UINT sideId(DWORD align) {
  for (const Side& s : kSides)
    if (align & s.align) return s.id;
  return 0;
}
}  // namespace

namespace plat::win {

// Brings the frame's records and the held size in line with a place; it doesn't move the bar in
// Qt. A side of 0 means floating: the bar then belongs to no dock bar.
void NoteBarPlace(CFrameWnd* frame, CControlBar* bar, DWORD side) {
  CDockBar* to = side ? frame->GetDockBar(sideId(side)) : nullptr;
  // The lists change only when the dock bar does, so a repeated call keeps the bar's position
  // among its neighbours.
  if (bar->m_pDockBar != to) {
    if (bar->m_pDockBar) bar->m_pDockBar->RemoveBar(bar);
    if (to) to->AddBar(bar);
  }
  // A floating bar keeps its last side, or the top if it had none, so its orientation isn't lost.
  DWORD align = side ? side : (bar->m_dwStyle & CBRS_ALIGN_ANY);
  if (!align) align = CBRS_ALIGN_TOP;
  // Also removes the border that AddBar has just set: a held bar is drawn without one.
  DWORD st = (bar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_FLOATING)) | align;
  if (!side) st |= CBRS_FLOATING;
  bar->SetBarStyle(st);
  const BOOL horz = (align & CBRS_ORIENT_HORZ) != 0;
  if (auto* sizing = DYNAMIC_DOWNCAST(CCJControlBar, bar)) {
    // The width for a left or right side comes first, then the height for the top or bottom.
    SizeHeld(bar->m_hWnd, CSize(sizing->GetDockedExtent(FALSE), sizing->GetDockedExtent(TRUE)));
    if (side) ResizeHeld(bar->m_hWnd, sizing->GetDockedExtent(horz));
    else ResizeFloatingHeld(bar->m_hWnd, sizing->GetFloatSize());
  } else {
    SizeHeldBar(bar);
  }
}

void SizeHeldBar(CControlBar* bar) {
  if (bar->IsKindOf(RUNTIME_CLASS(CCJControlBar))) return;  // its dock widget's separators size it
  if (bar->IsKindOf(RUNTIME_CLASS(CStatusBar))) {
    SizeHeld(bar->m_hWnd, bar->CalcFixedLayout(TRUE, TRUE));
    return;
  }
  // Orientation is read from the style, so a new side has to be set in the style before this is
  // called.
  const BOOL horz = (bar->m_dwStyle & CBRS_ORIENT_VERT) == 0;
  SizeHeld(bar->m_hWnd, bar->CalcDynamicLayout(-1, horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK));
}

// Handles a bar that has already moved in Qt: its new side is read back and recorded, and DockHeld
// isn't called again.
void HeldBarMoved(HWND frameWnd, HWND barWnd) {
  auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(frameWnd));
  if (!frame || !IsHeld(barWnd)) return;
  for (CControlBar* b : frame->ControlBars())
    if (b->m_hWnd == barWnd) {
      NoteBarPlace(frame, b, HeldSide(barWnd));
      frame->RecalcLayout();
      break;
    }
}

}  // namespace plat::win

// A dock bar named by its id is used without asking whether the bar accepts that side; the
// rectangle is ignored.
void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, LPCRECT) {
  if (!bar || !bar->m_hWnd) return;
  CDockBar* to = dockBarId ? GetDockBar(dockBarId) : nullptr;
  if (!to) {
    // A dock style of 0 allows every side. A bar now at the left that accepts only top and bottom
    // goes to the top, the first match in kSides; if no accepted side has a dock bar, nothing
    // happens.
    DWORD allowed = bar->m_dwDockStyle ? bar->m_dwDockStyle : CBRS_ALIGN_ANY;
    DWORD now = bar->m_dwStyle & CBRS_ALIGN_ANY;
    // the side it is on, if it may dock there, else the first side it accepts
    for (const Side& s : kSides)
      if ((now & s.align) && (allowed & s.align) && (to = GetDockBar(s.id)) != nullptr) break;
    if (!to)
      for (const Side& s : kSides)
        if ((allowed & s.align) && (to = GetDockBar(s.id)) != nullptr) break;
  }
  if (!to) return;
  if (plat::win::HoldBar(m_hWnd, bar->m_hWnd, holdKind(bar))) {
    DWORD side = to->m_dwStyle & CBRS_ALIGN_ANY;
    // Both the record and Qt's side must already match for the move to be skipped.
    if (to != bar->m_pDockBar || plat::win::HeldSide(bar->m_hWnd) != side) {
      plat::win::NoteBarPlace(this, bar, side);  // sized for the side before Qt finds it a row
      plat::win::DockHeld(bar->m_hWnd, side);
      // Applies style and size once more now that the bar is in its new place.
      plat::win::NoteBarPlace(this, bar, side);
    }
    RecalcLayout();
    return;
  }
  if (to == bar->m_pDockBar) return;
  // Read before the parents change, so that a hidden bar stays hidden at its new side.
  BOOL shown = bar->IsVisible();
  // Must precede AddBar, which overwrites m_pDockBar; the old dock bar could then no longer be
  // found to drop the bar.
  DetachBar(bar);
  to->AddBar(bar);
  if (shown) bar->ShowWindow(SW_SHOWNA);
  RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point, DWORD style) {
  if (!bar || !bar->m_hWnd) return;
  if (plat::win::HoldBar(m_hWnd, bar->m_hWnd, holdKind(bar))) {
    DWORD align = (style & CBRS_ALIGN_ANY) ? (style & CBRS_ALIGN_ANY) : CBRS_ALIGN_TOP;
    // The requested alignment only sets the orientation here, as the bar docks at no side; without
    // one it lies as at the top.
    bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | align;
    plat::win::NoteBarPlace(this, bar, 0);
    plat::win::FloatHeld(bar->m_hWnd, point);
    plat::win::NoteBarPlace(this, bar, 0);
    RecalcLayout();
    return;
  }
  // A bar that already floats only has its small frame moved; the style is not applied.
  if (bar->m_pDockBar && bar->m_pDockBar->m_bFloating) {
    if (CWnd* mini = bar->m_pDockBar->GetParent())
      mini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  BOOL shown = bar->IsVisible();
  auto* mini = new CMiniDockFrameWnd;
  // The small frame is created before the bar is detached, so on failure the bar stays where it
  // was.
  if (!mini->Create(this, point)) {
    delete mini;
    return;
  }
  DetachBar(bar);
  bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | ((style & CBRS_ALIGN_ANY) ? (style & CBRS_ALIGN_ANY) : CBRS_ALIGN_TOP);
  mini->m_wndDockBar.AddBar(bar);
  // Has to follow AddBar, because it measures the first bar in the list and takes its text.
  mini->FitToBar();
  if (shown) {
    bar->ShowWindow(SW_SHOWNA);
    mini->ShowWindow(SW_SHOWNA);
  }
  RecalcLayout();
}

// ---------------------------------------------------------------- bar state in the profile
namespace {
// The entry of a bar: "shown,side,x,y" with side 0-3 the dock sides of kSides (x, y a tool bar's order at the side
// and its row), 4 floating (x, y its small frame's screen place), -1 nowhere.
CString barKey(UINT id) {
  CString k;
  k.Format("Bar%u", id);
  return k;
}
CString barSection(LPCSTR section) { return CString(section) + "-Bars"; }
}  // namespace

void CFrameWnd::SaveBarState(LPCSTR section) const {
  CWinApp* app = AfxGetApp();
  if (!app || !section) return;
  for (CControlBar* b : m_listControlBars) {
    // Dock bars are skipped because they only contain the bars whose places are saved.
    if (!b->m_hWnd || b->IsKindOf(RUNTIME_CLASS(CDockBar))) continue;
    UINT id = (UINT)b->GetDlgCtrlID();
    if (!id) continue;
    int side = -1;
    CPoint at(0, 0);
    if (plat::win::IsHeld(b->m_hWnd)) {
      DWORD s = plat::win::HeldSide(b->m_hWnd);
      // The index i itself is stored in the profile, so reordering kSides would change the meaning
      // of saved entries.
      for (int i = 0; i < 4; ++i)
        if (s == kSides[i].align) side = i;
      int row = 0, order = 0;
      // Order goes to x and row to y. A visible tool bar at the top with order 2 in row 1 is saved
      // as "1,0,2,1".
      if (s && plat::win::HeldPlace(b->m_hWnd, &row, &order)) at = CPoint(order, row);
      if (!s) {
        side = 4;
        RECT w = plat::win::HeldRect(b->m_hWnd);
        at = CPoint(w.left, w.top);
      }
    } else if (CDockBar* d = b->m_pDockBar) {
      if (d->m_bFloating) {
        side = 4;
        CRect w;
        if (CWnd* mini = d->GetParent()) mini->GetWindowRect(&w);
        at = w.TopLeft();
      } else {
        // A docked bar that Qt doesn't hold has only its side recorded; x and y stay 0.
        for (int i = 0; i < 4; ++i)
          if ((UINT)d->GetDlgCtrlID() == kSides[i].id) side = i;
      }
    }
    CString v;
    v.Format("%d,%d,%d,%d", b->IsVisible() ? 1 : 0, side, (int)at.x, (int)at.y);
    app->WriteProfileString(barSection(section), barKey(id), v);
  }
}

void CFrameWnd::LoadBarState(LPCSTR section) {
  CWinApp* app = AfxGetApp();
  if (!app || !section) return;
  // The loop runs over a copy, so changes to the frame's list while bars move can't disturb it.
  std::vector<CControlBar*> bars = m_listControlBars;
  struct Place {
    int order, row;
    HWND bar;
  };
  std::vector<Place> places[4];
  for (CControlBar* b : bars) {
    if (!b->m_hWnd || b->IsKindOf(RUNTIME_CLASS(CDockBar))) continue;
    UINT id = (UINT)b->GetDlgCtrlID();
    CString v = app->GetProfileString(barSection(section), barKey(id), "");
    int shown = 0, side = -1, x = 0, y = 0;
    // A missing entry, or one without four numbers, leaves the bar exactly as it is, shown or
    // hidden.
    if (v.IsEmpty() || sscanf(v.GetString(), "%d,%d,%d,%d", &shown, &side, &x, &y) != 4) continue;
    if (side >= 0 && side < 4) {
      // If the bar no longer accepts the saved side it isn't moved, but its shown state below
      // still applies.
      if (!b->m_dwDockStyle || (b->m_dwDockStyle & kSides[side].align)) {
        if (b->m_pDockBar && b->m_pDockBar->m_bFloating) DetachBar(b);
        b->m_dwStyle = (b->m_dwStyle & ~CBRS_ALIGN_ANY) | kSides[side].align;
        DockControlBar(b, kSides[side].id);
        // Only bars that Qt really holds at the saved side take part in the ordering below.
        if (plat::win::HeldSide(b->m_hWnd) == kSides[side].align) places[side].push_back({x, y, b->m_hWnd});
      }
    } else if (side == 4) {
      FloatControlBar(b, CPoint(x, y), b->m_dwStyle & CBRS_ALIGN_ANY);
    }
    // The last argument delays the layout, which RecalcLayout then does once at the end.
    ShowControlBar(b, shown ? TRUE : FALSE, TRUE);
  }
  // the tool bars of each side in their order and rows
  for (int i = 0; i < 4; ++i) {
    std::vector<Place>& p = places[i];
    // Sorting by order alone is enough, as each bar carries its row along: (order 1, row 0), (0,
    // 0), (0, 1) become orders 0, 0, 1 with rows 0, 1, 0. Equal orders keep the sequence of the
    // frame's list.
    std::stable_sort(p.begin(), p.end(), [](const Place& a, const Place& b) { return a.order < b.order; });
    std::vector<HWND> held;
    std::vector<int> rows;
    // Bars for which HeldPlace reports no place are left out. held and rows must stay parallel,
    // one row for each window.
    for (const Place& e : p)
      if (plat::win::HeldPlace(e.bar, nullptr, nullptr)) held.push_back(e.bar), rows.push_back(e.row);
    if (!held.empty()) plat::win::ArrangeHeld(held, rows, kSides[i].align);
  }
  RecalcLayout();
}
