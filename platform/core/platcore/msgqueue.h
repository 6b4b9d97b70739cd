// Per-thread message queues: sent and posted messages, the pumping calls and waits that serve them.
#pragma once
#include "handles.h"
#include "messages.h"

#include <type_traits>

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_HOTKEY 0x0080
#define QS_ALLPOSTMESSAGE 0x0100
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE)

typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// On the owner thread the procedure is called directly. Across threads the message is queued for the owner,
// which is woken; the sender waits and meanwhile serves messages sent to its own thread.
// A stale handle, or an owner that ended, gives 0.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002
// As SendMessage, giving up after timeoutMs; 0 on timeout or failure.
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           DWORD_PTR* result);
BOOL InSendMessage();
// Posted messages arrive in order; those for a window destroyed meanwhile are dropped.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// hwnd filter: null = any message of the thread, (HWND)-1 = thread messages only, else that window and its
// children. WM_TIMER and WM_PAINT are synthesised when no posted message matches.
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);  // 0 on WM_QUIT, -1 on error
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL WaitMessage();
DWORD GetQueueStatus(UINT flags);
DWORD GetMessageTime();

// Waits for objects or for input (posted, sent, timers, paint) to this thread; WAIT_OBJECT_0 + count means input.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask);

// Timers: WM_TIMER is posted to the window (or the procedure is called) when the queue is otherwise empty.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace plat {
// Runs fn on the given thread as a sent message would be served there, and returns its result.
// On the calling thread itself fn runs directly. 0 when the thread has ended.
LRESULT InvokeOnThread(DWORD threadId, LRESULT (*fn)(void*), void* arg);
template <class F>
LRESULT InvokeOnThread(DWORD threadId, F&& f) {
  using Fn = std::remove_reference_t<F>;
  return InvokeOnThread(threadId, [](void* p) -> LRESULT { return (LRESULT)(*static_cast<Fn*>(p))(); }, (void*)&f);
}
// Serves the messages sent to the calling thread that are waiting; returns how many were served.
int ServeSentMessages();
// A point where a cooperative suspension of the calling thread takes effect.
void SafePoint();
// Test hook: while set, timers never come due on their own (a test posts WM_TIMER itself).
void SetManualTimers(bool manual);
}  // namespace plat
