/*
 * Runs the launcher dialog modally, then ends without a message loop.
 */
#include "CStarterApp.h"

#include "CStarterDlg.h"

BOOL CStarterApp::InitInstance() {
  CWinApp::InitInstance();
  CStarterDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
