// The executor of task kind 2: the calibration from the GC and TY tables of inPath into outPath.
#include <zid/AUVXFile.h>

#include "CAmpfixDlg.h"
#include "tasks/AmpfixTblRunDlg.h"
#include "tasks/RunTasks.h"
#include "tasks/TaskData.h"

int RunTask2(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AUVXFile in;
  if (!in.Open(inPath, 0)) return 0;
  ATaskData data;
  data.what = "any source";
  if (!RequireTaskData(in, data)) return 0;
  AmpfixTblRunDlg run(&in, outPath, dlg.m_hWnd ? &dlg : nullptr);
  run.m_shown = dlg.m_output;
  const int ok = run.DoModal() == IDOK ? 1 : 0;
  in.Close();
  return ok;
}
