// The application object of iterimage: it runs the main dialog, and the program ends when the dialog closes.
#pragma once
#include <platcore/CWinApp.h>

class CIterimageApp : public CWinApp {
public:
  BOOL InitInstance() override;
};
