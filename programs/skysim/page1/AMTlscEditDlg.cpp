/*
 * Edits a copy of one catalogue entry. OnInitDialog spreads item over the dialog's fields,
 * DoDataExchange moves them to and from the controls, and OnOK gathers them into a temporary entry
 * that replaces item once the check passes. The chosen kind decides what the eight parameter
 * labels say.
 */
#include "page1/AMTlscEditDlg.h"

#include <platcore/uihooks.h>
#include <platgui/CComboBox.h>

#include "app/SkysimText.h"
#include "model/Catalogues.h"
#include "res/resource.h"

namespace {
// Control IDs in the order of par; 1005 is not among them, so they cannot be computed from the
// index.
const int kParIds[8] = {1002, 1003, 1004, 1006, 1007, 1008, 1009, 1010};
}

BEGIN_MESSAGE_MAP(AMTlscEditDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_TE_KIND, OnKindChange)
END_MESSAGE_MAP()

BOOL AMTlscEditDlg::OnInitDialog() {
  // The fields and the combo entries must be ready before CDialog::OnInitDialog, which runs the
  // exchange that fills the controls and selects the kind.
  name = item.name;
  idName = item.idName;
  kind = item.ground ? 0 : 1;
  for (int k = 0; k < 8; ++k) par[k] = item.par[k];
  SendDlgItemMessage(IDC_TE_KIND, CB_ADDSTRING, 0, (LPARAM) "Ground");
  SendDlgItemMessage(IDC_TE_KIND, CB_ADDSTRING, 0, (LPARAM) "Orbital");
  SendDlgItemMessage(IDC_TE_NAME, EM_LIMITTEXT, skysim::kTlscNameChars, 0);
  CDialog::OnInitDialog();
  LoadLabels();
  return TRUE;
}

void AMTlscEditDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TE_NAME, name);
  DDX_Text(pDX, IDC_TE_ID, idName);
  DDV_MaxChars(pDX, idName, skysim::kIdNameChars);
  DDX_CBIndex(pDX, IDC_TE_KIND, kind);
  for (int k = 0; k < 8; ++k) DDX_Text(pDX, kParIds[k], par[k]);
}

void AMTlscEditDlg::LoadLabels() {
  // No selection counts as ground.
  const bool ground = SendDlgItemMessage(IDC_TE_KIND, CB_GETCURSEL, 0, 0) != 1;
  for (int k = 0; k < 8; ++k) SetDlgItemText(IDC_TE_LABEL1 + k, skysim::Text((ground ? IDS_GROUND_PAR1 : IDS_ORBIT_PAR1) + k));
  // Control 1010 holds the eighth parameter. Hidden for orbital entries, it is still exchanged, so
  // its value survives a change of kind.
  for (int id : {1030, 1010})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(ground ? SW_SHOW : SW_HIDE);
}

void AMTlscEditDlg::OnKindChange() { LoadLabels(); }

void AMTlscEditDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  AMTlscInfoItem t = item;
  t.name = name;
  t.idName = idName;
  t.ground = kind == 0 ? 1 : 0;
  for (int k = 0; k < 8; ++k) t.par[k] = par[k];
  CString message;
  int focus = 0;
  const int ok = skysim::CheckTlscEntry(t, message, focus);
  // The cleaned names go back into the controls.
  SetDlgItemText(IDC_TE_NAME, t.name);
  SetDlgItemText(IDC_TE_ID, t.idName);
  if (!ok) {
    AfxMessageBox(message, MB_OK);
    if (CWnd* w = focus ? GetDlgItem(focus) : nullptr) w->SetFocus();
    return;
  }
  item = t;
  // Closes directly, since CDialog::OnOK would read the controls again.
  EndDialog(IDOK);
}
