// The executor of task kind 3; until the kind is built it writes nothing and fails.
#include "tasks/RunTasks.h"

int RunTask3(CAmpfixDlg&, CString&, CString&) { return 0; }
