// Thread queues: sent-message inboxes, posted messages, timers, and the pumping calls.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>

#include <sys/syscall.h>
#include <unistd.h>

#include "core_internal.h"

namespace plat::core {

// This one lock guards the queues of the thread states across threads. It is allocated once and
// not destroyed, so thread-exit and static-destruction code can still lock it.
std::mutex& mtx() {
  static std::mutex* m = new std::mutex;
  return *m;
}

uint64_t nowMs() {
  using namespace std::chrono;
  return (uint64_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Turns a timeout into an absolute time on the nowMs() clock, so repeated waits do not extend it:
// 500 ms asked at 10000 gives 10500. INFINITE becomes kForever, which block() treats as no
// deadline.
uint64_t deadlineAfter(DWORD timeoutMs) { return timeoutMs == INFINITE ? kForever : nowMs() + timeoutMs; }

namespace {

std::atomic<WindowBackend*> g_backend{nullptr};
std::atomic<DWORD> g_guiTid{0};
std::atomic<int> g_coreWaiting{0};
std::atomic<PreTranslateHook> g_preTranslate{nullptr};

std::mutex& regMtx() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::map<DWORD, std::shared_ptr<ThreadState>>& registry() {
  static auto* r = new std::map<DWORD, std::shared_ptr<ThreadState>>;
  return *r;
}

// Ends a thread's state in two steps under two locks taken one after the other: first the queues
// under mtx(), then the registry entry. windowsGone() runs between them with neither lock held.
void retire(const std::shared_ptr<ThreadState>& s) {
  std::vector<GoneWindow> gone;
  {
    Lock lk(mtx());
    s->alive = false;
    // Senders blocked in awaitReply() are released with result 0; without this, one waiting with
    // INFINITE would wait for good.
    for (auto& sm : s->inbox) {
      sm->result = 0;
      sm->done = true;
      if (sm->sender) wake(*sm->sender);
    }
    s->inbox.clear();
    s->posted.clear();
    s->timers.clear();
    abandonMutexes(*s);
    dropThreadWindows(*s, gone);
  }
  windowsGone(gone);
  std::lock_guard<std::mutex> g(regMtx());
  auto it = registry().find(s->tid);
  if (it != registry().end() && it->second == s) registry().erase(it);
}

struct TlsSlot {
  std::shared_ptr<ThreadState> s;
  ~TlsSlot();
};
thread_local TlsSlot t_slot;
thread_local bool t_retired = false;

TlsSlot::~TlsSlot() {
  if (s) retire(s);
  s.reset();
  // t_retired is a plain bool with no destructor, so thread-exit code that runs after this can
  // still read it, and currentShared() then does not build a new registered state.
  t_retired = true;
}

std::shared_ptr<ThreadState> makeState() {
  auto s = std::make_shared<ThreadState>();
  s->tid = (DWORD)syscall(SYS_gettid);
  std::lock_guard<std::mutex> g(regMtx());
  registry()[s->tid] = s;
  return s;
}

// With lo and hi both 0 there is no range filter. A null hwnd accepts everything, -1 only messages
// without a window, and a real handle its own messages and those of its children.
bool matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (lo || hi) {
    if (m.message < lo || m.message > hi) return false;
  }
  if (!hwnd) return true;
  if (hwnd == (HWND)-1) return m.hwnd == nullptr;
  return m.hwnd == hwnd || isChildLocked(hwnd, m.hwnd);
}

bool rangeHas(UINT msg, UINT lo, UINT hi) { return (!lo && !hi) || (msg >= lo && msg <= hi); }

std::atomic<bool> g_manualTimers{false};

// Picks the due timer with the earliest due time: at 1000, timers due at 900 and 950 yield the
// first. On a tie the one earlier in the list wins. The pointer leads into ts.timers, so use it
// before that list changes.
const TimerRec* dueTimer(ThreadState& ts, HWND hwnd, uint64_t now) {
  if (g_manualTimers.load(std::memory_order_relaxed)) return nullptr;
  const TimerRec* best = nullptr;
  for (auto& t : ts.timers) {
    if (t.due > now) continue;
    if (hwnd && hwnd != (HWND)-1 && t.hwnd != hwnd && !isChildLocked(hwnd, t.hwnd)) continue;
    if (hwnd == (HWND)-1 && t.hwnd) continue;
    if (!best || t.due < best->due) best = &t;
  }
  return best;
}

// Takes one message for the filter; sent messages must have been served before. Lock held.
bool takeMessage(ThreadState& ts, MSG* out, HWND hwnd, UINT lo, UINT hi, UINT flags) {
  // The order of the blocks is the priority: posted messages, then quit, paint and timers. A quit
  // therefore comes out only when no posted message passes the filter.
  for (auto it = ts.posted.begin(); it != ts.posted.end();) {
    if (it->hwnd && !rec(it->hwnd)) {  // the window went away: drop
      it = ts.posted.erase(it);
      continue;
    }
    if (matches(*it, hwnd, lo, hi)) {
      *out = *it;
      if (flags & PM_REMOVE) ts.posted.erase(it);
      ts.lastMsgTime = out->time;
      return true;
    }
    ++it;
  }
  DWORD now32 = (DWORD)nowMs();
  if (ts.quitPosted && rangeHas(WM_QUIT, lo, hi)) {
    *out = MSG{nullptr, WM_QUIT, (WPARAM)ts.quitCode, 0, now32, {0, 0}};
    if (flags & PM_REMOVE) ts.quitPosted = false;
    return true;
  }
  // PM_REMOVE has no effect on a paint: it is reported again until the window is validated, which
  // DispatchMessage() sees to after the handler.
  if (ts.paintPending && rangeHas(WM_PAINT, lo, hi)) {
    HWND p = paintCandidate(ts);
    if (p && (!hwnd || p == hwnd || (hwnd != (HWND)-1 && isChildLocked(hwnd, p)))) {
      *out = MSG{p, WM_PAINT, 0, 0, now32, {0, 0}};
      return true;
    }
  }
  if (!ts.timers.empty() && rangeHas(WM_TIMER, lo, hi)) {
    uint64_t now = nowMs();
    if (const TimerRec* t = dueTimer(ts, hwnd, now)) {
      *out = MSG{t->hwnd, WM_TIMER, (WPARAM)t->id, (LPARAM)(void*)t->proc, now32, {0, 0}};
      // Counts from now, not from the old due time, so missed ticks are not made up: due 1000,
      // elapse 100, taken at 1350 gives 1450. Peeking without PM_REMOVE leaves the timer due.
      if (flags & PM_REMOVE) const_cast<TimerRec*>(t)->due = now + t->elapse;
      return true;
    }
  }
  return false;
}

uint64_t nextTimerDue(const ThreadState& ts) {
  uint64_t d = kForever;
  if (g_manualTimers.load(std::memory_order_relaxed)) return d;
  for (auto& t : ts.timers) d = std::min(d, t.due);
  return d;
}

}  // namespace

WindowBackend* backend() { return g_backend.load(); }

// Does early what the slot's destructor does at thread exit. Resetting the slot keeps the
// destructor from retiring twice, and t_retired makes later calls on this thread get the detached
// state.
void retireCurrent() {
  if (t_retired || !t_slot.s) return;
  retire(t_slot.s);
  t_slot.s.reset();
  t_retired = true;
}

ThreadState& current() { return *currentShared(); }

std::shared_ptr<ThreadState> currentShared() {
  if (t_retired) {
    // Thread-exit code running after the slot went: a detached state that owns nothing.
    static thread_local std::shared_ptr<ThreadState> late;
    if (!late) {
      late = std::make_shared<ThreadState>();
      late->tid = (DWORD)syscall(SYS_gettid);
      // alive stays false so postTo() refuses this state, and it is not in the registry, so
      // findThread() does not return it.
      late->alive = false;
    }
    return late;
  }
  if (!t_slot.s) t_slot.s = makeState();
  return t_slot.s;
}

std::shared_ptr<ThreadState> findThread(DWORD tid) {
  std::lock_guard<std::mutex> g(regMtx());
  auto it = registry().find(tid);
  return it == registry().end() ? nullptr : it->second;
}

bool isGuiThread(const ThreadState& ts) { return ts.tid == g_guiTid.load(); }

void wake(ThreadState& ts) {
  ts.cv.notify_all();
  if (isGuiThread(ts)) {
    if (WindowBackend* b = g_backend.load()) b->wakeGui();
  }
}

// Sleeps once and returns with the lock held again, possibly early or without cause, so callers
// loop and test their condition afresh. Other threads can change the queues while the lock is
// released.
void block(ThreadState& ts, Lock& lk, uint64_t deadline) {
  WindowBackend* b = g_backend.load();
  if (b && isGuiThread(ts)) {
    uint64_t now = nowMs();
    // A deadline of 10500 at 10200 waits 300 ms, a passed one 0. The cap keeps a long wait inside
    // the DWORD and below INFINITE.
    DWORD wait = deadline == kForever ? INFINITE : (DWORD)std::min<uint64_t>(deadline > now ? deadline - now : 0, 0x7fffffff);
    lk.unlock();
    ++g_coreWaiting;
    b->waitEvents(wait);
    --g_coreWaiting;
    lk.lock();
    return;
  }
  if (deadline == kForever)
    ts.cv.wait(lk);
  else
    ts.cv.wait_until(lk, std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadline)));
}

bool servesInWaits(const ThreadState& ts) { return ts.windowCount > 0 || isGuiThread(ts); }

// Lock held on entry and exit, but released while the handler runs, so the handler may send, post
// or pump itself. The entry leaves the inbox first; a nested call would otherwise run it again.
bool serveOneSent(ThreadState& ts, Lock& lk) {
  if (ts.inbox.empty()) return false;
  std::shared_ptr<SentMsg> sm = ts.inbox.front();
  ts.inbox.pop_front();
  // Stays 0 when the window has gone or now belongs to another thread; the sender is still
  // released.
  LRESULT r = 0;
  if (sm->fn) {
    lk.unlock();
    ++ts.inSend;
    r = sm->fn(sm->arg);
    --ts.inSend;
    lk.lock();
  } else if (WNDPROC p = (ownerOf(sm->hwnd) == ts.tid) ? procOf(sm->hwnd) : nullptr) {
    lk.unlock();
    ++ts.inSend;
    r = p(sm->hwnd, sm->msg, sm->wp, sm->lp);
    --ts.inSend;
    lk.lock();
  }
  sm->result = r;
  sm->done = true;
  if (sm->sender) wake(*sm->sender);
  return true;
}

bool inputWaiting(ThreadState& ts, DWORD mask) {
  if ((mask & QS_SENDMESSAGE) && !ts.inbox.empty()) return true;
  if ((mask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE | QS_INPUT | QS_HOTKEY)) && (!ts.posted.empty() || ts.quitPosted))
    return true;
  if ((mask & QS_PAINT) && ts.paintPending && paintCandidate(ts)) return true;
  if ((mask & QS_TIMER) && nextTimerDue(ts) <= nowMs()) return true;
  return false;
}

void pumpOnce(ThreadState& ts, Lock& lk) {
  while (serveOneSent(ts, lk)) {
  }
}

// Waits for a cross-thread reply, serving what is sent to this thread meanwhile. Lock held.
static bool awaitReply(ThreadState& me, Lock& lk, SentMsg& sm, uint64_t deadline) {
  // Serving its own inbox while waiting keeps two threads that send to each other from blocking
  // for good. The deadline is tested only once that inbox is empty, so a slow handler can carry
  // the wait past it.
  while (!sm.done) {
    if (serveOneSent(me, lk)) continue;
    if (nowMs() >= deadline) return false;
    block(me, lk, deadline);
  }
  return true;
}

// Runs the window procedure directly when the caller owns the window, otherwise queues an entry
// and waits. ok separates a genuine result of 0 from a failure.
LRESULT sendImpl(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD timeoutMs, bool* ok) {
  auto me = currentShared();
  Lock lk(mtx());
  safePointLocked(*me, lk);
  if (ok) *ok = false;
  DWORD owner = ownerOf(hwnd);
  if (!owner) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (owner == me->tid) {
    WNDPROC p = procOf(hwnd);
    lk.unlock();
    if (ok) *ok = true;
    return p ? p(hwnd, msg, wp, lp) : 0;
  }
  std::shared_ptr<ThreadState> target = ownerState(hwnd);
  // retire() clears alive and empties the inbox under this same lock, so an entry pushed after
  // this test is either served or released there.
  if (!target || !target->alive) return 0;
  auto sm = std::make_shared<SentMsg>();
  sm->hwnd = hwnd;
  sm->msg = msg;
  sm->wp = wp;
  sm->lp = lp;
  sm->sender = me;
  target->inbox.push_back(sm);
  wake(*target);
  if (!awaitReply(*me, lk, *sm, deadlineAfter(timeoutMs))) {
    // Still queued: withdraw it; already taken: the receiver finishes with a result nobody reads.
    auto& in = target->inbox;
    in.erase(std::remove(in.begin(), in.end(), sm), in.end());
    sm->abandoned = true;
    SetLastError(ERROR_TIMEOUT);
    return 0;
  }
  if (ok) *ok = true;
  return sm->result;
}

}  // namespace plat::core

using namespace plat::core;

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return sendImpl(hwnd, msg, wParam, lParam, INFINITE, nullptr);
}

// The flags argument is ignored. *result is written on failure too, with 0, so only the return
// value tells the outcome.
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                           DWORD_PTR* result) {
  bool ok = false;
  LRESULT r = sendImpl(hwnd, msg, wParam, lParam, timeoutMs, &ok);
  if (result) *result = (DWORD_PTR)r;
  return ok ? 1 : 0;
}

BOOL InSendMessage() { return current().inSend > 0; }

static BOOL postTo(ThreadState& target, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!target.alive) return FALSE;
  target.posted.push_back(MSG{hwnd, msg, wp, lp, (DWORD)nowMs(), {0, 0}});
  wake(target);
  return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto me = currentShared();
  Lock lk(mtx());
  safePointLocked(*me, lk);
  if (!hwnd) return postTo(*me, nullptr, msg, wParam, lParam);
  std::shared_ptr<ThreadState> target = ownerState(hwnd);
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return postTo(*target, hwnd, msg, wParam, lParam);
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto me = currentShared();
  std::shared_ptr<ThreadState> target = threadId == me->tid ? me : findThread(threadId);
  Lock lk(mtx());
  if (!target) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return postTo(*target, nullptr, msg, wParam, lParam);
}

// Sets a flag instead of queuing, which lets posted messages go first. A second call before the
// quit is taken overwrites the exit code.
void PostQuitMessage(int exitCode) {
  ThreadState& me = current();
  Lock lk(mtx());
  me.quitPosted = true;
  me.quitCode = exitCode;
  wake(me);
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  ThreadState& me = current();
  Lock lk(mtx());
  safePointLocked(me, lk);
  pumpOnce(me, lk);
  MSG m;
  if (!takeMessage(me, &m, hwnd, filterMin, filterMax, removeFlags)) return FALSE;
  if (msg) *msg = m;
  return TRUE;
}

// Returns -1 for bad arguments and 0 for WM_QUIT, so a loop that tests only for non-zero would go
// on after an error.
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  if (hwnd && hwnd != (HWND)-1 && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  ThreadState& me = current();
  Lock lk(mtx());
  for (;;) {
    safePointLocked(me, lk);
    pumpOnce(me, lk);
    if (takeMessage(me, msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message != WM_QUIT;
    block(me, lk, nextTimerDue(me));
  }
}

BOOL WaitMessage() {
  ThreadState& me = current();
  Lock lk(mtx());
  pumpOnce(me, lk);
  while (!inputWaiting(me, QS_ALLINPUT & ~QS_SENDMESSAGE)) {
    block(me, lk, nextTimerDue(me));
    pumpOnce(me, lk);
  }
  return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
  ThreadState& me = current();
  Lock lk(mtx());
  DWORD s = 0;
  for (DWORD bit : {QS_SENDMESSAGE, QS_POSTMESSAGE, QS_PAINT, QS_TIMER})
    if ((flags & bit) && inputWaiting(me, bit)) s |= bit;
  return s;
}

DWORD GetMessageTime() { return current().lastMsgTime; }

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = (TIMERPROC)(void*)msg->lParam;
    proc(msg->hwnd, WM_TIMER, (UINT_PTR)msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (msg->message == WM_PAINT) {
    // A paint that nobody validates would come back at once: validate once the procedure returned.
    uint64_t seq;
    {
      Lock lk(mtx());
      seq = paintSeq(msg->hwnd);
    }
    LRESULT r = SendMessage(msg->hwnd, WM_PAINT, msg->wParam, msg->lParam);
    validateIfUnchanged(msg->hwnd, seq);
    return r;
  }
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask) {
  return waitImpl(count, handles, waitAll, timeoutMs, true, wakeMask);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  auto me = currentShared();
  Lock lk(mtx());
  std::shared_ptr<ThreadState> ts = hwnd ? ownerState(hwnd) : me;
  if (!ts) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  UINT elapse = std::max<UINT>(elapseMs, 10);  // the framework's minimum
  // Timers without a window get an id from the thread's own counter unless id names one that
  // already exists, which is then restarted below.
  if (!hwnd) {
    bool known = id && std::any_of(ts->timers.begin(), ts->timers.end(),
                                   [&](const TimerRec& t) { return !t.hwnd && t.id == id; });
    if (!known) id = ts->nextThreadTimer++;
  }
  for (auto& t : ts->timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.due = nowMs() + elapse;
      t.proc = proc;
      // Wakes the owner because it may be asleep on a deadline computed before this timer changed.
      wake(*ts);
      return id ? id : 1;
    }
  }
  ts->timers.push_back(TimerRec{hwnd, id, elapse, nowMs() + elapse, proc});
  wake(*ts);
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto me = currentShared();
  Lock lk(mtx());
  std::shared_ptr<ThreadState> ts = hwnd ? ownerState(hwnd) : me;
  if (!ts) return FALSE;
  auto& v = ts->timers;
  auto it = std::find_if(v.begin(), v.end(), [&](const TimerRec& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == v.end()) return FALSE;
  v.erase(it);
  // A WM_TIMER already taken out of the queue is gone with the timer; none is pending in the queue itself.
  return TRUE;
}

namespace plat {

// Runs fn on the target through its inbox and waits without limit, so arg may point to the
// caller's stack. A result of 0 can also mean that the thread is missing or retired before serving
// the call.
LRESULT InvokeOnThread(DWORD threadId, LRESULT (*fn)(void*), void* arg) {
  auto me = currentShared();
  if (threadId == me->tid) return fn(arg);
  std::shared_ptr<ThreadState> target = findThread(threadId);
  Lock lk(mtx());
  if (!target || !target->alive) return 0;
  auto sm = std::make_shared<SentMsg>();
  sm->fn = fn;
  sm->arg = arg;
  sm->sender = me;
  target->inbox.push_back(sm);
  wake(*target);
  awaitReply(*me, lk, *sm, kForever);
  return sm->result;
}

int ServeSentMessages() {
  ThreadState& me = current();
  Lock lk(mtx());
  int n = 0;
  while (serveOneSent(me, lk)) ++n;
  return n;
}

void SafePoint() {
  ThreadState& me = current();
  Lock lk(mtx());
  safePointLocked(me, lk);
}

// Call this on the thread that is to run the GUI: the caller's id is stored. Passing null clears
// both.
void SetWindowBackend(WindowBackend* b) {
  g_backend.store(b);
  g_guiTid.store(b ? current().tid : 0);
}
WindowBackend* GetWindowBackend() { return g_backend.load(); }
DWORD GuiThreadId() { return g_guiTid.load(); }
void SetGuiThread(DWORD threadId) { g_guiTid.store(threadId); }
bool CoreIsWaiting() { return g_coreWaiting.load() > 0; }

void SetPreTranslateHook(PreTranslateHook hook) { g_preTranslate.store(hook); }
BOOL PreTranslate(MSG* msg) {
  PreTranslateHook h = g_preTranslate.load();
  return h ? h(msg) : core::objectModelPreTranslate(msg);
}

namespace {
std::atomic<DCFromHandleHook> g_dcHook{nullptr};
std::atomic<MenuFromHandleHook> g_menuHook{nullptr};
}  // namespace
void SetDCFromHandleHook(DCFromHandleHook hook) { g_dcHook.store(hook); }
CDC* DCFromHandle(HDC hdc) {
  DCFromHandleHook h = g_dcHook.load();
  return h && hdc ? h(hdc) : nullptr;
}
void SetMenuFromHandleHook(MenuFromHandleHook hook) { g_menuHook.store(hook); }
CMenu* MenuFromHandle(HMENU menu) {
  MenuFromHandleHook h = g_menuHook.load();
  return h && menu ? h(menu) : nullptr;
}

bool DispatchPendingMessages(int* quitCode) {
  MSG m;
  ServeSentMessages();
  // Only what is waiting now: messages posted by the handlers wait for the next round.
  size_t n;
  {
    Lock lk(mtx());
    n = current().posted.size();
  }
  // Two rounds beyond the posted count leave room for quit, paints and timers, which are not in
  // that list: 3 posted messages allow at most 5 rounds.
  for (size_t i = 0; i < n + 2; ++i) {
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) break;
    if (m.message == WM_QUIT) {
      if (quitCode) *quitCode = (int)m.wParam;
      return false;
    }
    if (!PreTranslate(&m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  // More is waiting (further paints, messages posted meanwhile): ask for another round.
  {
    Lock lk(mtx());
    if (inputWaiting(current(), QS_ALLINPUT))
      if (WindowBackend* b = g_backend.load()) b->wakeGui();
  }
  return true;
}

// Timers keep their records in manual mode but give no WM_TIMER and no wait deadline; overdue ones
// can fire again once it is switched off.
void SetManualTimers(bool manual) { g_manualTimers.store(manual); }

// INFINITE means no timer or manual mode, and 0 one already due. With due 1250 at 1000 it gives
// 250.
DWORD MillisToNextTimer() {
  ThreadState& me = current();
  Lock lk(mtx());
  uint64_t d = nextTimerDue(me);
  if (d == kForever) return INFINITE;
  uint64_t now = nowMs();
  return d <= now ? 0 : (DWORD)std::min<uint64_t>(d - now, 0x7fffffff);
}

}  // namespace plat
