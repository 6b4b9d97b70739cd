// corrscope, the correlator output viewer: an MDI program over the ZID files the user opens.
#pragma once
#include <platcore/CString.h>
#include <platcore/CWinApp.h>

class CMainFrame;

class CCorrscopeApp : public CWinApp {
public:
  CCorrscopeApp();
  BOOL InitInstance() override;
  int ExitInstance() override;

  // "Corrscope.ini" beside the program, or in the user's configuration folder when the program's folder
  // cannot be written.
  static CString ProfileFile();
  // The frame of the program (created, loaded and placed) on the start file when one is given; null when it failed.
  static CMainFrame* CreateMainFrame(int cmdShow, const CString& startFile = CString());

  HMENU m_hChildMenu = nullptr;
};
