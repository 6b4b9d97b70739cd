// The application object of huetool: the dialog runs once, with the palette named on the command line.
#pragma once
#include <platcore/CWinApp.h>

class CHuetoolApp : public CWinApp {
public:
  CHuetoolApp() : CWinApp("huetool") {}
  BOOL InitInstance() override;
};
