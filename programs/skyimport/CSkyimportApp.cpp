/*
 * Fills the dialog's paths from the registry store, lets a command-line path override both, and
 * saves them after the dialog closes.
 */
#include "CSkyimportApp.h"

#include "CSkyimportDlg.h"
#include "foundation/FilePath.h"

BOOL CSkyimportApp::InitInstance() {
  CWinApp::InitInstance();
  CSkyimportDlg dlg;
  m_pMainWnd = &dlg;
  SetRegistryKey("Velmora SoftWare");
  dlg.m_inPath = GetProfileString("Settings", "In File Name", "");
  dlg.m_outPath = GetProfileString("Settings", "Out File Name", "");
  std::string named = FirstArgument(m_lpCmdLine ? m_lpCmdLine : "").str();
  if (!named.empty()) {
    dlg.m_inPath = named.c_str();
    dlg.m_outPath = skyimport::WithExtension(named, "exm").c_str();
  }
  // The result is ignored because the paths are saved however the dialog ends.
  dlg.DoModal();
  WriteProfileString("Settings", "In File Name", dlg.m_inPath);
  WriteProfileString("Settings", "Out File Name", dlg.m_outPath);
  // dlg is a local object, so the pointer must not outlive this function.
  m_pMainWnd = nullptr;
  return FALSE;
}
