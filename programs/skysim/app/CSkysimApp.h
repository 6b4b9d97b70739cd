// The application object of skysim: the profile "Skysim.ini" beside the program and the one main frame.
#pragma once
#include <platcore/CWinApp.h>

class CMainFrame;

class CSkysimApp : public CWinApp {
public:
  CSkysimApp() : CWinApp("skysim") {}
  BOOL InitInstance() override;

  // Sets the profile, creates, places and shows the frame; null when it cannot be made.
  static CMainFrame* Start(CWinApp& app, const CString& profilePath);
};
