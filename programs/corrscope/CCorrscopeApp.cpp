/*
 * Starts the correlator viewer and shuts it down. InitInstance settles the profile path first and
 * then has CreateMainFrame build the window, because the frame reads its saved state from that
 * profile while it is being created. ExitInstance gives back the palette that CreateMainFrame
 * loaded.
 */
#include "CCorrscopeApp.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include <colour/APalette.h>
#include <foundation/FilePath.h>
#include <frames/FramePlacement.h>
#include <platcore/paths.h>
#include <platgui/CMenu.h>
#include <platsig/dft.h>

#include "CMainFrame.h"
#include "res/resource.h"

CCorrscopeApp::CCorrscopeApp() : CWinApp("corrscope") {}

CString CCorrscopeApp::ProfileFile() {
  const CString exe = getExePath();
  if (::access(exe, W_OK) == 0) return exe + "Corrscope.ini";
  return plat::ConfigFolder() + "Corrscope.ini";
}

CMainFrame* CCorrscopeApp::CreateMainFrame(int cmdShow, const CString& startFile) {
  auto* frame = new CMainFrame;
  // Must be set before LoadFrame, whose WM_CREATE handling already loads the workspace with this
  // file.
  frame->startFile = startFile;
  CWinApp* app = AfxGetApp();
  if (app) app->m_pMainWnd = frame;
  LoadDefaultPalette();
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    if (app && app->m_pMainWnd == frame) app->m_pMainWnd = nullptr;
    return nullptr;
  }
  // Returns zero when no saved position could be applied; then the frame is placed and shown here.
  if (!frame->LoadWndPos(corrscope::CorrscopeWorkspace::SectionPrefix())) {
    PlaceOnWorkArea(*frame, 90);  // first time: the whole frame on the screen
    frame->ShowWindow(cmdShow);
  }
  frame->UpdateWindow();
  return frame;
}

BOOL CCorrscopeApp::InitInstance() {
  plat::sig::initDispatch();
  CWinApp::InitInstance();
  // The string is replaced by a heap copy, so the old one is freed first.
  free((void*)m_pszProfileName);
  m_pszProfileName = _tcsdup(ProfileFile());
  const std::vector<CString> args = plat::CommandArguments();
  CMainFrame* frame = CreateMainFrame(m_nCmdShow, args.empty() ? CString() : args[0]);
  if (!frame) return FALSE;
  m_hChildMenu = ::LoadMenu(nullptr, MAKEINTRESOURCE(IDR_CHILDFRAME));
  return TRUE;
}

int CCorrscopeApp::ExitInstance() {
  DeleteGlobalPalette();
  return CWinApp::ExitInstance();
}
