/*
 * Shows one gain file in a modal dialog, named by the command line or chosen in the open dialog;
 * InitInstance then returns FALSE, so no message loop follows.
 */
#include "CSolpeekApp.h"

#include <platcore/paths.h>
#include <platcore/uihooks.h>

#include "foundation/FileDialog.h"
#include "interaction/dialogs/SolpeekDlg.h"

CString CSolpeekApp::InputOf(const std::vector<CString>& args) {
  // Testing for an empty argument first keeps a[0] valid.
  for (const CString& a : args)
    if (!a.IsEmpty() && a[0] != '-') return a;
  return CString();
}

int CSolpeekApp::Run(const std::vector<CString>& args) {
  CString path = InputOf(args);
  if (path.IsEmpty()) {
    path = ".gnd";
    if (!fnFileDialog1(path, "Qel gain files (*.GND)|*.gnd", "Open File", true, "gnd",
                       OFN_FILEMUSTEXIST | OFN_HIDEREADONLY))
      return 0;
  }
  SolpeekDlg dlg(nullptr);
  if (!dlg.SetParameters(path)) {
    AfxMessageBox("Error open gain file: " + path, MB_OK);
    return 1;
  }
  CWinApp* app = AfxGetApp();
  if (app) app->m_pMainWnd = &dlg;
  dlg.DoModal();
  // dlg is a local, so the pointer must not outlive it.
  if (app) app->m_pMainWnd = nullptr;
  return 0;
}

BOOL CSolpeekApp::InitInstance() {
  CWinApp::InitInstance();
  Run(plat::CommandArguments());
  return FALSE;
}
