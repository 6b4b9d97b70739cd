/*
 * Shows a beam's widths, angle and area as text beside a sketch of the beam. SetParameters must
 * run before the dialog opens, since OnInitDialog formats the stored values once. The static text
 * functions do the formatting and need no window.
 */
#include "interaction/dialogs/ABeamInfoDlg.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <foundation/Convert.h>

#include "colour/HLS.h"

ABeamInfoDlg::ABeamInfoDlg(CWnd* parent) : CDialog(IDD, parent) {
  // The text fields get the button face colour moved 70 percent towards white, hue unchanged.
  const COLORREF face = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 70, 0);
  for (AStatic* s : {&largeText, &smallText, &angleText, &areaText}) s->SetBkColor(face);
}

void ABeamInfoDlg::SetParameters(double large, double small, double angle) {
  beamWnd.SetParameters(large, small, angle);
  largeFWHM = large;
  smallFWHM = small;
  positionAngle = angle;
}

namespace {

// Three significant digits, trailing zeros dropped (the number form with 3 gives three decimals above 1).
CString threeDigits(double v) {
  const double a = std::fabs(v);
  // The decimals are what three digits leave after the integer part: 45.678 has two integer digits
  // and gets 1 decimal, 1234 has four and gets 0 through the max.
  if (a > 1 && a <= 1000000) return nValToStr(v, std::max(0, 3 - ((int)std::floor(std::log10(a)) + 1)));
  return nValToStr(v, 3);
}

}  // namespace

CString ABeamInfoDlg::WidthText(double fwhm) { return threeDigits(fwhm) + "[as]"; }

CString ABeamInfoDlg::AngleText(double angle) {
  // Cuts instead of rounding: 12.39 becomes 123.9, then 123, then 12.3, and -12.39 becomes -12.3.
  return valToStr(std::trunc(angle * 10) / 10) + "\u00B0";
}

CString ABeamInfoDlg::AreaText(double large, double small) {
  // The widths are full axes, so the ellipse's area is pi * (large / 2) * (small / 2); 4 and 2
  // give 6.28.
  return threeDigits(std::numbers::pi * large * small / 4);
}

void ABeamInfoDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LARGE, largeText);
  DDX_Control(pDX, IDC_SMALL, smallText);
  DDX_Control(pDX, IDC_ANGLE, angleText);
  DDX_Control(pDX, IDC_AREA, areaText);
}

BOOL ABeamInfoDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  beamWnd.UpDateControl("", this, IDC_BEAM, WS_BORDER);
  largeText.SetWindowText(WidthText(largeFWHM));
  smallText.SetWindowText(WidthText(smallFWHM));
  angleText.SetWindowText(AngleText(positionAngle));
  areaText.SetWindowText(AreaText(largeFWHM, smallFWHM));
  return TRUE;
}
