// The application object of gapfill: runs the main dialog once; the command line is not read.
#pragma once
#include <platcore/CWinApp.h>

class CGapfillApp : public CWinApp {
public:
  CGapfillApp() : CWinApp("gapfill") {}
  BOOL InitInstance() override;
};
