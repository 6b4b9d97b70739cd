// The executor of task kind 1; until the kind is built it writes nothing and fails.
#include "tasks/RunTasks.h"

int RunTask1(CAmpfixDlg&, CString&, CString&) { return 0; }
