// The executor of task kind 13; until the kind is built it writes nothing and fails.
#include "tasks/RunTasks.h"

int RunTask13(CAmpfixDlg&, CString&, CString&) { return 0; }
