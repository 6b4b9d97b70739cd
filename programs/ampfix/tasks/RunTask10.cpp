// The executor of task kind 10: the sources chosen on page 10 divided by the bandpasses of the input's "BP"
// table.
#include <zid/AUVXFile.h>

#include "CAmpfixDlg.h"
#include "tasks/AmpfixPage10WorkDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskData.h"
#include "tasks/TaskFiles.h"

int RunTask10(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AUVXFile in, out;
  if (!OpenTaskFiles(inPath, outPath, in, out, dlg.m_output)) return 0;
  AmpfixPage10& page = dlg.m_pages.m_page10;
  ATaskData data;
  data.allSources = false;
  CString names;
  for (int k = 0; k < page.m_table.m_items.count(); ++k)
    if (page.m_table.m_items(k).use) {
      data.sources.push_back(page.m_table.m_items(k).sourceID);
      names += (names.IsEmpty() ? "" : ", ") + SourceName(page.m_sources, page.m_table.m_items(k).sourceID);
    }
  data.what = "the sources chosen " + names;
  if (!RequireTaskData(in, data)) return EndTaskFiles(0, in, out, dlg.m_output, 0);
  AmpfixPage10WorkDlg run(dlg.m_hWnd ? &dlg : nullptr);
  run.m_in = &in, run.m_out = &out;
  run.m_bpTable = page.m_bpTable.get();
  run.m_bpRows = &page.m_bpRows;
  run.m_items = &page.m_table.m_items;
  const int ok = run.DoModal() == IDOK ? 1 : 0;  // before the reason the run kept is read
  return EndTaskFiles(ok, in, out, dlg.m_output, run.m_writeErrno);
}
