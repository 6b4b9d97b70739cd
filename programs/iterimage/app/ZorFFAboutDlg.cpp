/*
 * Builds the About box from its dialog resource and sets the program icon once the controls exist.
 */
#include "app/ZorFFAboutDlg.h"

#include "res/resource.h"

ZorFFAboutDlg::ZorFFAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

BOOL ZorFFAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* icon = GetDlgItem(IDC_ABOUT_ICON))
    icon->SendMessage(STM_SETICON, (WPARAM)::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME)), 0);
  return TRUE;
}
