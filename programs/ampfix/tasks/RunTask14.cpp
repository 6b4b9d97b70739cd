// The executor of task kind 14: the bandpass of the calibrator chosen on page 14, solved over inPath and
// applied to every record into outPath.
#include <memory>

#include <bandpass/ABPass.h>
#include <platcore/uihooks.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXTable.h>

#include "CAmpfixDlg.h"
#include "bandpass/BandpassRanges.h"
#include "tasks/AmpfixPage14WorkDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskData.h"
#include "tasks/TaskFiles.h"

// The calibrator is checked first, then the solver is set up from the header and the AN table, and
// the dialog gets a pointer to it. Both ranges and bpass are locals that the modal run uses, so
// they must stay alive until DoModal returns.
int RunTask14(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AUVXFile in, out;
  if (!OpenTaskFiles(inPath, outPath, in, out, dlg.m_output)) return 0;
  AmpfixPage14& page = dlg.m_pages.m_page14;
  ATaskData data = ATaskData::Source(page.m_sourceId, page.m_sources, "the calibrator");
  // Only the start is narrowed; the end keeps its infinite default, so calibrator data at or after
  // m_tStart counts.
  data.start = page.m_tStart;
  if (!RequireTaskData(in, data)) return EndTaskFiles(0, in, out, dlg.m_output, 0);
  AmpfixPage14WorkDlg run(dlg.m_hWnd ? &dlg : nullptr);
  run.m_in = &in, run.m_out = &out, run.m_outPath = dlg.m_output;
  run.m_tStart = page.m_tStart, run.m_tInterval = page.m_tInterval;
  run.m_method = page.m_method, run.m_gainType = page.m_gainType, run.m_sourceId = page.m_sourceId;
  run.m_oneSource = page.m_oneSource, run.m_useRanges = page.m_useRanges;
  AArray<ABPCHRange> ranges;
  if (page.m_useRanges) ReadBandpassRanges(inPath, ranges);
  AUVXHeader header(in);
  std::unique_ptr<AUVXTable> an(in.GetTable("AN"));
  // The solver cannot be set up without antennas, so the task ends here before the dialog is
  // shown.
  if (!an) {
    AfxMessageBox("Can`t find AN-table", MB_OK);
    out.Abandon();
    return 0;
  }
  AUVXAntenns antennas(*an);
  ABPass bpass;
  bpass.Init(header, antennas, page.m_sourceId);
  // An empty list is not handed over: m_ranges stays as the solver set it up when ranges are off
  // or none were read.
  if (ranges.count() > 0) bpass.m_ranges = &ranges;
  run.m_bpass = &bpass;
  const int ok = run.DoModal() == IDOK ? 1 : 0;
  if (!ok) out.Abandon();
  in.Close();
  return ok;
}
