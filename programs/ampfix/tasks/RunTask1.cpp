// The executor of task kind 1: the text calibration of the setups marked on page 1, from inPath into outPath.
#include <zid/AUVXFile.h>

#include "CAmpfixDlg.h"
#include "tasks/AmpfixTxtRunDlg.h"
#include "tasks/RunTasks.h"

int RunTask1(CAmpfixDlg& dlg, CString& inPath, CString& outPath) {
  AUVXFile in;
  if (!in.Open(inPath, 0)) return 0;
  AmpfixPage1& page = dlg.m_pages.m_page1;
  AmpfixTxtRunDlg run(&in, outPath, &page.m_fqTbl, &page.m_names, &page.m_use, dlg.m_hWnd ? &dlg : nullptr);
  const int ok = run.DoModal() == IDOK ? 1 : 0;
  in.Close();
  return ok;
}
