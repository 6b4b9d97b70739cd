/*
 * Points the profile at MULTIBAND.ini beside the program, runs the main dialog and returns FALSE,
 * so no message loop follows.
 */
#include "CMultibandApp.h"

#include <cstdlib>
#include <cstring>

#include <foundation/FilePath.h>

#include "CMultibandDlg.h"

BOOL CMultibandApp::InitInstance() {
  CWinApp::InitInstance();
  free((void*)m_pszProfileName);
  m_pszProfileName = strdup(getExePath() + "MULTIBAND.ini");
  CMultibandDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
