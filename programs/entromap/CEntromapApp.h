// The application object of entromap: the main dialog, run modally; the program ends with it.
#pragma once
#include <platcore/CWinApp.h>

class CEntromapApp : public CWinApp {
public:
  CEntromapApp() : CWinApp("entromap") {}
  BOOL InitInstance() override;
};
