/*
 * Runs the dialog modally, then returns FALSE so that no message loop follows.
 */
#include "app/CPhasebinApp.h"

#include "app/CPhasebinDlg.h"

BOOL CPhasebinApp::InitInstance() {
  CWinApp::InitInstance();
  CPhasebinDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
