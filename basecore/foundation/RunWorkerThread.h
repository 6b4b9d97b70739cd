// Runs a routine on a worker thread and waits for it, optionally keeping the caller's messages flowing.
#pragma once

// The thread's exit code, or -1 when the thread could not be started. With pump, one waiting message of the
// calling thread is dispatched (untranslated) every 20 ms while the worker runs.
int RunWorkerThread(unsigned (*start)(void*), void* arg, bool pump);
