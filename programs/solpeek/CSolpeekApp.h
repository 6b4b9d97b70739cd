// The application object of solpeek: a gain file from the command line or the open dialog is shown in the gain
// view, which is the program's only window.
#pragma once
#include <vector>

#include <platcore/CString.h>
#include <platcore/CWinApp.h>

class CSolpeekApp : public CWinApp {
public:
  CSolpeekApp() : CWinApp(nullptr) {}
  BOOL InitInstance() override;
  // The whole program over its arguments: one gain file viewed; 0 when it was shown or nothing was chosen, 1 when
  // the file could not be read.
  static int Run(const std::vector<CString>& args);
  // The first argument that is not a switch ("-...").
  static CString InputOf(const std::vector<CString>& args);
};
