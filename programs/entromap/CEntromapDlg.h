// The main dialog of entromap (template 102): the ZID file, map folder and log, the maximum-entropy and
// CLEAN numbers, and the run on a worker thread. The settings live in "ENTROMAP.env" beside the program.
#pragma once
#include <atomic>
#include <functional>

#include <platcore/CWinThread.h>
#include <platgui/CDialog.h>
#include <windows/AProgressCtrl.h>

#include "EntromapSettings.h"

struct ACleanTransferRec;

#define WM_ENTROMAP_END (WM_USER + 101)

class CEntromapDlg : public CDialog {
public:
  explicit CEntromapDlg(CWnd* parent = nullptr);
  ~CEntromapDlg() override;

  // Starts the worker (what "Run" does after the data exchange); 0 when none was started.
  int StartRun();
  int Running() const { return worker_ != nullptr; }
  // Raises the stop flag and waits for the worker to end.
  void EndWorker();

  EntromapSettings settings;
  CString settingsPath;  // "ENTROMAP.env" beside the program
  AProgressCtrl m_progress;
  int m_stop = 0;
  HICON m_hIcon = nullptr;
  // Replaces the CLEAN dialog of a run (tests script it).
  std::function<void(ACleanTransferRec&)> cleanHook;
  // Replaces the message boxes of the dialog and the run.
  std::function<void(const CString&)> messageHook;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  afx_msg void OnRun();
  afx_msg void OnBrowseZID();
  afx_msg void OnBrowseFolder();
  afx_msg void OnBrowseLog();
  afx_msg void OnMakePar();
  afx_msg LRESULT OnWorkerEnd(WPARAM, LPARAM);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  DECLARE_MESSAGE_MAP()

private:
  static UINT Worker(LPVOID self);
  void Say(const CString& text);
  // Joins an ended worker.
  void JoinWorker();
  CWinThread* worker_ = nullptr;
  // The worker's CLEAN runs (its window on this thread); a close then waits for the worker's end message.
  std::atomic<int> cleaning_{0};
  int closePending_ = 0;
};
