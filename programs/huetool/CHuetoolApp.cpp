/*
 * Runs the dialog modally, then returns FALSE so that no message loop starts afterwards.
 */
#include "CHuetoolApp.h"

#include <foundation/FilePath.h>

#include "CHuetoolDlg.h"

BOOL CHuetoolApp::InitInstance() {
  CWinApp::InitInstance();
  CHuetoolDlg dlg;
  dlg.m_path = FirstArgument(m_lpCmdLine ? m_lpCmdLine : "");
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
