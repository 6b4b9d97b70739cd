/*
 * Shows the main dialog modally, then returns FALSE so that no message loop starts.
 */
#include "CEntromapApp.h"

#include "CEntromapDlg.h"

BOOL CEntromapApp::InitInstance() {
  CWinApp::InitInstance();
  CEntromapDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
