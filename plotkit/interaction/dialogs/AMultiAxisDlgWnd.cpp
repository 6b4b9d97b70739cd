/*
 * Shows one page of a multi-panel axis and keeps three things in step: the axis's current page,
 * the scroll bar and the parent's page chooser. The axis holds the current page, counted from 1,
 * and the two controls are set from it. SetUpWindow loads the page count into both, while the
 * wheel and scroll handlers work out a new page, call TurnTo and then SelectInChooser.
 */
#include "interaction/dialogs/AMultiAxisDlgWnd.h"

#include <algorithm>

#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include "axes/A2DAxisMulti.h"

IMPLEMENT_DYNCREATE(AMultiAxisDlgWnd, ASelRectAlt)

BEGIN_MESSAGE_MAP(AMultiAxisDlgWnd, ASelRectAlt)
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

AMultiAxisDlgWnd::AMultiAxisDlgWnd() = default;

AMultiAxisDlgWnd::~AMultiAxisDlgWnd() {
  delete axis;
  axis = nullptr;
}

void AMultiAxisDlgWnd::SetAxis(A2DAxisMulti* a) {
  // Setting the same axis again must not delete it, since the pointer stays in use.
  if (a == axis) return;
  delete axis;
  axis = a;
  if (m_hWnd) {
    SetUpWindow();
    Invalidate(FALSE);
  }
}

// Without an axis, or with one reporting no pages, the count is still 1, which keeps the page
// range valid.
int AMultiAxisDlgWnd::GetPages(HDC) { return axis ? std::max(1, axis->getnPage()) : 1; }

CString AMultiAxisDlgWnd::GetSubscript() { return "Figure 1 (" + figureName + ") ~C."; }

void AMultiAxisDlgWnd::SelectInChooser() {
  // Pages count from 1 and combo box entries from 0. CB_SETCURSEL sends the parent no selection
  // notice, so this does not trigger another page turn.
  if (!axis) return;
  if (CWnd* parent = GetParent())
    if (HWND chooser = ::GetDlgItem(parent->m_hWnd, IDC_PAGE))
      ::SendMessage(chooser, CB_SETCURSEL, (WPARAM)(axis->getCurrentPage() - 1), 0);
}

void AMultiAxisDlgWnd::SetUpWindow() {
  ASelRectAlt::SetUpWindow();
  // A plain vertical bar stands for the flat bars.
  if (!axis) return;
  const int pages = GetPages(nullptr);
  // A new axis may have fewer pages: page 7 of 3 becomes 3, and page 0 becomes 1.
  axis->setCurrentPage(std::min(std::max(axis->getCurrentPage(), 1), pages));
  SetScrollRange(SB_VERT, 1, pages, FALSE);
  if (CWnd* parent = GetParent())
    if (HWND chooser = ::GetDlgItem(parent->m_hWnd, IDC_PAGE)) {
      ::SendMessage(chooser, CB_RESETCONTENT, 0, 0);
      for (int p = 1; p <= pages; ++p) {
        CString s;
        s.Format("Page %d", p);
        ::SendMessage(chooser, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)s);
      }
    }
  // Refilling the chooser cleared its selection, so it is set again.
  SelectInChooser();
  SetScrollPos(SB_VERT, axis->getCurrentPage(), TRUE);
}

void AMultiAxisDlgWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  if (axis) axis->draw(dc, client);
}

void AMultiAxisDlgWnd::PrintWindow(CDC& dc, CRect& area, int page) {
  if (!axis) return;
  // The call hands back the page shown before, which is restored after drawing so that printing
  // leaves the screen's page alone.
  const int shown = axis->setCurrentPage(page);
  axis->draw(dc, area);
  axis->setCurrentPage(shown);
}

// Callers must have an axis and a page within 1 to GetPages; nothing is checked here. The chooser
// is left to them as well.
void AMultiAxisDlgWnd::TurnTo(int page) {
  axis->setCurrentPage(page);
  SetScrollPos(SB_VERT, page, TRUE);
  Invalidate(FALSE);
}

BOOL AMultiAxisDlgWnd::OnMouseWheel(UINT, short delta, CPoint) {
  if (axis) {
    const int page = axis->getCurrentPage(), pages = GetPages(nullptr);
    int next = page;
    // One message turns one page whatever the size of delta; a negative delta, the wheel rolled
    // towards the user, goes forward.
    if (delta < 0 && page < pages) next = page + 1;
    if (delta > 0 && page >= 2) next = page - 1;
    if (next != page) {
      TurnTo(next);
      SelectInChooser();
    }
  }
  return (BOOL)Default();
}

void AMultiAxisDlgWnd::OnVScroll(UINT code, UINT, CScrollBar*) {
  Default();
  if (!axis) return;
  const int page = axis->getCurrentPage(), pages = GetPages(nullptr);
  int next = page;
  switch (code) {
    case SB_LINEUP: if (page >= 2) next = page - 1; break;
    case SB_LINEDOWN: if (page < pages) next = page + 1; break;
    // Page steps are 5, cut off at the ends: from page 3 up gives 1, and from page 8 of 10 down
    // gives 10.
    case SB_PAGEUP: if (page >= 2) next = std::max(1, page - 5); break;
    case SB_PAGEDOWN: if (page < pages) next = std::min(pages, page + 5); break;
    default: break;
  }
  if (next != page) TurnTo(next);
  SelectInChooser();
}
