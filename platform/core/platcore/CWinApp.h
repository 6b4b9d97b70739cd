// The application object: names, the message loop of its thread, and its profile (an INI file beside the
// program, or the registry once SetRegistryKey was called).
#pragma once
#include <cstring>

#include "CWinThread.h"
#include "registry.h"

#ifndef _tcsdup
#define _tcsdup strdup
#endif

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
public:
  explicit CWinApp(LPCSTR appName = nullptr);  // the one application object of the process
  ~CWinApp() override;

  // Owned C strings (malloc'd): callers may free one and put their own _tcsdup copy in its place.
  LPCSTR m_pszAppName = nullptr;
  LPCSTR m_pszExeName = nullptr;
  LPCSTR m_pszProfileName = nullptr;  // default: the program's folder, its name and ".ini"
  LPCSTR m_pszRegistryKey = nullptr;
  LPCSTR m_pszHelpFilePath = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPSTR m_lpCmdLine = nullptr;  // the arguments after the program
  int m_nCmdShow = 5;           // SW_SHOW

  virtual BOOL InitApplication() { return TRUE; }
  BOOL InitInstance() override { return TRUE; }
  int ExitInstance() override;
  // The first idle call after a burst of messages asks every visible top-level window of the thread and its
  // descendants to bring their bars up to the commands' states (WM_IDLEUPDATECMDUI).
  BOOL OnIdle(LONG count) override;

  // Profile in the registry under HKEY_CURRENT_USER\Software\<key>\<application name>\<section>.
  void SetRegistryKey(LPCSTR key);
  UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
  BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
  CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
  BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);  // value null removes; entry null: the section
  BOOL GetProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE* data, UINT* bytes);  // *data from new[]
  BOOL WriteProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE data, UINT bytes);
  HKEY GetAppRegistryKey();                 // caller closes it
  HKEY GetSectionKey(LPCSTR section);       // caller closes it

  // Printing (platgui defines these): the application's printer settings, shared by its print dialogs.
  UINT m_nNumPreviewPages = 0;  // pages a print preview shows at once (0: its own choice)
  BOOL GetPrinterDeviceDefaults(struct PRINTDLG* pd);
  INT_PTR DoPrintDialog(class CPrintDialog* pd);

  // Document templates (platgui defines these): the first template serves the command line and new documents.
  void AddDocTemplate(class CDocTemplate* t);  // the application owns it
  void ParseCommandLine(class CCommandLineInfo& info);
  // A new document, or the file named opened as the document; FALSE when that fails.
  BOOL ProcessShellCommand(class CCommandLineInfo& info);
  void OnFileNew();
  static void ReleaseDocTemplates();

  // Resources of the backend (platgui defines these).
  HICON LoadIcon(UINT id) const;
  HICON LoadIcon(LPCSTR name) const;
  HCURSOR LoadCursor(UINT id) const;
  HCURSOR LoadStandardCursor(LPCSTR name) const;
  HICON LoadStandardIcon(LPCSTR name) const;
};

CWinApp* AfxGetApp();
LPCSTR AfxGetAppName();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
