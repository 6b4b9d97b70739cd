// The application object of phasebin: runs the main dialog and ends.
#pragma once
#include <platcore/CWinApp.h>

class CPhasebinApp : public CWinApp {
public:
  BOOL InitInstance() override;
};
