/*
 * Asks for a reference IF and a text of destination IFs; list entries read from 1, while refIF is
 * their 0-based index.
 */
#include "interaction/dialogs/AGanViewFRateDlg.h"

int32_t AGanViewFRateDlg::lastRefIF = 0;
CString AGanViewFRateDlg::lastDest;

void AGanViewFRateDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REF_IF, list);
  DDX_Text(pDX, IDC_DEST, dest);
}

BOOL AGanViewFRateDlg::OnInitDialog() {
  // Runs DoDataExchange, which attaches list to its control; the calls below need that.
  CDialog::OnInitDialog();
  list.ResetContent();
  for (int k = 1; k <= IFs; ++k) {
    CString s;
    s.Format("%d", k);
    list.AddString(s);
  }
  list.SetCurSel(refIF);
  return TRUE;
}

void AGanViewFRateDlg::OnOK() {
  const int k = list.GetCurSel();
  // GetCurSel gives -1 without a selection, and refIF then keeps its value.
  if (k >= 0) refIF = k;
  CDialog::OnOK();
}
