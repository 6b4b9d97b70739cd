// "MFS CLEANing" (template 131): the CLEAN of spectral terms on a worker thread, with the iteration and the
// total flux. "Show result" pauses the worker at the start of its next iteration and shows the restored
// term-0 map and the term-0 residual; the worker waits there until the view closes.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <interaction/dialogs/AThreadDialog.h>
#include <windows/AStatic.h>

class MultibandRun;

// A pause point between the iterations of a worker: the dialog asks for a pause and waits until the worker
// stands at the point (or has ended); the worker stays there until resumed.
class MultibandPause {
public:
  void Request();
  // On the dialog's thread: true once the worker waits at the point; false when ended() comes true first.
  // Sent messages are served meanwhile.
  bool WaitPaused(const std::function<bool()>& ended);
  void Resume();
  // On the worker: waits here while a pause is asked for.
  void Point();
  int Pauses() const { return pauses_; }

private:
  std::mutex m_;
  std::condition_variable cv_;
  bool requested_ = false;
  bool paused_ = false;
  std::atomic<int> pauses_{0};
};

class MultibandCleanDlg : public AThreadDialog {
public:
  explicit MultibandCleanDlg(CWnd* parent = nullptr);

  MultibandRun* run = nullptr;  // maps, beams and settings; the term matrix is set
  CWnd* owner = nullptr;        // its caption shows the iteration
  MultibandPause pause;
  // Called on the dialog's thread with the CLEAN view open (tests act on it there).
  std::function<void(class MultibandClnShowDlg&)> onShow;

protected:
  int Working() override;
  BOOL OnInitDialog() override;
  afx_msg void OnShowResult();
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  AStatic iteration_, flux_;
  std::atomic<int> workerDone_{0};
};
