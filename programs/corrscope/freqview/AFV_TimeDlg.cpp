/*
 * Supplies the time dialog's default step and closing rules, and formats an interval setting as
 * one line.
 */
#include "freqview/AFV_TimeDlg.h"

#include <cmath>

#include <foundation/Convert.h>

AFV_TimeDlg::AFV_TimeDlg() : ATimeIntervalPresent(IDD, 0) {}

void AFV_TimeDlg::Default(double& start, double& stop, double& step) {
  ATimeIntervalPresent::Default(start, stop, step);
  step = kDefaultStep;
  params.AT = 0;
  if (m_hWnd) {
    CheckDlgButton(IDC_EVERY_POINT, BST_UNCHECKED);
    OnAnyTime();
  }
}

void AFV_TimeDlg::OnOK() {
  if (SaveTime()) EndDialog(IDOK);
}

void AFV_TimeDlg::OnCancel() { EndDialog(IDCANCEL); }

CString IntervalText(const AUVXTIntervalPM& p) {
  // A last partial interval counts as a whole one: 1000 s in steps of 300 s gives 4. A step of
  // zero or less gives 0.
  const double n = p.TD > 0 ? std::ceil((p.TE - p.TS) / p.TD) : 0;
  return dateTimeToStr(p.TS, -1) + " - " + dateTimeToStr(p.TE, -1) + ", " + dateTimeToStr(p.TD, -1) + " (" +
         valToStr(n) + ")";
}
