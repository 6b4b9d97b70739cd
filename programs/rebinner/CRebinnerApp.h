// The application object of rebinner: asks for the input when none is given, runs the dialog once.
#pragma once
#include <platcore/CWinApp.h>

class CRebinnerApp : public CWinApp {
public:
  CRebinnerApp() : CWinApp("rebinner") {}
  BOOL InitInstance() override;
};
