#include "windows/ASplash.h"

#include <platcore/CWinApp.h>
#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

namespace {
const UINT_PTR kCloseTimer = 1;
const UINT kPictureMs = 3000;
const UINT kAfterAnimationMs = 1000;
const UINT kAnimationId = 100;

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
  ON_CONTROL(ACN_STOP, kAnimationId, OnAnimationStop)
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
  c_pSplashWnd = splash;
  if (!splash->Create(parent)) {
    if (c_pSplashWnd == splash) delete splash;  // a window that was made and went has deleted its object
    return;
  }
  ::SetWindowPos(splash->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  splash->UpdateWindow();
}

int ASplash::Create(CWnd* parent) {
  LPCSTR cls = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW));
  if (mode == 0) {
    if (!picture.LoadBitmapA(nullptr, fileName)) return 0;
    BOOL made = CreateEx(WS_EX_TOPMOST, cls, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, picture.Width(), picture.Height(),
                         SafeHwnd(parent), nullptr);
    return made ? 1 : 0;
  }
  // Animation: the window shows only once the file plays; a file that does not leaves no window behind.
  if (!CreateEx(WS_EX_TOPMOST, cls, nullptr, WS_POPUP, 0, 0, 0, 0, SafeHwnd(parent), nullptr)) return 0;
  if (!animation.Create(WS_VISIBLE, CRect(0, 0, 0, 0), this, kAnimationId)) {
    MessageBox("not create");
    DestroyWindow();  // the object goes with its window
    return 0;
  }
  if (!animation.Open(fileName)) {
    DestroyWindow();
    return 0;
  }
  CRect r;
  animation.GetWindowRect(&r);
  SetWindowPos(nullptr, 0, 0, r.Width(), r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow();
  ShowWindow(SW_SHOWNOACTIVATE);
  animation.Play(0, 0xFFFF, 1);
  return 1;
}

int ASplash::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CenterWindow();
  if (mode == 0) SetTimer(kCloseTimer, kPictureMs);
  return 0;
}

void ASplash::OnPaint() {
  CPaintDC dc(this);
  if (mode == 0) picture.Draw(dc.m_hDC, CRect(0, 0, picture.Width(), picture.Height()), 0);
}

BOOL ASplash::OnEraseBkgnd(CDC*) { return TRUE; }

void ASplash::OnAnimationStop() { SetTimer(kCloseTimer, kAfterAnimationMs); }

void ASplash::OnTimer(UINT_PTR id) {
  if (id == kCloseTimer) HideSplashScreen();
  else Default();
}

void ASplash::HideSplashScreen() {
  DestroyWindow();  // the object goes with its window
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->UpdateWindow();
}

void ASplash::PostNcDestroy() { delete this; }

int ASplash::PreTranslateAppMessage(MSG* msg) {
  if (!c_pSplashWnd || !c_pSplashWnd->m_hWnd || !msg) return 0;
  if (!ClosesSplash(msg->message)) return 0;
  c_pSplashWnd->HideSplashScreen();
  return 1;
}

void ASplash::CloseSplashScreen() {
  if (c_pSplashWnd && c_pSplashWnd->m_hWnd) c_pSplashWnd->HideSplashScreen();
}
