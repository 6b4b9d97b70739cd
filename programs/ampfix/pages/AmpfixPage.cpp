/*
 * Passes a task page's button and its Escape key on to the main dialog; when that dialog is not
 * found, both do nothing.
 */
#include "pages/AmpfixPage.h"

#include "CAmpfixDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(AmpfixPage, CDialog)
  ON_BN_CLICKED(IDC_ADD_TASK, OnAddTask)
END_MESSAGE_MAP()

CAmpfixDlg* AmpfixPage::MainDialog() const {
  CWnd* pages = m_hWnd ? GetParent() : nullptr;
  return dynamic_cast<CAmpfixDlg*>(pages ? pages->GetParent() : nullptr);
}

void AmpfixPage::OnAddTask() {
  CAmpfixDlg* dlg = MainDialog();
  if (dlg && CheckToAdd()) dlg->AddTask(m_kind);
}

void AmpfixPage::OnCancel() {
  // Posted, not sent, so this handler returns before the main dialog acts on it.
  if (CAmpfixDlg* dlg = MainDialog()) dlg->PostMessage(WM_COMMAND, IDCANCEL, 0);
}
