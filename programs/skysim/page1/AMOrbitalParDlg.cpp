/*
 * Creates the table on the caller's elements, which it edits directly.
 */
#include "page1/AMOrbitalParDlg.h"

BOOL AMOrbitalParDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.SetParameters(par);
  table.UpDateControl("", this, 1021, WS_CHILD | WS_BORDER | WS_TABSTOP);
  return TRUE;
}
