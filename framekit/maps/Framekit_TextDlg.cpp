/*
 * Fills the title and the text control once the dialog exists.
 */
#include "maps/Framekit_TextDlg.h"

BOOL Framekit_TextDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(title);
  SetDlgItemText(IDC_FK_EDIT, text);
  return TRUE;
}
