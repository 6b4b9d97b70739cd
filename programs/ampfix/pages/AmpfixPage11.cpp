/*
 * Builds the calibrator page of task kind 11 and fills its method list with one preselected entry.
 */
#include "pages/AmpfixPage11.h"

#include "res/resource.h"

AmpfixPage11::AmpfixPage11() : AmpfixCalibratorPage(IDD_PAGE11, 11) {}

BOOL AmpfixPage11::OnInitDialog() {
  AmpfixCalibratorPage::OnInitDialog();
  SendDlgItemMessage(IDC_METHOD, CB_ADDSTRING, 0, (LPARAM) "Ampitude (ACorr base)");
  SendDlgItemMessage(IDC_METHOD, CB_SETCURSEL, 0, 0);
  return TRUE;
}
