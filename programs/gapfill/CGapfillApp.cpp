/*
 * Runs the main dialog modally; FALSE then ends the program.
 */
#include "CGapfillApp.h"

#include "CGapfillDlg.h"

BOOL CGapfillApp::InitInstance() {
  CWinApp::InitInstance();
  CGapfillDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
