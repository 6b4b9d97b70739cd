/*
 * Brings the editor up and runs its splash window and About box. Start takes the application
 * object from the command line to a visible main frame; when it gives null, InitInstance returns
 * FALSE and the program ends. One static pointer holds the splash that is up, and a key, a mouse
 * press or its timer destroys that window, which then deletes its own object.
 */
#include "CDatadeskApp.h"

#include <cstdlib>

#include <platgui/CPaintDC.h>
#include <platgui/winapi.h>

#include "CMainFrame.h"
#include "foundation/FilePath.h"
#include "res/resource.h"

IMPLEMENT_DYNCREATE(CDatadeskDoc, CDocument)
IMPLEMENT_DYNCREATE(CDatadeskView, CView)

BEGIN_MESSAGE_MAP(CDatadeskApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

CString CDatadeskApp::ProfilePath() { return getExePath() + "datadesk.ini"; }

CMainFrame* CDatadeskApp::Start(CWinApp& app) {
  CCommandLineInfo first;
  app.ParseCommandLine(first);
  // This first parse serves only the splash switch, so that the splash can be up before the
  // template and the frame are made; the second one feeds ProcessShellCommand.
  CSplashWnd::enabled = first.m_bShowSplash;
  CSplashWnd::ShowSplashScreen(getExePath() + "qel_editor_logo.bmp");
  // The application object frees this string itself at its end, so the replacement has to come
  // from the heap too.
  std::free((void*)app.m_pszProfileName);
  app.m_pszProfileName = _tcsdup(ProfilePath());
  app.AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CDatadeskDoc), RUNTIME_CLASS(CMainFrame),
                                            RUNTIME_CLASS(CDatadeskView)));
  CCommandLineInfo cmd;
  app.ParseCommandLine(cmd);
  if (!app.ProcessShellCommand(cmd)) return nullptr;
  auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
  if (!frame) return nullptr;
  frame->ShowWindow(SW_SHOW);
  frame->UpdateWindow();
  frame->DragAcceptFiles();
  // Cancelling this dialog does not undo the start: the frame is returned all the same.
  if (cmd.m_nShellCommand == CCommandLineInfo::FileOpen) frame->RunOpenDialog(cmd.m_strFileName);
  return frame;
}

BOOL CDatadeskApp::InitInstance() {
  CWinApp::InitInstance();
  return Start(*this) ? TRUE : FALSE;
}

BOOL CDatadeskApp::PreTranslateMessage(MSG* msg) {
  // FALSE lets the message go on to its window, so the press that hides the splash still acts
  // there; only the base's translation, such as accelerators, is skipped for it.
  if (CSplashWnd::PreTranslateAppMessage(msg)) return FALSE;
  return CWinApp::PreTranslateMessage(msg);
}

void CDatadeskApp::OnAppAbout() {
  CAboutDlg dlg;
  dlg.DoModal();
}

// ---- the splash
CSplashWnd* CSplashWnd::current = nullptr;
bool CSplashWnd::enabled = true;

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashWnd::~CSplashWnd() {
  if (current == this) current = nullptr;
}

void CSplashWnd::ShowSplashScreen(const CString& picture) {
  if (!enabled || current) return;
  auto* s = new CSplashWnd;
  s->path = picture;
  if (!s->bitmap.LoadBitmapA(nullptr, picture)) {
    delete s;
    return;
  }
  current = s;
  if (!s->CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW)), nullptr, WS_POPUP | WS_VISIBLE,
                   CRect(0, 0, s->bitmap.Width(), s->bitmap.Height()), nullptr, 0)) {
    current = nullptr;
    delete s;
    return;
  }
  // Paints at once, because the message loop does not run until the start is over.
  s->UpdateWindow();
}

BOOL CSplashWnd::PreTranslateAppMessage(MSG* msg) {
  if (!current || !current->m_hWnd) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      current->Hide();
      return TRUE;
    default: return FALSE;
  }
}

int CSplashWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CenterWindow();
  SetTimer(1, 3000, nullptr);
  return 0;
}

void CSplashWnd::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  bitmap.Draw(dc.m_hDC, r, 0);
}

void CSplashWnd::OnTimer(UINT_PTR) { Hide(); }

void CSplashWnd::Hide() {
  // This ends in PostNcDestroy, which deletes the object, so nothing after it may touch a member.
  DestroyWindow();
  if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
}

void CSplashWnd::PostNcDestroy() { delete this; }

// ---- About
CAboutDlg::CAboutDlg() : CDialog((UINT)IDD_ABOUTBOX, nullptr) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SendDlgItemMessage(IDC_ABOUT_ICON, STM_SETICON, (WPARAM)::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME)), 0);
  return TRUE;
}
