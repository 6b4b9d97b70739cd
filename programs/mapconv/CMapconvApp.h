// The application object of mapconv: runs the main dialog and ends with it.
#pragma once
#include <platcore/CWinApp.h>

class CMapconvApp : public CWinApp {
public:
  CMapconvApp() : CWinApp("mapconv") {}
  BOOL InitInstance() override;
};
