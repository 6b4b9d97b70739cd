// The executor of task kind 5; until the kind is built it writes nothing and fails.
#include "tasks/RunTasks.h"

int RunTask5(CAmpfixDlg&, CString&, CString&) { return 0; }
