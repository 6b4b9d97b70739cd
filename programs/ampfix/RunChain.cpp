#include "RunChain.h"

#include <foundation/FilePath.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <zid/ZIDTransform.h>

#include "CAmpfixDlg.h"
#include "res/resource.h"

namespace {

// Takes path again as a new, empty file of ours; otherwise a fresh scratch name beside output.
bool Reserve(CString& path, const CString& output) {
  plat::removeFile(path);
  int fd = plat::fileOpen(path, plat::kOpenWrite | plat::kOpenCreate | plat::kOpenExclusive | plat::kOpenBinary);
  if (fd >= 0) return plat::fileClose(fd), true;
  return zid::CreateScratch(output, 0, path) != 0;
}

// Whether a file can be made in the output's folder (a scratch file made there exclusively and removed) and the
// output is no folder.
bool OutputWritable(const CString& output) {
  if (output.IsEmpty() || plat::isDirectory(output)) return false;
  CString probe;
  if (!zid::CreateScratch(output, 0, probe)) return false;
  plat::removeFile(probe);
  return true;
}

void ShowRow(CAmpfixDlg& dlg, int row) {
  if (!dlg.m_listTbl.m_hWnd) return;
  dlg.m_listTbl.SetSelectOneCell(row, 2);
  dlg.m_listTbl.SetSelectOneCell(row, 1);
  dlg.m_listTbl.UpdateWindow();
}

}  // namespace

void RunChain(CAmpfixDlg& dlg) {
  dlg.m_file.Close();
  struct Reopen {
    CAmpfixDlg& d;
    ~Reopen() { d.m_file.Open(d.m_input, 0); }
  } reopen{dlg};
  if (dlg.m_tasks.count() == 0) return;
  if (dlg.m_hWnd) dlg.GetDlgItemText(IDC_OUTPUT, dlg.m_output);
  const CString output = dlg.m_output;
  if (output != dlg.m_input && !OutputWritable(output)) {
    AfxMessageBox(CString("Invalid output file: ") + output, MB_OK);
    return;
  }
  for (int i = 0; i < dlg.m_tasks.count(); ++i)
    if (!dlg.CheckKind(dlg.m_tasks(i)->kind)) return;

  CString temp[2];
  if (!zid::CreateScratch(output, 0, temp[0]) || !zid::CreateScratch(output, 0, temp[1])) {
    for (CString& t : temp)
      if (!t.IsEmpty()) plat::removeFile(t);
    AfxMessageBox(CString("Invalid output file: ") + output, MB_OK);
    return;
  }
  CString input = dlg.m_input, last;
  int out = 0;  // the scratch file the next task writes
  for (int i = 0; i < dlg.m_tasks.count(); ++i) {
    ATaskItem* task = dlg.m_tasks(i);
    if (task->status != kTaskWaiting) continue;
    // The next task writes to a new, empty file of ours, never over the last good result.
    if (plat::pathFileSize(temp[out]) != 0 && !Reserve(temp[out], output)) {
      AfxMessageBox(CString("Can`t create a temporary file beside ") + output, MB_OK);
      break;
    }
    task->status = kTaskInProgress;
    ShowRow(dlg, i + 1);
    CString in = input, target = temp[out];
    if (dlg.RunKind(task->kind, in, target) == 1) {
      input = last = temp[out];
      out = 1 - out;
      task->status = kTaskSuccess;
    } else {
      task->status = kTaskError;
      plat::removeFile(temp[out]);  // made again before the next task writes
    }
    ShowRow(dlg, i + 1);
  }

  for (int k = 0; k < 2; ++k)
    if (temp[k] != last) plat::removeFile(temp[k]);
  if (!last.IsEmpty() && plat::renameFile(last, output) != 0)
    AfxMessageBox(CString("Can`t move the result ") + last + " to " + output + "; the result is kept in " + last,
                  MB_OK);
}
