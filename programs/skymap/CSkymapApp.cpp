/*
 * Starts and ends the imager, opens the file named on the command line and supplies the window
 * texts. Start-up sets the profile file, builds the main frame with its palette, loads the child
 * menu and accelerators, and only then opens an argument through the frame. One file-scope handle
 * holds the language module; while it is null, texts come from the program's own strings. Text
 * lookup, unit names and the printing dialogs all depend on that handle, so switching it also
 * updates the printing side and closes the child windows.
 */
#include "CSkymapApp.h"

#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include <colour/APalette.h>
#include <foundation/FilePath.h>
#include <platcore/files.h>
#include <platcore/paths.h>
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <platgui/accel.h>
#include <platgui/resources.h>
#include <print/APrinter.h>
#include <windows/ASplash.h>
#include <zid/AUVXFile.h>

#include "CMainFrame.h"
#include "res/resource.h"

namespace {
HINSTANCE g_language = nullptr;

CString replaceAll(CString s, const char* from, const char* to) {
  s.Replace(from, to);
  return s;
}
}  // namespace

// ---------------------------------------------------------------- texts
int LoadLanguageLibrary(const char* name) {
  // a file of the program's folder only
  if (!name || !*name || strchr(name, '/') || strchr(name, '\\') || strstr(name, "..")) return 0;
  HINSTANCE h = plat::res::LoadStringModule(getExePath() + name, "langpack");
  if (!h) return 0;
  // The old module is freed only after the new one has loaded, so a failed load keeps the current
  // texts.
  FreeLanguageLibrary();
  g_language = h;
  return 1;
}

void FreeLanguageLibrary() {
  if (g_language) plat::res::UnloadStringModule(g_language);
  g_language = nullptr;
}

HINSTANCE GetLanguageLibrary() { return g_language; }

// Looks in one module only: an id missing from the loaded language module is not sought in the
// program's own strings. A missing id shows a message box and yields an empty string.
CString LoadResStr(int idRes) {
  HINSTANCE from = g_language ? g_language : plat::res::FindModule("skymap");
  if (const plat::res::StringDef* s = plat::res::FindString((UINT)idRes, from)) return s->text;
  CString message;
  message.Format(g_language ? " LoadResStr(int idRes) HL %d" : " LoadResStr(int idRes) %d", idRes);
  AfxMessageBox(message);
  return CString();
}

// Replacement is case-sensitive and works inside words, so in "mJy/Beam" both names change while
// the "m" stays.
CString LocalizeUnits(const CString& text) {
  if (!g_language) return text;
  return replaceAll(replaceAll(text, "Jy", "\xD0\xAF\xD0\xBD"), "Beam", "\xD0\x9B\xD1\x83\xD1\x87");
}

// ---------------------------------------------------------------- the application
CSkymapApp::CSkymapApp() : CWinApp("skymap") {}

BOOL CSkymapApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Handles executed commands only; update queries and handler lookups carry another code or a
  // handler pointer and go to the base class.
  if (nCode == 0 && !pHandlerInfo) {
    if (nID == ID_LANGUAGE_TOGGLE) {
      OnLanguageToggle();
      return TRUE;
    }
    if (nID == 57600) return TRUE;  // "New" does nothing
  }
  return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void ToggleLanguage(CWnd* mainWnd) {
  if (g_language) FreeLanguageLibrary();
  else LoadLanguageLibrary(kLanguageModule);
  // Must follow the switch, so that the printing side gets the new handle, or null after a
  // release.
  SetPrinterResource(g_language);
  if (mainWnd && mainWnd->m_hWnd) mainWnd->SendMessage(WM_COMMAND, 57654);  // "Close all window"
}

void CSkymapApp::OnLanguageToggle() { ToggleLanguage(m_pMainWnd); }

bool CSkymapApp::IsUVFits(const CString& path) {
  CString ext = path.Mid(path.ReverseFind('.') + 1);
  ext.MakeLower();
  // Without a dot, Mid above returns the whole path, so the dot test keeps a file named just
  // "fits" from matching here. A matching extension is accepted without opening the file.
  if (path.ReverseFind('.') >= 0 && (ext == "uvf" || ext == "uvfits" || ext == "fits" || ext == "fts" || ext == "fit"))
    return true;
  char head[9] = {0};
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  size_t n = fread(head, 1, 8, f);
  fclose(f);
  // The keyword is padded to eight characters, so a shorter file cannot match.
  return n == 8 && memcmp(head, "SIMPLE  ", 8) == 0;
}

void CSkymapApp::OpenArgument(CMainFrame* frame, const CString& path) {
  if (!frame || path.IsEmpty()) return;
  {
    AUVXFile zid;
    // The ZID test comes first and goes by content, so a ZID file with a FITS extension is still
    // opened as ZID.
    if (zid.Open(path, 0)) {
      zid.Close();
      if (frame->SelectZIDFile(path) && frame->CurrentWorkFolder().IsEmpty()) {
        CString folder = getfPath(path);
        // A bare file name has no folder part, so the current directory stands in for it.
        if (folder.IsEmpty()) {
          char cwd[4096];
          if (getcwd(cwd, sizeof cwd)) folder = cwd;
        }
        frame->SelectWorkFolder(folder);
      }
      return;
    }
  }
  if (IsUVFits(path)) {
    frame->ImportUVFits(path);
    return;
  }
  frame->SelectZIDFile(path);  // says it cannot be opened
}

CMainFrame* CSkymapApp::CreateMainFrame(int cmdShow) {
  auto* frame = new CMainFrame;
  CWinApp* app = AfxGetApp();
  // Registered before LoadFrame, so the frame is already the main window while it is being
  // created; a failed load takes the pointer back.
  if (app) app->m_pMainWnd = frame;
  LoadDefaultPalette();
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    if (app && app->m_pMainWnd == frame) app->m_pMainWnd = nullptr;
    return nullptr;
  }
  if (!frame->LoadWndPos(CMainFrame::kSection)) {
    frame->PlaceFirstTime();
    frame->ShowWindow(cmdShow);
  }
  frame->UpdateWindow();
  return frame;
}

BOOL CSkymapApp::InitInstance() {
  ASplash::EnableSplashScreen(1);
  CWinApp::InitInstance();
  ASplash::ShowSplashScreen(getExePath() + "qel_imager_logo.bmp", 0, nullptr);
  // The base class holds this name as a heap string, so the old one is freed and the new one
  // duplicated. This precedes the frame's creation, so profile reads made there use the new file.
  free((void*)m_pszProfileName);
  m_pszProfileName = _tcsdup(getExePath() + "qelimage.ini");
  CMainFrame* frame = CreateMainFrame(m_nCmdShow);
  if (!frame) return FALSE;
  m_hChildMenu = ::LoadMenu(nullptr, MAKEINTRESOURCE(IDR_CHILDFRAME));
  m_hChildAccel = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(IDR_CHILDFRAME));
  std::vector<CString> args = plat::CommandArguments();
  for (const CString& a : args)
    if (!a.IsEmpty() && a[0] != '-') {
      OpenArgument(frame, a);
      break;
    }
  return TRUE;
}

int CSkymapApp::ExitInstance() {
  DeleteGlobalPalette();
  FreeLanguageLibrary();
  return CWinApp::ExitInstance();
}

BOOL CSkymapApp::PreTranslateMessage(MSG* msg) {
  // FALSE lets the message go on to normal dispatch and skips only the base class translation,
  // such as accelerators.
  if (ASplash::PreTranslateAppMessage(msg)) return FALSE;
  return CWinApp::PreTranslateMessage(msg);
}
