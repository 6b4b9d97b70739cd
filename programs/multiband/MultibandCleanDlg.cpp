/*
 * Runs the CLEAN on the dialog's worker and lets the dialog's thread hold it still while its maps
 * are read. The cleaner's callback writes the progress texts and then passes the pause point. The
 * dialog's side goes through Request, WaitPaused, the reading of the maps and Resume, in that
 * order.
 */
#include "MultibandCleanDlg.h"

#include <chrono>

#include <colour/HLS.h>
#include <foundation/Convert.h>
#include <platcore/msgqueue.h>
#include <platgui/winapi.h>

#include "MultibandClnShowDlg.h"
#include "engine/MultibandRun.h"
#include "res/resource.h"

void MultibandPause::Request() {
  std::lock_guard<std::mutex> lk(m_);
  requested_ = true;
}

// The wait is cut into 5 ms slices because the worker's text calls send messages to this thread
// and block until they are served; one long wait here would leave both threads waiting for each
// other.
bool MultibandPause::WaitPaused(const std::function<bool()>& ended) {
  for (;;) {
    {
      std::unique_lock<std::mutex> lk(m_);
      if (cv_.wait_for(lk, std::chrono::milliseconds(5), [&] { return paused_; })) return true;
    }
    // The worker may be sending its texts to this thread.
    plat::ServeSentMessages();
    if (ended && ended()) {
      // The worker may have reached the point after the slice ran out, so paused_ is read again
      // under the lock. Otherwise the request is withdrawn, and no later Point() blocks on it.
      std::lock_guard<std::mutex> lk(m_);
      if (paused_) return true;
      requested_ = false;
      return false;
    }
  }
}

void MultibandPause::Resume() {
  std::lock_guard<std::mutex> lk(m_);
  requested_ = false;
  cv_.notify_all();
}

void MultibandPause::Point() {
  std::unique_lock<std::mutex> lk(m_);
  if (!requested_) return;
  paused_ = true;
  ++pauses_;
  cv_.notify_all();
  // Waiting releases the mutex, so Resume() can take it; the condition also covers spurious
  // wake-ups.
  cv_.wait(lk, [&] { return !requested_; });
  paused_ = false;
}

BEGIN_MESSAGE_MAP(MultibandCleanDlg, AThreadDialog)
  ON_BN_CLICKED(IDC_CLN_SHOW, OnShowResult)
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

MultibandCleanDlg::MultibandCleanDlg(CWnd* parent) : AThreadDialog(IDD_MFS_CLEAN, parent) {}

BOOL MultibandCleanDlg::OnInitDialog() {
  AThreadDialog::OnInitDialog();
  const COLORREF face = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0);
  iteration_.SubclassDlgItem(IDC_CLN_ITERATION, this);
  flux_.SubclassDlgItem(IDC_CLN_FLUX, this);
  iteration_.SetBkColor(face);
  flux_.SetBkColor(face);
  return TRUE;
}

int MultibandCleanDlg::Working() {
  workerDone_ = 0;
  if (!run) return 0;
  const HWND self = m_hWnd;
  const HWND caption = owner ? owner->m_hWnd : nullptr;
  const int r = run->cleaner.Run(run->residuals, run->models, run->clean, &stopFlag, [&](int it, double flux) {
    CString s;
    s.Format("%d", it);
    ::SetDlgItemText(self, IDC_CLN_ITERATION, s);
    ::SetDlgItemText(self, IDC_CLN_FLUX, valToStr(flux));
    if (caption) ::SetWindowText(caption, s + " - MFS");
    pause.Point();
  });
  // Set after Run returns, so a WaitPaused in progress ends instead of waiting for a point that is
  // not reached again.
  workerDone_ = 1;
  return r;
}

void MultibandCleanDlg::OnShowResult() {
  if (!IsDlgButtonChecked(IDC_CLN_SHOW)) return;
  CheckDlgButton(IDC_CLN_SHOW, 0);
  if (!running || workerDone_ || !run) return;
  pause.Request();
  // On false the request is already withdrawn, so no Resume is due.
  if (!pause.WaitPaused([&] { return workerDone_.load() != 0; })) return;
  // The worker waits at its pause point: the maps are still.
  AMatrix<float> restored, residual;
  if (!run->models.empty()) MultibandRestore(run->models[0], run->restoringBeam, restored);
  if (!run->residuals.empty()) residual = run->residuals[0];
  MultibandClnShowDlg view(this);
  view.SetMaps(restored.size() ? &restored : nullptr, residual.size() ? &residual : nullptr, run->range);
  // The stop flag is set before Resume, so it already stands when the worker leaves the pause.
  if (view.DoModal() == IDCANCEL) stopFlag = 1;
  pause.Resume();
}

void MultibandCleanDlg::OnSysCommand(UINT id, LPARAM lParam) {
  if (owner && owner->m_hWnd) {
    // The system uses the low four bits of the command itself, hence the mask.
    if ((id & 0xFFF0) == SC_MINIMIZE) owner->ShowWindow(SW_MINIMIZE);
    else if ((id & 0xFFF0) == SC_RESTORE) owner->ShowWindow(SW_SHOWNORMAL);
  }
  AThreadDialog::OnSysCommand(id, lParam);
}
