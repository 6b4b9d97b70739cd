// The application object of picmap: the picture is chosen and loaded, then the dialog runs once.
#pragma once
#include <platcore/CWinApp.h>

class CPicmapApp : public CWinApp {
public:
  CPicmapApp() : CWinApp("picmap") {}
  BOOL InitInstance() override;
};
