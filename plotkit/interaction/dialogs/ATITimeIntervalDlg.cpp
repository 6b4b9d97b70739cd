/*
 * Exchanges the interval count with its edit through a local int, and gives the spin button the
 * same limits as the check.
 */
#include "interaction/dialogs/ATITimeIntervalDlg.h"

void ATITimeIntervalDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_COUNT_SPIN, spin);
  int value = count;
  DDX_Text(pDX, IDC_COUNT, value);
  DDV_MinMaxInt(pDX, value, 1, 1000000);
  count = value;
}

BOOL ATITimeIntervalDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  spin.SendMessage(UDM_SETRANGE32, 1, 1000000);
  return TRUE;
}
