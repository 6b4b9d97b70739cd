/*
 * Runs the interval page as a modal dialog and caps the default step: a 3000 s span gives 600 s.
 */
#include "pages/AmpfixTIDlg.h"

#include <algorithm>

#include "res/resource.h"

AmpfixTIDlg::AmpfixTIDlg(CWnd*) : ATimeIntervalPresent(IDD_TIME_INTERVAL, 0) {}

void AmpfixTIDlg::Default(double& start, double& stop, double& step) {
  step = std::min(stop - start, kLongestDefault);
  params.AT = 0;
  if (m_hWnd) {
    // CheckDlgButton sends no click notification, so the handler is called directly.
    CheckDlgButton(IDC_EVERY_POINT, BST_UNCHECKED);
    OnAnyTime();
  }
}

void AmpfixTIDlg::OnOK() {
  if (SaveTime()) EndDialog(IDOK);
}

void AmpfixTIDlg::OnCancel() { EndDialog(IDCANCEL); }
