/*
 * Keeps one process-wide colour dialog handler behind a mutex and runs it on the GUI thread if
 * there is one; without a handler the call returns false.
 */
#include "platcore/colordialog.h"

#include <mutex>

#include "platcore/backend.h"
#include "platcore/msgqueue.h"
#include "platcore/threads.h"

namespace {
struct Hook {
  std::mutex m;
  plat::ColorDialogHandler handler;
};
Hook& hook() {
  static Hook* h = new Hook;
  return *h;
}
}  // namespace

plat::ColorDialogHandler plat::SetColorDialogHandler(ColorDialogHandler handler) {
  std::lock_guard<std::mutex> g(hook().m);
  std::swap(hook().handler, handler);
  return handler;
}

bool plat::ColorDialog(ColorDialogCall& call) {
  ColorDialogHandler h;
  {
    std::lock_guard<std::mutex> g(hook().m);
    // Copied so that the lock is not held while the dialog runs.
    h = hook().handler;
  }
  if (!h) return false;
  DWORD gui = GuiThreadId();
  if (gui && gui != GetCurrentThreadId()) return InvokeOnThread(gui, [&]() -> LRESULT { return h(call) ? 1 : 0; }) != 0;
  return h(call);
}
