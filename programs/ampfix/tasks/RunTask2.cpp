// The executor of task kind 2; until the kind is built it writes nothing and fails.
#include "tasks/RunTasks.h"

int RunTask2(CAmpfixDlg&, CString&, CString&) { return 0; }
