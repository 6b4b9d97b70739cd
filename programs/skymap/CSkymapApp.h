// skymap, the imager: an MDI program over a work folder of maps and a ZID file.
#pragma once
#include <vector>

#include <platcore/CWinApp.h>
#include <platcore/CString.h>

class CMainFrame;

class CSkymapApp : public CWinApp {
public:
  CSkymapApp();
  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // The frame of the program (created, loaded and placed); null when it failed.
  static CMainFrame* CreateMainFrame(int cmdShow);
  // "skymap path": a ZID file becomes the current file (its folder the work folder while none is set); a
  // UV-FITS file, by its extension or its first card, is imported.
  static void OpenArgument(CMainFrame* frame, const CString& path);
  static bool IsUVFits(const CString& path);

  void OnLanguageToggle();

  HMENU m_hChildMenu = nullptr;
  HACCEL m_hChildAccel = nullptr;
};

// ---- texts of the windows, through the language module when one is loaded
CString LoadResStr(int idRes);
CString LocalizeUnits(const CString& text);
// The language module "name" from the program's folder, read as a string table; 1 when it was loaded.
int LoadLanguageLibrary(const char* name);
void FreeLanguageLibrary();
HINSTANCE GetLanguageLibrary();
// Frees the language module when one is loaded, else loads it; hands it to the printing dialogs and closes every
// child window of the main window.
void ToggleLanguage(CWnd* mainWnd);
// The file the toggle loads, beside the program.
constexpr const char* kLanguageModule = "langpack.txt";
