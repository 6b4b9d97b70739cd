// The executor of task kind 5: the ionosphere's dispersive phases of page 5's calibrator taken out of the file.
#include <zid/AUVXFile.h>

#include "CAmpfixDlg.h"
#include "tasks/AmpfixTask5WorkDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskData.h"

int RunTask5(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AmpfixPage5& page = dlg.m_pages.m_page5;
  {
    // The input is open in this block only for the check. The dialog is given paths rather than
    // open files, so this AUVXFile is gone before the run starts.
    AUVXFile in;
    if (!in.Open(inPath, 0)) return 0;
    ATaskData data = ATaskData::Source(page.sourceId, page.m_sources, "the calibrator");
    // The check asks for the interval, baselines and parallel hands together: one record must meet
    // the first two, the file the third.
    data.start = page.m_interval.TS, data.end = page.m_interval.TE, data.crosses = true;
    data.hands = ATaskData::kParallelHands;
    if (!RequireTaskData(in, data)) return 0;
  }
  AmpfixTask5WorkDlg run(dlg.m_hWnd ? &dlg : nullptr);
  run.inPath = inPath, run.outPath = outPath, run.gainPath = page.gainPath, run.shown = dlg.m_output;
  run.sourceId = page.sourceId, run.refTlsc = page.refTlsc, run.writeGain = page.writeGain;
  run.m_interval = page.m_interval;
  return run.DoModal() == IDOK ? 1 : 0;
}
