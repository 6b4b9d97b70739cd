/*
 * Proposes a solution interval for a time span and closes with IDOK only once the edits are saved.
 */
#include "DelayfitTimeDlg.h"

#include <algorithm>

#include "res/resource.h"

DelayfitTimeDlg::DelayfitTimeDlg() : ATimeIntervalPresent(IDD_TIME_DIALOG, 0) {}

void DelayfitTimeDlg::Default(double& start, double& stop, double& step) {
  ATimeIntervalPresent::Default(start, stop, step);
  // A 300 s span proposes 120 s, a 50 s span 50 s.
  step = std::min(kLongestDefault, stop - start);
  params.AT = 0;
  if (m_hWnd) {
    CheckDlgButton(IDC_EVERY_POINT, BST_UNCHECKED);
    OnAnyTime();
  }
}

void DelayfitTimeDlg::OnOK() {
  if (SaveTime()) EndDialog(IDOK);
}

void DelayfitTimeDlg::OnCancel() { EndDialog(IDCANCEL); }
