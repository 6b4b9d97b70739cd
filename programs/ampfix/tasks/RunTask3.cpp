// The executor of task kind 3: the other sources calibrated against the unresolved calibrator of page 3.
#include <zid/AUVXFile.h>

#include "CAmpfixDlg.h"
#include "tasks/AmpfixSrcRunDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskData.h"

int RunTask3(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AUVXFile in;
  if (!in.Open(inPath, 0)) return 0;
  AmpfixPage3& page = dlg.m_pages.m_page3;
  if (!RequireTaskData(in, ATaskData::Source(page.srcId, page.m_sources, "the calibrator"))) return 0;
  AmpfixSrcRunDlg run(&in, page.srcId, page.flux, outPath, dlg.m_hWnd ? &dlg : nullptr);
  run.shown = dlg.m_output;
  const int ok = run.DoModal() == IDOK ? 1 : 0;
  in.Close();
  return ok;
}
