#include "interaction/dialogs/AThreadDialog.h"

#include <platcore/uihooks.h>

int GetPriorityConst(int level) {
  static const int kLevels[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,  THREAD_PRIORITY_BELOW_NORMAL,
                                THREAD_PRIORITY_NORMAL,       THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                                THREAD_PRIORITY_TIME_CRITICAL};
  return level >= 0 && level < 7 ? kLevels[level] : THREAD_PRIORITY_BELOW_NORMAL;
}

IMPLEMENT_DYNAMIC(AThreadDialog, CDialog)

BEGIN_MESSAGE_MAP(AThreadDialog, CDialog)
  ON_WM_TIMER()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ATHREAD_END, OnEndThread)
END_MESSAGE_MAP()

AThreadDialog::AThreadDialog(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), priority(GetPriorityConst(1)) {}

AThreadDialog::~AThreadDialog() { StopWorker(); }

void AThreadDialog::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BOOL AThreadDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (autoMode) SetTimer(1, 100, nullptr);
  return TRUE;
}

int AThreadDialog::Working() { return 1; }

void AThreadDialog::SendAboutStartThread() {}

UINT AThreadDialog::ThreadProc(LPVOID param) {
  auto* dlg = static_cast<AThreadDialog*>(param);
  int r = dlg->Working();
  // The window outlives the worker: DestroyWindow waits for it.
  ::PostMessage(dlg->m_hWnd, WM_ATHREAD_END, (WPARAM)(INT_PTR)r, 0);
  AfxEndThread((UINT)r, TRUE);
  return (UINT)r;
}

int AThreadDialog::StartThread() {
  if (thread || running) return 0;
  stopFlag = 0;
  thread = AfxBeginThread(ThreadProc, this, priority, 0, CREATE_SUSPENDED, nullptr);
  if (!thread) {
    AfxMessageBox("Can`t start the work thread.", MB_OK | MB_ICONSTOP);
    if (autoMode && m_hWnd) EndDialog(IDCANCEL);
    return 0;
  }
  thread->m_bAutoDelete = FALSE;  // the object outlives the thread; ReleaseThread deletes it
  thread->ResumeThread();
  running = 1;
  SendAboutStartThread();
  return 1;
}

void AThreadDialog::OnTimer(UINT_PTR) {
  Default();
  KillTimer(1);
  StartThread();
}

void AThreadDialog::ReleaseThread() {
  if (!thread) return;
  // The worker posts its result just before it leaves; its object may go only once it has left.
  ::WaitForSingleObject(thread->m_hThread, INFINITE);
  delete thread;
  thread = nullptr;
}

LRESULT AThreadDialog::OnEndThread(WPARAM wParam, LPARAM) {
  ReleaseThread();
  running = 0;
  EndThread((int)(INT_PTR)wParam);
  return 0;
}

void AThreadDialog::EndThread(int result) {
  thread = nullptr;
  running = 0;
  if (autoMode) EndDialog(result != 0 ? IDOK : IDCANCEL);
}

void AThreadDialog::OnCancel() { stopFlag = 1; }

void AThreadDialog::OnClose() { stopFlag = 1; }

void AThreadDialog::StopWorker() {
  if (!thread) return;
  stopFlag = 1;
  // Messages the worker sends meanwhile are served by the wait; its posted result is dropped below.
  ::WaitForSingleObject(thread->m_hThread, INFINITE);
  if (m_hWnd) {
    MSG m;
    while (::PeekMessage(&m, m_hWnd, WM_ATHREAD_END, WM_ATHREAD_END, PM_REMOVE)) {
    }
  }
  delete thread;
  thread = nullptr;
  running = 0;
}

void AThreadDialog::OnDestroy() {
  StopWorker();  // a dialog destroyed with its owner, not through DestroyWindow
  CDialog::OnDestroy();
}

BOOL AThreadDialog::DestroyWindow() {
  StopWorker();
  // A modal dialog destroyed from outside its loop ends it: the work did not complete.
  if (m_hWnd && IsModal()) EndDialog(IDCANCEL);
  return CDialog::DestroyWindow();
}
