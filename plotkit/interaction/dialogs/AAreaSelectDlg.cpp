#include "interaction/dialogs/AAreaSelectDlg.h"

#include <axes/A2_3DAxis.h>

#include "interaction/trackers/ATrackerArrayInAxis.h"
#include "interaction/trackers/TrackerIds.h"

IMPLEMENT_DYNAMIC(AAreaSelectDlg, CDialog)

BEGIN_MESSAGE_MAP(AAreaSelectDlg, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

AAreaSelectDlg::AAreaSelectDlg(CWnd* parent, UINT templateId) : CDialog(templateId, parent) {}

void AAreaSelectDlg::SetParameters(A2_3DAxis* axis, ATrackerArrayInAxis* trackers, int ownsAxis) {
  axisWnd.SetAxis(axis);
  axisWnd.ownsAxis = ownsAxis;
  axisWnd.trackers = trackers;
  if (trackers) trackers->SetAxis(axis);
}

void AAreaSelectDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BOOL AAreaSelectDlg::CreateBars() {
  static const UINT kPanes[] = {ID_SEPARATOR, ID_SEPARATOR};
  if (!statusBar.Create(this) || !statusBar.SetIndicators(kPanes, 2)) return FALSE;
  statusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 0);
  statusBar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 200);
  if (!toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
      !toolBar.LoadToolBar(IDR_TRK_TOOLBAR))
    return FALSE;
  toolBar.trackers = axisWnd.trackers;
  toolBar.window = &axisWnd;
  toolBar.SetupButtons(0);

  // Room for the bars: the template's controls move below the tool bar and the dialog grows by the bars.
  CRect start, rest;
  GetClientRect(&start);
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0, reposQuery, &rest);
  const CPoint offset(rest.left - start.left, rest.top - start.top);
  for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
    if (c == &toolBar || c == &statusBar || c == toolBar.ownerWnd) continue;
    CRect r;
    c->GetWindowRect(&r);
    ScreenToClient(&r);
    c->SetWindowPos(nullptr, r.left + offset.x, r.top + offset.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CRect win;
  GetWindowRect(&win);
  SetWindowPos(nullptr, 0, 0, win.Width() + start.Width() - rest.Width(), win.Height() + start.Height() - rest.Height(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
  return TRUE;
}

BOOL AAreaSelectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (axisWnd.trackers && !CreateBars()) return -1;
  GetWindowRect(&previous);
  axisWnd.UpDateControl("", this, IDC_AXIS, WS_BORDER);
  if (axisWnd.trackers) axisWnd.trackers->FillAreasCB(&axisWnd);
  if (!axisWnd.GetAxis() && axisWnd.m_hWnd) axisWnd.ShowWindow(SW_HIDE);
  return TRUE;
}

int AAreaSelectDlg::MoveChild(int id, int dx, int dy, int dw, int dh) {
  CWnd* w = id == IDC_AXIS && axisWnd.m_hWnd ? &axisWnd : GetDlgItem(id);
  if (!w) return 0;
  CRect r;
  w->GetWindowRect(&r);
  ScreenToClient(&r);
  w->SetWindowPos(nullptr, r.left + dx, r.top + dy, r.Width() + dw, r.Height() + dh, SWP_NOZORDER | SWP_NOACTIVATE);
  return 1;
}

void AAreaSelectDlg::ReSizeChilds(int dx, int dy) {
  if (toolBar.m_hWnd || statusBar.m_hWnd) RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
  MoveChild(IDC_AXIS, 0, 0, dx, dy);
  MoveChild(IDOK, dx, dy);
  MoveChild(IDCANCEL, dx, dy);
}

void AAreaSelectDlg::OnSize(UINT, int, int) {
  Default();
  if (previous.left >= previous.right) return;
  CRect now;
  GetWindowRect(&now);
  const int dx = now.Width() - previous.Width(), dy = now.Height() - previous.Height();
  previous = now;
  if (dx || dy) ReSizeChilds(dx, dy);
}
