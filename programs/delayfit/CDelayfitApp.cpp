/*
 * Takes a ZID path from the command line or, failing that, from a file dialog, and shows the main
 * dialog only if that file loads.
 */
#include "CDelayfitApp.h"

#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>
#include <platsig/dft.h>

#include "DelayfitDlg.h"

CString CDelayfitApp::ChooseInput(const CString& arguments) {
  CString path = FirstArgument(arguments);
  if (!path.IsEmpty()) return path;
  path = ".zid";
  if (!fnFileDialog1(path, "ZID files (*.ZID)|*.zid", "Open ZID file", true, "zid", 4100)) return CString();
  return path;
}

BOOL CDelayfitApp::InitInstance() {
  CWinApp::InitInstance();
  const CString input = ChooseInput(m_lpCmdLine ? m_lpCmdLine : "");
  if (input.IsEmpty()) return FALSE;
  plat::sig::initDispatch();
  DelayfitDlg dlg;
  if (dlg.InitFromFile(input)) {
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
  } else {
    AfxMessageBox(CString("ZID-file: ") + input + " is invalid or old ZID version.", MB_OK);
  }
  // FALSE makes the framework exit instead of starting a message loop; the modal dialog has
  // already ended.
  return FALSE;
}
