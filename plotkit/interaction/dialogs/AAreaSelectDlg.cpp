/*
 * Hosts an axis window in a dialog and keeps the controls in step with the dialog's size.
 * SetParameters comes before the dialog opens, because OnInitDialog hides the axis window when
 * there is no axis. OnInitDialog also records the dialog's rectangle; OnSize compares the new one
 * with it and passes the difference to the virtual ReSizeChilds.
 */
#include "interaction/dialogs/AAreaSelectDlg.h"

#include <axes/A2_3DAxis.h>

#include "interaction/trackers/ATrackerArrayInAxis.h"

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

BOOL AAreaSelectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  GetWindowRect(&previous);
  axisWnd.UpDateControl("", this, IDC_AXIS, WS_BORDER);
  if (!axisWnd.GetAxis() && axisWnd.m_hWnd) axisWnd.ShowWindow(SW_HIDE);
  return TRUE;
}

int AAreaSelectDlg::MoveChild(int id, int dx, int dy, int dw, int dh) {
  CWnd* w = id == IDC_AXIS && axisWnd.m_hWnd ? &axisWnd : GetDlgItem(id);
  if (!w) return 0;
  CRect r;
  w->GetWindowRect(&r);
  // GetWindowRect answers in screen coordinates, while SetWindowPos places a child in its parent's
  // client coordinates.
  ScreenToClient(&r);
  w->SetWindowPos(nullptr, r.left + dx, r.top + dy, r.Width() + dw, r.Height() + dh, SWP_NOZORDER | SWP_NOACTIVATE);
  return 1;
}

void AAreaSelectDlg::ReSizeChilds(int dx, int dy) {
  MoveChild(IDC_AXIS, 0, 0, dx, dy);
  MoveChild(IDOK, dx, dy);
  MoveChild(IDCANCEL, dx, dy);
}

void AAreaSelectDlg::OnSize(UINT, int, int) {
  Default();
  // previous starts out empty, so size messages that arrive before OnInitDialog has recorded the
  // rectangle move nothing.
  if (previous.left >= previous.right) return;
  CRect now;
  GetWindowRect(&now);
  const int dx = now.Width() - previous.Width(), dy = now.Height() - previous.Height();
  // Stored at once so that the next message carries just the further change: growing from 400 to
  // 430 and then 450 pixels gives dx 30, then 20.
  previous = now;
  if (dx || dy) ReSizeChilds(dx, dy);
}
