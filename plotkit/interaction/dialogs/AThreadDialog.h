// A modal dialog that runs its work on a worker thread: in auto mode the worker starts by itself 100 ms after the
// dialog opens and the dialog closes with the worker's result (IDOK for non-zero, IDCANCEL for 0). Cancel and the
// close box raise stopFlag, which the worker and the engines it calls poll; the flag is cleared when the dialog
// opens, so a press before the worker starts holds too: an auto-mode dialog then ends at once with IDCANCEL and
// its work never starts.
//
//   class AImportDlg : public AThreadPrcDlg {
//     int Working() override { return engine.Run(&stopFlag, ...); }
//   };
//   if (AImportDlg(this).DoModal() == IDOK) ...
#pragma once
#include <cstdint>
#include <functional>

#include <platcore/CWinThread.h>
#include <platgui/CDialog.h>

// The message a worker posts with its result.
#define WM_ATHREAD_END (WM_USER + 511)

// The thread priority of level 0 (idle) to 6 (time-critical); any other level gives below normal.
int GetPriorityConst(int level);

class AThreadDialog : public CDialog {
  DECLARE_DYNAMIC(AThreadDialog)
public:
  AThreadDialog(UINT templateId, CWnd* parent);
  ~AThreadDialog() override;

  // Starts a worker running Working(); 1 on success. A worker that cannot be created is reported once, and an
  // auto-mode dialog then ends with IDCANCEL. Refused while a worker runs.
  int StartThread();
  // Raises stopFlag and waits for a running worker (serving what it sends meanwhile) before the window goes; the
  // worker's result is not delivered.
  BOOL DestroyWindow() override;

  CWinThread* thread = nullptr;  // the running worker, owned
  int32_t stopFlag = 0;          // 0 when the dialog opens (and at a manual start), 1 after Cancel or Close
  int32_t priority;              // the priority of the next worker
  int32_t running = 0;           // 1 from a start until the result is taken
  int32_t autoMode = 1;          // 1: start by itself and close with the result

  // Test hooks, process-wide: opened runs at the end of each dialog's OnInitDialog; beforeWork on each worker
  // thread before the work (it may hold the worker there); ended on the dialog's thread with the code of each
  // dialog that DoModal ran.
  struct TestHooks {
    std::function<void(AThreadDialog&)> opened;
    std::function<void(AThreadDialog&)> beforeWork;
    std::function<void(AThreadDialog&, INT_PTR)> ended;
  };
  static TestHooks testHooks;

  INT_PTR DoModal() override;

protected:
  // The work, on the worker thread; 0 means failed or stopped.
  virtual int Working();
  // The worker's result, on the dialog's thread.
  virtual void EndThread(int result);
  // Right after a worker started, on the dialog's thread.
  virtual void SendAboutStartThread();

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;

  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnEndThread(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

private:
  static UINT ThreadProc(LPVOID param);
  // Waits for the worker's end and deletes its object.
  void ReleaseThread();
  // Stops a running worker for good: stopFlag raised, its end awaited, its result dropped.
  void StopWorker();
  // Cancel or Close: stopFlag raised; an auto-mode dialog whose worker has not started ends with IDCANCEL.
  void AskToStop();

  bool started_ = false;  // a worker was started since the dialog opened
};
