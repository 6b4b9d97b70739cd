// The executor of task kind 7: the gains of the gain file chosen on page 7 applied to the sources ticked there.
#include "CAmpfixDlg.h"
#include "tasks/AmpfixExtGainRunDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskData.h"
#include "tasks/TaskFiles.h"

#include <foundation/AFile.h>
#include <platcore/uihooks.h>
#include <zid/AUVXFile.h>

int RunTask7(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AmpfixPage7& page = dlg.m_pages.m_page7;
  AFile gain;
  if (!gain.Open(page.gainPath, 0x8000)) {
    AfxMessageBox("Can`t open gain file.", MB_OK);
    return 0;
  }
  AUVXFile in, out;
  if (!OpenTaskFiles(inPath, outPath, in, out, dlg.m_output)) return 0;
  ATaskData data = ATaskData::Checked(page.m_applyTo.m_checks, page.m_sources, "the sources to apply to");
  if (!RequireTaskData(in, data)) return EndTaskFiles(0, in, out, dlg.m_output, 0);
  AmpfixExtGainRunDlg run(dlg.m_hWnd ? &dlg : nullptr);
  run.m_gainFile = &gain, run.m_in = &in, run.m_out = &out;
  run.refSource = page.refSource, run.useAmpl = page.useAmpl, run.usePhase = page.usePhase;
  run.m_sources = page.m_sources, run.m_marks = &page.m_applyTo.m_checks;
  const int ok = run.DoModal() == IDOK ? 1 : 0;  // before the reason the run kept is read
  return EndTaskFiles(ok, in, out, dlg.m_output, run.m_writeErrno);
}
