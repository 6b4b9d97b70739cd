/*
 * Shows a text in a popup without taking the activation from its owner. Create must come before
 * Show, which does nothing without a window. Show turns the owner's rectangle into a screen
 * position and keeps the text, flags and place; painting then goes through Draw, which the list
 * form replaces. Button messages that reach the tip are handed on in PreTranslateMessage: the
 * plain tip posts a copy to its owner, while the list form sends the message at once when the
 * point lies in the list's client area.
 */
#include "windows/AToolTip.h"

#include <platcore/CWinApp.h>
#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include "windows/ABWindow.h"

namespace {

// The point of a mouse message of from in the client coordinates of to.
LPARAM MovePoint(HWND from, HWND to, LPARAM lp) {
  // GET_X_LPARAM and GET_Y_LPARAM keep the sign, which matters for a point left of or above the
  // window.
  POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  ::ClientToScreen(from, &p);
  ::ScreenToClient(to, &p);
  return MAKELPARAM(p.x, p.y);
}

void Frame(CDC& dc, const CRect& r, COLORREF c) {
  CBrush b(c);
  dc.FrameRect(&r, &b);
}

}  // namespace

// ---------------------------------------------------------------- AToolTip

bool AToolTip::IsButtonMessage(UINT m) {
  switch (m) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
      return true;
  }
  return false;
}

BEGIN_MESSAGE_MAP(AToolTip, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEACTIVATE()
  ON_MESSAGE(WM_SETFONT, OnSetFont)
  ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

AToolTip::AToolTip()
    : bkColour(GetSysColor(COLOR_INFOBK)),
      textColour(GetSysColor(COLOR_INFOTEXT)),
      borderColour(GetSysColor(COLOR_INFOTEXT)) {}

AToolTip::~AToolTip() = default;

const char* AToolTip::GetWndClassName() { return "ATOOLTIP"; }

int AToolTip::GetClassParms(WNDCLASS& wc) {
  wc = WNDCLASS{};
  wc.style = CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = GetWndClassName();
  return 1;
}

int AToolTip::RegisterIfMissing() {
  WNDCLASS wc;
  if (GetClassInfo(AfxGetInstanceHandle(), GetWndClassName(), &wc)) return 1;
  GetClassParms(wc);
  return RegisterClass(&wc) ? 1 : 0;
}

BOOL AToolTip::PreCreateWindow(CREATESTRUCT& cs) {
  if (!RegisterIfMissing()) return FALSE;
  cs.lpszClass = GetWndClassName();
  return CWnd::PreCreateWindow(cs);
}

void AToolTip::PreSubclassWindow() {
  RegisterIfMissing();
  CWnd::PreSubclassWindow();
}

BOOL AToolTip::Create(CWnd* ownerWnd, DWORD style) {
  owner = ownerWnd;
  // The mask clears WS_POPUP and WS_CHILD, then WS_POPUP is set: WS_CHILD | WS_BORDER, 0x40800000,
  // becomes 0x80800000.
  style = (style & 0x3FFFFFFF) | WS_POPUP;
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, GetWndClassName(), "", style, 0, 0, 0, 0, SafeHwnd(ownerWnd),
                  nullptr);
}

void AToolTip::SetBkColor(COLORREF c) {
  bkColour = c;
  if (m_hWnd && IsWindowVisible()) Invalidate(FALSE);
}

void AToolTip::Show(const CRect& rect, const CString& newText, UINT flags) {
  if (!m_hWnd) return;
  text = newText;
  showFlags = flags;
  CRect r = rect;
  if (owner && owner->m_hWnd) owner->ClientToScreen(&r);
  CRect work;
  if (SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) {
    // These steps move the rectangle without resizing it: with a work area ending at 1000, 950 to
    // 1040 becomes 910 to 1000. Right and bottom come last, so a rectangle larger than the work
    // area sticks out at the left or top.
    if (r.left < work.left) r.OffsetRect(work.left - r.left, 0);
    if (r.top < work.top) r.OffsetRect(0, work.top - r.top);
    if (r.right > work.right) r.OffsetRect(work.right - r.right, 0);
    if (r.bottom > work.bottom) r.OffsetRect(0, work.bottom - r.bottom);
  }
  CRect place = r;
  if (owner && owner->m_hWnd) owner->ScreenToClient(&place);
  // At an unchanged place a repaint is enough, which spares the flicker of hiding and showing the
  // window again.
  if (IsWindowVisible() && place == placeRect) {
    Invalidate(FALSE);
    return;
  }
  ShowWindow(SW_HIDE);
  placeRect = place;
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, r.left, r.top, r.Width(), r.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate(FALSE);
}

void AToolTip::Hide() {
  if (m_hWnd && IsWindowVisible()) ShowWindow(SW_HIDE);
}

BOOL AToolTip::PreTranslateMessage(MSG* msg) {
  // The owner gets a posted copy with the point in its own client coordinates; the message itself
  // still goes on to the base class.
  if (enablePreTranslate && msg->hwnd == m_hWnd && IsButtonMessage(msg->message) && owner && owner->m_hWnd)
    owner->PostMessage(msg->message, msg->wParam, MovePoint(m_hWnd, owner->m_hWnd, msg->lParam));
  return CWnd::PreTranslateMessage(msg);
}

HFONT AToolTip::TipFont() const { return font ? font : (HFONT)GetStockObject(DEFAULT_GUI_FONT); }

CRect AToolTip::TextRect(const CRect& client) const {
  CRect t = client;
  t.left += textOffset.left;
  t.top += textOffset.top;
  // The left and top offsets are added again here: with the offsets (1, 1, -1, -1) that AStatic
  // sets, a client area 96 wide gives 1 to 96, just enough for a text of 95.
  t.right += textOffset.right + textOffset.left;
  t.bottom += textOffset.bottom + textOffset.top;
  return t;
}

void AToolTip::Draw(CDC& dc, CRect client) {
  HGDIOBJ oldFont = dc.SelectObject((HGDIOBJ)TipFont());
  dc.FillSolidRect(&client, bkColour);
  Frame(dc, client, borderColour);
  dc.SetTextColor(textColour);
  dc.SetBkMode(TRANSPARENT);
  CRect t = TextRect(client);
  dc.DrawText(text, &t, (UINT)textFormat);
  dc.SelectObject(oldFont);
}

void AToolTip::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (buffered) ABWindow::DrawBuffered(dc, client, client, [&](CDC& to) { Draw(to, client); });
  else Draw(dc, client);
}

// Draw fills the whole client area, so erasing it beforehand would only add flicker.
BOOL AToolTip::OnEraseBkgnd(CDC*) { return TRUE; }

// MA_NOACTIVATE keeps the owner's window active but still delivers the click, which
// PreTranslateMessage needs.
int AToolTip::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }

LRESULT AToolTip::OnSetFont(WPARAM wParam, LPARAM lParam) {
  font = (HFONT)wParam;
  if (LOWORD(lParam) && m_hWnd) Invalidate(FALSE);
  return 0;
}

LRESULT AToolTip::OnGetFont(WPARAM, LPARAM) { return (LRESULT)font; }

// ---------------------------------------------------------------- AListToolTip

AListToolTip::AListToolTip()
    : selBkFocus(GetSysColor(COLOR_HIGHLIGHT)),
      selTextFocus(GetSysColor(COLOR_HIGHLIGHTTEXT)),
      selBkNoFocus(GetSysColor(COLOR_3DFACE)),
      selTextNoFocus(GetSysColor(COLOR_WINDOWTEXT)) {
  bkColour = GetSysColor(COLOR_WINDOW);
  textColour = borderColour = GetSysColor(COLOR_WINDOWTEXT);
}

BOOL AListToolTip::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == m_hWnd && IsButtonMessage(msg->message) && owner && owner->m_hWnd) {
    HWND list = owner->m_hWnd;
    POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    ::ClientToScreen(m_hWnd, &p);
    POINT c = p;
    ::ScreenToClient(list, &c);
    CRect client;
    ::GetClientRect(list, &client);
    // WM_NCHITTEST takes screen coordinates and the button message client ones, hence both p and
    // c. A point on the list's scroll bar, for instance, fails the test and is left to the base
    // class, which posts it if enablePreTranslate is set.
    if (::SendMessage(list, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) == HTCLIENT && client.PtInRect(c)) {
      ::SendMessage(list, msg->message, msg->wParam, MAKELPARAM(c.x, c.y));
      return TRUE;  // the list had it; the owner must not get it twice
    }
    if (msg->message == WM_LBUTTONDBLCLK || msg->message == WM_RBUTTONDBLCLK || msg->message == WM_MBUTTONDBLCLK)
      Hide();
  }
  return AToolTip::PreTranslateMessage(msg);
}

void AListToolTip::Draw(CDC& dc, CRect client) {
  bool focused = owner && owner->m_hWnd && ::GetFocus() == owner->m_hWnd;
  bool selected = (showFlags & 2) != 0;
  COLORREF bk = bkColour, fg = textColour;
  // Show flags 3 give the highlight colours and a focus rectangle while the list has the focus,
  // and the unfocused selection colours with a plain frame while it has not.
  if (selected) {
    bk = focused ? selBkFocus : selBkNoFocus;
    fg = focused ? selTextFocus : selTextNoFocus;
  }
  HFONT listFont = owner && owner->m_hWnd ? (HFONT)owner->SendMessage(WM_GETFONT) : nullptr;
  HGDIOBJ oldFont = dc.SelectObject((HGDIOBJ)(listFont ? listFont : TipFont()));
  dc.FillSolidRect(&client, bk);
  if ((showFlags & 1) && focused) dc.DrawFocusRect(&client);
  else Frame(dc, client, GetSysColor(COLOR_WINDOWTEXT));
  dc.SetTextColor(fg);
  dc.SetBkMode(TRANSPARENT);
  CRect t = TextRect(client);
  dc.DrawText(text, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(oldFont);
}
