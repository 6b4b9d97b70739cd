// The application object of ampfix: picks the input ZID file (the command line or an open dialog), checks
// that it opens, and runs the main dialog over it; the program ends with the dialog.
#pragma once
#include <platcore/CWinApp.h>

class CAmpfixApp : public CWinApp {
public:
  CAmpfixApp() : CWinApp("ampfix") {}
  BOOL InitInstance() override;

  // The input path: the first argument, else the one chosen in the "Open ZID file" dialog; empty on cancel.
  static CString ChooseInput(const CString& arguments);
  // Whether the path opens as a ZID file; otherwise "Can`t open file : " and the path are shown.
  static bool CheckInput(const CString& path);
};
