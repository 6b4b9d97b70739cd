// The application object of tablepeek: the file named on the command line, or chosen in an open dialog, shown
// once in the viewer's dialog.
#pragma once
#include <platcore/CWinApp.h>

class CTablepeekApp : public CWinApp {
public:
  CTablepeekApp() : CWinApp("tablepeek") {}
  BOOL InitInstance() override;
};
