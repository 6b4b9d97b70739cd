// Control bars over the tool bar and status bar controls: their sides and borders, the layout of RepositionBars,
// the update pass of their buttons and panes, and the prompt of the command under the mouse.
#include "platgui/CControlBar.h"

#include <algorithm>

#include "barhost.h"
#include "bars.h"
#include "ctlutil.h"
#include "platgui/CBitmap.h"
#include "platgui/CDC.h"
#include "platgui/CFrameWnd.h"
#include "platgui/resources.h"

namespace {

// Lays out, draws and updates the bars at the sides of a window. RepositionBars passes one layout
// record from child to child in WM_SIZEPARENT; a visible bar with a side measures itself through
// CalcDynamicLayout, cuts its strip off the free rectangle and moves there, and the left-over
// window gets the rest. In the idle update, tool bars and status bars walk their buttons or panes
// with a small CCmdUI object that passes the handlers' answers on to the control. For tool bars,
// CalcInsideRect supplies the margins for drawing and for measuring alike.
constexpr int kEdge = 2;     // an etched border line pair
constexpr int kGripper = 8;  // the gripper strip of a docked bar

// The bar's place at its side of the area left, and what it takes from it.
void takeSide(AFX_SIZEPARENTPARAMS* lay, DWORD align, CSize size, CRect* place) {
  // Sizes are clamped to the free area, so a bar that asks for 32767 simply fills its side. In 400
  // x 300, a top bar of 32767 x 28 gets (0, 0, 400, 28) and leaves the area from y = 28 down.
  CRect free(lay->rect);
  size.cx = std::min((int)size.cx, free.Width());
  size.cy = std::min((int)size.cy, free.Height());
  CRect r = free;
  if (align & CBRS_ORIENT_HORZ) {
    // Bars along the top and bottom add up their heights while the total width is that of the
    // widest; for the left and right sides the roles are swapped.
    lay->sizeTotal.cy += size.cy;
    lay->sizeTotal.cx = std::max((int)lay->sizeTotal.cx, (int)size.cx);
    if (align & CBRS_ALIGN_TOP) {
      lay->rect.top += size.cy;
    } else {
      r.top = r.bottom - size.cy;
      lay->rect.bottom -= size.cy;
    }
  } else {
    lay->sizeTotal.cx += size.cx;
    lay->sizeTotal.cy = std::max((int)lay->sizeTotal.cy, (int)size.cy);
    if (align & CBRS_ALIGN_LEFT) {
      lay->rect.left += size.cx;
    } else {
      r.left = r.right - size.cx;
      lay->rect.right -= size.cx;
    }
  }
  r.right = r.left + size.cx;
  r.bottom = r.top + size.cy;
  *place = r;
}

void moveTo(HWND h, const RECT& r) {
  // Compares in the parent's coordinates, which are those of r. The rectangle is converted as two
  // points, its top left and bottom right corners.
  RECT now;
  ::GetWindowRect(h, &now);
  HWND p = ::GetParent(h);
  ::ScreenToClient(p, (POINT*)&now);
  ::ScreenToClient(p, ((POINT*)&now) + 1);
  // A window already in place is left alone, which avoids needless size messages and repainting.
  if (memcmp(&now, &r, sizeof r) != 0)
    ::SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// ---------------------------------------------------------------- the layout of the bars
void CWnd::RepositionBars(UINT first, UINT last, UINT leftOver, UINT flags, LPRECT rectParam, LPCRECT rectClient,
                          BOOL stretch) {
  AFX_SIZEPARENTPARAMS lay{};
  // The record is shared by all the bars: each takes its strip from lay.rect, so a later one sees
  // just what earlier ones left.
  lay.bStretch = stretch;
  // hDWP serves as a flag here, not as a deferred-position handle: any value but null tells
  // OnSizeParent to move the bar, and null to measure only.
  lay.hDWP = (flags & reposQuery) ? nullptr : reinterpret_cast<HDWP>(this);
  if (rectClient)
    lay.rect = *rectClient;
  else
    ::GetClientRect(m_hWnd, &lay.rect);
  HWND rest = nullptr;
  // Children are asked in their window order, which decides who gets the corners: a top bar asked
  // before a left bar spans the full width, and the left bar starts below it.
  for (HWND k = ::GetWindow(m_hWnd, GW_CHILD); k; k = ::GetWindow(k, GW_HWNDNEXT)) {
    UINT id = (UINT)::GetDlgCtrlID(k);
    if (id == leftOver && leftOver != 0) rest = k;
    else if (id >= first && id <= last) ::SendMessage(k, WM_SIZEPARENT, 0, (LPARAM)&lay);
  }
  // A query returns the free rectangle when stretching and the room the bars need otherwise.
  // Neither the bars nor the left-over window are moved.
  if (flags & reposQuery) {
    if (!rectParam) return;
    if (stretch) *rectParam = lay.rect;
    else *rectParam = RECT{0, 0, lay.sizeTotal.cx, lay.sizeTotal.cy};
    return;
  }
  // With reposExtra, rectParam is not a rectangle but four insets, taken from the sides of what
  // the bars left free.
  if ((flags & reposExtra) && rectParam) {
    lay.rect.left += rectParam->left;
    lay.rect.top += rectParam->top;
    lay.rect.right -= rectParam->right;
    lay.rect.bottom -= rectParam->bottom;
  }
  if (rest && !(flags & reposNoPosLeftOver)) moveTo(rest, lay.rect);
}

// Lets the target's update handlers set the state of each child control that has a usable ID.
void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
  if (!target) return;
  CCmdUI state;
  for (HWND k = ::GetWindow(m_hWnd, GW_CHILD); k; k = ::GetWindow(k, GW_HWNDNEXT)) {
    int id = ::GetDlgCtrlID(k);
    // Controls without an ID of their own, such as static texts with 0xFFFF, have no command to
    // ask about.
    if (id <= 0 || id == 0xFFFF) continue;
    state.m_pOther = CWnd::FromHandle(k);
    state.m_nID = (UINT)id;
    // only push buttons go grey for want of a handler
    BOOL button = (::SendMessage(k, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
    state.DoUpdate(target, disableIfNoHandler && button);
  }
}

// ---------------------------------------------------------------- control bars
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParentMsg)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CControlBar::~CControlBar() {
  if (m_hWnd) DestroyWindow();
}

void CControlBar::SetBarStyle(DWORD style) {
  DWORD old = m_dwStyle;
  // Stored before the notification, because overrides such as the tool bar's read m_dwStyle to
  // work out their margins.
  m_dwStyle = style;
  if (old != style) OnBarStyleChange(old, style);
}

void CControlBar::SetBorders(int left, int top, int right, int bottom) {
  m_cxLeftBorder = left;
  m_cyTopBorder = top;
  m_cxRightBorder = right;
  m_cyBottomBorder = bottom;
  // The style is the same on both sides, but the call makes a tool bar apply its margins again
  // with the new borders.
  OnBarStyleChange(m_dwStyle, m_dwStyle);
}

void CControlBar::EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY; }

BOOL CControlBar::IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }

// A base bar has no content to measure: it asks for 32767 along its side when stretched, which
// takeSide cuts to the room there is, and for 0 otherwise.
CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  CSize size;
  size.cx = stretch && horz ? 32767 : 0;
  size.cy = stretch && !horz ? 32767 : 0;
  return size;
}

// The length is ignored, and the mode bits are turned into the two flags of CalcFixedLayout.
CSize CControlBar::CalcDynamicLayout(int, DWORD mode) {
  return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

// Shrinks rect by the etched lines, the borders and the gripper. Given an empty rectangle at 0, it
// yields the margins themselves, right and bottom as negative numbers, which ApplyMargins and the
// tool bar's CalcFixedLayout use.
void CControlBar::CalcInsideRect(CRect& rect, BOOL horz) const {
  DWORD st = m_dwStyle;
  if (st & CBRS_BORDER_LEFT) rect.left += kEdge;
  if (st & CBRS_BORDER_TOP) rect.top += kEdge;
  if (st & CBRS_BORDER_RIGHT) rect.right -= kEdge;
  if (st & CBRS_BORDER_BOTTOM) rect.bottom -= kEdge;
  rect.left += m_cxLeftBorder;
  rect.top += m_cyTopBorder;
  rect.right -= m_cxRightBorder;
  rect.bottom -= m_cyBottomBorder;
  if ((st & CBRS_GRIPPER) && !IsFloating() && !plat::win::IsHeld(m_hWnd)) {  // a held bar has Qt's handle
    if (horz) rect.left += kGripper;
    else rect.top += kGripper;
  }
}

// Draws each flagged side as a dark line with a light one next to it. On return rect has been
// shrunk to the inside of the bar, so the caller can go on drawing there.
void CControlBar::DrawBorders(CDC* dc, CRect& rect) {
  if (!dc) return;
  COLORREF dark = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  DWORD st = m_dwStyle;
  auto line = [&](int x0, int y0, int x1, int y1, COLORREF c) { plat::ctl::line(dc->m_hDC, x0, y0, x1, y1, c); };
  if (st & CBRS_BORDER_TOP) {
    line(rect.left, rect.top, rect.right, rect.top, dark);
    line(rect.left, rect.top + 1, rect.right, rect.top + 1, light);
  }
  if (st & CBRS_BORDER_BOTTOM) {
    // The bottom edge itself is outside the rectangle: with bottom at 30 the dark line lies at 28
    // and the light one at 29.
    line(rect.left, rect.bottom - 2, rect.right, rect.bottom - 2, dark);
    line(rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, light);
  }
  if (st & CBRS_BORDER_LEFT) {
    line(rect.left, rect.top, rect.left, rect.bottom, dark);
    line(rect.left + 1, rect.top, rect.left + 1, rect.bottom, light);
  }
  if (st & CBRS_BORDER_RIGHT) {
    line(rect.right - 2, rect.top, rect.right - 2, rect.bottom, dark);
    line(rect.right - 1, rect.top, rect.right - 1, rect.bottom, light);
  }
  CalcInsideRect(rect, (st & CBRS_ORIENT_HORZ) != 0);
}

void CControlBar::DrawGripper(CDC* dc, const CRect& rect) {
  if (!dc || rect.IsRectEmpty()) return;
  COLORREF dark = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // The lines run along the longer side. In a strip 8 wide and 26 high from x = 0 they stand at x
  // = 3 and x = 4, each 2 pixels short of the ends.
  if (rect.Width() <= rect.Height()) {
    int x = rect.left + rect.Width() / 2 - 1;
    plat::ctl::line(dc->m_hDC, x, rect.top + 2, x, rect.bottom - 2, light);
    plat::ctl::line(dc->m_hDC, x + 1, rect.top + 2, x + 1, rect.bottom - 2, dark);
  } else {
    int y = rect.top + rect.Height() / 2 - 1;
    plat::ctl::line(dc->m_hDC, rect.left + 2, y, rect.right - 2, y, light);
    plat::ctl::line(dc->m_hDC, rect.left + 2, y + 1, rect.right - 2, y + 1, dark);
  }
}

// The base bar has no commands. An override returns the command under the point, or 0, and
// OnMouseMove turns that into a prompt.
int CControlBar::CommandAt(CPoint) const { return 0; }

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // what the bar's controls say goes to the bar's owner unless the bar takes it itself
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
      LRESULT r = 0;
      // The bar's own handlers come first; what they leave goes to the owner, and these four
      // messages do not reach CWnd::WindowProc from here.
      if (OnWndMsg(message, wParam, lParam, &r)) return r;
      CWnd* owner = GetOwner();
      // An owner with the bar's own handle is skipped, since the message would come straight back
      // here and recurse without end.
      return owner && owner->m_hWnd != m_hWnd ? owner->SendMessage(message, wParam, lParam) : 0;
    }
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// With m_bAutoDelete set, the object is gone after this call and nothing may touch it.
void CControlBar::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

// Answers one step of RepositionBars by taking this bar's strip from the shared record. Hidden
// bars, bars without a side and held bars take no room.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* lay = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  if (!lay || !IsVisible() || !(m_dwStyle & CBRS_ALIGN_ANY) || plat::win::IsHeld(m_hWnd)) return 0;
  BOOL horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  // The mode tells the bar which way it lies and whether to fill its side; the length of -1 passed
  // with it asks for no particular length.
  DWORD mode = (lay->bStretch ? LM_STRETCH : 0) | (horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
  CSize size = CalcDynamicLayout(-1, mode);
  CRect place;
  takeSide(lay, m_dwStyle, size, &place);
  // In a query the strip has been counted in the record, but the window stays where it is.
  if (lay->hDWP) moveTo(m_hWnd, place);
  return 0;
}

// wParam says whether commands without a handler are to be disabled. Hidden bars skip the work.
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!IsVisible()) return 0;
  CWnd* owner = GetOwner();
  // An owner that is a frame answers for the commands; with any other owner the parent frame does,
  // and without either nothing is updated.
  CFrameWnd* target = owner && owner->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(owner) : nullptr;
  if (!target) target = GetParentFrame();
  if (target) OnUpdateCmdUI(target, (BOOL)wParam);
  return 0;
}

int CControlBar::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // An owner set before creation is kept.
  if (!m_hWndOwner) m_hWndOwner = ::GetParent(m_hWnd);
  // Looks for a lasting C++ object, because the pointer is kept in m_pDockSite. A parent that is a
  // frame also puts the bar on its list, and OnDestroy takes it off again.
  CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
  if (parent && parent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
    m_pDockSite = static_cast<CFrameWnd*>(parent);
    m_pDockSite->AddControlBar(this);
  }
  return 0;
}

void CControlBar::OnDestroy() {
  // The dock bar and the frame drop their references while the bar still has its window, before
  // the base class finishes the destruction.
  if (m_pDockBar) m_pDockBar->RemoveBar(this);
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
  m_pDockSite = nullptr;
  CWnd::OnDestroy();
}

BOOL CControlBar::OnEraseBkgnd(CDC* dc) {
  // The control paints its background first, as it would otherwise cover the border lines.
  BOOL r = (BOOL)Default();
  CRect c;
  GetClientRect(&c);
  DrawBorders(dc, c);
  return r;
}

CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite ? m_pDockSite : GetParentFrame(); }

// Prefers the frame the bar is registered with, then the top-level frame, then the top-level
// parent.
CWnd* CControlBar::MessageTarget() const {
  if (m_pDockSite) return m_pDockSite;
  if (CFrameWnd* f = GetTopLevelFrame()) return f;
  return GetTopLevelParent();
}

// Any id that is not positive brings back the idle message.
void CControlBar::SetStatusText(int id) {
  CWnd* to = MessageTarget();
  if (to && to->m_hWnd != m_hWnd) to->SendMessage(WM_SETMESSAGESTRING, (WPARAM)(id > 0 ? id : AFX_IDS_IDLEMESSAGE));
}

// With CBRS_FLYBY set, shows the prompt of the command under the mouse. m_nFlyBy remembers the one
// shown, or -1 for none, so moving about within one button sends nothing.
void CControlBar::OnMouseMove(UINT, CPoint point) {
  if (m_dwStyle & CBRS_FLYBY) {
    int id = CommandAt(point);
    if (id <= 0) id = -1;
    if (id != m_nFlyBy) {
      SetStatusText(id);
      m_nFlyBy = id;
    }
  }
  Default();
}

// Does not test CBRS_FLYBY, so a prompt still showing is cleared even if the flag was dropped in
// the meantime.
void CControlBar::OnMouseLeave() {
  if (m_nFlyBy != -1) {
    SetStatusText(-1);
    m_nFlyBy = -1;
  }
  Default();
}

// ---------------------------------------------------------------- tool bars
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
END_MESSAGE_MAP()

int CToolBarCtrl::AddBitmap(int count, UINT bitmapId) {
  TBADDBITMAP ab{AfxFindResourceHandle(MAKEINTRESOURCE(bitmapId), RT_BITMAP), bitmapId};
  // If no module has the bitmap, the number is taken as one of the common controls' built-in image
  // sets.
  if (!ab.hInst) ab.hInst = HINST_COMMCTRL;
  return (int)SendMessage(TB_ADDBITMAP, (WPARAM)count, (LPARAM)&ab);
}

int CToolBarCtrl::AddBitmap(int count, CBitmap* bitmap) {
  if (!bitmap || !bitmap->m_hObject) return -1;
  // A null instance tells the control that the second field is a bitmap handle and not a resource
  // number.
  TBADDBITMAP ab{nullptr, (UINT_PTR)bitmap->m_hObject};
  return (int)SendMessage(TB_ADDBITMAP, (WPARAM)count, (LPARAM)&ab);
}

namespace {
// The state of one tool-bar button for the update handlers.
class CToolCmdUI : public CCmdUI {
public:
  // Must be set before DoUpdate, because the overrides below use it without a test.
  CToolBar* bar = nullptr;
  void Enable(BOOL on) override {
    // Recorded even if the button's state stays the same, since it says that Enable was called,
    // not that it changed anything.
    m_bEnableChanged = TRUE;
    UINT st = bar->GetButtonStyle((int)m_nIndex), now = st & ~TBBS_DISABLED;
    // A button disabled while held down is released as well, so it does not stay pressed.
    if (!on) now = (now | TBBS_DISABLED) & ~TBBS_PRESSED;
    // The update pass runs again and again, so the control is touched just when the style differs.
    if (now != st) bar->SetButtonStyle((int)m_nIndex, now);
  }
  void SetCheck(int check) override {
    // Both bits are cleared first, so 1 checks the button, 2 makes it indeterminate and any other
    // value leaves it plain.
    UINT st = bar->GetButtonStyle((int)m_nIndex), now = st & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (check == 1) now |= TBBS_CHECKED;
    else if (check == 2) now |= TBBS_INDETERMINATE;
    if (now != st) bar->SetButtonStyle((int)m_nIndex, now);
  }
  void SetText(LPCSTR) override {}
};
}  // namespace

CToolBar::CToolBar() {
  m_cyTopBorder = m_cyBottomBorder = 3;
  m_ctrl.m_hWnd = nullptr;
}

CToolBar::~CToolBar() {
  // Done here and not left to the base destructor, so that the window goes while the object is
  // still a CToolBar and its overrides still apply.
  if (m_hWnd) DestroyWindow();
  m_ctrl.m_hWnd = nullptr;
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  // CreateEx overwrites the four borders, so the current ones are passed in to keep what the
  // constructor or SetBorders set.
  return CreateEx(parent, 0, style, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), id);
}

// Returns FALSE if the bar already has a window. The bar's style bits and the window's style bits
// arrive in one value, and CBRS_ALL separates them.
BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect borders, UINT id) {
  if (m_hWnd) return FALSE;
  m_cxLeftBorder = borders.left;
  m_cyTopBorder = borders.top;
  m_cxRightBorder = borders.right;
  m_cyBottomBorder = borders.bottom;
  m_dwStyle = style & CBRS_ALL;
  if (id == AFX_IDW_TOOLBAR) m_dwStyle |= CBRS_HIDE_INPLACE;
  // These flags stop the control from placing and sizing itself, because RepositionBars does that.
  DWORD ws = (style & ~CBRS_ALL) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
  if (m_dwStyle & CBRS_TOOLTIPS) ws |= TBSTYLE_TOOLTIPS;
  if (!CWnd::CreateEx(0, TOOLBARCLASSNAME, nullptr, ws | WS_CHILD, CRect(0, 0, 0, 0), parent, id)) return FALSE;
  // The control must know the structure's size before any button is added.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(m_sizeImage.cx, m_sizeImage.cy));
  SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(m_sizeButton.cx, m_sizeButton.cy));
  SetOwner(parent);
  // A bar counts as horizontal unless it has a left or right side and neither top nor bottom; one
  // without a side is horizontal too.
  m_bHorz = (m_dwStyle & CBRS_ORIENT_VERT) == 0 || (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  ApplyMargins(m_bHorz);
  return TRUE;
}

void CToolBar::SetOwner(CWnd* owner) {
  CWnd::SetOwner(owner);
  // The control keeps its own idea of whom to notify, so it has to be told of the new owner.
  if (m_hWnd) ::SendMessage(m_hWnd, TB_SETPARENT, (WPARAM)SafeHwnd(owner), 0);
}

// The wrapper borrows the bar's handle, refreshed on each call. The destructor clears it again, so
// the window has one owner.
CToolBarCtrl& CToolBar::GetToolBarCtrl() const {
  m_ctrl.m_hWnd = m_hWnd;
  return m_ctrl;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
  m_sizeButton = button;
  m_sizeImage = image;
  if (!m_hWnd) return;
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(image.cx, image.cy));
  SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(button.cx, button.cy));
  Invalidate();
}

void CToolBar::SetHeight(int cy) {
  m_nHeight = cy;
  Invalidate();
}

BOOL CToolBar::LoadToolBar(LPCSTR name) {
  // Takes a number packed into the pointer or a text such as "#128". The packed form is tested
  // first, because such a pointer must not be read.
  if (!IS_INTRESOURCE(name) && !(name && name[0] == '#')) return FALSE;
  return LoadToolBar(IS_INTRESOURCE(name) ? (UINT)(ULONG_PTR)name : (UINT)atoi(name + 1));
}

BOOL CToolBar::LoadToolBar(UINT id) {
  const plat::res::ToolBarDef* def = plat::res::FindToolBar(id);
  if (!def || !m_hWnd) return FALSE;
  // Sizes come before the bitmap, which the control cuts into images of the size set. An image of
  // 16 x 15 gets a button of 23 x 22, and a definition without a bitmap number uses the tool bar's
  // own.
  SetSizes(CSize(def->width + 7, def->height + 7), CSize(def->width, def->height));
  if (!LoadBitmap(def->bitmap ? def->bitmap : id)) return FALSE;
  return SetButtons(def->items.data(), (int)def->items.size());
}

BOOL CToolBar::LoadBitmap(LPCSTR name) {
  if (!IS_INTRESOURCE(name) && !(name && name[0] == '#')) return FALSE;
  return LoadBitmap(IS_INTRESOURCE(name) ? (UINT)(ULONG_PTR)name : (UINT)atoi(name + 1));
}

BOOL CToolBar::LoadBitmap(UINT id) {
  if (!m_hWnd || !plat::res::FindBitmap(id)) return FALSE;
  return GetToolBarCtrl().AddBitmap(0, id) >= 0;
}

BOOL CToolBar::SetBitmap(HBITMAP bitmap) {
  if (!m_hWnd || !bitmap) return FALSE;
  TBADDBITMAP ab{nullptr, (UINT_PTR)bitmap};
  return SendMessage(TB_ADDBITMAP, 0, (LPARAM)&ab) >= 0;
}

// Replaces all buttons. With ids null it adds count buttons with command 0, which can be given
// commands later and are skipped by the update pass until then.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  if (!m_hWnd || count < 0) return FALSE;
  while (SendMessage(TB_BUTTONCOUNT) > 0) SendMessage(TB_DELETEBUTTON, 0);
  int image = 0;
  for (int i = 0; i < count; ++i) {
    TBBUTTON b{};
    b.fsState = TBSTATE_ENABLED;
    b.idCommand = ids ? (int)ids[i] : 0;
    if (ids && ids[i] == ID_SEPARATOR) {
      b.fsStyle = TBSTYLE_SEP;
      // For a separator this field is its width in pixels, not an image.
      b.iBitmap = 8;
    } else {
      b.fsStyle = TBSTYLE_BUTTON;
      // Separators use up no image: two commands with a separator between them get images 0 and 1.
      b.iBitmap = image++;
    }
    // On a vertical bar each button ends its row, which stacks them in one column.
    if (!m_bHorz) b.fsState |= TBSTATE_WRAP;
    if (!SendMessage(TB_ADDBUTTONS, 1, (LPARAM)&b)) return FALSE;
  }
  Invalidate();
  return TRUE;
}

int CToolBar::GetCount() const { return m_hWnd ? (int)SendMessage(TB_BUTTONCOUNT) : 0; }
int CToolBar::CommandToIndex(UINT id) const { return m_hWnd ? (int)SendMessage(TB_COMMANDTOINDEX, id) : -1; }

UINT CToolBar::GetItemID(int index) const {
  TBBUTTON b{};
  return GetButtonAt(index, &b) ? (UINT)b.idCommand : 0;
}

void CToolBar::GetItemRect(int index, LPRECT rect) const {
  if (rect && !SendMessage(TB_GETITEMRECT, (WPARAM)index, (LPARAM)rect)) *rect = RECT{0, 0, 0, 0};
}

// Flips the enabled bit, so that in the styles callers see a set bit means disabled and a plain
// enabled button reads as 0. SetButtonAt flips it back.
BOOL CToolBar::GetButtonAt(int index, TBBUTTON* b) const {
  if (!m_hWnd || !SendMessage(TB_GETBUTTON, (WPARAM)index, (LPARAM)b)) return FALSE;
  b->fsState ^= TBSTATE_ENABLED;
  return TRUE;
}

// Takes a button in the form GetButtonAt returns and sends no more than what differs.
void CToolBar::SetButtonAt(int index, const TBBUTTON& wanted) {
  TBBUTTON now{};
  if (!GetButtonAt(index, &now)) return;
  TBBUTTON b = wanted;
  b.fsState ^= TBSTATE_ENABLED;
  // Both sides return to the control's form, so they compare properly and b can be sent as it is.
  now.fsState ^= TBSTATE_ENABLED;
  if (now.idCommand == b.idCommand && now.fsStyle == b.fsStyle && now.iBitmap == b.iBitmap) {
    if (now.fsState != b.fsState) SendMessage(TB_SETSTATE, (WPARAM)b.idCommand, MAKELONG(b.fsState, 0));
    return;
  }
  // a different button in that place
  TBBUTTONINFO info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_IMAGE | TBIF_STATE | TBIF_STYLE;
  info.idCommand = b.idCommand;
  info.iImage = b.iBitmap;
  info.fsState = b.fsState;
  info.fsStyle = b.fsStyle;
  SendMessage(TB_SETBUTTONINFO, (WPARAM)index, (LPARAM)&info);
}

UINT CToolBar::GetButtonStyle(int index) const {
  TBBUTTON b{};
  // The style goes in the low word and the state in the high word. An index that does not exist
  // also gives 0, the value of a plain enabled button.
  return GetButtonAt(index, &b) ? MAKELONG(b.fsStyle, b.fsState) : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
  TBBUTTON b{};
  // Reading the button first keeps its command and image, as just the style and state are
  // replaced.
  if (!GetButtonAt(index, &b)) return;
  b.fsStyle = (BYTE)LOWORD(style);
  b.fsState = (BYTE)HIWORD(style);
  SetButtonAt(index, b);
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
  TBBUTTON b{};
  if (!GetButtonAt(index, &b)) {
    id = style = 0;
    image = 0;
    return;
  }
  id = (UINT)b.idCommand;
  style = MAKELONG(b.fsStyle, b.fsState);
  image = b.iBitmap;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
  TBBUTTON b{};
  if (!GetButtonAt(index, &b)) return;
  b.idCommand = (int)id;
  b.iBitmap = image;
  b.fsStyle = (BYTE)LOWORD(style);
  b.fsState = (BYTE)HIWORD(style);
  SetButtonAt(index, b);
}

void CToolBar::ApplyMargins(BOOL horz) {
  if (!m_hWnd) return;
  CRect in(0, 0, 0, 0);
  CalcInsideRect(in, horz);
  // The inside of an empty rectangle has negative right and bottom values. A top line and borders
  // of 3 above and below give (0, 5, 0, -3), sent as margins 0, 5, 0, 3.
  RECT margins{in.left, in.top, -in.right, -in.bottom};
  // 1 stands for a gripper at the left and 2 for one at the top, under the same conditions as in
  // CalcInsideRect, which has already made room for it.
  int gripper = (m_dwStyle & CBRS_GRIPPER) && !IsFloating() && !plat::win::IsHeld(m_hWnd) ? (horz ? 1 : 2) : 0;
  SendMessage(plat::ctl::kTbSetMargins, (WPARAM)gripper, (LPARAM)&margins);
}

// Turns the bar by setting the wrap bit on every button for a column, or clearing it for a row.
void CToolBar::Orient(BOOL horz) {
  if (!m_hWnd) return;
  int n = GetCount();
  for (int i = 0; i < n; ++i) {
    TBBUTTON b{};
    if (!SendMessage(TB_GETBUTTON, (WPARAM)i, (LPARAM)&b)) continue;
    bool wrap = !horz;
    // Buttons that already wrap the right way are left alone, so repeated layouts send no changes.
    if (((b.fsState & TBSTATE_WRAP) != 0) == wrap) continue;
    TBBUTTONINFO info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_STATE;
    info.fsState = wrap ? (BYTE)(b.fsState | TBSTATE_WRAP) : (BYTE)(b.fsState & ~TBSTATE_WRAP);
    SendMessage(TB_SETBUTTONINFO, (WPARAM)i, (LPARAM)&info);
  }
  if (horz != m_bHorz) {
    m_bHorz = horz;
    Invalidate();
  }
  ApplyMargins(horz);
}

void CToolBar::OnBarStyleChange(DWORD, DWORD) { ApplyMargins(m_bHorz); }

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  // The buttons are turned first, because their rectangles depend on the wrapping.
  Orient(horz);
  CRect in(0, 0, 0, 0);
  CalcInsideRect(in, horz);
  // An empty bar still gets the thickness of one button. With the margins 5 and 3 and buttons 22
  // high, a horizontal bar is at least 5 + 22 + 3 = 30 high.
  int right = in.left + (horz ? 0 : m_sizeButton.cx), bottom = in.top + (horz ? m_sizeButton.cy : 0);
  int n = GetCount();
  for (int i = 0; i < n; ++i) {
    RECT r;
    if (!SendMessage(TB_GETITEMRECT, (WPARAM)i, (LPARAM)&r)) continue;
    right = std::max(right, (int)r.right);
    bottom = std::max(bottom, (int)r.bottom);
  }
  CSize size(right - in.right, bottom - in.bottom);
  // A height from SetHeight replaces the measured one on a horizontal bar; 0 means measured.
  if (horz && m_nHeight > 0) size.cy = m_nHeight;
  if (stretch) {
    if (horz) size.cx = 32767;
    else size.cy = 32767;
  }
  return size;
}

CSize CToolBar::CalcDynamicLayout(int, DWORD mode) {
  return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

int CToolBar::CommandAt(CPoint point) const {
  if (!m_hWnd) return 0;
  POINT p = point;
  int i = (int)SendMessage(TB_HITTEST, 0, (LPARAM)&p);
  // A negative result means the point is on no button.
  if (i < 0) return 0;
  TBBUTTON b{};
  return SendMessage(TB_GETBUTTON, (WPARAM)i, (LPARAM)&b) && !(b.fsStyle & TBSTYLE_SEP) ? b.idCommand : 0;
}

// Asks the target about each button that has a command, then about child controls placed on the
// bar. The loop runs on state.m_nIndex itself, because the handlers' answers are applied to that
// index.
void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  CToolCmdUI state;
  state.bar = this;
  state.m_pOther = this;
  state.m_nIndexMax = (UINT)GetCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    TBBUTTON b{};
    if (!SendMessage(TB_GETBUTTON, (WPARAM)state.m_nIndex, (LPARAM)&b) || (b.fsStyle & TBSTYLE_SEP)) continue;
    if (b.idCommand == 0) continue;
    state.m_nID = (UINT)b.idCommand;
    state.DoUpdate(target, disableIfNoHandler);
  }
  UpdateDialogControls(target, disableIfNoHandler);
}

// ---------------------------------------------------------------- status bars
IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_WM_SIZE()
  ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

CString CStatusBarCtrl::GetText(int pane, int* type) const {
  // The control packs the length into the low word and the drawing type into the high word; the
  // extra character below is for the terminating zero.
  int n = LOWORD(SendMessage(SB_GETTEXTLENGTH, (WPARAM)pane));
  CString s;
  char* p = s.GetBuffer(n + 1);
  LRESULT r = SendMessage(SB_GETTEXT, (WPARAM)pane, (LPARAM)p);
  s.ReleaseBuffer(LOWORD(r));
  if (type) *type = HIWORD(r);
  return s;
}

int CStatusBarCtrl::GetTextLength(int pane, int* type) const {
  LRESULT r = SendMessage(SB_GETTEXTLENGTH, (WPARAM)pane);
  if (type) *type = HIWORD(r);
  return LOWORD(r);
}

namespace {
constexpr int kPanePad = 3;  // between a pane's frame and its text, each side (as the control draws it)

// The state of one status-bar pane for the update handlers: disabled panes show no text, checked ones stand out.
class CStatusCmdUI : public CCmdUI {
public:
  // As for tool bars, this must be set before DoUpdate.
  CStatusBar* bar = nullptr;
  void Enable(BOOL on) override {
    m_bEnableChanged = TRUE;
    UINT st = bar->GetPaneStyle((int)m_nIndex), now = on ? st & ~SBPS_DISABLED : st | SBPS_DISABLED;
    if (now != st) bar->SetPaneStyle((int)m_nIndex, now);
  }
  void SetCheck(int check) override {
    UINT st = bar->GetPaneStyle((int)m_nIndex), now = check ? st | SBPS_POPOUT : st & ~SBPS_POPOUT;
    if (now != st) bar->SetPaneStyle((int)m_nIndex, now);
  }
  void SetText(LPCSTR text) override { bar->SetPaneText((int)m_nIndex, text); }
};
}  // namespace

CStatusBar::CStatusBar() {
  m_cxLeftBorder = m_cxRightBorder = 0;
  m_cyTopBorder = 2;
  m_cyBottomBorder = 0;
  m_ctrl.m_hWnd = nullptr;
}

CStatusBar::~CStatusBar() {
  if (m_hWnd) DestroyWindow();
  m_ctrl.m_hWnd = nullptr;
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, 0, style, id); }

BOOL CStatusBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, UINT id) {
  if (m_hWnd || !parent) return FALSE;
  m_dwStyle = style & CBRS_ALL;
  DWORD ws = (style & ~CBRS_ALL) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
  CWnd* top = parent->GetTopLevelParent();
  // The grip appears on a bottom bar whose top-level window can be resized; UpdateAllPanes keeps
  // room for it.
  if (top && (top->GetStyle() & WS_THICKFRAME) && (m_dwStyle & CBRS_ALIGN_BOTTOM)) ws |= SBARS_SIZEGRIP;
  return CWnd::CreateEx(0, STATUSCLASSNAME, nullptr, ws | WS_CHILD, CRect(0, 0, 0, 0), parent, id);
}

CStatusBarCtrl& CStatusBar::GetStatusBarCtrl() const {
  m_ctrl.m_hWnd = m_hWnd;
  return m_ctrl;
}

int CStatusBar::TextWidth(const CString& text) const {
  // The width depends on the window's font, so without a window it is 0.
  if (!m_hWnd || text.IsEmpty()) return 0;
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return 0;
  HGDIOBJ old = plat::ctl::selectFont(m_hWnd, dc);
  SIZE sz{0, 0};
  ::GetTextExtentPoint32(dc, text.GetString(), text.GetLength(), &sz);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return (int)sz.cx;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  if (!m_hWnd || count < 0 || (count > 0 && !ids)) return FALSE;
  // The panes are built aside, so a string that cannot be loaded leaves the present panes as they
  // were.
  std::vector<Pane> panes((size_t)count);
  for (int i = 0; i < count; ++i) {
    Pane& p = panes[(size_t)i];
    p.id = ids[i];
    if (p.id != ID_SEPARATOR) {
      if (!plat::LoadResourceString(p.id, p.text)) return FALSE;
      p.width = TextWidth(p.text);
    }
  }
  // A leading separator becomes the message pane, which takes the room the other panes leave.
  if (count > 0 && panes[0].id == ID_SEPARATOR) panes[0].style |= SBPS_STRETCH;
  m_panes = std::move(panes);
  UpdateAllPanes(TRUE, TRUE);
  return TRUE;
}

int CStatusBar::CommandToIndex(UINT id) const {
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i].id == id) return (int)i;
  return -1;
}

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && (size_t)index < m_panes.size() ? m_panes[(size_t)index].id : 0;
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const {
  if (rect && !SendMessage(SB_GETRECT, (WPARAM)index, (LPARAM)rect)) *rect = RECT{0, 0, 0, 0};
}

CString CStatusBar::GetPaneText(int index) const {
  return index >= 0 && (size_t)index < m_panes.size() ? m_panes[(size_t)index].text : CString();
}

BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update) {
  if (index < 0 || (size_t)index >= m_panes.size()) return FALSE;
  Pane& p = m_panes[(size_t)index];
  p.text = text ? text : "";
  if (update && m_hWnd) {
    // The style's drawing bits share the word with the index: pane 2 with SBPS_POPOUT (0x0200) is
    // sent as 0x0202. The second message hides a disabled pane's text, while the text itself stays
    // in m_panes.
    SendMessage(SB_SETTEXT, (WPARAM)((UINT)index | (p.style & 0xFF00u)), (LPARAM)p.text.GetString());
    SendMessage(plat::ctl::kSbSetPartStyle, (WPARAM)index,
                (LPARAM)((p.style & 0xFF00u) | ((p.style & SBPS_DISABLED) ? plat::ctl::kSbtHidden : 0)));
  }
  return TRUE;
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
  if (index < 0 || (size_t)index >= m_panes.size()) {
    id = style = 0;
    width = 0;
    return;
  }
  const Pane& p = m_panes[(size_t)index];
  id = p.id;
  style = p.style;
  width = p.width;
}

// A negative width counts as 0. All panes are laid out again, as those to the right move with this
// one.
void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || (size_t)index >= m_panes.size()) return;
  Pane& p = m_panes[(size_t)index];
  p.id = id;
  p.style = style;
  p.width = std::max(0, width);
  UpdateAllPanes(TRUE, TRUE);
}

UINT CStatusBar::GetPaneStyle(int index) const {
  return index >= 0 && (size_t)index < m_panes.size() ? m_panes[(size_t)index].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
  // An unchanged style stops here, so the idle update causes no redrawing.
  if (index < 0 || (size_t)index >= m_panes.size() || m_panes[(size_t)index].style == style) return;
  // Of the style bits just SBPS_STRETCH affects the widths, so the panes are laid out again when
  // it changes and otherwise this pane alone is sent again.
  bool rects = ((m_panes[(size_t)index].style ^ style) & SBPS_STRETCH) != 0;
  m_panes[(size_t)index].style = style;
  if (rects) UpdateAllPanes(TRUE, FALSE);
  SetPaneText(index, m_panes[(size_t)index].text, TRUE);
}

// Panes from the left, each its width plus the padding; the room left goes to the stretching panes.
void CStatusBar::UpdateAllPanes(BOOL updateRects, BOOL updateText) {
  if (!m_hWnd || m_panes.empty()) return;
  if (updateRects) {
    RECT c;
    ::GetClientRect(m_hWnd, &c);
    // The grip takes a square at the right a little smaller than the bar's height: 20 pixels on a
    // bar 22 high.
    int avail = (int)c.right - ((GetStyle() & SBARS_SIZEGRIP) ? (int)c.bottom - 2 : 0);
    int fixed = 0, stretchers = 0;
    for (const Pane& p : m_panes) {
      fixed += p.width + 2 * kPanePad;
      if (p.style & SBPS_STRETCH) ++stretchers;
    }
    // Neighbouring panes stand 2 pixels apart. Widths 0, 30 and 40 need 6 + 36 + 46 + 4 = 92.
    fixed += 2 * (int)(m_panes.size() - 1);
    int extra = std::max(0, avail - fixed);
    std::vector<int> rights;
    int x = 0;
    for (const Pane& p : m_panes) {
      int w = p.width + 2 * kPanePad;
      if ((p.style & SBPS_STRETCH) && stretchers > 0) {
        // Dividing what is left by the panes still to come hands out every pixel: 5 between two
        // gives 2, then 3.
        int share = extra / stretchers;
        extra -= share;
        --stretchers;
        w += share;
      }
      // The control wants right edges. In 400 pixels without a grip, a stretching first pane in
      // the example above gets the 308 spare ones, and the edges are 314, 352 and 400.
      rights.push_back(x + w);
      x += w + 2;
    }
    SendMessage(SB_SETPARTS, (WPARAM)rights.size(), (LPARAM)rights.data());
  }
  if (updateText)
    for (size_t i = 0; i < m_panes.size(); ++i) SetPaneText((int)i, m_panes[i].text, TRUE);
  else if (updateRects)
    Invalidate();
}

// The height is that of the text plus 4, or the control's minimum if larger, plus the top and
// bottom borders. Before the window exists a text height of 13 is assumed, giving 17 and the
// borders.
CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  int text = m_hWnd ? plat::ctl::lineHeight(m_hWnd) : 13;
  int minimum = m_hWnd ? (int)SendMessage(plat::ctl::kSbGetMinHeight) : 0;
  int cy = std::max(text + 4, minimum) + m_cyTopBorder + m_cyBottomBorder;
  int cx = 0;
  for (const Pane& p : m_panes) cx += p.width + 2 * kPanePad + 2;
  if (stretch) cx = 32767;
  (void)horz;
  return CSize(cx, cy);
}

// Passes FALSE whatever the caller asked, so a pane without a handler keeps its text instead of
// being disabled. Separators, the message pane among them, are skipped.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL) {
  CStatusCmdUI state;
  state.bar = this;
  state.m_pOther = this;
  state.m_nIndexMax = (UINT)m_panes.size();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = m_panes[state.m_nIndex].id;
    if (state.m_nID == ID_SEPARATOR) continue;
    state.DoUpdate(target, FALSE);
  }
}

void CStatusBar::OnSize(UINT, int, int) {
  Default();
  // A new width changes the stretching panes but no text, so the edges are sent and the bar is
  // redrawn.
  UpdateAllPanes(TRUE, FALSE);
}

// Once there are panes, text set on the window goes to pane 0, so m_panes stays in step with the
// control.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  if (m_panes.empty()) return Default();
  SetPaneText(0, (LPCSTR)lParam, TRUE);
  return TRUE;
}
