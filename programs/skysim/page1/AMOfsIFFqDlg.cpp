/*
 * Puts the caller's title into the window caption and the prompt, and exchanges a number limited
 * to plus or minus 1e12.
 */
#include "page1/AMOfsIFFqDlg.h"

#include "res/resource.h"

BOOL AMOfsIFFqDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(title);
  SetDlgItemText(IDC_PLACE1021, "Enter " + title + " [MHz]: ");
  return TRUE;
}

void AMOfsIFFqDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, 1000, value);
  DDV_MinMaxDouble(pDX, value, -1e12, 1e12);
}
