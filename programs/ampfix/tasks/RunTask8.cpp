// The executor of task kind 8; until the kind is built it writes nothing and fails.
#include "tasks/RunTasks.h"

int RunTask8(CAmpfixDlg&, CString&, CString&) { return 0; }
