// The application object of importer: a UV-FITS file from the command line or the open dialog goes to the
// library's import; "-reg" registers the FITS file types with the desktop instead.
#pragma once
#include <vector>

#include <platcore/CString.h>
#include <platcore/CWinApp.h>

class CImporterApp : public CWinApp {
public:
  CImporterApp() : CWinApp(nullptr) {}
  BOOL InitInstance() override;
  // The whole program over its arguments: registration, or one import.
  static void Run(const std::vector<CString>& args);

  // "-reg" only as an argument of its own.
  static bool IsRegistration(const std::vector<CString>& args);
  // The first argument that is not a switch ("-..."); paths begin with "/", so that is no switch here.
  static CString InputOf(const std::vector<CString>& args);
  // ".fts" and ".uvf" with their icons, opened by this program.
  static void RegisterTypes();
};
