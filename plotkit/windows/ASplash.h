// The splash window of a program that starts: a picture shown for three seconds or until the first key or mouse
// press, at most one per process, and only after the program has enabled it.
#pragma once
#include <platcore/CWnd.h>

#include "colour/ADIBitmap.h"

class ASplash : public CWnd {
public:
  ASplash();
  ~ASplash() override;

  static void EnableSplashScreen(int enable);
  // Shows the picture in file (mode 0) when the splash is enabled and none is shown.
  static void ShowSplashScreen(const CString& file, int mode, CWnd* parent);
  // From the application's message pre-translation: 1 when the message closed the splash (it is consumed).
  static int PreTranslateAppMessage(MSG* msg);
  static void CloseSplashScreen();

  void SetBMPFileName(const CString& file) { fileName = file; }
  // The window of the picture's size, centred; 0 (and no window) when the picture cannot be loaded.
  int Create(CWnd* parent);
  void HideSplashScreen();
  void PostNcDestroy() override;

  static int c_bShowSplashWnd;
  static ASplash* c_pSplashWnd;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

  ADIBitmap picture;
  CString fileName;
  int mode = 0;
};
