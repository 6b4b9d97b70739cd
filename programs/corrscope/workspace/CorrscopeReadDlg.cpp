/*
 * Runs a file read on a worker thread while the dialog stays up. OnOK checks the controls, passes
 * the parameters on, starts the worker and then judges result_, which the worker fills in.
 * OnCancel shares running_ and breakFlag_ with it: during a read it only raises the flag,
 * otherwise it closes the dialog. Derived classes supply the checks and the read itself.
 */
#include "workspace/CorrscopeReadDlg.h"

#include <algorithm>

#include <colour/HLS.h>
#include <foundation/RunWorkerThread.h>
#include <platgui/commctrl.h>
#include <platgui/winapi.h>
#include <zid/AUVXFile.h>

#include "freqview/AFV_TimeDlg.h"

CorrscopeReadDlg::CorrscopeReadDlg(UINT idd, CWnd* parent, int intervalId, int progressId)
    : CDialog(idd, parent), intervalId_(intervalId), progressId_(progressId) {}

CorrscopeReadDlg::~CorrscopeReadDlg() = default;

void CorrscopeReadDlg::PrepareInterval(AUVXFile& file, int source) {
  interval = AUVXTIntervalPM();
  interval.Load(file, source, 1);
  interval.TS = interval.TSI;
  interval.TE = interval.TEI;
  // A file shorter than the default step gets its whole span as one step.
  interval.TD = std::min(AFV_TimeDlg::kDefaultStep, interval.TE - interval.TS);
  interval.AT = 0;
}

CRect CorrscopeReadDlg::TakePlace(int id) {
  CRect r(0, 0, 0, 0);
  if (HWND h = ::GetDlgItem(m_hWnd, id)) {
    ::GetWindowRect(h, &r);
    // GetWindowRect gives screen coordinates, while a child window is placed in client ones.
    ScreenToClient(&r);
    ::DestroyWindow(h);
  }
  return r;
}

void CorrscopeReadDlg::CreateBaselines(const CRect& r, int id, ABaseLine* baselines) {
  blWnd_.SetParameters(baselines, &antennas);
  blWnd_.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, r, this, id);
}

void CorrscopeReadDlg::InitReadControls() {
  progress_.SubclassDlgItem(progressId_, this);
  intervalText_.SubclassDlgItem(intervalId_, this);
  intervalText_.SetBkColor(HLS_TRANSFORM(::GetSysColor(COLOR_BTNFACE), 50, 0));
  ShowInterval();
}

void CorrscopeReadDlg::ShowInterval() {
  // Without a window there is nothing to show yet; InitReadControls shows the interval later.
  if (m_hWnd) SetDlgItemText(intervalId_, IntervalText(interval));
}

void CorrscopeReadDlg::OnSetTime() {
  AFV_TimeDlg dlg;
  dlg.SetParameters(interval);
  if (dlg.DoModal() != IDOK) return;
  interval = dlg.params;
  ShowInterval();
}

void CorrscopeReadDlg::OnOK() {
  if (running_) return;
  const CString bad = ReadControls();
  if (!bad.IsEmpty()) {
    AfxMessageBox(bad, MB_OK);
    return;
  }
  // The parameters are handed over before the thread exists, so the worker sees them complete.
  StartRead();
  // Cleared before running_ is set, so a break from an earlier read does not stop this one.
  breakFlag_ = 0;
  running_ = 1;
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  SetDlgItemText(IDCANCEL, "Break");
  progress_.SetWindowText("Reading data %d%%");
  const int code = RunWorkerThread(&CorrscopeReadDlg::Worker, this, true);
  running_ = 0;
  SetDlgItemText(IDCANCEL, "Cancel");
  GetDlgItem(IDOK)->EnableWindow(TRUE);
  progress_.SetPos(0);
  progress_.SetWindowText("");
  // A negative code means the worker did not start, so result_ would still be that of an earlier
  // read.
  if (code < 0) {
    AfxMessageBox("Can`t start reading", MB_OK);
    return;
  }
  if (result_ < 0) AfxMessageBox("Can`t read file", MB_OK);
  // Only a finished read closes the dialog; a broken one (1) leaves it open without a message,
  // ready for another OK.
  if (result_ == 0) EndDialog(IDOK);
}

void CorrscopeReadDlg::OnCancel() {
  if (running_) {
    breakFlag_ = 1;
    return;
  }
  CDialog::OnCancel();
}

unsigned CorrscopeReadDlg::Worker(void* self) {
  auto* d = static_cast<CorrscopeReadDlg*>(self);
  const HWND bar = d->progress_.m_hWnd;
  // Posting lets the worker go on without waiting for the dialog's thread to draw the bar.
  d->result_ = d->Read(&d->breakFlag_, [bar](int pc) { ::PostMessage(bar, PBM_SETPOS, (WPARAM)pc, 0); });
  return 0;
}
