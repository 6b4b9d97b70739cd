// The application object of chanslice: asks for the input when none is given, runs the dialog once.
#pragma once
#include <platcore/CWinApp.h>

class CChansliceApp : public CWinApp {
public:
  CChansliceApp() : CWinApp("chanslice") {}
  BOOL InitInstance() override;
};
