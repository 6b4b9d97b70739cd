#include "interaction/dialogs/ATISetDlg.h"

#include <algorithm>

ATISetDlg::ATISetDlg(CWnd*) : ATimeIntervalPresent((UINT)IDD, 0) {}

void ATISetDlg::OnOK() {
  if (SaveTime()) EndDialog(IDOK);
}

void ATISetDlg::OnCancel() { EndDialog(IDCANCEL); }

void ATISetDlg::Default(double& start, double& stop, double& step) {
  step = std::min(defaultInterval, stop - start);
  params.AT = 0;
  // The hidden "Every point" box follows, so the interval can be edited.
  if (m_hWnd) {
    CheckDlgButton(IDC_EVERY_POINT, BST_UNCHECKED);
    OnAnyTime();
  }
}
