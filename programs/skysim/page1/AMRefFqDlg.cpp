/*
 * Edits one frequency that is shown in MHz but kept in Hz. A pick in the list travels as a posted
 * message to OnBand, which stores the band's value and puts the bare number into the edit field.
 * OnOK then reads that field, so typed and picked values pass the same check.
 */
#include "page1/AMRefFqDlg.h"

#include <foundation/Convert.h>
#include <platcore/uihooks.h>

#include "res/resource.h"

const AMRefFqDlg::Band AMRefFqDlg::kBands[22] = {
    {"0.29mm", 1036912, "CO"},   {"0.45mm", 666382, "(33S)O2"}, {"0.45mm", 666706, "(13C)H3OH"},
    {"1mm", 301286, "SO"},       {"1mm", 300837, "H2CO"},       {"1mm", 300506, "H2S"},
    {"1mm", 300099, "NS"},       {"2.6mm", 115271, "CO"},       {"3.0mm", 99300, "SO"},
    {"3.4mm", 86457, "H(43->42)"}, {"3.5mm", 85640, "SiO"},     {"7mm", 42880, "(29Si)O"},
    {"7mm", 42851, "SiO"},       {"1.35cm", 22235, "H20"},      {"2.1cm", 14488, "CO"},
    {"2.46cm", 12178, "CH3OH"},  {"3.8cm", 7800, "OH"},         {"4.5cm", 6669, "CH3OH"},
    {"6.2cm", 4830, "H2CO"},     {"18cm", 1665, "OH"},          {"21cm", 1420, "HI"},
    {"92cm", 327, "(2H)"},
};

BEGIN_MESSAGE_MAP(AMRefFqDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_REF_COMBO, OnListChoice)
  ON_MESSAGE(WM_USER + 100, OnBand)
END_MESSAGE_MAP()

BOOL AMRefFqDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SendDlgItemMessage(IDC_REF_COMBO, CB_RESETCONTENT, 0, 0);
  for (const Band& b : kBands) {
    const CString entry = CString(b.wavelength) + "  [" + b.species + "]";
    SendDlgItemMessage(IDC_REF_COMBO, CB_ADDSTRING, 0, (LPARAM)entry.GetString());
  }
  // Set after the list is filled, because CB_RESETCONTENT also clears the edit field.
  SetDlgItemText(IDC_REF_COMBO, valToStr(freq * 1e-6));
  return TRUE;
}

// Posted, because the combo writes the chosen entry into its edit field after CBN_SELCHANGE and
// would overwrite the number.
void AMRefFqDlg::OnListChoice() {
  PostMessage(WM_USER + 100, (WPARAM)SendDlgItemMessage(IDC_REF_COMBO, CB_GETCURSEL, 0, 0), 0);
}

LRESULT AMRefFqDlg::OnBand(WPARAM index, LPARAM) {
  // CB_ERR (-1) becomes a huge unsigned index and is dropped here. The list order must match
  // kBands: index 19 gives 1665 MHz, stored as 1.665e9 Hz.
  if (index >= 22) return 0;
  freq = kBands[index].MHz * 1e6;
  SetDlgItemText(IDC_REF_COMBO, valToStr(freq * 1e-6));
  SendDlgItemMessage(IDC_REF_COMBO, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  return 0;
}

void AMRefFqDlg::OnOK() {
  CString text;
  GetDlgItemText(IDC_REF_COMBO, text);
  double v = 0;
  // The negated test also refuses NaN; zero passes.
  if (!IsSimpleFloatParse(text, v) || !(v >= 0)) {
    AfxMessageBox("Invalid frequency.", MB_OK);
    SendDlgItemMessage(IDC_REF_COMBO, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    if (CWnd* w = GetDlgItem(IDC_REF_COMBO)) w->SetFocus();
    return;
  }
  freq = v * 1e6;
  CDialog::OnOK();
}
