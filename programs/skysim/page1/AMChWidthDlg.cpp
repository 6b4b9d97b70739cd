/*
 * Exchanges the channel width with its edit control and checks its limits.
 */
#include "page1/AMChWidthDlg.h"

void AMChWidthDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, 1000, value);
  DDV_MinMaxDouble(pDX, value, 5e-6, 1e12);
}
