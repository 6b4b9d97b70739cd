// The application object of starter: the launcher dialog runs once.
#pragma once
#include <platcore/CWinApp.h>

class CStarterApp : public CWinApp {
public:
  CStarterApp() = default;
  BOOL InitInstance() override;
};
