// The application object of delayfit: the input ZID path from the argument vector or the "Open ZID file"
// dialog, then the main dialog over it.
#pragma once
#include <platcore/CWinApp.h>

class CDelayfitApp : public CWinApp {
public:
  CDelayfitApp() : CWinApp("delayfit") {}
  BOOL InitInstance() override;

  // The first argument, else the path chosen in the open dialog; empty on cancel.
  static CString ChooseInput(const CString& arguments);
};
