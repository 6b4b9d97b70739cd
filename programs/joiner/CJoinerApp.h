// The application object of joiner: the main dialog, run modally; the program ends with it.
#pragma once
#include <platcore/CWinApp.h>

class CJoinerApp : public CWinApp {
public:
  CJoinerApp() : CWinApp("joiner") {}
  BOOL InitInstance() override;
};
