/*
 * Extends a property sheet with margins around its pages for extra controls, and fits the frame to
 * them. CreateAddControl is the hook for making those controls and runs during window creation;
 * OnInitDialog then moves the existing parts, and GetTabRect tells where the tab control lies. The
 * margins start at zero and must be set before OnInitDialog runs, as they are applied once there.
 */
#include "interaction/dialogs/APropertySheet.h"

IMPLEMENT_DYNAMIC(APropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(APropertySheet, CPropertySheet)
  ON_WM_CREATE()
END_MESSAGE_MAP()

APropertySheet::APropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage), addMargins(0, 0, 0, 0) {}

APropertySheet::APropertySheet(LPCSTR caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage), addMargins(0, 0, 0, 0) {}

// An override returns 0 to report failure, which makes OnCreate return -1 and stops the window's
// creation.
int APropertySheet::CreateAddControl() { return 1; }

int APropertySheet::OnCreate(LPCREATESTRUCT) {
  // The default handling comes first, so the hook runs only after it has succeeded.
  if ((int)Default() == -1) return -1;
  return CreateAddControl() ? 0 : -1;
}

CRect APropertySheet::GetTabRect() {
  // Stays empty when the sheet has no tab control.
  CRect r(0, 0, 0, 0);
  if (HWND tab = ::GetDlgItem(m_hWnd, AFX_IDC_TAB_CONTROL)) {
    ::GetWindowRect(tab, &r);
    ScreenToClient(&r);
  }
  return r;
}

namespace {

const int kButtons[] = {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP};

// Moves a child by an offset in the parent's client coordinates, keeping its size, stacking order
// and activation.
void offsetWindow(HWND parent, HWND h, int dx, int dy) {
  RECT r;
  ::GetWindowRect(h, &r);
  POINT p{r.left, r.top};
  ::ScreenToClient(parent, &p);
  ::SetWindowPos(h, nullptr, p.x + dx, p.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

BOOL APropertySheet::OnInitDialog() {
  const bool wizard = (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0;
  if (!wizard) {
    // The tab control here frames the pages at their own size, so it keeps its height; the margins move it,
    // the pages in it and the buttons below, and the sheet grows by them.
    const int ml = addMargins.left, mt = addMargins.top, mr = addMargins.right, mb = addMargins.bottom;
    if (HWND tab = ::GetDlgItem(m_hWnd, AFX_IDC_TAB_CONTROL)) offsetWindow(m_hWnd, tab, ml, mt);
    // The stored page area moves along with the tab, so it still matches where the pages lie.
    m_pageArea.left += ml, m_pageArea.right += ml, m_pageArea.top += mt, m_pageArea.bottom += mt;
    for (int i = 0; i < GetPageCount(); ++i)
      if (CPropertyPage* p = GetPage(i); p && p->m_hWnd) offsetWindow(m_hWnd, p->m_hWnd, ml, mt);
    // The buttons lie below the pages, so they move by both the top and bottom margin. With
    // margins left 10, top 20, right 10, bottom 30, the tab moves by (10, 20), the buttons by (10,
    // 50), and the sheet grows by 20 by 50.
    for (int id : kButtons)
      if (HWND b = ::GetDlgItem(m_hWnd, id)) offsetWindow(m_hWnd, b, ml, mt + mb);
    CRect w;
    GetWindowRect(&w);
    SetWindowPos(nullptr, 0, 0, w.Width() + ml + mr, w.Height() + mt + mb, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const BOOL result = CPropertySheet::OnInitDialog();
  // Extra controls made in CreateAddControl take the sheet's font.
  if (HFONT font = (HFONT)SendMessage(WM_GETFONT))
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
      if (!::SendMessage(c, WM_GETFONT, 0, 0)) ::SendMessage(c, WM_SETFONT, (WPARAM)font, FALSE);
  if (IsModeless() && !wizard) {
    if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) {
      CRect client, okRect, w;
      GetClientRect(&client);
      ::GetWindowRect(ok, &okRect);
      ScreenToClient(&okRect);
      GetWindowRect(&w);
      // Cuts off the button row: with a client height of 400 and OK starting at 360, the sheet
      // loses 40.
      SetWindowPos(nullptr, 0, 0, w.Width(), w.Height() - (client.bottom - okRect.top),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Hidden buttons are also disabled, so that the keyboard cannot reach them.
    for (int id : kButtons)
      if (HWND b = ::GetDlgItem(m_hWnd, id)) {
        ::ShowWindow(b, SW_HIDE);
        ::EnableWindow(b, FALSE);
      }
  }
  // Centring waits until the size is final; a sheet embedded as a child keeps its place.
  if (!(GetStyle() & WS_CHILD)) CenterWindow(m_pParentWnd);
  return result;
}
