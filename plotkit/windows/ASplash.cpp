/*
 * Shows a picture in a topmost popup window and takes it down by timer, by key or mouse press, or
 * on request. ShowSplashScreen makes the object on the heap and c_pSplashWnd points to it while it
 * lives; destroying the window deletes the object through PostNcDestroy, and the destructor clears
 * the pointer.
 */
#include "windows/ASplash.h"

#include <platcore/CWinApp.h>
#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

namespace {
const UINT_PTR kCloseTimer = 1;
const UINT kPictureMs = 3000;

bool ClosesSplash(UINT m) {
  switch (m) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
      return true;
  }
  return false;
}
}  // namespace

int ASplash::c_bShowSplashWnd = 0;
ASplash* ASplash::c_pSplashWnd = nullptr;

BEGIN_MESSAGE_MAP(ASplash, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
END_MESSAGE_MAP()

ASplash::ASplash() = default;

ASplash::~ASplash() {
  if (c_pSplashWnd == this) c_pSplashWnd = nullptr;
}

void ASplash::EnableSplashScreen(int enable) { c_bShowSplashWnd = enable; }

void ASplash::ShowSplashScreen(const CString& file, int mode, CWnd* parent) {
  if (!c_bShowSplashWnd || c_pSplashWnd) return;
  auto* splash = new ASplash;
  splash->fileName = file;
  splash->mode = mode;
  // Set before Create, so that after a failure the pointer tells whether the object still exists:
  // the destructor has cleared it if the window took the object along.
  c_pSplashWnd = splash;
  if (!splash->Create(parent)) {
    if (c_pSplashWnd == splash) delete splash;  // a window that was made and went has deleted its object
    return;
  }
  ::SetWindowPos(splash->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  splash->UpdateWindow();
}

int ASplash::Create(CWnd* parent) {
  if (!picture.LoadBitmapA(nullptr, fileName)) return 0;
  LPCSTR cls = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW));
  BOOL made = CreateEx(WS_EX_TOPMOST, cls, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, picture.Width(), picture.Height(),
                       SafeHwnd(parent), nullptr);
  return made ? 1 : 0;
}

int ASplash::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CenterWindow();
  // Other modes set no timer, so the window stays until a press or a call closes it.
  if (mode == 0) SetTimer(kCloseTimer, kPictureMs);
  return 0;
}

void ASplash::OnPaint() {
  CPaintDC dc(this);
  picture.Draw(dc.m_hDC, CRect(0, 0, picture.Width(), picture.Height()), 0);
}

// The picture covers the whole client area, so erasing first would only add flicker.
BOOL ASplash::OnEraseBkgnd(CDC*) { return TRUE; }

void ASplash::OnTimer(UINT_PTR id) {
  if (id == kCloseTimer) HideSplashScreen();
  else Default();
}

void ASplash::HideSplashScreen() {
  DestroyWindow();  // the object goes with its window
  // Members must not be used from here on. The main window repaints at once where the splash
  // covered it.
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->UpdateWindow();
}

void ASplash::PostNcDestroy() { delete this; }

int ASplash::PreTranslateAppMessage(MSG* msg) {
  if (!c_pSplashWnd || !c_pSplashWnd->m_hWnd || !msg) return 0;
  // Other messages return 0 and go on to their normal handling.
  if (!ClosesSplash(msg->message)) return 0;
  c_pSplashWnd->HideSplashScreen();
  return 1;
}

void ASplash::CloseSplashScreen() {
  if (c_pSplashWnd && c_pSplashWnd->m_hWnd) c_pSplashWnd->HideSplashScreen();
}
