/*
 * Draws the printer page scaled into the window, one cell per place, and turns clicks into calls
 * on the order dialog. The count, current index and titles are read from the dialog at each paint
 * or click, so after a change it only has to invalidate this window. Without a dialog, just the
 * background is drawn and no cell is hit.
 */
#include "print/APrnOrderShowWnd.h"

#include <algorithm>

#include <axes/ABAxis.h>
#include <platgui/CBrush.h>
#include <platgui/CDC.h>
#include <platgui/CFont.h>
#include <platgui/CPen.h>

#include "print/APrnOrderDlg.h"

BEGIN_MESSAGE_MAP(APrnOrderShowWnd, ABWindow)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

void APrnOrderShowWnd::SetParameters(APrnOrderDlg* dlg, const CRect& page, int horizontal) {
  dlg_ = dlg;
  page_ = page;
  horizontal_ = horizontal;
}

// The smaller of the two ratios keeps the page's proportions, and the spare room is halved to
// centre it: a page of 2000 by 4000 in a client area of 300 by 200 has scale 0.05 and becomes 100
// by 200, starting at x = 100.
ATile APrnOrderShowWnd::PageTile(const CRect& client) const {
  double pw = std::max(1, page_.Width()), ph = std::max(1, page_.Height());
  double scale = std::min(client.Width() / pw, client.Height() / ph);
  int w = (int)(pw * scale), h = (int)(ph * scale);
  int left = client.left + (client.Width() - w) / 2, top = client.top + (client.Height() - h) / 2;
  return ATile(CRect(left, top, left + w, top + h), dlg_ ? dlg_->places.count() : 0, horizontal_);
}

// Uses the same PageTile as the drawing, so a click hits the cell seen under it.
int APrnOrderShowWnd::CellAt(CPoint pt) const {
  if (!dlg_ || !m_hWnd) return -1;
  CRect client;
  GetClientRect(&client);
  ATile tile = PageTile(client);
  for (int i = 0; i < tile.n; ++i)
    if (tile.CalcRect(i).PtInRect(pt)) return i;
  return -1;
}

void APrnOrderShowWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, kBackground);
  if (!dlg_) return;
  ATile tile = PageTile(client);
  int current = dlg_->GetCurrent();
  int bk = dc.SetBkMode(TRANSPARENT);
  CPen border(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
  CPen* oldPen = dc.SelectObject(&border);
  for (int i = 0; i < tile.n; ++i) {
    CRect cell = tile.CalcRect(i);
    bool on = i == current;
    CBrush fill(GetSysColor(on ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CBrush* oldBrush = dc.SelectObject(&fill);
    dc.Rectangle(&cell);
    dc.SelectObject(oldBrush);

    CString number;
    number.Format("%d", i + 1);
    CFont big;
    CreateFontA(big, cell.Height(), 1, 0, "Arial");
    CFont* oldFont = dc.SelectObject(&big);
    dc.SetTextColor(on ? RGB(0x80, 0x80, 0x80) : RGB(0xE0, 0xE0, 0xE0));
    dc.DrawText(number, &cell, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);

    CFont small;
    CreateFontA(small, std::max(1, std::min(cell.Width(), cell.Height()) / 6), 0, 0, "Arial");
    dc.SelectObject(&small);
    CString line = dlg_->places(i).Line();
    // DT_VCENTER works for single lines only, so the wrapped title is measured first and centred
    // by hand: 40 high in a cell of 200, it starts 80 below the top.
    CRect measure(cell.left, 0, cell.right, 0);
    dc.DrawText(line, &measure, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    CRect text(cell.left, cell.top + (cell.Height() - measure.Height()) / 2, cell.right, cell.bottom);
    dc.SetTextColor(GetSysColor(on ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc.DrawText(line, &text, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    dc.SelectObject(oldFont);
  }
  dc.SelectObject(oldPen);
  dc.SetBkMode(bk);
}

void APrnOrderShowWnd::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  int i = CellAt(point);
  if (i >= 0 && dlg_) dlg_->SetCurrent(i);
}

void APrnOrderShowWnd::OnLButtonDblClk(UINT, CPoint point) {
  int i = CellAt(point);
  if (i >= 0 && dlg_) dlg_->ChooseSwap(i);
}
