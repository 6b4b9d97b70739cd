/*
 * Creates the telescope table on its dialog control, after setting its scroll mode.
 */
#include "interaction/dialogs/ATlscDlg.h"

BOOL ATlscDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.SetScrollMode(1);
  table.UpDateControl("", this, IDC_TLSC_TABLE, WS_BORDER | WS_GROUP | WS_TABSTOP);
  return TRUE;
}
