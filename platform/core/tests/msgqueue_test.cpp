// Sent and posted messages across threads, the pumping calls and their filters.
#include <gtest/gtest.h>

#include <atomic>

#include "core_test_util.h"

namespace msgqueue_test {

namespace {

// Checks message delivery between threads and the calls that fetch messages. The tests create spy
// windows on the main thread or a worker, send or post to them, and read back results, SpyLog
// entries or the messages taken from the queue. A window's messages are handled on the thread that
// created it, so where a window is made decides where its handler runs. Workers get a pointer to a
// struct on the test's stack or a window handle, and the test waits for them before it reads their
// results. Most waits are bounded at ten seconds, so a hang shows up as a failure.
class MsgQueueTest : public ::testing::Test {
protected:
  void SetUp() override { SpyLog::get().clear(); }
};

struct SendArgs {
  HWND target;
  // Starts at -1 to tell a send that has not returned from one that returned 0.
  LRESULT result = -1;
  DWORD thread = 0;
};

// The spy doubles the wParam, so a served send stores 42. The thread id is stored first, for
// comparison with the thread that ran the handler.
unsigned sendFromWorker(void* p) {
  auto* a = static_cast<SendArgs*>(p);
  a->thread = GetCurrentThreadId();
  a->result = SendMessage(a->target, WM_USER + 1, 21, 0);
  return 0;
}

TEST_F(MsgQueueTest, CrossThreadSendRunsOnTheOwnerAndReturnsItsResult) {
  HWND h = makeSpy();
  SendArgs a{h};
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, sendFromWorker, &a, 0, nullptr);
  // The owner does not pump: a wait of a thread with windows serves what is sent to it.
  ASSERT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  CloseHandle(t);
  EXPECT_EQ(a.result, 42);
  auto got = SpyLog::get().withMessage(WM_USER + 1);
  ASSERT_EQ(got.size(), 1u);
  // The handler must have run here, on the window's owner, and not on the sending worker.
  EXPECT_EQ(got[0].thread, GetCurrentThreadId());
  EXPECT_NE(got[0].thread, a.thread);
  DestroyWindow(h);
}

unsigned postMany(void* p) {
  HWND h = (HWND)p;
  // The wParam carries the sequence number, which lets the reader check order as well as count.
  for (int i = 0; i < 200; ++i) PostMessage(h, WM_USER + 2, (WPARAM)i, 0);
  return 0;
}

TEST_F(MsgQueueTest, PostedMessagesArriveInOrder) {
  HWND h = makeSpy();
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, postMany, h, 0, nullptr);
  ASSERT_TRUE(pumpUntil([] { return SpyLog::get().withMessage(WM_USER + 2).size() == 200; }));
  auto got = SpyLog::get().withMessage(WM_USER + 2);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(got[(size_t)i].wp, (WPARAM)i);
  // All messages have arrived by now; this only lets the worker finish before its handle is
  // closed.
  WaitForSingleObject(t, 10000);
  CloseHandle(t);
  DestroyWindow(h);
}

// Shared by both threads. The worker fills in workerWnd before it signals ready, so the main
// thread may read it after that wait. The error count is atomic because both sides raise it.
struct PingPong {
  HWND mainWnd = nullptr;
  HWND workerWnd = nullptr;
  HANDLE ready = nullptr;
  HANDLE go = nullptr;
  std::atomic<int> bad{0};
};

unsigned pingPongWorker(void* p) {
  auto* s = static_cast<PingPong*>(p);
  // Made on the worker, so that the main thread's sends have to cross over to it.
  s->workerWnd = makeSpy();
  SetEvent(s->ready);
  WaitForSingleObject(s->go, 10000);
  for (int i = 0; i < 100; ++i)
    if (SendMessage(s->mainWnd, WM_USER + 1, (WPARAM)i, 0) != 2 * i) ++s->bad;
  // The worker may finish its own sends first. This loop keeps serving the main thread's remaining
  // ones until WM_QUIT arrives.
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  DestroyWindow(s->workerWnd);
  return 0;
}

TEST_F(MsgQueueTest, SendsInBothDirectionsAtOnceDoNotDeadlock) {
  PingPong s;
  s.mainWnd = makeSpy();
  s.ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  s.go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  unsigned tid = 0;
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, pingPongWorker, &s, 0, &tid);
  ASSERT_EQ(WaitForSingleObject(s.ready, 10000), WAIT_OBJECT_0);
  // Releases the worker just before the main thread starts its own loop, so the sends overlap.
  SetEvent(s.go);
  // A thread blocked in SendMessage must still serve sends coming in; otherwise each side would
  // wait for the other.
  for (int i = 0; i < 100; ++i)
    if (SendMessage(s.workerWnd, WM_USER + 1, (WPARAM)i, 0) != 2 * i) ++s.bad;
  // The quit message stays queued if the worker is still sending. The wait that follows serves
  // those last sends, so the worker can reach its loop and end.
  PostThreadMessage(tid, WM_QUIT, 0, 0);
  ASSERT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(s.bad.load(), 0);
  // Each side's messages were handled by its own thread.
  for (auto& r : SpyLog::get().withMessage(WM_USER + 1))
    EXPECT_EQ(r.thread, r.hwnd == s.mainWnd ? GetCurrentThreadId() : (DWORD)tid);
  CloseHandle(t);
  CloseHandle(s.ready);
  CloseHandle(s.go);
  DestroyWindow(s.mainWnd);
}

TEST_F(MsgQueueTest, MessagesForADestroyedWindowAreDropped) {
  HWND h = makeSpy();
  HWND other = makeSpy();
  PostMessage(h, WM_USER + 3, 1, 0);
  PostMessage(other, WM_USER + 3, 2, 0);
  PostMessage(h, WM_USER + 3, 3, 0);
  // Takes the queued messages 1 and 3 along; message 2 belongs to the other window and stays.
  DestroyWindow(h);
  MSG m;
  std::vector<WPARAM> seen;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
    if (m.message == WM_USER + 3) seen.push_back(m.wParam);
  EXPECT_EQ(seen, std::vector<WPARAM>{2});
  DestroyWindow(other);
}

TEST_F(MsgQueueTest, ASendWaitingWhileItsWindowIsDestroyedReturnsZero) {
  HWND h = makeSpy();
  SendArgs a{h};
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, sendFromWorker, &a, 0, nullptr);
  // Waits until the send is pending. GetQueueStatus only reports it, whereas a peek or a wait
  // would serve it and spoil the case.
  DWORD start = GetTickCount();
  while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) && GetTickCount() - start < 10000) Sleep(0);
  DestroyWindow(h);  // destruction does not serve the waiting message
  ASSERT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  // Zero in place of the initial -1 shows that the sender was released, and the empty log that no
  // handler ran.
  EXPECT_EQ(a.result, 0);
  EXPECT_TRUE(SpyLog::get().withMessage(WM_USER + 1).empty());
  CloseHandle(t);
}

struct Quitter {
  HWND wnd = nullptr;
  HANDLE ready = nullptr;
};

unsigned ownAndLeave(void* p) {
  auto* q = static_cast<Quitter*>(p);
  // Left undestroyed on purpose, since the end of the thread has to remove it.
  q->wnd = makeSpy();
  SetEvent(q->ready);
  // Leave without serving the message the main thread sends meanwhile (bounded).
  DWORD start = GetTickCount();
  while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) && GetTickCount() - start < 10000) Sleep(0);
  return 0;
}

TEST_F(MsgQueueTest, ASendToAThreadThatEndsReturnsZeroAndItsWindowsGo) {
  Quitter q;
  q.ready = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, ownAndLeave, &q, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(q.ready, 10000), WAIT_OBJECT_0);
  // A served message would have returned 10, twice the wParam, so 0 means it was given up when the
  // thread ended.
  EXPECT_EQ(SendMessage(q.wnd, WM_USER + 1, 5, 0), 0);
  ASSERT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  EXPECT_FALSE(IsWindow(q.wnd));
  EXPECT_FALSE(PostMessage(q.wnd, WM_USER, 0, 0));
  CloseHandle(t);
  CloseHandle(q.ready);
}

TEST_F(MsgQueueTest, PeekFiltersAndRemoval) {
  HWND a = makeSpy();
  HWND b = makeSpy();
  PostMessage(a, WM_USER + 10, 1, 0);
  PostMessage(b, WM_USER + 20, 2, 0);
  PostMessage(nullptr, WM_USER + 30, 3, 0);  // a thread message
  MSG m;
  // The filter passes over the older message for a, and PM_NOREMOVE leaves the match in the queue
  // for the next call.
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, (UINT)(WM_USER + 20));
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));  // still there
  // The range 21 to 29 lies between the queued 20 and 30, so nothing matches.
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER + 21, WM_USER + 29, PM_REMOVE));
  // A window handle of -1 selects only messages posted to the thread itself, whose hwnd is null.
  ASSERT_TRUE(PeekMessage(&m, (HWND)-1, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.wParam, 3u);
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 20, WM_USER + 20, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b);
  // The message posted first is taken last, because the earlier filters went around it.
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(MsgQueueTest, QuitComesAfterTheMessagesPostedBeforeIt) {
  HWND h = makeSpy();
  PostMessage(h, WM_USER + 4, 0, 0);
  PostQuitMessage(7);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, (UINT)(WM_USER + 4));
  // GetMessage returns FALSE for WM_QUIT but still fills in the message, with the exit code in
  // wParam.
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, (UINT)WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  DestroyWindow(h);
}

struct ThreadLoop {
  std::vector<WPARAM> got;
  int code = -1;
};

unsigned threadLoop(void* p) {
  auto* s = static_cast<ThreadLoop*>(p);
  MSG m;
  BOOL r;
  // Comparing with > 0 ends the loop on WM_QUIT, which gives 0, and also on an error, which gives
  // -1.
  while ((r = GetMessage(&m, nullptr, 0, 0)) > 0)
    if (m.message == WM_APP && !m.hwnd) s->got.push_back(m.wParam);
  s->code = (int)m.wParam;
  return 0;
}

TEST_F(MsgQueueTest, ThreadMessagesReachAWorkersLoop) {
  ThreadLoop s;
  unsigned tid = 0;
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, threadLoop, &s, 0, &tid);
  // The test does not wait for the worker to reach its loop, so posts to a thread that has just
  // started must be accepted and kept.
  for (WPARAM i = 1; i <= 3; ++i) EXPECT_TRUE(PostThreadMessage(tid, WM_APP, i, 0));
  EXPECT_TRUE(PostThreadMessage(tid, WM_QUIT, 9, 0));
  ASSERT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(s.got, (std::vector<WPARAM>{1, 2, 3}));
  EXPECT_EQ(s.code, 9);
  CloseHandle(t);
  EXPECT_FALSE(PostThreadMessage(tid, WM_APP, 0, 0));  // that thread has ended
}

unsigned postAfterStart(void* p) {
  PostMessage((HWND)p, WM_USER + 5, 0, 0);
  return 0;
}

TEST_F(MsgQueueTest, MsgWaitReportsObjectsInputAndTimeouts) {
  HANDLE ev = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  // Neither the event nor any input is there, so the wait runs out after 20 ms.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 20, QS_ALLINPUT), WAIT_TIMEOUT);
  HWND h = makeSpy();
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, postAfterStart, h, 0, nullptr);
  // Input is reported as the index after the last handle: with one handle that is WAIT_OBJECT_0 +
  // 1.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 10000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)(WM_USER + 5));
  // The queue was emptied above, so the next wait has only the event to report, at index 0.
  SetEvent(ev);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 10000, QS_ALLINPUT), WAIT_OBJECT_0);
  WaitForSingleObject(t, 10000);
  CloseHandle(t);
  CloseHandle(ev);
  DestroyWindow(h);
}

TEST_F(MsgQueueTest, InvokeRunsOnTheTargetThread) {
  HWND h = makeSpy();  // a thread with windows serves invocations in its waits
  DWORD mainId = GetCurrentThreadId();
  struct Args {
    DWORD target;
    DWORD ranOn = 0;
  } a{mainId};
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, [](void* p) -> unsigned {
    auto* x = static_cast<Args*>(p);
    // The lambda copies the pointer, not the struct, so the thread id it stores lands in the
    // test's own variable.
    plat::InvokeOnThread(x->target, [x]() -> LRESULT {
      x->ranOn = GetCurrentThreadId();
      return 1;
    });
    return 0;
  }, &a, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(a.ranOn, mainId);
  CloseHandle(t);
  DestroyWindow(h);
}

}  // namespace

}  // namespace msgqueue_test
