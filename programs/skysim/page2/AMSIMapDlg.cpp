/*
 * Hands the map to the table before the table's control is built.
 */
#include "page2/AMSIMapDlg.h"

BOOL AMSIMapDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.SetParameters(map, fq);
  table.UpDateControl("", this, 1021, WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL);
  return TRUE;
}
