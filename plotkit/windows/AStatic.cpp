/*
 * Shows a text over its own background brush and repeats it in a tip when it does not fit. A
 * change of text, font or size ends in CalculateTipVisible, which measures the text and keeps the
 * answer in tipNeeded. Hit tests and mouse moves call ShowTip, which acts on that answer and
 * starts a timer; the timer polls the cursor and calls HideTip once it has left.
 */
#include "windows/AStatic.h"

#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include "colour/HLS.h"

namespace {
const UINT_PTR kStaticTipTimer = 1;
const UINT kStaticTipPeriod = 200;
const COLORREF kTransparent = 0xFFFFFFFF;
}  // namespace

BEGIN_MESSAGE_MAP(AStatic, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_NCHITTEST()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_SETTEXT, OnSetText)
  ON_MESSAGE(WM_SETFONT, OnSetFont)
END_MESSAGE_MAP()

AStatic::AStatic() : bkColour(GetSysColor(COLOR_3DFACE)) { brush.CreateSolidBrush(bkColour); }

AStatic::~AStatic() {
  if (tip.m_hWnd) tip.DestroyWindow();
}

BOOL AStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // PreSubclassWindow, and so SetUp, runs inside CStatic::Create. The flag makes SetUp skip its
  // message box and its font and measuring steps; the measuring is done below once the window
  // exists.
  creating = 1;
  BOOL ok = CStatic::Create(text, style, rect, parent, id);
  creating = 0;
  if (ok) CalculateTipVisible();
  return ok;
}

void AStatic::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  SetUp();
}

void AStatic::SetUp() {
  if (GetExStyle() & WS_EX_STATICEDGE) {
    ModifyStyleEx(WS_EX_STATICEDGE, 0, SWP_FRAMECHANGED);
    ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
  }
  tip.SetTextOffset(CRect(1, 1, -1, -1));
  tip.SetBkColor(HLS_TRANSFORM(bkColour, 25, 0));
  if (!tip.m_hWnd && !tip.Create(this, 0)) {
    if (!creating) MessageBox("ASTATIC> can`t create tooltip wnd");
    return;
  }
  if (!creating) {
    font = (HFONT)SendMessage(WM_GETFONT);
    tip.SendMessage(WM_SETFONT, (WPARAM)font, 0);
    CalculateTipVisible();
  }
}

void AStatic::SetBkColor(COLORREF colour) {
  bkColour = colour;
  brush.DeleteObject();
  if (colour == kTransparent) brush.CreateStockObject(HOLLOW_BRUSH);
  else brush.CreateSolidBrush(colour);
  tip.SetBkColor(HLS_TRANSFORM(colour, 25, 0));
  if (m_hWnd) Invalidate();
}

HBRUSH AStatic::CtlColor(CDC* dc, UINT) {
  dc->SetBkMode(TRANSPARENT);
  return (HBRUSH)brush.m_hObject;
}

HFONT AStatic::MeasureFont() {
  if (font) return font;
  if (HFONT f = (HFONT)SendMessage(WM_GETFONT)) return f;
  return (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

CRect AStatic::MeasureText() {
  CRect client;
  GetClientRect(&client);
  CRect r(0, 0, client.Width(), client.Height());
  CString text;
  GetWindowText(text);
  CClientDC dc(this);
  HGDIOBJ old = dc.SelectObject((HGDIOBJ)MeasureFont());
  // DT_CALCRECT draws nothing and sets r to the size of the text; DT_SINGLELINE prevents wrapping,
  // so a long text gives a greater width.
  dc.DrawText(text, &r, (UINT)measureFormat | DT_CALCRECT);
  dc.SelectObject(old);
  return r;
}

int AStatic::CalculateTipVisible() {
  if (!m_hWnd) return 0;
  CRect client;
  GetClientRect(&client);
  CRect t = MeasureText();
  // A text of 95 by 13 in a client area of 80 by 16 needs the tip, since 95 > 80; an exact fit
  // does not.
  tipNeeded = (t.Width() > client.Width() || t.Height() > client.Height()) ? 1 : 0;
  if (!tipNeeded && tipShown) HideTip();
  return tipNeeded;
}

void AStatic::ShowTip() {
  if (!tipNeeded || tipShown || !tip.m_hWnd || !::GetActiveWindow()) return;
  CRect r;
  GetClientRect(&r);
  CRect t = MeasureText();
  // The tip covers at least the client area. For a text 95 wide the right edge becomes 96, as the
  // tip's left text margin takes one pixel.
  if (r.right < t.right + 1) r.right = t.right + 1;
  if (r.bottom < t.bottom) r.bottom = t.bottom;
  CString text;
  GetWindowText(text);
  tip.Show(r, text, 0);
  tipShown = 1;
  SetTimer(kStaticTipTimer, kStaticTipPeriod);
}

void AStatic::HideTip() {
  KillTimer(kStaticTipTimer);
  tip.Hide();
  tipShown = 0;
}

// A static without SS_NOTIFY answers HTTRANSPARENT and gets no mouse moves, so the hit test also
// serves to notice the cursor.
LRESULT AStatic::OnNcHitTest(CPoint) {
  LRESULT r = Default();
  ShowTip();
  return r;
}

void AStatic::OnMouseMove(UINT, CPoint) {
  Default();
  ShowTip();
}

void AStatic::OnTimer(UINT_PTR id) {
  if (id != kStaticTipTimer) {
    Default();
    return;
  }
  CRect w;
  GetWindowRect(&w);
  POINT p;
  GetCursorPos(&p);
  if (!w.PtInRect(p)) HideTip();
}

void AStatic::OnSize(UINT, int, int) {
  Default();
  CalculateTipVisible();
}

void AStatic::OnDestroy() {
  HideTip();
  if (tip.m_hWnd) tip.DestroyWindow();
  Default();
}

LRESULT AStatic::OnSetText(WPARAM, LPARAM) {
  LRESULT r = Default();
  CalculateTipVisible();
  return r;
}

LRESULT AStatic::OnSetFont(WPARAM wParam, LPARAM lParam) {
  // Kept before the measuring below, since MeasureFont prefers this handle to asking the control.
  font = (HFONT)wParam;
  LRESULT r = Default();
  if (tip.m_hWnd) tip.SendMessage(WM_SETFONT, wParam, lParam);
  CalculateTipVisible();
  return r;
}
