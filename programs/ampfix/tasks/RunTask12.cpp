// The executor of task kind 12; until the kind is built it writes nothing and fails.
#include "tasks/RunTasks.h"

int RunTask12(CAmpfixDlg&, CString&, CString&) { return 0; }
