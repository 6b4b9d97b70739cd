/*
 * Creates the axis window for control 1008 once the base class has initialised the dialog.
 */
#include "interaction/dialogs/ABeamShapeGraphDlg.h"

ABeamShapeGraphDlg::ABeamShapeGraphDlg(CWnd* parent) : CDialog(IDD, parent) {}

BOOL ABeamShapeGraphDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  axisWnd.UpDateControl("", this, IDC_GRAPH, WS_GROUP | WS_TABSTOP);
  return TRUE;
}
