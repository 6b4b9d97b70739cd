/*
 * Hands the caller's baseline set to a mark table placed at the IDC_BL_TABLE control.
 */
#include "edit/ABLDlg.h"

ABLDlg::ABLDlg(ABaseLine* set, CWnd* parent) : CDialog((UINT)IDD, parent), set_(set) {}

BOOL ABLDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.SetParameters(set_, 1);
  table.SetScrollMode(1);
  table.UpDateControl("", this, IDC_BL_TABLE, WS_CHILD | WS_BORDER);
  return TRUE;
}
