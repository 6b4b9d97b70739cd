/*
 * Gives the About box its icon when it opens and, on the button's click, hands the text file
 * beside the executable to the desktop's editor.
 */
#include "AAboutDlg.h"

#include <foundation/FilePath.h>
#include <platcore/CWinApp.h>
#include <platcore/uihooks.h>
#include <platcore/CStatic.h>

#include "res/resource.h"

BEGIN_MESSAGE_MAP(AAboutDlg, CDialog)
  ON_BN_CLICKED(IDC_CHANGE_LOG, OnChangeLog)
END_MESSAGE_MAP()

AAboutDlg::AAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

BOOL AAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // If the template has no such control, the box still opens, just without an image.
  if (CWnd* icon = GetDlgItem(IDC_ABOUT_ICON))
    icon->SendMessage(STM_SETICON, (WPARAM)AfxGetApp()->LoadIcon(IDR_MAINFRAME));
  return TRUE;
}

CString AAboutDlg::ChangeLogPath() { return getExePath() + "qel_changelog.txt"; }

// The result of the start does not matter.
void AAboutDlg::OnChangeLog() { plat::OpenTextFile(ChangeLogPath()); }
