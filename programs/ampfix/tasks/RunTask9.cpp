// The executor of task kind 9: gains from the autocorrelation spectra of page 9's source, applied to the
// autocorrelations of inPath into outPath.
#include <zid/AUVXFile.h>

#include "CAmpfixDlg.h"
#include "tasks/AmpfixPage9WorkDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskFiles.h"

int RunTask9(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AUVXFile in, out;
  if (!OpenTaskFiles(inPath, outPath, in, out, dlg.m_output)) return 0;
  AmpfixPage9WorkDlg run(&in, &out, &dlg.m_pages.m_page9, dlg.m_hWnd ? &dlg : nullptr);
  run.m_headless = !dlg.m_hWnd;
  int ok = run.DoModal() == IDOK ? 1 : 0;
  if (ok) ok = out.Close();
  if (!ok) out.Abandon();
  in.Close();
  return ok;
}
