/*
 * Goes through the records of a ZID file on a worker thread and marks those with a low weight,
 * while the dialog goes on handling messages. Run opens the file, starts the worker and waits for
 * its done flag; OnCancel reaches the worker only through the atomic stop flag.
 */
#include "AEWFlagDlg.h"

#include <thread>
#include <vector>

#include <platcore/uihooks.h>

#include "WaitWithMessageLoop.h"
#include "zid/AUVXComplex.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"

AEWFlagDlg::AEWFlagDlg(CWnd* parent) : CDialog((UINT)IDD, parent) {}

void AEWFlagDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_WEIGHT, threshold);
  DDV_MinMaxDouble(pDX, threshold, 0.001, 1.0);
  DDX_Control(pDX, IDC_PROGRESS, progress);
}

void AEWFlagDlg::OnOK() { Run(); }

void AEWFlagDlg::OnCancel() {
  // While the worker runs Cancel only asks it to stop; Run waits for it before anything closes.
  if (running) {
    stopRequest = true;
    return;
  }
  CDialog::OnCancel();
}

void AEWFlagDlg::Run() {
  if (!UpdateData(TRUE)) return;
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  SetDlgItemText(IDCANCEL, "Break");
  progress.SetPos(0);
  progress.ShowWindow(SW_SHOW);
  stopRequest = false;
  std::atomic<int> done{0};
  bool finished = false;
  AUVXFile file;
  if (!file.Open(filePath, 0)) {
    AfxMessageBox("Can`t open ZID-File: " + filePath, MB_OK);
  } else {
    // Running is set before the worker starts, so that a Cancel at once stops it instead of closing the dialog.
    running = true;
    // The worker uses the file and the done flag, both locals of Run, so it must be joined before
    // they go out of scope.
    std::thread worker([&] { FlagLowWeights(this, &file, &done); });
    WaitWithMessageLoop(done);
    worker.join();
    finished = !stopRequest;
  }
  running = false;
  SetDlgItemText(IDCANCEL, "Cancel");
  GetDlgItem(IDOK)->EnableWindow(TRUE);
  progress.ShowWindow(SW_HIDE);
  file.Close();
  if (finished) EndDialog(IDOK);
}

int FlagLowWeights(AEWFlagDlg* dlg, AUVXFile* f, std::atomic<int>* done) {
  // The destructor sets the flag on every return path; without it the waiting loop in Run would
  // not end.
  struct Done {
    std::atomic<int>* d;
    ~Done() { *d = 1; }
  } atEnd{done};
  dlg->running = true;
  if (!f->SeekUVGroup(0)) return 0;
  if (f->count() == 0) return 1;
  std::vector<AUVXComplex> values((size_t)(f->visSize() / (int)sizeof(AUVXComplex)));
  const int bytes = (int)(values.size() * sizeof(AUVXComplex));
  int shown = -1;
  AUVXGroup g;
  for (int r = 0; r < f->count(); ++r) {
    // Rounded to the nearest percent: record 3 of 200 gives 1.5 + 0.5 = 2. The bar is touched only
    // when the number changes.
    int pct = (int)((r + 1) * 100.0 / f->count() + 0.5);
    if (pct != shown) dlg->progress.SetPos(shown = pct);
    if (dlg->stopRequest) return 1;
    if (!g.load(*f)) {
      AfxMessageBox("Erro load UVGroup", MB_OK);
      return 0;
    }
    if (bytes > 0 && !f->Read(values.data(), bytes)) {
      AfxMessageBox("Erro load Visibility", MB_OK);
      return 0;
    }
    bool low = false;
    // One low value is enough to flag the record. A weight equal to the threshold is not low.
    for (const AUVXComplex& v : values)
      if (dlg->threshold > (double)v.weight) {
        low = true;
        break;
      }
    if (!low) continue;
    // This is the start of the next record. Storing the group moves the file back to record r, so
    // the position must be restored before the next load.
    __int64 at = f->GetPos();
    g.flags = 1;
    if (!f->SeekUVGroup(r) || !g.store(*f) || !f->Seek(at)) {
      AfxMessageBox("Erro save UVGroup", MB_OK);
      return 0;
    }
  }
  return 1;
}
