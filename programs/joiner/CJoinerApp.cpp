/*
 * Runs the dialog modally; returning FALSE then skips the message loop.
 */
#include "CJoinerApp.h"

#include "CJoinerDlg.h"

BOOL CJoinerApp::InitInstance() {
  CWinApp::InitInstance();
  CJoinerDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
