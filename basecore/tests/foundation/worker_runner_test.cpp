// The worker-thread runner with and without message pumping, and the library's start-up registration.
#include <gtest/gtest.h>

#include <atomic>

#include "foundation/BaseCoreModule.h"
#include "foundation/RunWorkerThread.h"
#include "platcore/modules.h"
#include "platcore/msgqueue.h"
#include "platcore/threads.h"
#include "platcore/window.h"

namespace foundation_worker_runner_test {

namespace {

constexpr UINT kWorkMsg = WM_USER + 5;

// Set by receiverProc and reset in SetUp; the thread id shows where the message was handled.
std::atomic<int> g_delivered{0};
std::atomic<DWORD> g_deliveredOn{0};
HANDLE g_deliveredEvent = nullptr;

LRESULT receiverProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kWorkMsg) {
    g_deliveredOn = GetCurrentThreadId();
    ++g_delivered;
    // Releases a worker waiting in postAndAwaitDelivery, so it must come after both values are
    // stored.
    SetEvent(g_deliveredEvent);
    return 0;
  }
  return DefWindowProc(h, msg, wp, lp);
}

// Creates the receiving window on the test's own thread, so messages posted to it land in that
// thread's queue and are handled only when that thread dispatches them.
class WorkerRunnerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The static makes this run once per process; registering the same class name a second time
    // would fail.
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = receiverProc;
      wc.lpszClassName = "WorkerRunnerReceiver";
      return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    g_delivered = 0;
    g_deliveredOn = 0;
    // Auto-reset and initially unsignalled: one finished wait uses up the signal.
    g_deliveredEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    wnd = CreateWindowEx(0, "WorkerRunnerReceiver", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
  }
  void TearDown() override {
    DestroyWindow(wnd);
    CloseHandle(g_deliveredEvent);
    MSG m;
    // Empties the thread's queue, so that a leftover message cannot reach the next test.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  HWND wnd = nullptr;
};

struct Work {
  HWND wnd = nullptr;
  DWORD caller = 0;
  DWORD ranOn = 0;
  unsigned code = 0;
};

unsigned returnAtOnce(void* p) {
  auto* w = static_cast<Work*>(p);
  w->ranOn = GetCurrentThreadId();
  return w->code;
}

// Posts to the caller's window and finishes only once the message was handled there.
unsigned postAndAwaitDelivery(void* p) {
  auto* w = static_cast<Work*>(p);
  w->ranOn = GetCurrentThreadId();
  PostMessage(w->wnd, kWorkMsg, 0, 0);
  // The time limit turns a message that is never handled into exit code 99 instead of a hang.
  return WaitForSingleObject(g_deliveredEvent, 10000) == WAIT_OBJECT_0 ? 7u : 99u;
}

unsigned postAndReturn(void* p) {
  auto* w = static_cast<Work*>(p);
  PostMessage(w->wnd, kWorkMsg, 0, 0);
  return 3;
}

unsigned postQuitThenAwaitDelivery(void* p) {
  auto* w = static_cast<Work*>(p);
  // The quit request is queued before the window message, so the runner has to go on pumping after
  // taking it, or the delivery never happens.
  PostThreadMessage(w->caller, WM_QUIT, 9, 0);
  return postAndAwaitDelivery(p);
}

TEST_F(WorkerRunnerTest, ImmediateReturnGivesTheExitCodeFromAnotherThread) {
  for (bool pump : {false, true})
    for (unsigned code : {0u, 5u, 123456u}) {
      Work w;
      w.code = code;
      EXPECT_EQ(RunWorkerThread(returnAtOnce, &w, pump), (int)code) << "pump " << pump;
      EXPECT_NE(w.ranOn, 0u);
      EXPECT_NE(w.ranOn, GetCurrentThreadId());
    }
}

TEST_F(WorkerRunnerTest, NoRoutineGivesMinusOne) {
  EXPECT_EQ(RunWorkerThread(nullptr, nullptr, false), -1);
  EXPECT_EQ(RunWorkerThread(nullptr, nullptr, true), -1);
}

TEST_F(WorkerRunnerTest, PumpingDeliversAMessagePostedDuringTheWork) {
  Work w;
  w.wnd = wnd;
  // A result of 7 proves the message was dispatched while the worker was still running; without
  // pumping, the wait would run out and give 99.
  EXPECT_EQ(RunWorkerThread(postAndAwaitDelivery, &w, true), 7);
  EXPECT_EQ(g_delivered.load(), 1);
  EXPECT_EQ(g_deliveredOn.load(), GetCurrentThreadId());
  EXPECT_NE(w.ranOn, GetCurrentThreadId());
}

TEST_F(WorkerRunnerTest, WithoutPumpingThePostedMessageWaitsInTheQueue) {
  Work w;
  w.wnd = wnd;
  // This worker must not wait for delivery, as the calling thread handles nothing until the runner
  // returns.
  EXPECT_EQ(RunWorkerThread(postAndReturn, &w, false), 3);
  EXPECT_EQ(g_delivered.load(), 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, wnd, kWorkMsg, kWorkMsg, PM_REMOVE));
  DispatchMessage(&m);
  EXPECT_EQ(g_delivered.load(), 1);
}

TEST_F(WorkerRunnerTest, AQuitRequestTakenWhilePumpingIsKeptForTheCaller) {
  Work w;
  w.wnd = wnd;
  w.caller = GetCurrentThreadId();
  EXPECT_EQ(RunWorkerThread(postQuitThenAwaitDelivery, &w, true), 7);
  MSG m;
  // The quit message must be back in the queue with its exit code 9.
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, (WPARAM)9);
}

TEST(LibraryStart, LoadingTheLibraryEntersItInTheModuleChain) {
  // The test itself registers nothing, so the entry must come from loading the library.
  EXPECT_EQ(plat::IsModuleRegistered(BaseCoreModuleName), 1);
}

}  // namespace

}  // namespace foundation_worker_runner_test
