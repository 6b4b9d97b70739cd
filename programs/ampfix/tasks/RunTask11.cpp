// The executor of task kind 11: per-channel gains of the calibrator chosen on page 11, their phases applied
// to the sources checked there.
#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>

#include "CAmpfixDlg.h"
#include "tasks/AmpfixPage11WorkDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskData.h"
#include "tasks/TaskFiles.h"

int RunTask11(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AUVXFile in, out;
  if (!OpenTaskFiles(inPath, outPath, in, out, dlg.m_output)) return 0;
  AmpfixPage11& page = dlg.m_pages.m_page11;
  ATaskData data = ATaskData::Source(page.m_sourceID, page.m_sources, "the calibrator");
  data.crosses = true;
  data.hands = ATaskData::kParallelHands;
  if (!RequireTaskData(in, data)) return EndTaskFiles(0, in, out, dlg.m_output, 0);
  AmpfixPage11WorkDlg run(dlg.m_hWnd ? &dlg : nullptr);
  run.m_in = &in, run.m_out = &out;
  AUVXHeader header(in);
  toListMixRL(header.stokes, run.m_mixes);
  AUVXTIntervalPM span;
  span.Load(in, page.m_sourceID, -1);
  run.m_start = span.TS, run.m_end = span.TE;
  run.m_interval = page.m_interval;
  run.m_sourceID = page.m_sourceID;
  run.m_applyTo = &page.m_table.m_checks;
  run.m_sources = page.m_sources;
  const int ok = run.DoModal() == IDOK ? 1 : 0;  // before the reason the run kept is read
  return EndTaskFiles(ok, in, out, dlg.m_output, run.m_writeErrno);
}
