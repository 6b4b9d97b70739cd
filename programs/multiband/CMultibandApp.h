// The application object of multiband: the profile beside the program and the main dialog, run modally;
// the program ends with it.
#pragma once
#include <platcore/CWinApp.h>

class CMultibandApp : public CWinApp {
public:
  CMultibandApp() : CWinApp("multiband") {}
  BOOL InitInstance() override;
};
