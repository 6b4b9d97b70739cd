/*
 * Exchanges value with control 1000 in both directions; the caller may prefill it.
 */
#include "page3/AMSetValDlg.h"

void AMSetValDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, 1000, value);
}
