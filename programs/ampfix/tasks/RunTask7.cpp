// The executor of task kind 7; until the kind is built it writes nothing and fails.
#include "tasks/RunTasks.h"

int RunTask7(CAmpfixDlg&, CString&, CString&) { return 0; }
