/*
 * Shows one check box and carries m_correctInput to and from it through DDX.
 */
#include "app/ZorFFUnDocDlg.h"

#include "res/resource.h"

ZorFFUnDocDlg::ZorFFUnDocDlg(CWnd* parent) : CDialog(IDD_UNDOC, parent) {}

void ZorFFUnDocDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_CORRECT_INPUT, m_correctInput);
}
