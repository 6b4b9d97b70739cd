// The executor of task kind 12: leakage terms of the calibrator chosen on page 12, removed from the cross hands of
// the sources checked there.
#include <zid/AUVXFile.h>

#include "CAmpfixDlg.h"
#include "polar/AmpfixPage12WorkDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskData.h"
#include "tasks/TaskFiles.h"

int RunTask12(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AUVXFile in, out;
  if (!OpenTaskFiles(inPath, outPath, in, out, dlg.m_output)) return 0;
  AmpfixPage12& page = dlg.m_pages.m_page12;
  ATaskData data = ATaskData::Source(page.m_sourceID, &dlg.m_sources, "the calibrator");
  data.crosses = true;
  data.hands = ATaskData::kCrossHands;
  if (!RequireTaskData(in, data)) return EndTaskFiles(0, in, out, dlg.m_output, 0);
  AmpfixPage12WorkDlg run(dlg.m_hWnd ? &dlg : nullptr);
  run.m_in = &in, run.m_out = &out;
  run.m_sourceID = page.m_sourceID;
  run.m_interval = page.m_interval;
  run.m_applyTo = &page.m_table.m_checks;
  run.m_sources = &dlg.m_sources;
  const int ok = run.DoModal() == IDOK ? 1 : 0;  // before the reason the run kept is read
  return EndTaskFiles(ok, in, out, dlg.m_output, run.m_writeErrno);
}
