/*
 * Draws the 226 scale colours as a row of cells through the palette it holds, or in the button
 * face colour while it has none. SetPalette swaps the palette and invalidates the window;
 * DrawWindow then selects it, fills the cells and puts the old one back.
 */
#include "APalViewWnd.h"

#include <platgui/CDC.h>
#include <platgui/gdi.h>
#include <platgui/winapi.h>

#include "PaletteFile.h"

int PaletteCellRight(const CRect& area, int i) { return area.left + (int)(area.Width() * (double)i / kScaleColors + 0.5); }

BEGIN_MESSAGE_MAP(APalViewWnd, ABWindow)
  ON_WM_GETDLGCODE()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

APalViewWnd::APalViewWnd() { SetFlag(wfNoWaitCursor, 1); }

APalViewWnd::~APalViewWnd() {
  if (palette_) DeleteObject(palette_);
}

void APalViewWnd::SetPalette(HPALETTE palette) {
  // The comparison keeps a palette that is set again from being deleted while in use.
  if (palette_ && palette_ != palette) DeleteObject(palette_);
  palette_ = palette;
  if (m_hWnd) Invalidate(FALSE);
}

void APalViewWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  HPALETTE old = palette_ ? ::SelectPalette(dc.m_hDC, palette_, FALSE) : nullptr;
  if (palette_) ::RealizePalette(dc.m_hDC);
  int left = client.left;
  for (int i = 1; i <= kScaleColors; ++i) {
    int right = PaletteCellRight(client, i);
    CRect cell(left, client.top, right, client.bottom);
    // In a narrow window neighbouring edges can coincide; such empty cells are skipped.
    if (right > left) dc.FillSolidRect(&cell, palette_ ? PALETTEINDEX(i - 1) : GetSysColor(COLOR_BTNFACE));
    left = right;
  }
  if (palette_) {
    ::SelectPalette(dc.m_hDC, old, FALSE);
    ::RealizePalette(dc.m_hDC);
  }
}

UINT APalViewWnd::OnGetDlgCode() { return DLGC_STATIC; }

// Passes the focus on to the next tab stop, backwards while Shift is down.
void APalViewWnd::OnSetFocus(CWnd* old) {
  ABWindow::OnSetFocus(old);
  HWND parent = ::GetParent(m_hWnd);
  HWND next = parent ? ::GetNextDlgTabItem(parent, m_hWnd, GetKeyState(VK_SHIFT) < 0) : nullptr;
  if (next && next != m_hWnd) ::SetFocus(next);
}
