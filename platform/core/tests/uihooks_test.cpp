// Message boxes: script, default answers, and boxes of worker threads shown by the GUI thread.
#include <gtest/gtest.h>

#include "core_test_util.h"
#include "platcore/UiScript.h"
#include "platcore/backend.h"
#include "platcore/uihooks.h"

namespace uihooks_test {

namespace {

// Message boxes are answered without a screen, from a script, a callback or the default button.
// The script also records each box, so that tests can check its text, caption, type and calling
// thread. In the last test a worker raises a box and blocks, while the test thread acts as the GUI
// thread and answers it from its message loop.
TEST(MessageBoxes, ScriptRecordsAndAnswersInOrder) {
  plat::UiScript ui;
  // Two answers serve three boxes. The third falls back to its default button and is counted as
  // unanswered.
  ui.answerBoxes({IDNO, IDCANCEL});
  EXPECT_EQ(AfxMessageBox("Overwrite?", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Really?", "Title", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(AfxMessageBox("Done."), IDOK);  // queue empty: the default button
  auto boxes = ui.boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_STREQ(boxes[0].text, "Overwrite?");
  EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(boxes[0].caption, plat::AppName());
  EXPECT_STREQ(boxes[1].caption, "Title");
  EXPECT_EQ(ui.unansweredBoxes(), 1);
}

TEST(MessageBoxes, DefaultAnswersFollowTheDefaultButton) {
  // The flag picks the button by position: the second of Yes and No is No, the third of Abort,
  // Retry and Ignore is Ignore. Without a flag it is the first.
  struct Case {
    UINT type;
    int answer;
  };
  for (Case c : {Case{MB_OK, IDOK}, Case{MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL}, Case{MB_YESNO, IDYES},
                 Case{MB_YESNO | MB_DEFBUTTON2, IDNO}, Case{MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                 Case{MB_RETRYCANCEL, IDRETRY}, Case{MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE}})
    EXPECT_EQ(plat::DefaultMessageBoxAnswer(c.type), c.answer) << c.type;
  // Headless, without a script or a backend: answered by default (and reported on stderr).
  EXPECT_EQ(AfxMessageBox("headless", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

TEST(MessageBoxes, AWorkersBoxIsShownByTheGuiThreadWhileTheWorkerWaits) {
  HWND keep = makeSpy();
  // Naming this thread as the GUI thread is what brings the worker's box here; the setting is
  // cleared again afterwards.
  plat::SetGuiThread(GetCurrentThreadId());
  plat::UiScript ui;
  DWORD answeredOn = 0;
  ui.onBox([&](const plat::MessageBoxCall&) {
    answeredOn = GetCurrentThreadId();
    return IDRETRY;
  });
  struct Args {
    int answer = 0;
    DWORD tid = 0;
    std::atomic<bool> done{false};
  } a;
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, [](void* p) -> unsigned {
    auto* x = static_cast<Args*>(p);
    x->tid = GetCurrentThreadId();
    x->answer = AfxMessageBox("Err gain linear", MB_RETRYCANCEL);
    // Set last, so that the answer and the thread id are complete once the test sees the flag.
    x->done = true;
    return 0;
  }, &a, 0, nullptr);
  // The worker stays blocked until this thread answers, so messages are pumped before the thread
  // handle is waited on.
  EXPECT_TRUE(pumpUntil([&] { return a.done.load(); }));
  WaitForSingleObject(t, 10000);
  CloseHandle(t);
  plat::SetGuiThread(0);
  EXPECT_EQ(a.answer, IDRETRY);
  EXPECT_EQ(answeredOn, GetCurrentThreadId());
  ASSERT_EQ(ui.boxCount(), 1);
  EXPECT_EQ(ui.boxes()[0].threadId, a.tid);
  DestroyWindow(keep);
}

}  // namespace

}  // namespace uihooks_test
