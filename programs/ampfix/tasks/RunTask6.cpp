// The executor of task kind 6: the phases of page 6's "Apply to" sources corrected by the gain file's solutions
// with delays from an atmosphere model fitted to the marked calibration sources.
#include "CAmpfixDlg.h"
#include "tasks/AmpfixTask6WorkDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskData.h"
#include "tasks/TaskFiles.h"

#include <zid/AUVXFile.h>

int RunTask6(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AUVXFile in, out;
  if (!OpenTaskFiles(inPath, outPath, in, out, dlg.m_output)) return 0;
  AmpfixPage6& page = dlg.m_pages.m_page6;
  ATaskData data = ATaskData::Checked(page.m_calMarks, page.m_sources, "the calibration sources");
  data.crosses = true;
  if (!RequireTaskData(in, data)) return EndTaskFiles(0, in, out, dlg.m_output, 0);
  data = ATaskData::Checked(page.m_applyMarks, page.m_sources, "the sources to apply to");
  if (!RequireTaskData(in, data)) return EndTaskFiles(0, in, out, dlg.m_output, 0);
  AmpfixTask6WorkDlg run(dlg.m_hWnd ? &dlg : nullptr);
  run.gainPath = page.gainPath, run.m_sources = page.m_sources;
  run.m_calMarks = &page.m_calMarks, run.m_applyMarks = &page.m_applyMarks;
  run.m_in = &in, run.m_out = &out;
  const int ok = run.DoModal() == IDOK ? 1 : 0;  // before the reason the run kept is read
  return EndTaskFiles(ok, in, out, dlg.m_output, run.m_writeErrno);
}
