// The application object of exporter: a ZID file from the command line or the open dialog goes to the
// library's export, which chooses UV-FITS or FITS-IDI.
#pragma once
#include <vector>

#include <platcore/CString.h>
#include <platcore/CWinApp.h>

class CExporterApp : public CWinApp {
public:
  CExporterApp() : CWinApp(nullptr) {}
  BOOL InitInstance() override;
  // The whole program over its arguments: one export.
  static void Run(const std::vector<CString>& args);
  // The first argument that is not a switch ("-..."); switches such as "-reg" are passed over.
  static CString InputOf(const std::vector<CString>& args);
};
