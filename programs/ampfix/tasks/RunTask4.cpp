// The executor of task kind 4; until the kind is built it writes nothing and fails.
#include "tasks/RunTasks.h"

int RunTask4(CAmpfixDlg&, CString&, CString&) { return 0; }
