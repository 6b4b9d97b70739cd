/*
 * Sets iterimage.ini as the profile, runs the modal main dialog, then returns FALSE so no message
 * loop starts.
 */
#include "app/CIterimageApp.h"

#include <cstdlib>
#include <cstring>

#include <foundation/FilePath.h>

#include "app/ZorFFMainDlg.h"

BOOL CIterimageApp::InitInstance() {
  CWinApp::InitInstance();
  free((void*)m_pszProfileName);
  m_pszProfileName = strdup(getExePath() + "iterimage.ini");
  ZorFFMainDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
