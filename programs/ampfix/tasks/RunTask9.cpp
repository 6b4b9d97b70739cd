// The executor of task kind 9; until the kind is built it writes nothing and fails.
#include "tasks/RunTasks.h"

int RunTask9(CAmpfixDlg&, CString&, CString&) { return 0; }
