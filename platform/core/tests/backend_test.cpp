// A stand-in window-system backend: the GUI thread waits in the backend and is woken by the core.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core_test_util.h"
#include "platcore/UiScript.h"
#include "platcore/backend.h"
#include "platcore/uihooks.h"

namespace backend_test {

namespace {

// Stands in for the platform's event loop. The core reports window events through the overrides,
// which append to plain vectors for a test to compare, while waitEvents blocks on a condition
// variable that wakeGui signals from whichever thread has work for the GUI thread. The mutex
// guards the woken flag alone; the two values a test reads about the waiting are atomics.
class FakeBackend : public plat::WindowBackend {
public:
  std::mutex m;
  std::condition_variable cv;
  // Latches a wake until a wait consumes it, so a wakeGui that comes before waitEvents starts is
  // not lost.
  bool woken = false;
  std::atomic<int> waits{0};
  std::atomic<bool> coreWaitingSeen{false};
  std::vector<HWND> created, destroyed;
  std::vector<std::pair<HWND, int>> shown;

  void windowCreated(HWND h) override { created.push_back(h); }
  void windowDestroyed(HWND h) override { destroyed.push_back(h); }
  void windowShown(HWND h, int cmd) override { shown.emplace_back(h, cmd); }
  void wakeGui() override {
    std::lock_guard<std::mutex> g(m);
    woken = true;
    cv.notify_all();
  }
  void waitEvents(DWORD timeoutMs) override {
    ++waits;
    // Sampled inside the wait because postThenSend spins on the same state: it must already be
    // true when the backend is entered.
    if (plat::CoreIsWaiting()) coreWaitingSeen = true;
    std::unique_lock<std::mutex> lk(m);
    // Checked before blocking and after each wakeup, so an earlier wake returns at once and a
    // spurious one does not end the wait.
    auto ready = [&] { return woken; };
    if (timeoutMs == INFINITE)
      cv.wait(lk, ready);
    else
      cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), ready);
    // Cleared while the lock is still held; several wakes before this point collapse into one, and
    // a later one sets the flag afresh.
    woken = false;
  }
};

class BackendTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The log is one object for the whole process, so records of earlier tests would otherwise be
    // counted here.
    SpyLog::get().clear();
    plat::SetWindowBackend(&fake);
  }
  // Unhooks the fake before the fixture, and the fake with it, is destroyed.
  void TearDown() override { plat::SetWindowBackend(nullptr); }
  FakeBackend fake;
};

// Thread body: the post returns at once, but the send blocks until the window's thread has
// answered, so this thread ends only after the GUI thread served it.
unsigned postThenSend(void* p) {
  HWND h = (HWND)p;
  while (!plat::CoreIsWaiting()) std::this_thread::yield();  // post only once the GUI thread blocks in the backend
  PostMessage(h, WM_USER + 7, 1, 0);
  SendMessage(h, WM_USER + 1, 3, 0);
  return 0;
}

TEST_F(BackendTest, TheGuiThreadWaitsInTheBackendAndIsWokenByPostsAndSends) {
  EXPECT_EQ(plat::GuiThreadId(), GetCurrentThreadId());
  HWND h = CreateWindowEx(0, spyClass(), "gui", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(fake.created, std::vector<HWND>{h});
  ASSERT_FALSE(fake.shown.empty());
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);  // the first paint
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, postThenSend, h, 0, nullptr);
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));  // blocks in waitEvents until the post wakes it
  EXPECT_EQ(m.message, (UINT)(WM_USER + 7));
  // The worker may still be inside SendMessage here; a wait that did not serve sent messages would
  // run into the 10 second limit.
  EXPECT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);  // the send is served meanwhile
  CloseHandle(t);
  EXPECT_EQ(SpyLog::get().withMessage(WM_USER + 1).size(), 1u);
  EXPECT_GT(fake.waits.load(), 0);
  EXPECT_TRUE(fake.coreWaitingSeen.load());
  DestroyWindow(h);
  EXPECT_EQ(fake.destroyed, std::vector<HWND>{h});
}

TEST_F(BackendTest, PendingMessagesAreDispatchedForALoopOfTheBackend) {
  HWND h = makeSpy();
  PostMessage(h, WM_USER + 8, 1, 0);
  PostMessage(h, WM_USER + 8, 2, 0);
  // Starts at a value that differs from the quit code, so the 4 expected below must have been
  // written by the call.
  int code = -1;
  EXPECT_TRUE(plat::DispatchPendingMessages(&code));
  EXPECT_EQ(SpyLog::get().withMessage(WM_USER + 8).size(), 2u);
  PostQuitMessage(4);
  EXPECT_FALSE(plat::DispatchPendingMessages(&code));
  EXPECT_EQ(code, 4);
  DestroyWindow(h);
}

TEST_F(BackendTest, AWorkersBoxWaitsForTheGuiThread) {
  plat::UiScript ui;
  DWORD answeredOn = 0;
  ui.onBox([&](const plat::MessageBoxCall&) {
    answeredOn = GetCurrentThreadId();
    return IDNO;
  });
  struct Args {
    int answer = 0;
  } a;
  // The lambda captures nothing so that it converts to a plain thread function; its result travels
  // back through the Args pointer and is read after the thread has ended.
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, [](void* p) -> unsigned {
    static_cast<Args*>(p)->answer = AfxMessageBox("Already running ???", MB_YESNO);
    return 0;
  }, &a, 0, nullptr);
  // The GUI thread without windows still serves the box while it waits.
  ASSERT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  CloseHandle(t);
  EXPECT_EQ(a.answer, IDNO);
  EXPECT_EQ(answeredOn, GetCurrentThreadId());
}

}  // namespace

}  // namespace backend_test
