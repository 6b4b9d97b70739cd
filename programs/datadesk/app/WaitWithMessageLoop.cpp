/*
 * Polls for a flag or a thread's end, taking at most one queued message per round and going
 * straight on when there is none.
 */
#include "WaitWithMessageLoop.h"

#include <platcore/msgqueue.h>
#include <platcore/threads.h>

namespace {

void DispatchOne() {
  MSG msg;
  if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace

void WaitWithMessageLoop(const std::atomic<int>& done) {
  while (!done.load()) {
    Sleep(20);
    DispatchOne();
  }
}

void WaitForThreadWithMessages(HANDLE thread) {
  while (WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) DispatchOne();
}
