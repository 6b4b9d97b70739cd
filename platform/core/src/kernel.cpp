// Kernel objects behind handles: events, threads, mutexes, semaphores, and the waits on them.
#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "core_internal.h"

namespace plat::core {

// State shared by the waitable objects. kind must match the derived struct, because the code
// checks it and then uses static casts. Fields are read and changed under the mtx() lock.
struct KObject {
  enum Kind { Event, Thread, Mutex, Semaphore } kind;
  // Raw pointers, so a thread must take itself out before its wait returns. A wait adds the thread
  // once per handle, so one thread can appear more than once.
  std::vector<ThreadState*> waiters;
  std::string name;
  explicit KObject(Kind k) : kind(k) {}
  virtual ~KObject() = default;
  // Waking hands nothing over: each woken thread tests the object again under the lock, and may
  // find that another thread took it first.
  void wakeWaiters() {
    for (ThreadState* w : waiters) wake(*w);
  }
};

// With manual set, the event stays signalled until it is reset; otherwise the first wait that
// takes it clears it.
struct EventObj : KObject {
  bool manual = false;
  bool signalled = false;
  EventObj() : KObject(Event) {}
};

// tid is 0 until the new thread has registered itself. finished is set later than exitCode, once
// the thread's local data is gone.
struct ThreadObj : KObject {
  DWORD tid = 0;
  DWORD exitCode = STILL_ACTIVE;
  bool finished = false;
  int suspend = 0;
  int priority = THREAD_PRIORITY_NORMAL;
  std::shared_ptr<ThreadState> state;  // while it runs
  ThreadObj() : KObject(Thread) {}
};

// owner 0 means free. depth counts nested takes by the owner, and abandoned tells the next taker
// that the last owner ended without releasing.
struct MutexObj : KObject {
  DWORD owner = 0;
  int depth = 0;
  bool abandoned = false;
  MutexObj() : KObject(Mutex) {}
};

struct SemaphoreObj : KObject {
  LONG count = 0;
  LONG maximum = 1;
  SemaphoreObj() : KObject(Semaphore) {}
};

namespace {

// Neither value can clash with a table handle: those start at 0x1000 and grow by 4, while -1 and
// -2 are not multiples of 4.
const HANDLE kCurrentProcess = (HANDLE)(intptr_t)-1;
const HANDLE kCurrentThread = (HANDLE)(intptr_t)-2;

// Handles own their objects, names do not: a named object dies with its last strong reference, and
// its name entry then expires.
struct Table {
  std::map<uintptr_t, std::shared_ptr<KObject>> handles;
  std::map<std::string, std::weak_ptr<KObject>> named;
  uintptr_t next = 0x1000;
};
// Allocated once and not destroyed, so threads still running during process exit can use it.
Table& table() {
  static Table* t = new Table;
  return *t;
}

// Gives a new handle on each call, even for an object that has one: the first is 0x1000, the next
// 0x1004. The caller holds the lock.
HANDLE addHandle(std::shared_ptr<KObject> o) {
  Table& t = table();
  uintptr_t h = t.next;
  t.next += 4;
  t.handles[h] = std::move(o);
  return (HANDLE)h;
}

// The returned reference keeps the object alive even if its handle is closed meanwhile. The
// current-thread handle gives null in a thread that startThread did not create, and the
// current-process handle is not in the table.
std::shared_ptr<KObject> object(HANDLE h) {
  if (h == kCurrentThread) {
    ThreadState& me = current();
    return me.obj;
  }
  auto& m = table().handles;
  auto it = m.find((uintptr_t)h);
  return it == m.end() ? nullptr : it->second;
}

// The kind test is what makes the static cast valid; a handle of another kind gives null, just
// like an unknown one.
template <class T>
std::shared_ptr<T> objectAs(HANDLE h, KObject::Kind k) {
  auto o = object(h);
  if (!o || o->kind != k) return nullptr;
  return std::static_pointer_cast<T>(o);
}

thread_local DWORD t_lastError = 0;

// Only tests, so a wait for all can look at every object before taking one. A mutex counts as
// signalled for its own owner, which lets that thread take it again.
bool signalledFor(const KObject& o, DWORD tid) {
  switch (o.kind) {
    case KObject::Event: return static_cast<const EventObj&>(o).signalled;
    case KObject::Thread: return static_cast<const ThreadObj&>(o).finished;
    case KObject::Mutex: {
      auto& m = static_cast<const MutexObj&>(o);
      return m.owner == 0 || m.owner == tid;
    }
    case KObject::Semaphore: return static_cast<const SemaphoreObj&>(o).count > 0;
  }
  return false;
}

// Takes the object for the waiting thread; true when a mutex was abandoned.
bool acquire(const std::shared_ptr<KObject>& op, ThreadState& me) {
  KObject& o = *op;
  switch (o.kind) {
    case KObject::Event: {
      auto& e = static_cast<EventObj&>(o);
      if (!e.manual) e.signalled = false;
      return false;
    }
    case KObject::Thread: return false;
    case KObject::Mutex: {
      auto& m = static_cast<MutexObj&>(o);
      // Read and cleared together, so only the first taker after an abandonment is told of it.
      bool ab = m.abandoned;
      m.abandoned = false;
      // A new owner starts at depth 0 and leaves with 1. An owner taking it again goes from 1 to 2
      // and is not listed in ownedMutexes a second time.
      if (m.owner != me.tid) {
        m.owner = me.tid;
        m.depth = 0;
        me.ownedMutexes.push_back(std::static_pointer_cast<MutexObj>(op));
      }
      ++m.depth;
      return ab;
    }
    case KObject::Semaphore: --static_cast<SemaphoreObj&>(o).count; return false;
  }
  return false;
}

// An expired entry is dropped here, so the name can be used for a new object, even one of another
// kind.
std::shared_ptr<KObject> findNamed(const char* name) {
  if (!name || !*name) return nullptr;
  auto& n = table().named;
  auto it = n.find(name);
  if (it == n.end()) return nullptr;
  auto o = it->second.lock();
  if (!o) n.erase(it);
  return o;
}

// A null or empty name leaves the object unnamed, so no later call can find it by name.
void nameObject(const std::shared_ptr<KObject>& o, const char* name) {
  if (!name || !*name) return;
  o->name = name;
  table().named[name] = o;
}

int niceFor(int priority) {
  // Best effort: only lowering is attempted, which needs no privilege.
  if (priority <= THREAD_PRIORITY_IDLE) return 19;
  if (priority <= THREAD_PRIORITY_LOWEST) return 10;
  if (priority == THREAD_PRIORITY_BELOW_NORMAL) return 5;
  return 0;
}

// Linux accepts a thread id here and then changes that thread alone. A nice value of 0 makes no
// call, and a failure is ignored.
void applyPriority(DWORD tid, int priority) {
  int nice = niceFor(priority);
  if (nice > 0) setpriority(PRIO_PROCESS, (id_t)tid, nice);
}

// Thrown by ExitThread and caught in runThread, so the destructors on the thread's stack run
// before it ends.
struct ExitThreadSignal {
  DWORD code;
};

// One of start and startx is set, the other null; runThread picks the one to call. obj keeps the
// thread object alive even if the creator closes the handle at once.
struct StartInfo {
  std::shared_ptr<ThreadObj> obj;
  DWORD (*start)(LPVOID);
  unsigned (*startx)(void*);
  void* arg;
};

// A thread's handle is signalled once the thread has left nothing behind: its thread-local objects and the
// per-thread data of the libraries it used (their key destructors, which may take several rounds) are gone.
struct Finisher {
  std::shared_ptr<ThreadObj> obj;
  int rounds = 0;
};
// Threads between their end and their signal (a process may end meanwhile).
std::vector<Finisher*>& pendingFinishers() {
  static auto* v = new std::vector<Finisher*>;
  return *v;
}

void finishThread(void* p);

// The static initializer creates the key once, even when several threads end together.
pthread_key_t finishKey() {
  static pthread_key_t key = [] {
    pthread_key_t k;
    pthread_key_create(&k, finishThread);
    return k;
  }();
  return key;
}

void finishThread(void* p) {
  auto* f = static_cast<Finisher*>(p);
  // Setting the value again makes pthreads call this in its next destructor round. With 4 rounds,
  // calls 1 to 3 put it off and call 4 signals the handle.
  if (++f->rounds < PTHREAD_DESTRUCTOR_ITERATIONS) {
    pthread_setspecific(finishKey(), f);  // after the other keys' destructors
    return;
  }
  // A waiter may end the process as soon as the handle is signalled: the thread's last heap objects go first,
  // and its reference to the handle's object before the lock lets the waiter on.
  {
    // obj below is declared after lk and so is destroyed before it, while the lock is still held.
    Lock lk(mtx());
    auto& v = pendingFinishers();
    v.erase(std::remove(v.begin(), v.end(), f), v.end());
    std::shared_ptr<ThreadObj> obj = std::move(f->obj);
    delete f;
    obj->finished = true;
    obj->wakeWaiters();
  }
}

// Body of each started thread: ties the ThreadObj and the ThreadState together, runs the caller's
// function, then leaves the signalling of the handle to finishThread.
void runThread(StartInfo si) {
  auto me = currentShared();
  {
    Lock lk(mtx());
    si.obj->tid = me->tid;
    si.obj->state = me;
    me->obj = si.obj;
    me->priority = si.obj->priority;
    si.obj->wakeWaiters();  // the creator waits for the id
    applyPriority(me->tid, si.obj->priority);
    safePointLocked(*me, lk);  // created suspended: wait for ResumeThread
  }
  DWORD code = 0;
  // Only ExitThreadSignal is caught; another exception leaving the thread's function ends the
  // process through std::terminate.
  try {
    code = si.start ? si.start(si.arg) : (DWORD)si.startx(si.arg);
  } catch (const ExitThreadSignal& e) {
    code = e.code;
  }
  retireCurrent();
  Lock lk(mtx());
  si.obj->exitCode = code;
  // The two objects point at each other, so both links are cut here or neither would be freed.
  // ResumeThread tests state before it wakes the thread.
  si.obj->state.reset();
  me->obj.reset();
  // The thread is not finished yet: GetExitCodeThread still answers STILL_ACTIVE. The non-null key
  // value is what makes pthreads call finishThread when the thread exits.
  auto* f = new Finisher{si.obj};
  pendingFinishers().push_back(f);
  pthread_setspecific(finishKey(), f);
}

std::atomic<int> g_failStarts{0};

// Returns only once the new thread has its id, so the caller can use it at once. Null means no
// thread was started, and the last error is set.
HANDLE startThread(DWORD (*start)(LPVOID), unsigned (*startx)(void*), void* arg, DWORD flags, DWORD* tidOut) {
  // Each forced failure is used up by one call, also when threads race: with the counter at 2, two
  // starts fail and the third goes on. A failed exchange reloads n.
  for (int n = g_failStarts.load(); n > 0;)
    if (g_failStarts.compare_exchange_weak(n, n - 1)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  auto obj = std::make_shared<ThreadObj>();
  obj->suspend = (flags & CREATE_SUSPENDED) ? 1 : 0;
  HANDLE h;
  {
    Lock lk(mtx());
    h = addHandle(obj);
  }
  try {
    // Detached because nobody joins it; its end is seen through the ThreadObj instead.
    std::thread(runThread, StartInfo{obj, start, startx, arg}).detach();
  } catch (...) {
    Lock lk(mtx());
    // No thread will ever signal this object, so its handle must not stay in the table.
    table().handles.erase((uintptr_t)h);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The id is known once the thread runs; it registers at once, even when created suspended.
  ThreadState& me = current();
  Lock lk(mtx());
  // Added under the lock that runThread needs to set tid, so the wake-up cannot be missed between
  // the test and the wait.
  obj->waiters.push_back(&me);
  while (!obj->tid) me.cv.wait(lk);
  obj->waiters.erase(std::find(obj->waiters.begin(), obj->waiters.end(), &me));
  if (tidOut) *tidOut = obj->tid;
  return h;
}

}  // namespace

// Suspension is cooperative: a thread stops only when it comes through here. The wait lets go of
// the lock, so ResumeThread can get in. Threads without a ThreadObj pass straight through.
void safePointLocked(ThreadState& ts, Lock& lk) {
  auto obj = ts.obj;
  if (!obj) return;
  while (obj->suspend > 0) ts.cv.wait(lk);
}

// Frees what an ending thread still owns, so its waiters go on and the next taker gets
// WAIT_ABANDONED_0. Call it with the lock held, since it takes none itself.
void abandonMutexes(ThreadState& ts) {
  for (auto& w : ts.ownedMutexes) {
    auto m = w.lock();
    if (m && m->owner == ts.tid) {
      m->owner = 0;
      m->depth = 0;
      m->abandoned = true;
      m->wakeWaiters();
    }
  }
  ts.ownedMutexes.clear();
}

// The one loop behind the waits: test the objects, then input, then serve a sent message, then
// check the time, then block. Testing and taking happen under one lock, so no other thread can
// take an object in between.
DWORD waitImpl(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, bool msgWait, DWORD wakeMask) {
  ThreadState& me = current();
  // A wait without handles makes sense only for messages, so a count of 0 is refused unless
  // msgWait is set.
  if (count > MAXIMUM_WAIT_OBJECTS || (count && !handles) || (!count && !msgWait)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  Lock lk(mtx());
  safePointLocked(me, lk);
  // These references keep the objects alive when another thread closes a handle during the wait.
  std::vector<std::shared_ptr<KObject>> objs;
  for (DWORD i = 0; i < count; ++i) {
    auto o = object(handles[i]);
    if (!o) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objs.push_back(std::move(o));
  }
  uint64_t deadline = deadlineAfter(timeoutMs);
  for (auto& o : objs) o->waiters.push_back(&me);
  DWORD result = WAIT_TIMEOUT;
  for (;;) {
    if (count) {
      if (waitAll) {
        // Nothing is taken until all are signalled, so a waiting thread does not hold some objects
        // while others are missing.
        bool all = std::all_of(objs.begin(), objs.end(), [&](auto& o) { return signalledFor(*o, me.tid); });
        if (all) {
          bool ab = false;
          for (auto& o : objs) ab |= acquire(o, me);
          result = ab ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
          break;
        }
      } else {
        // The lowest signalled index wins and only that object is taken. With objects 1 and 2 of
        // three signalled, the result is WAIT_OBJECT_0 + 1 and object 2 stays as it was.
        DWORD hit = count;
        for (DWORD i = 0; i < count && hit == count; ++i)
          if (signalledFor(*objs[i], me.tid)) hit = i;
        if (hit < count) {
          result = (acquire(objs[hit], me) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + hit;
          break;
        }
      }
    }
    // Objects come before input. Input is reported as the index after the last handle: with 2
    // handles, WAIT_OBJECT_0 + 2.
    if (msgWait && inputWaiting(me, wakeMask)) {
      result = WAIT_OBJECT_0 + count;
      break;
    }
    // After a served message the loop starts over, because the handler may have changed the
    // objects or used up time.
    if ((msgWait || servesInWaits(me)) && serveOneSent(me, lk)) continue;
    uint64_t now = nowMs();
    // Checked after the tests, so even a timeout of 0 looks at the objects once.
    if (now >= deadline) break;
    // Wakes no later than the earliest timer, so inputWaiting can look again when it is due. With
    // 500 ms left and a timer due in 100, it blocks for 100.
    uint64_t until = deadline;
    if (msgWait && (wakeMask & QS_TIMER))
      for (auto& t : me.timers) until = std::min(until, t.due);
    block(me, lk, until);
    // A thread suspended while it blocked stops here, before it can take an object.
    safePointLocked(me, lk);
  }
  // Removes one entry per handle, matching the one push per handle above, so a handle passed twice
  // leaves nothing behind.
  for (auto& o : objs) {
    auto it = std::find(o->waiters.begin(), o->waiters.end(), &me);
    if (it != o->waiters.end()) o->waiters.erase(it);
  }
  return result;
}

}  // namespace plat::core

using namespace plat::core;

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

// The cast keeps the low 32 bits, so the count starts again from 0 after about 49.7 days. Unsigned
// subtraction still gives the right span across one wrap.
DWORD GetTickCount() { return (DWORD)nowMs(); }
ULONGLONG GetTickCount64() { return nowMs(); }

void Sleep(DWORD ms) {
  ThreadState& me = current();
  Lock lk(mtx());
  safePointLocked(me, lk);
  if (ms == 0) {
    // Yielding with the lock held would keep out the very threads that should run.
    lk.unlock();
    std::this_thread::yield();
    return;
  }
  // A sleeping thread that owns windows still serves messages sent to it.
  uint64_t deadline = deadlineAfter(ms);
  for (;;) {
    if (servesInWaits(me) && serveOneSent(me, lk)) continue;
    if (nowMs() >= deadline) break;
    block(me, lk, deadline);
  }
}

DWORD GetCurrentThreadId() { return current().tid; }
DWORD GetCurrentProcessId() { return (DWORD)getpid(); }
HANDLE GetCurrentThread() { return kCurrentThread; }
HANDLE GetCurrentProcess() { return kCurrentProcess; }

// Replaces the number of starts still to fail; 0 or less turns the forced failures off.
void plat::FailThreadStarts(int count) { g_failStarts.store(count > 0 ? count : 0); }

int plat::ProcessorCount() {
  // The standard lets this return 0 when the number is unknown; callers get at least 1.
  unsigned n = std::thread::hardware_concurrency();
  return n ? (int)n : 1;
}

void GetSystemInfo(SYSTEM_INFO* info) {
  if (!info) return;
  *info = SYSTEM_INFO{};
  info->wProcessorArchitecture = 9;  // x64
  info->dwPageSize = (DWORD)sysconf(_SC_PAGESIZE);
  info->dwNumberOfProcessors = (DWORD)plat::ProcessorCount();
  info->dwAllocationGranularity = 65536;
  // One bit per processor: 4 give 1 << 4, minus 1, or 0xF. From 64 on the shift would be as wide
  // as the type, which is undefined, so all bits are set directly.
  info->dwActiveProcessorMask = info->dwNumberOfProcessors >= 64 ? ~(DWORD_PTR)0
                                                                 : (((DWORD_PTR)1 << info->dwNumberOfProcessors) - 1);
}

// The security attributes and the stack size are ignored.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                    LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return startThread(start, nullptr, param, flags, threadId);
}

// Returns 0 on failure, and *threadId is then 0 as well when the start was tried.
uintptr_t _beginthreadex(void*, unsigned, unsigned (*start)(void*), void* arg, unsigned flags, unsigned* threadId) {
  if (!start) return 0;
  DWORD tid = 0;
  HANDLE h = startThread(nullptr, start, arg, flags, &tid);
  if (threadId) *threadId = tid;
  return (uintptr_t)h;
}

void ExitThread(DWORD exitCode) {
  // Only threads begun by startThread have obj set, and only there does runThread catch the
  // signal. In another thread the call simply returns.
  if (current().obj) throw ExitThreadSignal{exitCode};
}

void _endthreadex(unsigned exitCode) { ExitThread(exitCode); }

// Returns the count before the call: at 2 it returns 2 and the thread stays suspended at 1. Only
// the step to 0 wakes it.
DWORD ResumeThread(HANDLE thread) {
  Lock lk(mtx());
  auto t = objectAs<ThreadObj>(thread, KObject::Thread);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return (DWORD)-1;
  }
  int prev = t->suspend;
  if (t->suspend > 0 && --t->suspend == 0 && t->state) wake(*t->state);
  return (DWORD)prev;
}

// Another thread is only marked here and runs on until its next safe point, so it may still be
// working when this returns.
DWORD SuspendThread(HANDLE thread) {
  ThreadState& me = current();
  Lock lk(mtx());
  auto t = objectAs<ThreadObj>(thread, KObject::Thread);
  if (!t || t->finished) {
    SetLastError(ERROR_INVALID_HANDLE);
    return (DWORD)-1;
  }
  int prev = t->suspend++;
  if (t->tid == me.tid) safePointLocked(me, lk);  // stops here until resumed
  return (DWORD)prev;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  Lock lk(mtx());
  // A thread that startThread did not create has no ThreadObj, so its priority is kept in its
  // ThreadState.
  if (thread == kCurrentThread && !current().obj) {
    current().priority = priority;
    applyPriority(current().tid, priority);
    return TRUE;
  }
  auto t = objectAs<ThreadObj>(thread, KObject::Thread);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  t->priority = priority;
  // Without an id yet, the value is only stored; runThread applies it when the thread begins.
  if (t->tid && !t->finished) applyPriority(t->tid, priority);
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  Lock lk(mtx());
  if (thread == kCurrentThread && !current().obj) return current().priority;
  auto t = objectAs<ThreadObj>(thread, KObject::Thread);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return THREAD_PRIORITY_ERROR_RETURN;
  }
  return t->priority;
}

// Gives STILL_ACTIVE until the handle is signalled, even if the thread's function has already
// returned its code.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  Lock lk(mtx());
  auto t = objectAs<ThreadObj>(thread, KObject::Thread);
  if (!t || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = t->finished ? t->exitCode : STILL_ACTIVE;
  return TRUE;
}

DWORD GetThreadId(HANDLE thread) {
  // Answered without the table, so it also works in a thread that has no ThreadObj.
  if (thread == kCurrentThread) return GetCurrentThreadId();
  Lock lk(mtx());
  auto t = objectAs<ThreadObj>(thread, KObject::Thread);
  return t ? t->tid : 0;
}

int plat::SuspendCount(HANDLE thread) {
  Lock lk(mtx());
  auto t = objectAs<ThreadObj>(thread, KObject::Thread);
  return t ? t->suspend : -1;
}

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  Lock lk(mtx());
  // Cleared first, so that after a success the caller can tell a new event (0) from one that
  // existed (ERROR_ALREADY_EXISTS). For an existing one, manualReset and initialState have no
  // effect.
  SetLastError(0);
  if (auto o = findNamed(name)) {
    if (o->kind != KObject::Event) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    return addHandle(o);
  }
  auto e = std::make_shared<EventObj>();
  e->manual = manualReset != 0;
  e->signalled = initialState != 0;
  nameObject(e, name);
  return addHandle(e);
}

// op is 0 to reset, 1 to set and 2 to pulse.
static BOOL setEventState(HANDLE event, int op) {
  Lock lk(mtx());
  auto e = objectAs<EventObj>(event, KObject::Event);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (op == 0) {
    e->signalled = false;
    return TRUE;
  }
  e->signalled = true;
  e->wakeWaiters();
  if (op == 2) {
    // Pulse: release the threads waiting now, then reset. Waiters take it when they run, so this is the
    // best effort the framework itself documents.
    lk.unlock();
    std::this_thread::yield();
    // e still holds the event, so it outlives a CloseHandle made while the lock was free.
    lk.lock();
    e->signalled = false;
  }
  return TRUE;
}

BOOL SetEvent(HANDLE event) { return setEventState(event, 1); }
BOOL ResetEvent(HANDLE event) { return setEventState(event, 0); }
BOOL PulseEvent(HANDLE event) { return setEventState(event, 2); }

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  ThreadState& me = current();
  Lock lk(mtx());
  SetLastError(0);
  std::shared_ptr<MutexObj> m;
  if (auto o = findNamed(name)) {
    if (o->kind != KObject::Mutex) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    return addHandle(o);  // an existing mutex is not taken by initialOwner
  }
  m = std::make_shared<MutexObj>();
  nameObject(m, name);
  if (initialOwner) {
    m->owner = me.tid;
    m->depth = 1;
    // Listed as acquire would do it, so the mutex is abandoned properly if this thread ends while
    // owning it.
    me.ownedMutexes.push_back(m);
  }
  return addHandle(m);
}

HANDLE OpenMutex(DWORD, BOOL, LPCSTR name) {
  Lock lk(mtx());
  auto o = findNamed(name);
  // A name that belongs to another kind of object is reported as not found.
  if (!o || o->kind != KObject::Mutex) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return addHandle(o);
}

BOOL ReleaseMutex(HANDLE mutex) {
  ThreadState& me = current();
  Lock lk(mtx());
  auto m = objectAs<MutexObj>(mutex, KObject::Mutex);
  if (!m || m->owner != me.tid) {
    SetLastError(m ? 288 /* not owner */ : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Each take needs its own release: at depth 2 the first call leaves the mutex owned and only the
  // second frees it and wakes the waiters.
  if (--m->depth == 0) {
    m->owner = 0;
    auto& v = me.ownedMutexes;
    // Entries whose mutex no longer exists are cleared out along the way.
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](const std::weak_ptr<MutexObj>& w) { auto p = w.lock(); return !p || p == m; }),
            v.end());
    m->wakeWaiters();
  }
  return TRUE;
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lk(mtx());
  SetLastError(0);
  if (auto o = findNamed(name)) {
    if (o->kind != KObject::Semaphore) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    return addHandle(o);
  }
  auto s = std::make_shared<SemaphoreObj>();
  s->count = initialCount;
  s->maximum = maximumCount;
  nameObject(s, name);
  return addHandle(s);
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount) {
  Lock lk(mtx());
  auto s = objectAs<SemaphoreObj>(semaphore, KObject::Semaphore);
  // Subtracting from the maximum avoids an overflow of count + releaseCount. With maximum 5, count
  // 4 and a release of 2, 4 > 3 fails and the count is left unchanged.
  if (!s || releaseCount <= 0 || s->count > s->maximum - releaseCount) {
    SetLastError(s ? 298 /* too many posts */ : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (previousCount) *previousCount = s->count;
  s->count += releaseCount;
  // All waiters wake, but each takes one unit, so those that find the count at 0 block again.
  s->wakeWaiters();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) {
  return waitImpl(1, &handle, FALSE, timeoutMs, false, 0);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs) {
  if (!count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return waitImpl(count, handles, waitAll, timeoutMs, false, 0);
}

// Drops this handle only. Other handles, waits in progress and a running thread keep their own
// references. The two pseudo handles are not in the table, so closing them fails.
BOOL CloseHandle(HANDLE handle) {
  Lock lk(mtx());
  if (!table().handles.erase((uintptr_t)handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// The process handles, access and options are ignored. Given the current-thread handle, it makes a
// real one that other threads can use for this thread.
BOOL DuplicateHandle(HANDLE, HANDLE source, HANDLE, HANDLE* target, DWORD, BOOL, DWORD) {
  Lock lk(mtx());
  auto o = object(source);
  if (!o || !target) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *target = addHandle(o);
  return TRUE;
}
