// The main frame's file commands: saving and squeezing, deleting time intervals, weight flagging.
#include <atomic>
#include <memory>
#include <thread>

#include <platcore/threads.h>
#include <platcore/uihooks.h>
#include <platgui/CPaintDC.h>

#include "AEWFlagDlg.h"
#include "AOpenDlg.h"
#include "CMainFrame.h"
#include "WaitWithMessageLoop.h"
#include "foundation/FileDialog.h"
#include "res/resource.h"
#include "time/AETimeTbl.h"
#include "time/AEGraphLoop.h"
#include "time/DeleteTimeIntervals.h"
#include "windows/AProgressCtrl.h"
#include "zid/ASaveAndSQWork.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"

int CMainFrame::AskSavePath(CString& path) {
  if (!sourceTable) return 0;
  path = currentFile;
  // A save dialog: a new name is welcome.
  return fnFileDialog1(path, "ZID file (*.ZID)|*.zid", "", false, "zid", OFN_HIDEREADONLY) ? 1 : 0;
}

void CMainFrame::OnSaveSq() { SaveSqueezed(false); }

void CMainFrame::OnSaveSqMod() { SaveSqueezed(true); }

// One positive weight keeps a record, on a worker while the frame pumps messages; or every weight must be
// positive, on this thread.
void CMainFrame::SaveSqueezed(bool allValues) {
  CString path;
  if (!AskSavePath(path)) return;
  std::unique_ptr<AProgressCtrl> bar(CreateStatusProgress(2, true));
  statusBar.SetPaneText(0, ResString(IDS_SAVE_FILE));
  int ok = 0;
  {
    CWaitCursor wait;
    const CString input = currentFile;
    if (allValues) {
      ok = SaveAndSQ(input, path, bar.get(), true);
    } else {
      if (bar) bar->SetWindowText("%d%%");
      EnableWindow(FALSE);
      std::atomic<int> done{0};
      std::thread worker([&] {
        ok = SaveAndSQ(input, path, bar.get(), false);
        done = 1;
      });
      WaitWithMessageLoop(done);
      worker.join();
      EnableWindow(TRUE);
    }
  }
  // The worker's failure is told here, on the frame's thread.
  if (!ok) AfxMessageBox("Error save file", MB_OK);
  statusBar.SetPaneText(0, ResString(AFX_IDS_IDLEMESSAGE));
  bar.reset();
  // A squeeze in place may have dropped sources: the lists are read again.
  if (ok && IsSameFile(path, currentFile)) SelectSource(-1);
}

// ---- deleting time intervals
int DeleteTimeIntervals(CMainFrame* frame, const AETimeItems& kept) {
  {
    AUVXFile f;
    if (!f.Open(frame->currentFile, 0)) {
      AfxMessageBox("Error open: " + frame->currentFile, MB_OK);
      return 0;
    }
  }
  return RewriteKeptIntervals(frame->currentFile, kept, frame->workProgress, frame);
}

void CMainFrame::OnTimeDelete() {
  AETimeItems intervals(0, 0, 256);
  AETimeItems kept(0, 0, 256);
  {
    AUVXFile f;
    if (!f.Open(currentFile, 0) || f.count() < 1) return;
    AUVXGroup first, last;
    if (!f.SeekUVGroup(0) || !first.load(f) || !f.SeekUVGroup(f.count() - 1) || !last.load(f)) return;
    double from, to;
    TimeDialogRange(first.uvTime(), last.uvTime(), from, to);
    AETimeDelDlg dlg(&intervals, from, to, &f, this);
    if (dlg.DoModal() != IDOK) return;
    for (int k = 0; k < intervals.count(); ++k)
      if (!dlg.table.IsMarked(k)) kept.Add(intervals(k));
  }
  if (kept.count() == 0) {
    AfxMessageBox("No saved time interval.", MB_OK);
    return;
  }
  if (kept.count() == intervals.count()) return;
  std::unique_ptr<AProgressCtrl> bar(CreateStatusProgress(0, false));
  if (bar) bar->SetWindowText("%d%%");
  workProgress = bar.get();
  EnableWindow(FALSE);
  // The worker takes the frame only for its path and its status bar; the frame stays disabled meanwhile.
  struct Job {
    CMainFrame* frame;
    const AETimeItems* kept;
    int result;
  } job{this, &kept, 0};
  unsigned id = 0;
  HANDLE thread = (HANDLE)_beginthreadex(
      nullptr, 0,
      [](void* p) -> unsigned {
        auto* j = static_cast<Job*>(p);
        j->result = DeleteTimeIntervals(j->frame, *j->kept);
        return 0;
      },
      &job, CREATE_SUSPENDED, &id);
  if (thread) {
    SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL);
    ResumeThread(thread);
    WaitForThreadWithMessages(thread);
    CloseHandle(thread);
  }
  EnableWindow(TRUE);
  workProgress = nullptr;
  bar.reset();
  statusBar.SetPaneText(0, ResString(AFX_IDS_IDLEMESSAGE));
  if (job.result) OpenEditedFile(currentFile);
}

// ---- weight flagging
void CMainFrame::OnTimeGraph() { RunGraphEditing(*this); }

void CMainFrame::OnTimeTable() { RunTableEditing(*this); }

void CMainFrame::OnWeightFlag() {
  AEWFlagDlg dlg(this);
  dlg.filePath = currentFile;
  dlg.DoModal();
}
