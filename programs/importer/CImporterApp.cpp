/*
 * Turns the command line into one of two jobs and then ends. InitInstance hands the arguments to
 * Run, where "-reg" anywhere among them wins over a file name; otherwise the first argument that
 * is not a switch, or a file picked in the open dialog, goes to Convert_FITS_ZID.
 */
#include "CImporterApp.h"

#include <platcore/paths.h>
#include <platcore/uihooks.h>

#include "foundation/FileDialog.h"
#include "foundation/FilePath.h"
#include "foundation/ShellFileTypes.h"
#include "import/ToolEntries.h"

bool CImporterApp::IsRegistration(const std::vector<CString>& args) {
  for (const CString& a : args)
    if (a == "-reg") return true;
  return false;
}

CString CImporterApp::InputOf(const std::vector<CString>& args) {
  // Empty arguments are passed over before a[0] is read.
  for (const CString& a : args)
    if (!a.IsEmpty() && a[0] != '-') return a;
  return CString();
}

void CImporterApp::RegisterTypes() {
  CString icons = getExePath() + "mapworksd.dll";
  ARegisterShellFileTypes(1, ".fts", "FITSfile(fts)", icons, 2);
  ARegisterShellFileTypes(1, ".uvf", "FITSfile(zid)", icons, 3);
}

void CImporterApp::Run(const std::vector<CString>& args) {
  if (IsRegistration(args)) {
    RegisterTypes();
    return;
  }
  CString path = InputOf(args);
  if (path.IsEmpty()) {
    path = ".fts";
    if (!fnFileDialog1(path, "FITS files (*.FTS, *.FITS, *.UVF, *.UVFITS)|*.fts;*.fits;*.uvf;*.uvfits",
                       "Open FITS file", true, "fts", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY))
      return;
  }
  // The library shows every message; its result is not needed here.
  Convert_FITS_ZID(path, nullptr, nullptr);
}

BOOL CImporterApp::InitInstance() {
  CWinApp::InitInstance();
  Run(plat::CommandArguments());
  // FALSE ends the program without a message loop; the work is done by then.
  return FALSE;
}
