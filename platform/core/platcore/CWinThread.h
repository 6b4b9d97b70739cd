// A worker thread object in the framework's shape: AfxBeginThread(fn, param, priority, stack, flags).
#pragma once
#include "CCmdTarget.h"
#include "msgqueue.h"
#include "threads.h"

class CWnd;
typedef UINT (*AFX_THREADPROC)(LPVOID);

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
public:
  CWinThread();
  CWinThread(AFX_THREADPROC proc, LPVOID param);
  ~CWinThread() override;  // closes the thread handle; the thread itself is not stopped
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES sa = nullptr);
  DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
  DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
  int GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
  BOOL SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }
  operator HANDLE() const { return m_hThread; }

  // A thread without a procedure runs InitInstance, then Run (the message loop) and ExitInstance.
  virtual BOOL InitInstance() { return FALSE; }
  virtual int Run();
  virtual int ExitInstance() { return (int)m_msgCur.wParam; }
  virtual BOOL PreTranslateMessage(MSG* msg);  // the window of the message and its parents, up to the main window
  virtual BOOL PumpMessage();  // one message: FALSE on WM_QUIT
  virtual BOOL OnIdle(LONG count) { (void)count; return FALSE; }
  virtual void Delete();       // deletes the object when m_bAutoDelete is set

  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  BOOL m_bAutoDelete = TRUE;  // the object deletes itself when its thread ends
  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  AFX_THREADPROC m_pfnThreadProc = nullptr;
  LPVOID m_pThreadParams = nullptr;
  MSG m_msgCur{};
  int m_nExitCode = 0;
};

// Starts proc(param) on a new thread. With CREATE_SUSPENDED it waits for ResumeThread.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0, LPSECURITY_ATTRIBUTES sa = nullptr);
// Ends the calling thread (started by this layer) with the code; deletes its object when asked and auto-delete.
void AfxEndThread(UINT exitCode, BOOL deleteObject = TRUE);
CWinThread* AfxGetThread();  // the object of the calling thread (the application on its thread), or null
