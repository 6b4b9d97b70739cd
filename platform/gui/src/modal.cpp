// Modal loops with an outside end and a start hook.
#include <algorithm>
#include <mutex>

#include "platcore/backend.h"
#include "platcore/msgqueue.h"
#include "platcore/threads.h"
#include "platcore/window.h"
#include "platgui/modal.h"

namespace {

// Runs nested message loops that can be ended from outside by window handle. RunModalLoop keeps
// its Loop on its own stack and lists the address in loops(), where EndModalLoop finds it, stores
// the code and signals the event; the loop then sees the flag and returns that code. One mutex
// guards the list, the hook and the end state.
struct Loop {
  plat::ModalInfo info;
  bool ended = false;
  int code = 0;
  HANDLE endEvent = nullptr;  // set by EndModalLoop: a pump nested in the loop may take any message meanwhile
};

std::mutex& loopMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<Loop*>& loops() {
  static auto* v = new std::vector<Loop*>;
  return *v;
}
plat::ModalHook& hook() {
  static auto* h = new plat::ModalHook;
  return *h;
}

bool finished(Loop& l) {
  std::lock_guard<std::mutex> g(loopMutex());
  return l.ended;
}

}  // namespace

namespace plat {

int RunModalLoop(HWND hwnd, UINT templateId) {
  if (!::IsWindow(hwnd)) return -1;
  Loop loop;
  loop.info = ModalInfo{hwnd, templateId};
  loop.endEvent = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ModalHook h;
  {
    std::lock_guard<std::mutex> g(loopMutex());
    loops().push_back(&loop);
    // Copied under the lock but called after its release, so the hook can itself call EndModalLoop
    // without deadlock.
    h = hook();
  }
  if (h) h(loop.info);
  int result = -1;
  MSG m;
  for (;;) {
    if (finished(loop)) {
      result = loop.code;
      break;
    }
    if (!::IsWindow(hwnd)) break;
    // The event is manual-reset, so an end signalled between the check above and the wait still
    // wakes it.
    if (!::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      ::MsgWaitForMultipleObjects(1, &loop.endEvent, FALSE, INFINITE, QS_ALLINPUT);
      continue;
    }
    // The quit message is posted again for the enclosing loop, and this one returns -1.
    if (m.message == WM_QUIT) {
      ::PostQuitMessage((int)m.wParam);
      break;
    }
    if (!plat::PreTranslate(&m)) {
      ::TranslateMessage(&m);
      ::DispatchMessage(&m);
    }
  }
  // The address must leave the list before the frame goes. Closing the event under the same lock
  // keeps EndModalLoop from signalling a closed handle.
  std::lock_guard<std::mutex> g(loopMutex());
  auto& v = loops();
  v.erase(std::remove(v.begin(), v.end(), &loop), v.end());
  ::CloseHandle(loop.endEvent);
  return result;
}

void EndModalLoop(HWND hwnd, int code) {
  bool found = false;
  {
    std::lock_guard<std::mutex> g(loopMutex());
    for (Loop* l : loops())
      if (l->info.hwnd == hwnd && !l->ended) {
        l->ended = true;
        l->code = code;
        ::SetEvent(l->endEvent);
        found = true;
        break;
      }
  }
  if (found) ::PostMessage(hwnd, WM_NULL, 0, 0);  // wakes the loop
}

bool IsInModalLoop(HWND hwnd) {
  std::lock_guard<std::mutex> g(loopMutex());
  for (Loop* l : loops())
    if (l->info.hwnd == hwnd && !l->ended) return true;
  return false;
}

std::vector<ModalInfo> ModalLoops() {
  std::lock_guard<std::mutex> g(loopMutex());
  std::vector<ModalInfo> out;
  for (Loop* l : loops()) out.push_back(l->info);
  return out;
}

void SetModalStartHook(ModalHook h) {
  std::lock_guard<std::mutex> g(loopMutex());
  hook() = std::move(h);
}

}  // namespace plat
