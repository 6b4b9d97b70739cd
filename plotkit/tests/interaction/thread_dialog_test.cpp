// Worker-thread dialogs: the worker's result closes the dialog, Cancel and the close box only ask the worker to
// stop, progress reaches the bar as sent messages while the dialog runs, and a dialog destroyed under a running
// worker waits for it and hears nothing from it afterwards.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <platcore/backend.h>
#include <platcore/threads.h>
#include <platgui/modal.h>
#include <plattest/GuiTest.h>

#include "interaction/dialogs/AThreadPrcDlg.h"
#include "mark_test_util.h"
#include "work_cancel_util.h"

namespace interaction_thread_dialog_test {

namespace {

// The bar's PBM_SETPOS as they reach it, and how many arrived outside the dialog's modal loop or off its thread.
struct BarSpy {
  // A window procedure is a plain function without an object, so the spy is found through this
  // pointer. Only one spy can be in use at a time.
  static inline BarSpy* active = nullptr;
  WNDPROC old = nullptr;
  HWND dialog = nullptr;
  std::vector<int> positions;
  // Polled by the tests while they pump, to learn how far the worker has come.
  std::atomic<int> count{0};
  int outsideLoop = 0;
  int offGui = 0;

  // Puts proc in front of the bar's own procedure. The dialog and the active spy are stored first
  // because proc reads both. The bar keeps calling the spy until it is destroyed, so the tests
  // declare the spy before the dialog and it outlives the window.
  void attach(HWND bar, HWND dlg) {
    active = this;
    dialog = dlg;
    old = (WNDPROC)SetWindowLongPtr(bar, GWLP_WNDPROC, (LONG_PTR)&BarSpy::proc);
  }
  static LRESULT proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    BarSpy* s = active;
    if (m == PBM_SETPOS) {
      s->positions.push_back((int)wp);
      // Judged at the moment of arrival: a position that comes before the loop starts or after it
      // ends is counted as outside.
      if (!plat::IsInModalLoop(s->dialog)) ++s->outsideLoop;
      if (GetCurrentThreadId() != plat::GuiThreadId()) ++s->offGui;
      // Raised last, so a test that sees the new count also finds the position stored.
      ++s->count;
    }
    // Every message goes on to the bar, so it still moves and paints as usual.
    return CallWindowProc(s->old, h, m, wp, lp);
  }
};

// A dialog whose work is a function set by the test. It counts starts and delivered results and
// otherwise leaves the course of things to the base class.
class WorkDlg : public AThreadPrcDlg {
public:
  // Runs on the worker thread, so whatever it shares with the test has to be atomic or be read
  // only after the worker has ended.
  std::function<int(WorkDlg&)> work;
  std::function<void(WorkDlg&)> onInit;
  // Results that reached the dialog, which is less than the workers that ended if the dialog was
  // destroyed first.
  std::atomic<int> ends{0};
  int starts = 0;
  int startPriority = 0;
  using AThreadPrcDlg::SetPos;
  using AThreadPrcDlg::SetText;

protected:
  // Without a function the worker returns 1 at once, which closes an automatic dialog with IDOK.
  int Working() override { return work ? work(*this) : 1; }
  void EndThread(int r) override {
    // Counted before the base runs, since the base may end the dialog.
    ++ends;
    AThreadPrcDlg::EndThread(r);
  }
  void SendAboutStartThread() override {
    ++starts;
    // The thread object is set by the time of this call, so its priority can be read here.
    startPriority = thread->GetThreadPriority();
  }
  BOOL OnInitDialog() override {
    // The base goes first, so the progress bar exists when onInit attaches a spy or reads the
    // label.
    AThreadPrcDlg::OnInitDialog();
    if (onInit) onInit(*this);
    return TRUE;
  }
};

class ThreadDialogTest : public plat::test::GuiTest {};

TEST(GetPriorityConst, SevenLevelsElseBelowNormal) {
  const int want[] = {THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,
                      THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,       THREAD_PRIORITY_ABOVE_NORMAL,
                      THREAD_PRIORITY_HIGHEST,      THREAD_PRIORITY_TIME_CRITICAL, THREAD_PRIORITY_BELOW_NORMAL};
  // The table is shifted by one: level -1 is its first entry and 7 its last, both out of range.
  // Levels 0 to 6 run from idle to time critical.
  for (int level = -1; level <= 7; ++level) EXPECT_EQ(GetPriorityConst(level), want[level + 1]) << level;
}

// Only a result of 0 gives IDCANCEL; a negative one such as -3 counts as success like 5 does.
TEST_F(ThreadDialogTest, TheWorkersResultClosesTheDialog) {
  struct Case {
    int result;
    const char* title;
    INT_PTR code;
    const char* caption;
  } cases[] = {{5, "", IDOK, "Progress"}, {0, "", IDCANCEL, "Progress"}, {-3, "Importing", IDOK, "Importing"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    WorkDlg dlg;
    dlg.title = c.title;
    CString caption, label;
    DWORD barStyle = 0;
    // Texts and style are read during the opening, because the windows are gone once DoModal
    // returns.
    dlg.onInit = [&](WorkDlg& d) {
      d.GetWindowText(caption);
      d.progress.GetWindowText(label);
      barStyle = d.progress.GetStyle();
    };
    dlg.work = [&](WorkDlg&) { return c.result; };
    EXPECT_EQ(dlg.DoModal(), c.code);  // nobody pressed anything
    EXPECT_STREQ(caption, c.caption);
    // The bar's window text is a printf format, hence the doubled percent sign.
    EXPECT_STREQ(label, "%d%%") << "the bar's percent label";
    EXPECT_EQ(barStyle & WS_BORDER, 0u);
    EXPECT_EQ(dlg.progress.inset, 1);
    EXPECT_EQ(dlg.ends, 1);
    EXPECT_EQ(dlg.starts, 1);
    EXPECT_EQ(dlg.startPriority, THREAD_PRIORITY_LOWEST);
    // By the time DoModal returns the thread object has been let go and the dialog counts as idle.
    EXPECT_EQ(dlg.thread, nullptr);
    EXPECT_EQ(dlg.running, 0);
  }
}

TEST_F(ThreadDialogTest, CancelAndCloseOnlyAskTheWorkerToStop) {
  // A manual-reset event: it holds the worker until the handler has made all its checks, and once
  // set it stays set.
  HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> seen{-1};
  std::atomic<bool> working{false};
  WorkDlg dlg;
  dlg.work = [&](WorkDlg& d) {
    working = true;
    WaitForSingleObject(release, INFINITE);
    // Read after the release, so it holds the state the last of the stop requests left behind.
    seen = d.stopFlag;
    return d.stopFlag ? 0 : 1;
  };
  OnNextDialog(AThreadPrcDlg::IDD, [&](HWND h) {
    // Both conditions are needed: the work has begun, and the dialog knows of it. Otherwise a
    // press could come before there is a worker to stop.
    ASSERT_TRUE(PumpUntil([&] { return working && dlg.running == 1; }));
    HWND cancel = GetDlgItem(h, IDCANCEL);
    Click(cancel, {10, 5});
    // A second press while the worker is still busy must not close the dialog either.
    Click(cancel, {10, 5});
    EXPECT_EQ(dlg.stopFlag, 1);
    EXPECT_TRUE(plat::IsInModalLoop(h));
    for (auto act : {std::function<void()>([&] { PostMessage(h, WM_CLOSE, 0, 0), Pump(); }),
                     std::function<void()>([&] { Key(h, VK_ESCAPE); })}) {
      // Cleared before each way of closing, so each one has to raise the flag by itself.
      dlg.stopFlag = 0;
      act();
      EXPECT_EQ(dlg.stopFlag, 1);
      EXPECT_TRUE(plat::IsInModalLoop(h)) << "the dialog waits for the worker";
    }
    SetEvent(release);
  });
  // The dialog closes by the worker's result alone: the flag is up, so the work returns 0.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(seen, 1);
  CloseHandle(release);
}

TEST_F(ThreadDialogTest, ManualModeStaysOpenAndEveryStartClearsTheStopFlag) {
  WorkDlg dlg;
  // Manual mode: no worker starts by itself, and a result leaves the dialog open.
  dlg.autoMode = 0;
  dlg.work = [](WorkDlg& d) {
    d.SetText("Stage 2");
    return 5;
  };
  OnNextDialog(AThreadPrcDlg::IDD, [&](HWND h) {
    // KillTimer fails when the window has no timer of that ID, so a false answer shows that none
    // was set.
    EXPECT_FALSE(KillTimer(h, 1)) << "no timer in manual mode";
    EXPECT_EQ(dlg.starts, 0);
    // Workers that end at once, one after another: each thread object goes only once its thread has ended.
    for (int n = 1; n <= 20; ++n) {
      // A stale stop request, which the start has to forget or the new worker would see it.
      dlg.stopFlag = 1;
      ASSERT_TRUE(dlg.StartThread());
      EXPECT_EQ(dlg.stopFlag, 0);
      // The worker may have returned already, but the dialog takes note of its end only while
      // messages are pumped. Until PumpUntil below runs it still counts as busy.
      EXPECT_FALSE(dlg.StartThread()) << "one worker at a time";
      // Raised in EndThread before the base does its part. The checks that follow hold because the
      // pump returns only after the whole call is through.
      ASSERT_TRUE(PumpUntil([&] { return dlg.ends == n; }));
      EXPECT_EQ(dlg.running, 0);
      EXPECT_EQ(dlg.thread, nullptr);
    }
    EXPECT_TRUE(plat::IsInModalLoop(h));
    CString text;
    dlg.GetDlgItemText(AThreadPrcDlg::IDC_TEXT, text);
    EXPECT_STREQ(text, "Stage 2");
    FireTimer(h, 42);  // a timer of any id starts a worker
    ASSERT_TRUE(PumpUntil([&] { return dlg.ends == 21; }));
    EXPECT_EQ(dlg.starts, 21);
    EXPECT_TRUE(plat::IsInModalLoop(h));
    // In manual mode it takes an explicit call to close the dialog.
    dlg.EndDialog(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(ThreadDialogTest, TheBarGetsEachChangeOnceWhileTheDialogRuns) {
  struct Case {
    const char* name;
    std::function<void(WorkDlg&)> calls;
    std::vector<int> sent;
  };
  std::vector<int> percents;
  for (int p = 0; p <= 100; ++p) percents.push_back(p);
  // The first case makes 100001 calls but only 101 different values, as i * 100 / 100000 stays 0
  // up to i = 999 and becomes 1 at 1000. A position is compared with the last one sent only, so 40
  // goes out again after 41. The remembered value starts at -1, so a first call with -1 sends
  // nothing.
  const Case cases[] = {
      {"a call per record", [](WorkDlg& d) { for (int i = 0; i <= 100000; ++i) d.SetPos(i * 100 / 100000); }, percents},
      {"repeats", [](WorkDlg& d) { d.SetPos(40), d.SetPos(40), d.SetPos(41), d.SetPos(40); }, {40, 41, 40}},
      {"the initial -1", [](WorkDlg& d) { d.SetPos(-1), d.SetPos(7); }, {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarSpy spy;
    WorkDlg dlg;
    // Attached during the opening, so the spy sees the positions from the first one on.
    dlg.onInit = [&](WorkDlg& d) { spy.attach(d.progress.m_hWnd, d.m_hWnd); };
    dlg.work = [&](WorkDlg& d) {
      c.calls(d);
      return 1;
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The worker has ended by now, so the list can be read without a lock.
    EXPECT_EQ(spy.positions, c.sent);
    EXPECT_EQ(spy.outsideLoop, 0);
    EXPECT_EQ(spy.offGui, 0);
  }
}

TEST_F(ThreadDialogTest, DestroyedUnderARunningWorkerWaitsForIt) {
  BarSpy spy;
  // Set as the last act of the work, so seen is already stored once this is true.
  std::atomic<bool> ended{false};
  std::atomic<int> seen{0};
  WorkDlg dlg;
  dlg.onInit = [&](WorkDlg& d) { spy.attach(d.progress.m_hWnd, d.m_hWnd); };
  dlg.work = [&](WorkDlg& d) {
    // Progress sent to the dialog's thread until the stop: the wait on the worker must serve it.
    for (int i = 0; !d.stopFlag; ++i) d.SetPos(i % 100);
    seen = d.stopFlag;
    ended = true;
    return 1;
  };
  OnNextDialog(AThreadPrcDlg::IDD, [&](HWND h) {
    // Waits for a steady stream of positions, so the window is destroyed while the worker is in
    // the middle of sending.
    ASSERT_TRUE(PumpUntil([&] { return spy.count > 50; }));
    // The call has to raise the stop flag and then wait. If that wait did not serve sent messages,
    // the worker would hang in SetPos waiting for this thread, while this thread waited for the
    // worker.
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_TRUE(ended) << "DestroyWindow returned before the worker ended";
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(dlg.thread, nullptr);
    EXPECT_FALSE(IsWindow(h));
  });
  // The worker returned 1, but the dialog was gone by then, so its result does not decide the
  // code.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Gives a result still in the queue the chance to arrive before the count is checked.
  Pump();
  EXPECT_EQ(dlg.ends, 0) << "the result of a worker of a destroyed dialog is not delivered";
}

TEST_F(ThreadDialogTest, AWorkerThatCannotStartEndsTheDialogAfterOneMessage) {
  WorkDlg dlg;
  bool worked = false;
  dlg.work = [&](WorkDlg&) { return worked = true, 1; };
  // The expected box is announced before DoModal, which shows it and returns only when the dialog
  // is over.
  ExpectBox(IDOK, "Can`t start the work thread.");
  // Makes the next thread start fail; the 0 after the dialog puts normal starts back for the tests
  // that follow.
  plat::FailThreadStarts(1);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  plat::FailThreadStarts(0);
  // One message only: the failed start is not tried again.
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_FALSE(worked);
  EXPECT_EQ(dlg.running, 0);
  EXPECT_EQ(dlg.thread, nullptr);
}

TEST_F(ThreadDialogTest, ABoxOfTheWorkerIsShownByTheGuiThread) {
  DWORD shownOn = 0, raisedOn = 0;
  std::atomic<DWORD> worker{0};
  // The script answers the box and notes two threads: the one it is shown on and the one that
  // asked for it.
  Script().onBox([&](const plat::MessageBoxCall& c) {
    shownOn = GetCurrentThreadId();
    raisedOn = c.threadId;
    return IDNO;
  });
  WorkDlg dlg;
  dlg.work = [&](WorkDlg&) {
    worker = GetCurrentThreadId();
    // Blocks the worker until the answer is there. The scripted IDNO makes the work return 0, and
    // so the dialog ends with IDCANCEL.
    return AfxMessageBox("Can`t read record 12. Go on?", MB_YESNO) == IDYES ? 1 : 0;
  };
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // the worker waited for the answer
  EXPECT_EQ(shownOn, GetCurrentThreadId());
  EXPECT_EQ(raisedOn, worker.load());
  EXPECT_NE(raisedOn, shownOn);
}

TEST_F(ThreadDialogTest, PictureMidRun) {
  // Keeps the worker waiting at 42 percent until the picture is taken; without it the dialog could
  // close first.
  HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  BarSpy spy;
  WorkDlg dlg;
  dlg.title = "Averaging in time";
  dlg.onInit = [&](WorkDlg& d) { spy.attach(d.progress.m_hWnd, d.m_hWnd); };
  dlg.work = [&](WorkDlg& d) {
    d.SetText("Reading records of source 3C 345...");
    d.SetPos(42);
    WaitForSingleObject(release, INFINITE);
    return 1;
  };
  OnNextDialog(AThreadPrcDlg::IDD, [&](HWND h) {
    // The text is set before the position, so once the one position has arrived the worker is past
    // both calls.
    ASSERT_TRUE(PumpUntil([&] { return spy.count == 1; }));
    // Lets the bar and the text paint before the window is grabbed.
    Pump();
    QImage img = marktest::Grab(h);
    ASSERT_FALSE(img.isNull());
    marktest::KeepShot(img, "progress-midrun");
    SetEvent(release);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  CloseHandle(release);
}

// Cancel or the close box at any moment, the first millisecond included, ends the dialog with IDCANCEL and the
// work never begins or sees the stop; a manual dialog's start still forgets a Break pressed before it.
TEST_F(ThreadDialogTest, ACancelFromTheFirstMillisecondEndsTheWork) {
  for (bool closeBox : {false, true})
    for (int ms : worktest::kCancelTimes) {
      SCOPED_TRACE(testing::Message() << ms << " ms" << (closeBox ? ", close box" : ""));
      std::atomic<int> finished{0};
      WorkDlg dlg;
      // Works in 50 short sleeps, about 100 ms or more in all, and looks at the flag before each
      // one. A press during that time is noticed within one sleep.
      dlg.work = [&](WorkDlg& d) {
        for (int i = 0; i < 50 && !d.stopFlag; ++i) Sleep(2);
        if (d.stopFlag) return 0;
        // Reached only if no stop was seen over the full length, so a count above 0 means a lost
        // cancel.
        return ++finished, 1;
      };
      // Set up before DoModal, because the press has to come while that call is blocking.
      worktest::CancelAt press(ms, closeBox);
      EXPECT_EQ(dlg.DoModal(), IDCANCEL);
      EXPECT_TRUE(press.Pressed());
      EXPECT_EQ(finished, 0);
      // The dialog ends exactly once: the press and the worker's result must not both close it.
      EXPECT_EQ(press.codes, std::vector<INT_PTR>{IDCANCEL});
      EXPECT_EQ(dlg.running, 0);
      EXPECT_EQ(dlg.thread, nullptr);
    }
  // A second opening of the same dialog object starts clean.
  WorkDlg dlg;
  // Stands for a cancel left over from an earlier opening. Opening the dialog has to clear it, or
  // the result would be IDCANCEL.
  dlg.stopFlag = 1;
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

}  // namespace

}  // namespace interaction_thread_dialog_test
