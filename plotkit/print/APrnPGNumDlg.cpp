/*
 * Shows and reads back a page number that may lie beyond the spin's range: 5000 puts the spin at
 * 1000 but stays 5000 in the field.
 */
#include "print/APrnPGNumDlg.h"

#include <algorithm>

#include <platgui/CSpinButtonCtrl.h>

BOOL APrnPGNumDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SendDlgItemMessage(IDC_SPIN, UDM_SETRANGE32, 1, 1000);
  SendDlgItemMessage(IDC_SPIN, UDM_SETPOS32, 0, std::clamp(number, 1, 1000));
  SetDlgItemInt(IDC_NUMBER, (UINT)number, TRUE);  // the spin's buddy may have shown the clamped value
  return TRUE;
}

void APrnPGNumDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_NUMBER, number);
  DDV_MinMaxInt(pDX, number, 1, 100000);
}
