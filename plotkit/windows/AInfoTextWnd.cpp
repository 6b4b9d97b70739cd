/*
 * Holds an info text and a main text and paints them joined in one line. The setters store their
 * value and repaint at once on request, while WM_SETTEXT and WM_SETFONT reach the same fields by
 * message. DrawWindow lets the main text decide: when it is empty, just the empty background and
 * the frame appear, even if there is an info text.
 */
#include "windows/AInfoTextWnd.h"

#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include "colour/HLS.h"

IMPLEMENT_DYNCREATE(AInfoTextWnd, ABWindow)

BEGIN_MESSAGE_MAP(AInfoTextWnd, ABWindow)
  ON_MESSAGE(WM_SETTEXT, OnSetText)
  ON_MESSAGE(WM_SETFONT, OnSetFont)
END_MESSAGE_MAP()

AInfoTextWnd::AInfoTextWnd()
    : textBack(HLS_TRANSFORM(GetSysColor(COLOR_HIGHLIGHT), 95, 0)),
      spareColour(GetSysColor(COLOR_WINDOWTEXT)),
      textColour(GetSysColor(COLOR_WINDOWTEXT)),
      emptyBack(GetSysColor(COLOR_3DFACE)),
      frameColour(GetSysColor(COLOR_WINDOWFRAME)) {
  SetFlag(wfBuffered | wfNoWaitCursor, 1);
}

void AInfoTextWnd::redrawNow(int redraw) {
  if (!redraw || !m_hWnd) return;
  // Invalidate alone would leave the paint to the message queue; UpdateWindow forces it before the
  // caller goes on.
  Invalidate(FALSE);
  UpdateWindow();
}

void AInfoTextWnd::SetInfoStr(const CString& text, int redraw) {
  infoText = text;
  redrawNow(redraw);
}

void AInfoTextWnd::SetTextStr(const CString& text, int redraw) {
  mainText = text;
  mainText.TrimRight(' ');
  redrawNow(redraw);
}

void AInfoTextWnd::SetTextFlag(int format, int redraw) {
  textFormat = format;
  redrawNow(redraw);
}

LRESULT AInfoTextWnd::OnSetText(WPARAM, LPARAM lParam) {
  mainText = lParam ? (const char*)lParam : "";
  return Default();
}

LRESULT AInfoTextWnd::OnSetFont(WPARAM wParam, LPARAM) {
  // Just the handle is kept and nothing here deletes it, so the font must outlive its use by this
  // window.
  font = (HFONT)wParam;
  return Default();
}

void AInfoTextWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  bool text = !mainText.IsEmpty();
  dc.FillSolidRect(&client, text ? textBack : emptyBack);
  CBrush frame(frameColour);
  dc.FrameRect(&client, &frame);
  if (!text) return;
  HFONT f = font;
  // Without a font of its own the window asks its parent at each paint, so a later change of the
  // parent's font is picked up.
  if (!f && m_hWnd && ::GetParent(m_hWnd)) f = (HFONT)::SendMessage(::GetParent(m_hWnd), WM_GETFONT, 0, 0);
  HGDIOBJ oldFont = f ? ::SelectObject(dc.m_hDC, f) : nullptr;
  CRect r = client;
  r.DeflateRect(3, 2, 3, 2);
  dc.SetTextColor(textColour);
  dc.SetBkMode(TRANSPARENT);
  // DT_VCENTER takes effect only together with DT_SINGLELINE, so both are added whatever
  // textFormat holds.
  dc.DrawText(infoText + mainText, &r, (UINT)textFormat | DT_VCENTER | DT_SINGLELINE);
  if (oldFont) ::SelectObject(dc.m_hDC, oldFont);
}
