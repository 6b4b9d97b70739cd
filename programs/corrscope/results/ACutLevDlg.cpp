/*
 * Moves both cut levels and the use flag between controls and members.
 */
#include "results/ACutLevDlg.h"

void ACutLevDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_MIN, min);
  DDX_Text(pDX, IDC_MAX, max);
  DDX_Check(pDX, IDC_USE, use);
}
