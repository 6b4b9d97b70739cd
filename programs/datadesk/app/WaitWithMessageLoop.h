// Keeps the user-interface thread serving its windows while a worker runs.
#pragma once
#include <atomic>

#include <platcore/wintypes.h>

// Until done is set: sleep 20 ms, then dispatch one waiting message of any window.
void WaitWithMessageLoop(const std::atomic<int>& done);
// Until the thread has ended: wait for it in steps of 10 ms, dispatching one message after each step.
void WaitForThreadWithMessages(HANDLE thread);
