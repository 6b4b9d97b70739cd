/*
 * Opens one ZID file in the viewer, or registers the file types and desktop entries when given
 * "-reg". All work happens inside InitInstance: Run checks for registration first, then takes the
 * path from the arguments, and asks with a file dialog if there is none.
 */
#include "CPeekfileApp.h"

#include <platcore/paths.h>
#include <platcore/uihooks.h>

#include "foundation/FileDialog.h"
#include "foundation/FilePath.h"
#include "foundation/ShellFileTypes.h"
#include "viewer/ViewerEntries.h"

namespace {

// Names the type when registering it and also yields the MIME name of the desktop entries, so both
// must use this one string.
constexpr const char* kZidType = "Qef ZID file(zid)";

}  // namespace

bool CPeekfileApp::IsRegistration(const std::vector<CString>& args) {
  for (const CString& a : args)
    if (a == "-reg") return true;
  return false;
}

CString CPeekfileApp::InputOf(const std::vector<CString>& args) {
  // The first argument that is not empty and has no leading dash wins; later ones are ignored.
  for (const CString& a : args)
    if (!a.IsEmpty() && a[0] != '-') return a;
  return CString();
}

void CPeekfileApp::RegisterTypes() {
  // The icons are pictures installed beside the programs.
  CString folder = getExePath();
  ARegisterShellFileTypes(1, ".zid", kZidType, folder + "zidfile.png", 3);
  ARegisterShellFileTypes(1, ".uvf", "FITSfile(zid)", folder + "uvffile.png", 4);
  CString zid = "application/x-" + ADesktopTypeName(kZidType);
  ARegisterDesktopApplication("peekfile.desktop", "peekfile", "ZID viewer", "Look at a ZID visibility file",
                              folder + "peekfile", folder + "peekfile.png", zid, true);
  ARegisterDesktopApplication("exporter.desktop", "exporter", "ZID export", "Convert a ZID file into FITS",
                              folder + "exporter", folder + "zidfile.png", zid, false);
}

void CPeekfileApp::Run(const std::vector<CString>& args) {
  if (IsRegistration(args)) {
    RegisterTypes();
    return;
  }
  CString path = InputOf(args);
  if (path.IsEmpty()) {
    path = ".zid";
    // The path is passed in as the starting name and comes back as the choice; cancelling ends the
    // run quietly.
    if (!fnFileDialog1(path, "ZID files (*.ZID)|*.zid", "Open ZID file", true, "zid",
                       OFN_FILEMUSTEXIST | OFN_HIDEREADONLY))
      return;
  }
  // The library shows every message; its result is not needed here.
  Peekfile(path);
}

BOOL CPeekfileApp::InitInstance() {
  CWinApp::InitInstance();
  Run(plat::CommandArguments());
  // FALSE makes the framework exit without entering a message loop, as the work is already done.
  return FALSE;
}
