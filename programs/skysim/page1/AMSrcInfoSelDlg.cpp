/*
 * Hands the source list to a table and, on OK, turns the selected cell into a list position.
 */
#include "page1/AMSrcInfoSelDlg.h"

BOOL AMSrcInfoSelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.SetParameters(sources);
  table.UpDateControl("", this, 1021, WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VSCROLL);
  return TRUE;
}

void AMSrcInfoSelDlg::OnOK() {
  const int row = table.getSelectRect().anchorRow;
  // Row 0 is the header, so row 3 gives entry 2.
  chosen = sources && row >= 1 && row <= sources->count() ? row - 1 : -1;
  chosenColumn = table.getSelectRect().anchorCol == 2 ? 2 : 1;
  CDialog::OnOK();
}
