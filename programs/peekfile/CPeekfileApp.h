// The application object of peekfile: a ZID file from the command line or the open dialog goes to the library's
// viewer; "-reg" registers the ZID and UV-FITS file types with the desktop instead.
#pragma once
#include <vector>

#include <platcore/CString.h>
#include <platcore/CWinApp.h>

class CPeekfileApp : public CWinApp {
public:
  CPeekfileApp() : CWinApp(nullptr) {}
  BOOL InitInstance() override;
  // The whole program over its arguments: registration, or one file viewed.
  static void Run(const std::vector<CString>& args);

  // "-reg" only as an argument of its own.
  static bool IsRegistration(const std::vector<CString>& args);
  // The first argument that is not a switch ("-..."); paths begin with "/", so that is no switch here.
  static CString InputOf(const std::vector<CString>& args);
  // ".zid" and ".uvf" with their icons, opened by this program, and the desktop entries of peekfile and
  // exporter for ZID files.
  static void RegisterTypes();
};
