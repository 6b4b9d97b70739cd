/*
 * Hosts a graph window in a resizable dialog. OnInitDialog calls PreInitWindow first, makes a
 * window only when none was supplied, and records the size the graph then has. ReSizeChilds adds
 * each size change to that record and shifts the buttons and the chooser, while a new selection in
 * the chooser goes to the axis and the scroll bar.
 */
#include "interaction/dialogs/AResizeMultiAxisDlg.h"

#include <algorithm>
#include <new>

#include <platcore/CWinApp.h>

#include "axes/A2DAxisMulti.h"
#include "interaction/dialogs/AMultiAxisDlgWnd.h"

IMPLEMENT_DYNAMIC(AResizeMultiAxisDlg, AResizeDlg)

BEGIN_MESSAGE_MAP(AResizeMultiAxisDlg, AResizeDlg)
  ON_BN_CLICKED(IDC_PRINT, OnPrint)
  ON_CBN_SELCHANGE(IDC_PAGE, OnSelchangePage)
END_MESSAGE_MAP()

AResizeMultiAxisDlg::AResizeMultiAxisDlg(CWnd* parent, int templateId) : AResizeDlg((UINT)templateId, parent) {}

AResizeMultiAxisDlg::~AResizeMultiAxisDlg() {
  if (ownsWindow) delete window;
  window = nullptr;
}

void AResizeMultiAxisDlg::PreInitWindow() {}

void AResizeMultiAxisDlg::DoDataExchange(CDataExchange* pDX) { AResizeDlg::DoDataExchange(pDX); }

BOOL AResizeMultiAxisDlg::OnInitDialog() {
  AResizeDlg::OnInitDialog();
  SetWindowText(caption);
  PreInitWindow();
  if (!window) {
    window = new (std::nothrow) AMultiAxisDlgWnd;
    ownsWindow = window ? 1 : 0;
  }
  // A window that already has a handle was created in PreInitWindow and is not attached again.
  if (window && !window->m_hWnd) window->UpDateControl("", this, IDC_GRAPH, WS_BORDER);
  CRect g(0, 0, 0, 0);
  if (CWnd* graph = GetDlgItem(IDC_GRAPH)) graph->GetWindowRect(&g);
  graphSize = CSize(g.Width(), g.Height());
  return TRUE;
}

void AResizeMultiAxisDlg::ReSizeChilds(int dx, int dy) {
  // GetWindowRect gives screen coordinates, but a child is placed in the dialog's client
  // coordinates.
  auto rectOf = [this](int id, CRect& r) {
    CWnd* c = GetDlgItem(id);
    if (!c) return (CWnd*)nullptr;
    c->GetWindowRect(&r);
    ScreenToClient(&r);
    return c;
  };
  auto move = [&](int id, int mx, int my) {
    CRect r;
    if (CWnd* c = rectOf(id, r)) c->SetWindowPos(nullptr, r.left + mx, r.top + my, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  };
  CRect g;
  if (CWnd* graph = rectOf(IDC_GRAPH, g)) {
    // The size it would have: a window shrunk to nothing grows back to its own size, not beyond.
    graphSize.cx += dx;
    // Height 100 with dy -130 stores -30 and shows 0; dy +130 then restores 100.
    graphSize.cy += dy;
    graph->MoveWindow(g.left, g.top, std::max(0, (int)graphSize.cx), std::max(0, (int)graphSize.cy), TRUE);
  }
  move(IDC_PRINT, dx, dy);
  move(IDCANCEL, dx, dy);
  move(IDC_PAGE, 0, dy);
}

void AResizeMultiAxisDlg::OnSelchangePage() {
  if (!window || !window->axis) return;
  CWnd* chooser = GetDlgItem(IDC_PAGE);
  if (!chooser) return;
  // The list counts from 0 and pages from 1; with nothing selected the message returns -1, so page
  // is 0 and is refused below.
  const int page = (int)chooser->SendMessage(CB_GETCURSEL) + 1;
  if (page < 1 || page == window->axis->getCurrentPage()) return;
  window->axis->setCurrentPage(page);
  window->SetScrollPos(SB_VERT, page, TRUE);
  Invalidate(FALSE);
  window->Invalidate(FALSE);
}

void AResizeMultiAxisDlg::OnPrint() {
  if (!window) return;
  // Printing joins here once the kit's print jobs exist.
}
