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

AThreadDialog::TestHooks AThreadDialog::testHooks;

AThreadDialog::~AThreadDialog() { StopWorker(); }

INT_PTR AThreadDialog::DoModal() {
  const INT_PTR r = CDialog::DoModal();
  if (testHooks.ended) testHooks.ended(*this, r);
  return r;
}

void AThreadDialog::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BOOL AThreadDialog::OnInitDialog() {
  // From here on a Cancel or Close holds, whenever the worker starts.
  stopFlag = 0;
  started_ = false;
  CDialog::OnInitDialog();
  if (autoMode) SetTimer(1, 100, nullptr);
  if (testHooks.opened) testHooks.opened(*this);
  return TRUE;
}

int AThreadDialog::Working() { return 1; }

void AThreadDialog::SendAboutStartThread() {}

UINT AThreadDialog::ThreadProc(LPVOID param) {
  auto* dlg = static_cast<AThreadDialog*>(param);
  if (testHooks.beforeWork) testHooks.beforeWork(*dlg);
  // A stop asked for before the worker came this far: the work does not begin.
  const int r = *static_cast<volatile int32_t*>(&dlg->stopFlag) ? 0 : dlg->Working();
  // The window outlives the worker: DestroyWindow waits for it.
  ::PostMessage(dlg->m_hWnd, WM_ATHREAD_END, (WPARAM)(INT_PTR)r, 0);
  AfxEndThread((UINT)r, TRUE);
  return (UINT)r;
}

int AThreadDialog::StartThread() {
  if (thread || running) return 0;
  if (autoMode && stopFlag) {
    // Cancelled before the start: the work never begins.
    if (m_hWnd) EndDialog(IDCANCEL);
    return 0;
  }
  // A manual start is the user's new request: a Break pressed before it no longer counts.
  if (!autoMode) stopFlag = 0;
  started_ = true;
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

void AThreadDialog::AskToStop() {
  stopFlag = 1;
  if (autoMode && !started_ && m_hWnd) {
    KillTimer(1);
    EndDialog(IDCANCEL);
  }
}

void AThreadDialog::OnCancel() { AskToStop(); }

void AThreadDialog::OnClose() { AskToStop(); }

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
