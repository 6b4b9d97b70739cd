// Shared state of the message core: one lock over thread queues, kernel objects and the window table.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platcore/backend.h"
#include "platcore/msgqueue.h"
#include "platcore/threads.h"
#include "platcore/window.h"

namespace plat::core {

using Lock = std::unique_lock<std::mutex>;
std::mutex& mtx();

constexpr uint64_t kForever = UINT64_MAX;
uint64_t nowMs();
uint64_t deadlineAfter(DWORD timeoutMs);

struct ThreadState;
struct ThreadObj;
struct MutexObj;

struct SentMsg {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wp = 0;
  LPARAM lp = 0;
  LRESULT (*fn)(void*) = nullptr;  // a call instead of a message
  void* arg = nullptr;
  LRESULT result = 0;
  bool done = false;
  bool abandoned = false;  // the sender stopped waiting (timeout)
  std::shared_ptr<ThreadState> sender;
};

struct TimerRec {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  uint64_t due;
  TIMERPROC proc;
};

struct ThreadState {
  DWORD tid = 0;
  std::condition_variable cv;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMsg>> inbox;
  std::vector<TimerRec> timers;
  std::vector<std::weak_ptr<MutexObj>> ownedMutexes;
  std::shared_ptr<ThreadObj> obj;  // set for threads started by this layer
  bool quitPosted = false;
  int quitCode = 0;
  bool alive = true;
  int windowCount = 0;
  int paintPending = 0;  // windows of this thread with an invalid area
  int priority = THREAD_PRIORITY_NORMAL;
  int inSend = 0;
  DWORD lastMsgTime = 0;
  UINT_PTR nextThreadTimer = 0x7000;
};

// The calling thread's state (made on first use). Safe to call with or without the core lock.
ThreadState& current();
std::shared_ptr<ThreadState> currentShared();
std::shared_ptr<ThreadState> findThread(DWORD tid);  // null when unknown or ended
// The calling thread is done with the core: its queues close and its windows go (before its handle is signalled).
void retireCurrent();

bool isGuiThread(const ThreadState& ts);
// Under the lock: wakes the thread from any core wait (and the GUI loop when it is the GUI thread).
void wake(ThreadState& ts);
// Under the lock: blocks until woken or the deadline; the GUI thread lets the backend wait instead.
void block(ThreadState& ts, Lock& lk, uint64_t deadline);
// Under the lock: serves one waiting sent message; false when there was none.
bool serveOneSent(ThreadState& ts, Lock& lk);
// Whether waits of this thread serve sent messages.
bool servesInWaits(const ThreadState& ts);
// Under the lock: whether input for the calling thread is waiting (QS_* mask).
bool inputWaiting(ThreadState& ts, DWORD mask);
// Cooperative suspension, under the lock.
void safePointLocked(ThreadState& ts, Lock& lk);

// Window table access, under the lock.
struct WndRec;
WndRec* rec(HWND hwnd);
DWORD ownerOf(HWND hwnd);  // 0 for a stale handle
std::shared_ptr<ThreadState> ownerState(HWND hwnd);
WNDPROC procOf(HWND hwnd);
bool isChildLocked(HWND parent, HWND hwnd);
// Under the lock: first window of this thread that needs WM_PAINT.
HWND paintCandidate(ThreadState& ts);
// Under the lock: a thread ended; its windows go without messages. Afterwards, without the lock, the
// object model hears of every window that went (windowsGone).
struct GoneWindow {
  HWND hwnd;
  void* object;  // the window object still bound to it
};
void dropThreadWindows(ThreadState& ts, std::vector<GoneWindow>& gone);
void windowsGone(const std::vector<GoneWindow>& gone);
// The object model unbinds its objects of a window that went (CWnd.cpp).
void windowObjectGone(HWND hwnd, void* object);
// Pre-translation by the thread object or application (CWinThread.cpp).
BOOL objectModelPreTranslate(MSG* msg);

// Kernel side, under the lock: a thread ended.
void abandonMutexes(ThreadState& ts);

WindowBackend* backend();

}  // namespace plat::core

namespace plat::core {
DWORD waitImpl(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, bool msgWait, DWORD wakeMask);
void pumpOnce(ThreadState& ts, Lock& lk);
}  // namespace plat::core

namespace plat::core {
// Paint bookkeeping for DispatchMessage: validate after WM_PAINT unless the window was invalidated meanwhile.
uint64_t paintSeq(HWND hwnd);
void validateIfUnchanged(HWND hwnd, uint64_t seq);
}  // namespace plat::core
