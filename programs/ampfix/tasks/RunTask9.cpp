// The executor of task kind 9: gains from the autocorrelation spectra of page 9's source, applied to the
// autocorrelations of inPath into outPath.
#include <zid/AUVXFile.h>

#include "CAmpfixDlg.h"
#include "tasks/AmpfixPage9WorkDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskData.h"
#include "tasks/TaskFiles.h"

int RunTask9(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AUVXFile in, out;
  if (!OpenTaskFiles(inPath, outPath, in, out, dlg.m_output)) return 0;
  AmpfixPage9& page = dlg.m_pages.m_page9;
  if (!RequireTaskData(in, ATaskData::Source(page.srcId, page.m_sources, "the source")))
    return EndTaskFiles(0, in, out, dlg.m_output, 0);
  AmpfixPage9WorkDlg run(&in, &out, &dlg.m_pages.m_page9, dlg.m_hWnd ? &dlg : nullptr);
  run.m_headless = !dlg.m_hWnd;
  const int ok = run.DoModal() == IDOK ? 1 : 0;  // before the reason the run kept is read
  return EndTaskFiles(ok, in, out, dlg.m_output, run.m_writeErrno);
}
