/*
 * Runs the converter dialog modally; returning FALSE then ends the application without a message
 * loop.
 */
#include "CMapconvApp.h"

#include "CMapconvDlg.h"

BOOL CMapconvApp::InitInstance() {
  CWinApp::InitInstance();
  CMapconvDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
