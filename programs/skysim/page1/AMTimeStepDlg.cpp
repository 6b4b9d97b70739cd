/*
 * Exchanges step with its edit control and checks its range.
 */
#include "page1/AMTimeStepDlg.h"

void AMTimeStepDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, 1000, step);
  DDV_MinMaxDouble(pDX, step, 1, 3600);
}
