// The executor of task kind 4: the file calibrated against the flux calibrator chosen on page 4.
#include <zid/AUVXFile.h>

#include "CAmpfixDlg.h"
#include "tasks/AmpfixFluxCalibWorkDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskData.h"
#include "tasks/TaskFiles.h"

int RunTask4(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AUVXFile in, out;
  if (!OpenTaskFiles(inPath, outPath, in, out, dlg.m_output)) return 0;
  ATaskData data = ATaskData::Source(dlg.m_pages.m_page4.srcId, dlg.m_pages.m_page4.m_sources, "the calibrator");
  data.crosses = true;
  data.hands = ATaskData::kParallelHands;
  if (!RequireTaskData(in, data)) return EndTaskFiles(0, in, out, dlg.m_output, 0);
  AmpfixFluxCalibWorkDlg run(dlg.m_hWnd ? &dlg : nullptr);
  run.m_in = &in, run.m_out = &out;
  run.srcId = dlg.m_pages.m_page4.srcId;
  const int ok = run.DoModal() == IDOK ? 1 : 0;  // before the reason the run kept is read
  return EndTaskFiles(ok, in, out, dlg.m_output, run.m_writeErrno);
}
