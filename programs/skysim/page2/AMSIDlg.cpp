/*
 * Moves the index through control 1000, then range-checks that same control.
 */
#include "page2/AMSIDlg.h"

void AMSIDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, 1000, value);
  DDV_MinMaxDouble(pDX, value, -200, 200);
}
