/*
 * Measures and paints the items of an owner-drawn list box: one cached height serves the whole
 * list, and DrawItem prepares background and colours around a call to DrawOneItem, then puts the
 * device context's settings back.
 */
#include "tables/ADrawListBox.h"

#include <cstdlib>

#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>

IMPLEMENT_DYNAMIC(ADrawListBox, CListBox)

void ADrawListBox::DrawOneItem(CDC&, CRect, DRAWITEMSTRUCT*) {}

void ADrawListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (!mis) return;
  // A negative height means not measured yet; once set, the value is reused and a later font
  // change does not alter it.
  if (itemHeight < 0) {
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    HFONT f = parent ? (HFONT)::SendMessage(parent, WM_GETFONT, 0, 0) : nullptr;
    HDC dc = plat::CreateMeasuringDC();
    HGDIOBJ old = ::SelectObject(dc, f ? (HGDIOBJ)f : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    itemHeight = std::abs((int)tm.tmHeight);
  }
  mis->itemHeight = (UINT)itemHeight;
}

void ADrawListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis || !dis->hDC) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect r(dis->rcItem);
  if (dis->itemAction == ODA_FOCUS) {  // only the focus changed: the frame goes or comes
    // DrawFocusRect inverts pixels, so a second call on the same rectangle removes the frame.
    dc->DrawFocusRect(&r);
    return;
  }
  bool selected = (dis->itemState & ODS_SELECTED) != 0;
  COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  CBrush fill(back);
  dc->FillRect(&r, &fill);
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&r);
  COLORREF oldText = dc->SetTextColor(text);
  COLORREF oldBack = dc->SetBkColor(back);
  int oldMode = dc->SetBkMode(TRANSPARENT);
  DrawOneItem(*dc, r, dis);
  dc->SetBkMode(oldMode);
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
}
