// The executor of task kind 1: the text calibration of the setups marked on page 1, from inPath into outPath.
#include <zid/AUVXFile.h>

#include "CAmpfixDlg.h"
#include "tasks/AmpfixTxtRunDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskData.h"

int RunTask1(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AUVXFile in;
  if (!in.Open(inPath, 0)) return 0;
  AmpfixPage1& page = dlg.m_pages.m_page1;
  ATaskData data;
  data.what = "the setups marked";
  for (int i = 0; i < page.m_fqTbl.GetFreqSels() && i < page.m_use.count(); ++i)
    if (page.m_use(i)) data.setups.push_back(page.m_fqTbl.GetFreqSelID(i));
  if (data.setups.empty() || !RequireTaskData(in, data)) return 0;
  AmpfixTxtRunDlg run(&in, outPath, &page.m_fqTbl, &page.m_names, &page.m_use, dlg.m_hWnd ? &dlg : nullptr);
  run.m_shown = dlg.m_output;
  const int ok = run.DoModal() == IDOK ? 1 : 0;
  in.Close();
  return ok;
}
