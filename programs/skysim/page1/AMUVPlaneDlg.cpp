/*
 * Ties a scratch file to two views. At start-up the point count goes into a tinted static, and a
 * U-V graph is hung on a new axis before the axis window takes that axis and creates its control.
 * The button handler opens the same path again as a modal table.
 */
#include "page1/AMUVPlaneDlg.h"

#include <axes/A2_3DAxis.h>
#include <colour/HLS.h>

#include "page1/AMUVPlane.h"
#include "page1/AMUVTableDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(AMUVPlaneDlg, CDialog)
  ON_BN_CLICKED(IDC_UV_TABLE, OnTable)
END_MESSAGE_MAP()

void AMUVPlaneDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_UV_POINTS, points);
}

BOOL AMUVPlaneDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  points.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  CString s;
  s.Format("%d", count);
  SetDlgItemText(IDC_UV_POINTS, s);
  auto* axis = new A2_3DAxis(-1, 1, nullptr, 49);
  axis->setNameOX("U");
  axis->setNameOY("V");
  new AMUVPlane(axis, path, freq);  // owned by the axis
  axisWnd.SetAxis(axis);
  axisWnd.UpDateControl("", this, IDC_PLACE1021, WS_CHILD | WS_BORDER);
  return TRUE;
}

void AMUVPlaneDlg::OnTable() {
  AMUVTableDlg dlg(path, this);
  dlg.DoModal();
}
