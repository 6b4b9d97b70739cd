/*
 * Moves the two ends of the range between edit controls and members.
 */
#include "results/ARangeDlg.h"

void ARangeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_MIN, min);
  DDX_Text(pDX, IDC_MAX, max);
}
