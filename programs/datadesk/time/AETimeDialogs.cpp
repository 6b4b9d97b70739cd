#include "time/AETimeDialogs.h"

#include "time/TimeEditIds.h"

AEOfsDlg::AEOfsDlg(CWnd* parent) : CDialog((UINT)IDD_TIME_OFFSET, parent) {}

void AEOfsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TE_VALUE, offset);
}

AETApr1Dlg::AETApr1Dlg(CWnd* parent) : CDialog((UINT)IDD_TIME_APPROX, parent) {}

void AETApr1Dlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TE_VALUE, power);
  DDV_MinMaxInt(pDX, power, 3, 200);
  DDX_Radio(pDX, IDC_TE_KIND, type);
}
