/*
 * Exchanges two numbers with edit boxes, each range check directly following its own transfer.
 */
#include "page2/AMFOVDlg.h"

void AMFOVDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, 1000, fovRA);
  DDV_MinMaxDouble(pDX, fovRA, 1e-9, 1e6);
  DDX_Text(pDX, 1001, fovDec);
  DDV_MinMaxDouble(pDX, fovDec, 1e-9, 1e6);
}
