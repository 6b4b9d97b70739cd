/*
 * Stacks up to four axes on a page and turns the pages by the scroll bar. The page number counts
 * from 1 and picks the slice of the axis array that DrawWindow paints; PrintWindow reuses that
 * painting for the printer. Axes have to be added before SetUpWindow, which derives the scroll
 * range from their number.
 */
#include "AEStatWnd.h"

#include <algorithm>

#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include "axes/A2DAxis.h"
#include "axes/ABAxis.h"

IMPLEMENT_DYNCREATE(AEStatWnd, ASelRectAlt)

BEGIN_MESSAGE_MAP(AEStatWnd, ASelRectAlt)
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

AEStatWnd::AEStatWnd() { axes.SetItemAutoDelete(1); }

AEStatWnd::~AEStatWnd() = default;

void AEStatWnd::AddAxis(A2DAxis* a) { axes.Add(a); }

int AEStatWnd::PerPage() const { return std::min(axes.count(), 4); }

int AEStatWnd::GetPages(HDC) {
  const int n = axes.count(), m = PerPage();
  // Rounds up: 9 axes at 4 a page give (9 + 3) / 4 = 3 pages. Without axes the answer is 1, which
  // avoids dividing by zero.
  return m > 0 ? (n + m - 1) / m : 1;
}

void AEStatWnd::SetUpWindow() {
  ASelRectAlt::SetUpWindow();
  if (axes.count() == 0) return;
  page = std::clamp(page, 1, GetPages(nullptr));
  SetScrollRange(SB_VERT, 1, GetPages(nullptr), FALSE);
  SetScrollPos(SB_VERT, page, TRUE);
}

void AEStatWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  const int oldFont = GetPartFontHeight();
  SetPartFontHeight(13);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  const int n = axes.count(), m = PerPage(), h = client.Height();
  CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
  CPen* old = dc.SelectObject(&pen);
  for (int k = 0; k < m; ++k) {
    const int i = (page - 1) * m + k;
    if (i >= n) break;
    // Multiplying before dividing spreads the rounding over the bands: a height of 402 gives tops
    // at 0, 100, 201 and 301.
    CRect band(client.left, client.top + h * k / m, client.right, client.top - 1 + h * (k + 1) / m);
    axes(i)->draw(dc, band);
    dc.MoveTo(band.left, band.bottom);
    dc.LineTo(band.right, band.bottom);
  }
  dc.SelectObject(old);
  SetPartFontHeight(oldFont);
}

void AEStatWnd::PrintWindow(CDC& dc, CRect& area, int p) {
  const int shown = page;
  // DrawWindow reads the page member, so the page on screen is put back after printing.
  page = p;
  DrawWindow(dc, area, area);
  page = shown;
}

void AEStatWnd::OnVScroll(UINT code, UINT, CScrollBar*) {
  Default();
  if (axes.count() == 0) return;
  const int pages = GetPages(nullptr);
  int next = page;
  switch (code) {
    case SB_LINEUP: next = page - 1; break;
    case SB_LINEDOWN: next = page + 1; break;
    case SB_PAGEUP: next = page - 5; break;
    case SB_PAGEDOWN: next = page + 5; break;
    default: return;
  }
  page = std::clamp(next, 1, pages);
  SetScrollPos(SB_VERT, page, TRUE);
  Invalidate(FALSE);
}
