/*
 * Binds task kinds to executors by position: kind 12 is entry 11.
 */
#include "tasks/RunTasks.h"

const ATaskExecutor kTaskExecutors[14] = {RunTask1, RunTask2,  RunTask3,  RunTask4,  RunTask5,  RunTask6,  RunTask7,
                                          RunTask8, RunTask9, RunTask10, RunTask11, RunTask12, RunTask13, RunTask14};
