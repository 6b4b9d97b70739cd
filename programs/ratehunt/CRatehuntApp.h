// The application object of ratehunt: the input ZID path from the argument vector or the "Open ZID file" dialog,
// the output folder from the profile (key "Ratehunt", value "PATH"), then the main dialog over the input.
#pragma once
#include <vector>

#include <platcore/CWinApp.h>

class CRatehuntApp : public CWinApp {
public:
  CRatehuntApp() : CWinApp("ratehunt") {}
  BOOL InitInstance() override;

  // The first argument as given, else the path chosen in the open dialog; empty on cancel.
  static CString ChooseInput(const std::vector<CString>& args);
  // The dialog over the input with the application's output folder (profile value "PATH"), run modally; the folder
  // is stored afterwards. FALSE when the input does not read.
  static BOOL RunDialog(CWinApp& app, const CString& input);
};
