#include "app/CSkysimApp.h"

#include <cstdlib>

#include <foundation/FilePath.h>
#include <frames/FramePlacement.h>
#include <windows/WndPos.h>

#include "app/CMainFrame.h"
#include "res/resource.h"

CMainFrame* CSkysimApp::Start(CWinApp& app, const CString& profilePath) {
  std::free((void*)app.m_pszProfileName);
  app.m_pszProfileName = _tcsdup(profilePath);
  auto* frame = new CMainFrame;  // deleted with its window
  app.m_pMainWnd = frame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    app.m_pMainWnd = nullptr;
    return nullptr;
  }
  if (!LoadWndPos(frame, "SKYSIM")) {
    // First start: sized to the pages before it is shown, the whole frame on the work area.
    frame->FitToPages();
    PlaceOnWorkArea(*frame);
    frame->ShowWindow(app.m_nCmdShow);
  }
  frame->UpdateWindow();
  return frame;
}

BOOL CSkysimApp::InitInstance() {
  CWinApp::InitInstance();
  return Start(*this, getExePath() + "Skysim.ini") ? TRUE : FALSE;
}
