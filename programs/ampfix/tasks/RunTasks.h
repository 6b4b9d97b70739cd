// The executors of the fourteen task kinds. Each is handed the ZID file to read (the input, or the last good
// result of the chain) and the file to write (a new, empty scratch file of the chain in the output's folder),
// takes its parameters from its page in the main dialog when it runs, runs its work dialog modally, and
// returns 1 exactly when that dialog ended with IDOK; on 1 outPath holds a complete, closed ZID file. It
// touches neither the task list nor the statuses.
#pragma once
#include <platcore/CString.h>

class CAmpfixDlg;

using ATaskExecutor = int (*)(CAmpfixDlg& dlg, CString& inPath, CString& outPath);

int RunTask1(CAmpfixDlg& dlg, CString& inPath, CString& outPath);
int RunTask2(CAmpfixDlg& dlg, CString& inPath, CString& outPath);
int RunTask3(CAmpfixDlg& dlg, CString& inPath, CString& outPath);
int RunTask4(CAmpfixDlg& dlg, CString& inPath, CString& outPath);
int RunTask5(CAmpfixDlg& dlg, CString& inPath, CString& outPath);
int RunTask6(CAmpfixDlg& dlg, CString& inPath, CString& outPath);
int RunTask7(CAmpfixDlg& dlg, CString& inPath, CString& outPath);
int RunTask8(CAmpfixDlg& dlg, CString& inPath, CString& outPath);
int RunTask9(CAmpfixDlg& dlg, CString& inPath, CString& outPath);
int RunTask10(CAmpfixDlg& dlg, CString& inPath, CString& outPath);
int RunTask11(CAmpfixDlg& dlg, CString& inPath, CString& outPath);
int RunTask12(CAmpfixDlg& dlg, CString& inPath, CString& outPath);
int RunTask13(CAmpfixDlg& dlg, CString& inPath, CString& outPath);
int RunTask14(CAmpfixDlg& dlg, CString& inPath, CString& outPath);

// Entry kind - 1 is the executor of kind.
extern const ATaskExecutor kTaskExecutors[14];
