// Threads, events and waits with timeouts.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platcore/CEvent.h"
#include "platcore/CWinThread.h"
#include "platcore/threads.h"

namespace threads_test {

namespace {

// Events, waits, suspension and exit codes are tested with real threads. Where order matters, a
// test and its thread signal each other through events or atomics, and the waits for progress are
// mostly bounded by ten seconds so that a failure does not hang the run. Short waits that are
// expected to time out show that something has not happened yet. Structs passed to a thread live
// on the stack of the test, which therefore waits for the thread to end before it returns.
TEST(Events, AutoResetReleasesOneWaitManualStaysSignalled) {
  // Both events start signalled. The first wait uses up the auto-reset one, while the manual one
  // stays set until ResetEvent.
  HANDLE autoEv = CreateEvent(nullptr, FALSE, TRUE, nullptr);
  HANDLE manual = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEv, 10), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(autoEv));
  // A closed handle is recognised: closing it again fails, and waiting on it reports failure
  // instead of a timeout.
  EXPECT_FALSE(CloseHandle(autoEv));
  EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_FAILED);
  CloseHandle(manual);
}

TEST(Events, WaitForMultipleAnyTakesTheFirstSignalledAllTakesAll) {
  HANDLE e[3];
  for (auto& h : e) h = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  // Event 2 is set before event 1, yet the wait reports 1 first: the lowest index wins, not the
  // earliest signal. Each wait uses up one event, so the second call finds 2.
  SetEvent(e[2]);
  SetEvent(e[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 2);
  SetEvent(e[0]);
  SetEvent(e[1]);
  // Not all are set: nothing is taken.
  EXPECT_EQ(WaitForMultipleObjects(3, e, TRUE, 10), WAIT_TIMEOUT);
  // Events 0 and 1 are still set, because the wait that timed out took nothing. Setting the third
  // is therefore enough for the wait on all of them.
  SetEvent(e[2]);
  EXPECT_EQ(WaitForMultipleObjects(3, e, TRUE, 0), WAIT_OBJECT_0);
  // The successful wait on all has reset every one of the three.
  EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_TIMEOUT);
  for (auto& h : e) CloseHandle(h);
}

TEST(Events, CEventDefaultsCopiesAndContainers) {
  CEvent ev;  // auto reset, not signalled
  EXPECT_FALSE(ev.Lock(0));
  ev.SetEvent();
  EXPECT_TRUE(ev.Lock(0));
  EXPECT_FALSE(ev.Lock(0));
  CEvent manual(TRUE, TRUE);
  EXPECT_TRUE(manual.Lock(0));
  EXPECT_TRUE(manual.Lock(0));
  EXPECT_TRUE(manual.Unlock());
  // Copies and assigned events share the one event, as the array of events of a parallel job needs.
  std::vector<CEvent> pool(4);
  CEvent copy = pool[2];
  copy.SetEvent();
  EXPECT_TRUE(pool[2].Lock(0));
  // Assignment makes this element share the event of manual, so the reset through manual is seen
  // through the pool.
  pool[1] = manual;
  manual.ResetEvent();
  EXPECT_FALSE(pool[1].Lock(0));
  pool.resize(300);  // reallocation keeps every element usable
  pool[299].SetEvent();
  // The events convert to their raw handles. The CEvent objects still own them, so the list must
  // not close them.
  std::vector<HANDLE> hs;
  for (auto& e : pool) hs.push_back(e);
  EXPECT_EQ(WaitForSingleObject(hs[299], 0), WAIT_OBJECT_0);
}

// Both events are manual-reset, so a signal given before the other side waits is not lost. The
// destructor closes them, so the thread must have ended by then.
struct Gate {
  HANDLE started = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ~Gate() {
    CloseHandle(started);
    CloseHandle(release);
  }
};

// The unusual return value lets the test recognise it as the exit code.
DWORD gated(LPVOID p) {
  auto* g = static_cast<Gate*>(p);
  SetEvent(g->started);
  WaitForSingleObject(g->release, 10000);
  return 1234;
}

TEST(Threads, SuspendedCreationResumeExitCodeAndPriority) {
  Gate g;
  DWORD tid = 0;
  HANDLE t = CreateThread(nullptr, 0, gated, &g, CREATE_SUSPENDED, &tid);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(tid, 0u);
  EXPECT_EQ(GetThreadId(t), tid);
  EXPECT_EQ(WaitForSingleObject(g.started, 20), WAIT_TIMEOUT);  // not running yet
  // Whatever is set must be read back unchanged, the plain number 7 included, even though the
  // thread has not run yet.
  for (int p : {THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_IDLE, 7, THREAD_PRIORITY_LOWEST}) {
    EXPECT_TRUE(SetThreadPriority(t, p));
    EXPECT_EQ(GetThreadPriority(t), p);
  }
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // The result is the suspend count before the call: 1 from the suspended creation. After the
  // thread has ended the same call gives 0.
  EXPECT_EQ(ResumeThread(t), 1u);
  EXPECT_EQ(WaitForSingleObject(g.started, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(t, 10), WAIT_TIMEOUT);
  SetEvent(g.release);
  EXPECT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 1234u);
  EXPECT_EQ(ResumeThread(t), 0u);
  EXPECT_TRUE(CloseHandle(t));
}

struct SelfSuspend {
  HANDLE self = nullptr;
  HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> stage{0};
};

// The thread needs its own handle, which the creator stores, so it waits for ready before using
// it. The stage goes to 1 before the suspension and to 2 after it, which shows on which side the
// thread stands.
DWORD suspendsItself(LPVOID p) {
  auto* s = static_cast<SelfSuspend*>(p);
  WaitForSingleObject(s->ready, 10000);
  s->stage = 1;
  SuspendThread(s->self);  // stops here until resumed
  s->stage = 2;
  return 0;
}

TEST(Threads, AThreadThatSuspendsItselfWaitsForResume) {
  SelfSuspend s;
  s.self = CreateThread(nullptr, 0, suspendsItself, &s, CREATE_SUSPENDED, nullptr);
  ResumeThread(s.self);
  SetEvent(s.ready);
  // Stage 1 alone would not prove the suspension, since it is set just before the call. The test
  // therefore polls the suspend count.
  DWORD start = GetTickCount();
  while (plat::SuspendCount(s.self) != 1 && GetTickCount() - start < 10000) Sleep(1);
  ASSERT_EQ(plat::SuspendCount(s.self), 1);
  EXPECT_EQ(WaitForSingleObject(s.self, 20), WAIT_TIMEOUT);
  EXPECT_EQ(s.stage.load(), 1);
  EXPECT_EQ(ResumeThread(s.self), 1u);
  EXPECT_EQ(WaitForSingleObject(s.self, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(s.stage.load(), 2);
  CloseHandle(s.self);
  CloseHandle(s.ready);
}

struct Counter {
  std::atomic<int> n{0};
  std::atomic<bool> stop{false};
};

// A suspension takes effect inside SafePoint, so a suspended thread stops there before it counts
// again.
DWORD countAtSafePoints(LPVOID p) {
  auto* c = static_cast<Counter*>(p);
  while (!c->stop) {
    plat::SafePoint();
    ++c->n;
  }
  return 0;
}

TEST(Threads, SuspendingAnotherThreadStopsItAtItsNextLayerCall) {
  Counter c;
  HANDLE t = CreateThread(nullptr, 0, countAtSafePoints, &c, 0, nullptr);
  DWORD start = GetTickCount();
  while (c.n < 100 && GetTickCount() - start < 10000) Sleep(0);
  EXPECT_EQ(SuspendThread(t), 0u);
  // Read after the suspension. The thread may already be past its safe point with one increment to
  // go, so a reading of 150 allows 151 but not 152.
  int atSuspend = c.n;
  Sleep(30);  // room for a faulty implementation to keep counting
  EXPECT_LE(c.n.load(), atSuspend + 1);
  // Set before the resume, so that the loop ends once the thread runs on.
  c.stop = true;
  ResumeThread(t);
  EXPECT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  CloseHandle(t);
}

// The exit code must be 77 from AfxEndThread, not the 0 of the return, and the flag must stay at
// 1.
UINT workerProc(LPVOID p) {
  auto* flag = static_cast<std::atomic<int>*>(p);
  flag->store(1);
  AfxEndThread(77, TRUE);
  flag->store(2);  // not reached
  return 0;
}

TEST(Threads, AfxBeginThreadSuspendedWithoutAutoDelete) {
  std::atomic<int> flag{0};
  // Created suspended, so that auto-delete can be switched off before the thread runs. Otherwise
  // the object could be gone before its handle is waited on and its exit code read.
  CWinThread* th = AfxBeginThread(workerProc, &flag, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(th, nullptr);
  th->m_bAutoDelete = FALSE;
  EXPECT_EQ(th->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
  EXPECT_EQ(flag.load(), 0);
  th->ResumeThread();
  ASSERT_EQ(WaitForSingleObject(th->m_hThread, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(th->m_hThread, &code);
  EXPECT_EQ(code, 77u);
  EXPECT_EQ(flag.load(), 1);
  // Without auto-delete the object belongs to the test.
  delete th;
}

// A thread-local object whose destructor holds the ending thread until the test lets it go.
struct HeldAtExit {
  HANDLE entered = nullptr, release = nullptr;
  // An object that was never given its events returns at once, so just the thread that filled them
  // in is held.
  ~HeldAtExit() {
    if (!entered) return;
    SetEvent(entered);
    WaitForSingleObject(release, INFINITE);
  }
};
// Each thread has its own copy; the one in the test's own thread keeps its null handles.
thread_local HeldAtExit t_held;
struct Gates {
  HANDLE entered, release;
};
// Filling in the thread-local object arms its destructor, which runs after this function has
// returned 5.
unsigned holdAtExit(void* p) {
  auto* g = static_cast<Gates*>(p);
  t_held.entered = g->entered;
  t_held.release = g->release;
  return 5;
}

// A thread's handle is signalled only when the thread has left nothing behind (its thread-local data
// included), so that whoever waited for it may unload or end what that data belongs to.
TEST(Threads, AHandleIsSignalledAfterTheThreadLocalData) {
  Gates g{CreateEvent(nullptr, TRUE, FALSE, nullptr), CreateEvent(nullptr, TRUE, FALSE, nullptr)};
  HANDLE h = (HANDLE)_beginthreadex(nullptr, 0, holdAtExit, &g, 0, nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(WaitForSingleObject(g.entered, 10000), WAIT_OBJECT_0);
  // The thread function has returned by now, but the destructor is still blocked. Neither the
  // handle nor the exit code may show the thread as ended before the release.
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  GetExitCodeThread(h, &code);
  EXPECT_EQ(code, STILL_ACTIVE);
  SetEvent(g.release);
  ASSERT_EQ(WaitForSingleObject(h, 10000), WAIT_OBJECT_0);
  GetExitCodeThread(h, &code);
  EXPECT_EQ(code, 5u);
  for (HANDLE x : {h, g.entered, g.release}) CloseHandle(x);
}

// The argument is a number carried in the pointer, so it comes back as the exit code without any
// shared memory.
unsigned returnsArg(void* p) { return (unsigned)(uintptr_t)p; }

TEST(Threads, BeginThreadExHandlesAndSystemFacts) {
  unsigned tid = 0;
  uintptr_t h = _beginthreadex(nullptr, 0, returnsArg, (void*)(uintptr_t)5, 0, &tid);
  ASSERT_NE(h, 0u);
  EXPECT_NE(tid, GetCurrentThreadId());
  EXPECT_EQ(WaitForSingleObject((HANDLE)h, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread((HANDLE)h, &code));
  EXPECT_EQ(code, 5u);
  EXPECT_TRUE(CloseHandle((HANDLE)h));
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  EXPECT_GE(si.dwNumberOfProcessors, 1u);
  EXPECT_EQ((int)si.dwNumberOfProcessors, plat::ProcessorCount());
  // The unsigned difference stays right even if the tick counter wraps between the two readings.
  DWORD a = GetTickCount();
  Sleep(2);
  EXPECT_GE(GetTickCount() - a, 2u);
}

}  // namespace

}  // namespace threads_test
