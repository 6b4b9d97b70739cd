// CWinThread over the layer's threads.
#include "platcore/CWinThread.h"

#include "core_internal.h"
#include "platcore/CWinApp.h"
#include "platcore/CWnd.h"

namespace {
thread_local CWinThread* t_thread = nullptr;

// Runs on the new thread. With a thread procedure only that is called; otherwise InitInstance
// decides between Run and ExitInstance, and the value returned becomes the thread's exit code.
DWORD threadStart(LPVOID p) {
  auto* t = static_cast<CWinThread*>(p);
  t_thread = t;
  UINT code;
  if (t->m_pfnThreadProc) {
    code = t->m_pfnThreadProc(t->m_pThreadParams);
  } else {
    code = t->InitInstance() ? (UINT)t->Run() : (UINT)t->ExitInstance();
  }
  // Cleared before Delete, which may free the object, so that AfxGetThread cannot return a dead
  // pointer.
  t_thread = nullptr;
  t->Delete();
  return code;
}
}  // namespace

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : m_pfnThreadProc(proc), m_pThreadParams(param) {}

CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES sa) {
  // A second start would overwrite the handle that the destructor has to close.
  if (m_hThread) return FALSE;
  m_hThread = ::CreateThread(sa, stackSize, threadStart, this, createFlags, &m_nThreadID);
  return m_hThread != nullptr;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
  return msg->hwnd ? CWnd::WalkPreTranslateTree(CWnd::SafeHwnd(m_pMainWnd), msg) : FALSE;
}

BOOL plat::core::objectModelPreTranslate(MSG* msg) {
  if (CWinThread* t = AfxGetThread()) return t->PreTranslateMessage(msg);
  return msg->hwnd ? CWnd::WalkPreTranslateTree(nullptr, msg) : FALSE;
}

BOOL CWinThread::PumpMessage() {
  // GetMessage gives 0 for WM_QUIT, whose wParam carries the exit code.
  if (!GetMessage(&m_msgCur, nullptr, 0, 0)) {
    m_nExitCode = (int)m_msgCur.wParam;
    return FALSE;
  }
  if (!PreTranslateMessage(&m_msgCur)) {
    TranslateMessage(&m_msgCur);
    DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

int CWinThread::Run() {
  for (;;) {
    LONG idle = 0;
    // The idle count rises from 0 until OnIdle returns FALSE or a message arrives; PumpMessage
    // then blocks if the queue is empty. Each message starts the count again.
    while (!PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idle++)) {
    }
    if (!PumpMessage()) return ExitInstance();
  }
}

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES sa) {
  if (!proc) return nullptr;
  auto* t = new CWinThread(proc, param);
  // Created suspended in every case: a running thread could finish and delete t before the
  // priority is set.
  if (!t->CreateThread(createFlags | CREATE_SUSPENDED, stackSize, sa)) {
    delete t;
    return nullptr;
  }
  t->SetThreadPriority(priority);
  if (!(createFlags & CREATE_SUSPENDED)) t->ResumeThread();
  return t;
}

void AfxEndThread(UINT exitCode, BOOL deleteObject) {
  CWinThread* t = t_thread;
  t_thread = nullptr;
  if (t && deleteObject) t->Delete();
  ExitThread(exitCode);
}

CWinThread* AfxGetThread() {
  // t_thread is set only by threadStart, so the application's thread is recognised by its id
  // instead.
  if (t_thread) return t_thread;
  CWinApp* app = AfxGetApp();
  return app && app->m_nThreadID == GetCurrentThreadId() ? app : nullptr;
}
