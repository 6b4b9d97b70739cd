/*
 * Takes the input path from the command line or a file dialog and hands it to one modal dialog.
 */
#include "CRebinnerApp.h"

#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>

#include "RebinnerDlg.h"

BOOL CRebinnerApp::InitInstance() {
  CWinApp::InitInstance();
  CString input = FirstArgument(m_lpCmdLine ? m_lpCmdLine : "");
  if (input.IsEmpty()) {
    input = ".zid";
    if (!fnFileDialog1(input, "ZID files (*.ZID)|*.zid", "Open ZID file", true, "zid", 4100)) return FALSE;
  }
  RebinnerDlg dlg(input);
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  // FALSE even after success: the modal dialog was the whole run, so no message loop follows.
  return FALSE;
}
