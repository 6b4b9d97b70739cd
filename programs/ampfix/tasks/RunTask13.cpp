// The executor of task kind 13: the corrections ticked on page 13 (digitiser levels, Van Vleck, ANTAB flux)
// applied interval by interval from inPath into outPath.
#include <cmath>
#include <fstream>
#include <memory>

#include <antab/AAntabData.h>
#include <digitiser/AAIShortTbl.h>
#include <digitiser/ADigErrCorrect.h>
#include <digitiser/AVanFlakeCorrect.h>
#include <platcore/uihooks.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXTable.h>

#include "CAmpfixDlg.h"
#include "tasks/AmpfixPage13WorkDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskData.h"
#include "tasks/TaskFiles.h"

// Each ticked correction loads its table or text before the dialog opens, so a missing one ends
// the task with a message and an abandoned output. The correctors live on this stack and the
// dialog holds only pointers to them, so they must be declared before run and outlast DoModal.
int RunTask13(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AUVXFile in, out;
  if (!OpenTaskFiles(inPath, outPath, in, out, dlg.m_output)) return 0;
  AmpfixPage13& page = dlg.m_pages.m_page13;
  {
    ATaskData data;
    data.what = "any source";
    if (!RequireTaskData(in, data)) {
      out.Abandon();
      in.Close();
      return 0;
    }
  }
  auto fail = [&](const CString& text) {
    if (!text.IsEmpty()) AfxMessageBox(text, MB_OK);
    out.Abandon();
    return 0;
  };
  AUVXHeader header(in);
  std::unique_ptr<AUVXTable> an(in.GetTable("AN"));
  std::unique_ptr<AUVXAntenns> antennas;
  ADigErrCorrect digErr;
  if (page.m_digital) {
    if (!an) return fail("Can`t find AN-table");
    antennas = std::make_unique<AUVXAntenns>(*an);
    digErr.Init(header, *antennas);
  }
  AAIShortTbl ai;
  AVanFlakeCorrect vanFlake;
  if (page.m_vanFlake) {
    std::unique_ptr<AUVXTable> table(in.GetTable("AI"));
    if (!table) return fail("Can`t find AI-table");
    ai.Load(table.get());
    // The AI check compares against the antennas, so AN is needed here even when the digitiser
    // correction is off.
    if (!an) return fail("Can`t find AN-table");
    if (!ai.IsOK(an.get())) ai.Correct();
    vanFlake.Init(ai);
  }
  AAntabData antab;
  if (page.m_antab) {
    std::ifstream text(page.m_antabPath.str());
    if (!text) return fail("Can`t open calibrate file: " + page.m_antabPath);
    if (!antab.Init(in) || !antab.Load(text)) return fail(antab.GetErrMsg());
  }
  // The intervals start at the whole minute at or before the first record: a time of 125.7 s gives
  // (int)2.095 = 2, so 120 s. An empty file, an unreadable first record or a non-finite time
  // leaves 0.
  double t0 = 0;
  if (in.count() > 0 && in.SeekUVGroup(0)) {
    AUVXGroup g;
    if (g.load(in) && std::isfinite(g.time)) t0 = (int)(g.time / 60) * 60.0;
  }
  AmpfixPage13WorkDlg run(dlg.m_hWnd ? &dlg : nullptr);
  run.m_in = &in, run.m_out = &out, run.m_outPath = dlg.m_output;
  run.m_tStart = t0;
  run.m_interval = page.m_digital ? page.m_interval : 0;
  run.m_scanBreak = page.m_scanBreak;
  // A null pointer is how a correction that is not ticked reaches the dialog.
  run.m_works.m_digErr = page.m_digital ? &digErr : nullptr;
  run.m_works.m_vanFlake = page.m_vanFlake ? &vanFlake : nullptr;
  run.m_works.m_antab = page.m_antab ? &antab : nullptr;
  const int ok = run.DoModal() == IDOK ? 1 : 0;
  if (!ok) out.Abandon();
  in.Close();
  return ok;
}
