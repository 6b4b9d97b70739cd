/*
 * Shows the caller's baseline list in a table built when the dialog opens.
 */
#include "viewer/AUBLDlg.h"

AUBLDlg::AUBLDlg(ABaseLine* set, CWnd* parent) : CDialog((UINT)IDD, parent), baselines(set) {}

BOOL AUBLDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.SetParameters(baselines, 0, 0);
  table.UpDateControl("", this, IDC_TABLE, WS_BORDER);
  return TRUE;
}
