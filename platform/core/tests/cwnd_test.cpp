// Window objects and control wrappers that work by messages, as engines on worker threads use them.
#include <gtest/gtest.h>

#include "core_test_util.h"
#include "platcore/CProgressCtrl.h"
#include "platcore/CStatic.h"

namespace cwnd_test {

namespace {

// Borrowed pointers to wrappers on the test's stack; the test waits for the worker before reading
// results or letting them go.
struct Engine {
  CProgressCtrl* bar;
  CStatic* status;
};

// An engine's progress reporting from a worker, through the wrappers only.
unsigned runEngine(void* p) {
  auto* e = static_cast<Engine*>(p);
  e->bar->SetRange32(0, 1000);
  e->bar->SetStep(10);
  // Gives three positions: 0, 50 and 100.
  for (int pct = 0; pct <= 100; pct += 50) e->bar->SetPos(pct);
  e->bar->StepIt();
  e->status->SetWindowText("Gridding");
  return 0;
}

TEST(CWndTest, ProgressFromAWorkerArrivesAsMessagesOnTheOwner) {
  SpyLog::get().clear();
  HWND dlg = makeSpy(nullptr, 0, "Progress");
  CProgressCtrl bar;
  CStatic text;
  ASSERT_TRUE(bar.Attach(makeSpy(dlg, 1000)));
  ASSERT_TRUE(text.Attach(makeSpy(dlg, 1001)));
  Engine e{&bar, &text};
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, runEngine, &e, 0, nullptr);
  // The child windows belong to this thread, so the worker's calls can complete only if this wait
  // serves the messages they send.
  ASSERT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  CloseHandle(t);

  std::vector<std::pair<UINT, WPARAM>> got;
  for (auto& r : SpyLog::get().all()) {
    // Keeps the progress bar's control messages, which lie at WM_USER and above, and drops the
    // system messages from creating the window.
    if (r.hwnd != bar.m_hWnd || r.msg < WM_USER) continue;
    EXPECT_EQ(r.thread, GetCurrentThreadId());
    got.emplace_back(r.msg, r.wp);
  }
  // Pairs of message and wParam in call order. SetRange32(0, 1000) carries its lower bound in
  // wParam, hence the 0; the upper bound is in lParam and is checked separately below.
  std::vector<std::pair<UINT, WPARAM>> want{{PBM_SETRANGE32, 0}, {PBM_SETSTEP, 10}, {PBM_SETPOS, 0},
                                            {PBM_SETPOS, 50},    {PBM_SETPOS, 100}, {PBM_STEPIT, 0}};
  EXPECT_EQ(got, want);
  auto range = SpyLog::get().withMessage(PBM_SETRANGE32);
  ASSERT_EQ(range.size(), 1u);
  EXPECT_EQ(range[0].lp, 1000);
  CString s;
  text.GetWindowText(s);
  EXPECT_STREQ(s, "Gridding");
  DestroyWindow(dlg);
  EXPECT_EQ(bar.m_hWnd, nullptr);  // unbound when its window went with the parent
}

TEST(CWndTest, FromHandleGivesTheAttachedObjectOrOneLastingWrapper) {
  HWND dlg = makeSpy(nullptr, 0, "dlg");
  HWND item = makeSpy(dlg, 7, "item");
  CWnd parent;
  ASSERT_TRUE(parent.Attach(dlg));
  EXPECT_EQ(CWnd::FromHandle(dlg), &parent);
  // No object was attached to the item, so the lookup supplies a wrapper; asking again must give
  // the same pointer.
  CWnd* w = parent.GetDlgItem(7);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetSafeHwnd(), item);
  EXPECT_EQ(parent.GetDlgItem(7), w);
  EXPECT_EQ(w->GetParent(), &parent);
  EXPECT_EQ(w->GetDlgCtrlID(), 7);
  EXPECT_EQ(parent.GetDlgItem(8), nullptr);
  // The cast wraps -15 to a large unsigned value, but the number is written as signed text, "-15",
  // and reads back as -15.
  parent.SetDlgItemInt(7, (UINT)-15);
  BOOL ok = FALSE;
  EXPECT_EQ((int)parent.GetDlgItemInt(7, &ok), -15);
  EXPECT_TRUE(ok);
  w->SetWindowText("abc");
  // The text "abc" is no number, so only the success flag matters here; it was TRUE from the
  // previous read and must be reset by the call.
  parent.GetDlgItemInt(7, &ok);
  EXPECT_FALSE(ok);
  // The item is a spy window, which answers this message with twice wParam: 4 gives 8.
  EXPECT_EQ(w->SendMessage(WM_USER + 1, 4), 8);
  // Destroying the parent takes the child window along, so afterwards the item's handle no longer
  // yields a wrapper.
  EXPECT_TRUE(parent.DestroyWindow());
  EXPECT_EQ(parent.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandle(item), nullptr);
}

TEST(CWndTest, CreateExBindsTheObjectBeforeTheFirstMessage) {
  struct Probe : CWnd {};
  // Static because the window procedure below is a lambda without captures and can reach only such
  // variables.
  static HWND boundAtNcCreate;
  static CWnd* expected;
  WNDCLASS wc{};
  wc.lpszClassName = "BindProbe";
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // WM_NCCREATE arrives while CreateEx is still running, so a match proves the binding was made
    // before the call returned. The permanent lookup finds attached objects without making a
    // wrapper.
    if (m == WM_NCCREATE && CWnd::FromHandlePermanent(h) == expected) boundAtNcCreate = h;
    return DefWindowProc(h, m, w, l);
  };
  RegisterClass(&wc);
  HWND h;
  {
    Probe p;
    expected = &p;
    ASSERT_TRUE(p.CreateEx(0, "BindProbe", "probe", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(boundAtNcCreate, p.m_hWnd);
    // Copied out because the object is gone by the time the handle is tested.
    h = p.m_hWnd;
    Probe other;
    // The class was not registered, so creation fails and must leave the object without a handle.
    EXPECT_FALSE(other.CreateEx(0, "NoClassHere", "", WS_POPUP, CRect(), nullptr, 0));
    EXPECT_EQ(other.m_hWnd, nullptr);
  }  // the destructor destroys the window still attached
  EXPECT_FALSE(IsWindow(h));
}

}  // namespace

}  // namespace cwnd_test
