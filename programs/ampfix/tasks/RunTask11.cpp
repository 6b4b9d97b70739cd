// The executor of task kind 11; until the kind is built it writes nothing and fails.
#include "tasks/RunTasks.h"

int RunTask11(CAmpfixDlg&, CString&, CString&) { return 0; }
