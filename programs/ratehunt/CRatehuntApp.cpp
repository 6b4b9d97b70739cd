/*
 * Finds the input path, reads the file and runs the dialog modally over it. InitInstance returns
 * FALSE on every path, so the program ends once the dialog has closed.
 */
#include "CRatehuntApp.h"

#include <foundation/FileDialog.h>
#include <platcore/paths.h>
#include <platsig/dft.h>

#include "CRatehuntDlg.h"

CString CRatehuntApp::ChooseInput(const std::vector<CString>& args) {
  if (!args.empty() && !args[0].IsEmpty()) return args[0];
  CString path = ".zid";
  if (!fnFileDialog1(path, "ZID files (*.ZID)|*.zid", "Open ZID file", true, "zid", 4100)) return CString();
  return path;
}

BOOL CRatehuntApp::RunDialog(CWinApp& app, const CString& input) {
  CRatehuntDlg dlg;
  dlg.outputFolder = app.GetProfileString("", "PATH", "");
  // Reading comes before DoModal: on failure no dialog opens and the stored folder stays
  // unchanged.
  if (!dlg.ReadInput(input)) return FALSE;
  app.m_pMainWnd = &dlg;
  dlg.DoModal();
  app.m_pMainWnd = nullptr;
  app.WriteProfileString("", "PATH", dlg.outputFolder);
  return TRUE;
}

BOOL CRatehuntApp::InitInstance() {
  CWinApp::InitInstance();
  SetRegistryKey("Ratehunt");
  plat::sig::initDispatch();
  const CString input = ChooseInput(plat::CommandArguments());
  if (!input.IsEmpty()) RunDialog(*this, input);
  return FALSE;
}
