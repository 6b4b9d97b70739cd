// The executor of task kind 6; until the kind is built it writes nothing and fails.
#include "tasks/RunTasks.h"

int RunTask6(CAmpfixDlg&, CString&, CString&) { return 0; }
