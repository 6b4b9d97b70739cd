/*
 * Takes one ZID path from the arguments or, failing that, from the open dialog, and hands it to
 * the export, all inside InitInstance, whose FALSE ends the program without a message loop.
 */
#include "CExporterApp.h"

#include <platcore/paths.h>
#include <platcore/uihooks.h>

#include "export/ExportEntries.h"
#include "foundation/FileDialog.h"

CString CExporterApp::InputOf(const std::vector<CString>& args) {
  // Empty arguments are passed over before a[0] is read.
  for (const CString& a : args)
    if (!a.IsEmpty() && a[0] != '-') return a;
  return CString();
}

void CExporterApp::Run(const std::vector<CString>& args) {
  CString path = InputOf(args);
  if (path.IsEmpty()) {
    path = ".zid";
    if (!fnFileDialog1(path, "ZID files (*.ZID)|*.zid", "Open ZID file", true, "zid",
                       OFN_FILEMUSTEXIST | OFN_HIDEREADONLY))
      return;
  }
  // The library shows every message; its result is not needed here.
  Convert_ZID_FITS(path);
}

BOOL CExporterApp::InitInstance() {
  CWinApp::InitInstance();
  Run(plat::CommandArguments());
  return FALSE;
}
