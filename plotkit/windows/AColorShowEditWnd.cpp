/*
 * A pane filled with one colour, which the user can change through the colour dialog. SetColor and
 * edit both store a colour and repaint, but SetColor clears the modified mark while edit sets it,
 * so the mark tells a user's choice from a program's. The focusable and editable switches are
 * independent: a swatch that refuses the focus can still open the dialog on a double click.
 */
#include "windows/AColorShowEditWnd.h"

#include <platgui/CColorDialog.h>
#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

IMPLEMENT_DYNCREATE(AColorShowEditWnd, ABWindow)

BEGIN_MESSAGE_MAP(AColorShowEditWnd, ABWindow)
  ON_WM_GETDLGCODE()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

AColorShowEditWnd::AColorShowEditWnd() : colour(RGB(255, 0, 0)) { SetFlag(wfNoWaitCursor, 1); }

COLORREF AColorShowEditWnd::SetColor(COLORREF c) {
  COLORREF old = colour;
  colour = c;
  modified = 0;
  // Before the window exists the colour is just stored, and the first paint picks it up.
  if (m_hWnd) {
    Invalidate(FALSE);
    UpdateWindow();
  }
  return old;
}

void AColorShowEditWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, colour);
  // DrawFocusRect works by XOR, so a second call would erase the frame; filling the client first
  // gives it a fresh ground each time.
  if (focusable && m_hWnd && ::GetFocus() == m_hWnd) dc.DrawFocusRect(&client);
}

UINT AColorShowEditWnd::OnGetDlgCode() { return focusable ? DLGC_WANTALLKEYS : DLGC_STATIC; }

void AColorShowEditWnd::toNextTabStop(bool back) {
  HWND parent = ::GetParent(m_hWnd);
  HWND next = parent ? ::GetNextDlgTabItem(parent, m_hWnd, back) : nullptr;
  if (next && next != m_hWnd) ::SetFocus(next);
}

void AColorShowEditWnd::OnSetFocus(CWnd* old) {
  ABWindow::OnSetFocus(old);
  if (!focusable) {
    // Shift held down means the focus was moving backwards, so it is passed on in that direction.
    toNextTabStop(GetKeyState(VK_SHIFT) < 0);
    return;
  }
  Invalidate(FALSE);
}

void AColorShowEditWnd::OnKillFocus(CWnd* next) {
  ABWindow::OnKillFocus(next);
  if (focusable) Invalidate(FALSE);
}

void AColorShowEditWnd::edit() {
  CColorDialog dlg(colour, CC_RGBINIT | CC_FULLOPEN, this);
  // Cancelling or choosing the same colour leaves the modified mark as it was.
  if (dlg.DoModal() != IDOK || dlg.GetColor() == colour) return;
  colour = dlg.GetColor();
  modified = 1;
  Invalidate(FALSE);
  UpdateWindow();
}

void AColorShowEditWnd::OnKeyDown(UINT ch, UINT repeat, UINT keyFlags) {
  // The base handler moves on only inside dialogs; here Tab leaves the swatch under any parent
  // that has another tab stop.
  if (focusable && ch == VK_TAB) {
    CWnd::OnKeyDown(ch, repeat, keyFlags);
    toNextTabStop(GetKeyState(VK_SHIFT) < 0);
    return;
  }
  ABWindow::OnKeyDown(ch, repeat, keyFlags);
  if (editable && (ch == VK_RETURN || ch == VK_SPACE)) edit();
}

void AColorShowEditWnd::OnLButtonDown(UINT keys, CPoint point) {
  if (focusable) {
    ABWindow::OnLButtonDown(keys, point);
    return;
  }
  // Skips ABWindow's handler, which would take the focus and the mouse capture.
  CWnd::OnLButtonDown(keys, point);
}

void AColorShowEditWnd::OnLButtonDblClk(UINT keys, CPoint point) {
  ABWindow::OnLButtonDblClk(keys, point);
  if (editable) edit();
}
