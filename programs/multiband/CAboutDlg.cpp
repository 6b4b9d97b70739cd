/*
 * Builds the about box from its template and puts the program's icon into it.
 */
#include "CAboutDlg.h"

#include <platgui/winapi.h>

#include "res/resource.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SendDlgItemMessage(IDC_ABOUT_ICON, STM_SETICON, (WPARAM)::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME)), 0);
  return TRUE;
}
