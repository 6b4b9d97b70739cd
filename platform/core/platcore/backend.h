// The seam between the core and a window-system backend (the Qt side installs one when its application starts).
// Without a backend windows are core objects with no pixels and every thread waits on the core alone.
#pragma once
#include "msgqueue.h"
#include "window.h"

class CDC;
class CMenu;

namespace plat {

class WindowBackend {
public:
  virtual ~WindowBackend() = default;

  // Window life and state, called after the core state changed: on the window's owner thread, except
  // invalidated, which comes from the thread that invalidated.
  // windowCreated comes after WM_NCCREATE succeeded and before WM_CREATE; windowDestroyed after WM_NCDESTROY,
  // while the handle is still valid.
  virtual void windowCreated(HWND) {}
  virtual void windowDestroyed(HWND) {}
  virtual void windowShown(HWND, int /*cmdShow*/) {}
  virtual void windowMoved(HWND) {}  // rectangle or z-order changed by code
  virtual void windowTextChanged(HWND) {}
  virtual void windowEnabled(HWND, BOOL) {}
  virtual void windowStyleChanged(HWND) {}
  virtual void windowParentChanged(HWND) {}
  virtual void invalidated(HWND, const RECT&) {}  // a WM_PAINT will be synthesised for this area
  virtual void focusChanged(HWND /*newFocus*/) {}
  virtual void captureChanged(HWND /*newCapture*/) {}
  virtual void activeChanged(HWND /*newActive*/) {}

  // Default processing of messages the core cannot do itself (erase with the class brush, cursors, colours);
  // return true with *result set when handled. Runs before the core's own default.
  virtual bool defWindowProc(HWND, UINT, WPARAM, LPARAM, LRESULT* /*result*/) { return false; }

  // Wakes the GUI thread's event loop. Called from any thread, possibly with the core lock held:
  // it must not block and must not call into the core. Coalescing is up to the backend.
  virtual void wakeGui() = 0;
  // On the GUI thread, when the core blocks: process window-system events until wakeGui() or timeoutMs
  // (INFINITE allowed) has passed. Events become core messages by PostMessage, never by acting in place.
  virtual void waitEvents(DWORD timeoutMs) = 0;
};

// Installs the backend (null removes it); the calling thread becomes the GUI thread.
void SetWindowBackend(WindowBackend* backend);
WindowBackend* GetWindowBackend();
DWORD GuiThreadId();  // 0 when none is set
void SetGuiThread(DWORD threadId);

// For the backend's wake handler while a window-system loop runs on its own (exec, modal dialogs, menus):
// true while the GUI thread is blocked in waitEvents() on the core's behalf, when the core picks messages up itself.
bool CoreIsWaiting();
// Serves sent messages, then dispatches the posted messages that are waiting (with pre-translation), then one
// due WM_PAINT / WM_TIMER each. Returns false when WM_QUIT was taken (its code in *quitCode).
bool DispatchPendingMessages(int* quitCode);
// Milliseconds until the calling thread's next timer is due (0 when due, INFINITE when none).
DWORD MillisToNextTimer();

// Message pre-translation used by the pumps (installed by the object model).
typedef BOOL (*PreTranslateHook)(MSG* msg);
void SetPreTranslateHook(PreTranslateHook hook);
BOOL PreTranslate(MSG* msg);

// Device contexts and menus belong to the backend; the object model hands handles over through these.
typedef CDC* (*DCFromHandleHook)(HDC);
void SetDCFromHandleHook(DCFromHandleHook hook);
CDC* DCFromHandle(HDC hdc);  // null without a backend
typedef CMenu* (*MenuFromHandleHook)(HMENU);
void SetMenuFromHandleHook(MenuFromHandleHook hook);
CMenu* MenuFromHandle(HMENU menu);

}  // namespace plat
