// The executor of task kind 10; until the kind is built it writes nothing and fails.
#include "tasks/RunTasks.h"

int RunTask10(CAmpfixDlg&, CString&, CString&) { return 0; }
