/*
 * Moves the values of two small dialogs to and from their controls, and reads a number strictly
 * from text.
 */
#include "time/AETimeDialogs.h"

#include <cstdlib>

#include "time/TimeEditIds.h"

int ParseWholeNumber(const CString& text, double& v) {
  const char* s = text.GetString();
  char* end = nullptr;
  double x = std::strtod(s, &end);
  // Text without a number or with anything after it is refused, so "12x" fails and v keeps its
  // value.
  if (end == s || *end != '\0') return 0;
  v = x;
  return 1;
}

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
