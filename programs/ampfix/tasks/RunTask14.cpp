// The executor of task kind 14; until the kind is built it writes nothing and fails.
#include "tasks/RunTasks.h"

int RunTask14(CAmpfixDlg&, CString&, CString&) { return 0; }
