#include "foundation/RunWorkerThread.h"

#include "platcore/msgqueue.h"
#include "platcore/threads.h"

int RunWorkerThread(unsigned (*start)(void*), void* arg, bool pump) {
  HANDLE thread = (HANDLE)_beginthreadex(nullptr, 0, start, arg, 0, nullptr);
  if (!thread) return -1;
  if (!pump) {
    WaitForSingleObject(thread, INFINITE);
  } else {
    // A quit request taken from the queue while pumping is posted again for the caller's own loop.
    bool quit = false;
    WPARAM quitCode = 0;
    while (WaitForSingleObject(thread, 20) == WAIT_TIMEOUT) {
      MSG msg;
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
      if (msg.message == WM_QUIT) {
        quit = true;
        quitCode = msg.wParam;
        continue;
      }
      DispatchMessage(&msg);
    }
    if (quit) PostQuitMessage((int)quitCode);
  }
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  return (int)code;
}
