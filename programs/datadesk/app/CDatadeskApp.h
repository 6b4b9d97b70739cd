// The program object of datadesk: splash, profile, the document template, the command line and the Open dialog
// on a file named there; the empty document and view of the template; the splash window and the About box.
#pragma once
#include <platcore/CWinApp.h>
#include <platgui/CDialog.h>
#include <platgui/CDocument.h>

#include "colour/ADIBitmap.h"

class CMainFrame;

class CDatadeskApp : public CWinApp {
public:
  CDatadeskApp() : CWinApp(nullptr) {}
  BOOL InitInstance() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The whole start over an application object: the frame made, shown and accepting drops, then the Open
  // dialog on a file of the command line. The frame, or null when it could not be made.
  static CMainFrame* Start(CWinApp& app);
  // "datadesk.ini" beside the program (the layer's profiles go to the user's folder where that is not writable).
  static CString ProfilePath();

protected:
  afx_msg void OnAppAbout();
  DECLARE_MESSAGE_MAP()
};

class CDatadeskDoc : public CDocument {
  DECLARE_DYNCREATE(CDatadeskDoc)
};

class CDatadeskView : public CView {
  DECLARE_DYNCREATE(CDatadeskView)
protected:
  void OnDraw(CDC*) override {}
};

class CSplashWnd : public CWnd {
public:
  ~CSplashWnd() override;
  // Shows the picture for 3 seconds, when allowed and none is up; no picture, no splash.
  static void ShowSplashScreen(const CString& picture);
  // Hides the splash on a key or mouse-button press; TRUE when it took the message.
  static BOOL PreTranslateAppMessage(MSG* msg);
  static CSplashWnd* Current() { return current; }
  static bool enabled;

  ADIBitmap bitmap;
  CString path;

protected:
  CSplashWnd() = default;
  void Hide();
  void PostNcDestroy() override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

  static CSplashWnd* current;
};

class CAboutDlg : public CDialog {
public:
  CAboutDlg();

protected:
  BOOL OnInitDialog() override;
};
