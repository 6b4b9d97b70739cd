// The executor of task kind 5: the ionosphere's dispersive phases of page 5's calibrator taken out of the file.
#include "CAmpfixDlg.h"
#include "tasks/AmpfixTask5WorkDlg.h"
#include "tasks/RunTasks.h"

int RunTask5(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AmpfixPage5& page = dlg.m_pages.m_page5;
  AmpfixTask5WorkDlg run(dlg.m_hWnd ? &dlg : nullptr);
  run.inPath = inPath, run.outPath = outPath, run.gainPath = page.gainPath;
  run.sourceId = page.sourceId, run.refTlsc = page.refTlsc, run.writeGain = page.writeGain;
  run.m_interval = page.m_interval;
  return run.DoModal() == IDOK ? 1 : 0;
}
