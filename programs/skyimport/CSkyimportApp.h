// The application object of skyimport: the two paths remembered in the registry store, a path on the command
// line, and the main dialog.
#pragma once
#include <platcore/CWinApp.h>

class CSkyimportApp : public CWinApp {
public:
  CSkyimportApp() : CWinApp("skyimport") {}
  BOOL InitInstance() override;
};
