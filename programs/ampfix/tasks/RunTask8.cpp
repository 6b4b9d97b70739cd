// The executor of task kind 8: the phases of the sources checked on page 8 corrected by the gains of its
// calibrator.
#include "CAmpfixDlg.h"
#include "tasks/AmpfixPage8WorkDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskData.h"
#include "tasks/TaskFiles.h"

#include <zid/AUVXFile.h>

int RunTask8(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AUVXFile in, out;
  if (!OpenTaskFiles(inPath, outPath, in, out, dlg.m_output)) return 0;
  AmpfixPage8& page = dlg.m_pages.m_page8;
  ATaskData data = ATaskData::Source(page.srcId, page.m_sources, "the calibrator");
  data.start = page.m_interval.TS, data.end = page.m_interval.TE, data.crosses = true;
  data.hands = ATaskData::kParallelHands;
  if (!RequireTaskData(in, data)) return EndTaskFiles(0, in, out, dlg.m_output, 0);
  AmpfixPage8WorkDlg run(dlg.m_hWnd ? &dlg : nullptr);
  run.m_in = &in, run.m_out = &out;
  run.srcId = page.srcId;
  run.m_checks = &page.m_table.m_checks;
  run.m_sources = page.m_sources;
  run.m_interval = page.m_interval;
  run.m_scans = page.m_scans;
  run.avgType = page.avgType;
  const int ok = run.DoModal() == IDOK ? 1 : 0;  // before the reason the run kept is read
  return EndTaskFiles(ok, in, out, dlg.m_output, run.m_writeErrno);
}
