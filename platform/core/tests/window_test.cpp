// Window classes, creation and destruction order, handles, text and relations.
#include <gtest/gtest.h>

#include <cstring>

#include "core_test_util.h"

namespace window_test {

namespace {

// Windows are created, related, renamed, moved and destroyed here, and the messages that reach
// their procedures are checked. Most tests use the spy window, whose procedure writes to the
// shared SpyLog; special procedures record the order of destruction, refuse creation or alter the
// text. This list receives the entries of orderProc. Both logs outlive a test, so they are cleared
// before use.
std::vector<std::string> g_order;

// Each entry is a phase letter with the window's text, so the text must still be readable during
// both messages. A child that outlived its parent's children phase would show up as "+kids".
LRESULT orderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  char name[32] = "";
  if (msg == WM_DESTROY || msg == WM_NCDESTROY) GetWindowText(h, name, sizeof name);
  if (msg == WM_DESTROY) g_order.push_back(std::string("D:") + name);
  if (msg == WM_NCDESTROY) {
    // All children still exist during WM_DESTROY; by WM_NCDESTROY they have gone.
    g_order.push_back(std::string("N:") + name + (GetWindow(h, GW_CHILD) ? "+kids" : ""));
  }
  return DefWindowProc(h, msg, wp, lp);
}

// Messages are logged before the refusal, because the log is the one place where the test can find
// the handle of the failed window.
LRESULT refuseCreate(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  SpyLog::get().add(SpyRecord{h, msg, wp, lp, GetCurrentThreadId()});
  if (msg == WM_CREATE) return -1;
  return DefWindowProc(h, msg, wp, lp);
}

// Keeps its text upper case: proves WM_SETTEXT/WM_GETTEXT reach the procedure.
LRESULT upperText(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // The converted copy is a local string, so the default procedure has to take over the text
  // before it returns.
  if (msg == WM_SETTEXT && lp) {
    std::string s = (const char*)lp;
    for (char& c : s) c = (char)toupper((unsigned char)c);
    return DefWindowProc(h, msg, wp, (LPARAM)s.c_str());
  }
  if (msg == WM_GETTEXT) {
    LRESULT n = DefWindowProc(h, msg, wp, lp);
    // The count n leaves out the terminator, so the mark needs room for n + 2 characters. With
    // "ABC" and 16 bytes, 4 < 16 holds and the result is 4. With 3 bytes n is 2, 3 < 3 fails and
    // the cut text stays as it is.
    if (n + 1 < (LRESULT)wp) strcat((char*)lp, "!");
    return n + 1 < (LRESULT)wp ? n + 1 : n;
  }
  // One more for the added mark, so that the length agrees with the text handed out.
  if (msg == WM_GETTEXTLENGTH) return DefWindowProc(h, msg, wp, lp) + 1;
  return DefWindowProc(h, msg, wp, lp);
}

void registerClass(const char* name, WNDPROC p) {
  WNDCLASS wc{};
  wc.lpfnWndProc = p;
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

class WindowTest : public ::testing::Test {
protected:
  // The log is shared by the whole process and would otherwise still hold messages of earlier
  // tests.
  void SetUp() override { SpyLog::get().clear(); }
};

TEST_F(WindowTest, ClassesAreRegisteredOnceByCaseInsensitiveName) {
  WNDCLASS wc{};
  wc.lpfnWndProc = spyProc;
  wc.lpszClassName = "OnceOnly";
  EXPECT_NE(RegisterClass(&wc), 0);
  // The name differs from the registered one in case alone, so the second registration must fail.
  wc.lpszClassName = "ONCEONLY";
  EXPECT_EQ(RegisterClass(&wc), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_ALREADY_EXISTS);
  WNDCLASS out{};
  EXPECT_TRUE(GetClassInfo(nullptr, "onceonly", &out));
  EXPECT_EQ(out.lpfnWndProc, &spyProc);
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_TRUE(UnregisterClass("OnceOnly", nullptr));
  EXPECT_FALSE(GetClassInfo(nullptr, "onceonly", &out));
}

TEST_F(WindowTest, CreationSendsTheFrameworkSequence) {
  HWND h = CreateWindowEx(0, spyClass(), "top", WS_POPUP | WS_VISIBLE, 10, 20, 300, 200, nullptr, nullptr, nullptr,
                          nullptr);
  ASSERT_TRUE(IsWindow(h));
  std::vector<UINT> m = SpyLog::get().messagesOf(h);
  // Checked before the indexing below, which would otherwise read past the end when messages are
  // missing.
  ASSERT_GE(m.size(), 5u);
  EXPECT_EQ(m[0], (UINT)WM_NCCREATE);
  EXPECT_EQ(m[1], (UINT)WM_CREATE);
  EXPECT_EQ(m[2], (UINT)WM_SIZE);
  EXPECT_EQ(m[3], (UINT)WM_MOVE);
  EXPECT_EQ(m[4], (UINT)WM_SHOWWINDOW);
  auto sizes = SpyLog::get().withMessage(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  // The size message packs the width in the low word and the height in the high word.
  EXPECT_EQ(LOWORD(sizes[0].lp), 300);
  EXPECT_EQ(HIWORD(sizes[0].lp), 200);
  EXPECT_TRUE(IsWindowVisible(h));
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 10);
  // The bottom edge is the position plus the height: 20 + 200 = 220.
  EXPECT_EQ(r.bottom, 220);
  EXPECT_TRUE(DestroyWindow(h));
}

TEST_F(WindowTest, CreateRefusedByTheProcedureLeavesNoWindow) {
  registerClass("Refuser", refuseCreate);
  HWND h = CreateWindowEx(0, "Refuser", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(h, nullptr);
  auto all = SpyLog::get().all();
  ASSERT_FALSE(all.empty());
  // The caller got no handle, so it is taken from the first logged message. A refused creation
  // must still run through the normal destroy messages.
  HWND gone = all.front().hwnd;
  EXPECT_FALSE(IsWindow(gone));
  std::vector<UINT> m = SpyLog::get().messagesOf(gone);
  EXPECT_EQ(m.back(), (UINT)WM_NCDESTROY);
  EXPECT_NE(std::find(m.begin(), m.end(), (UINT)WM_DESTROY), m.end());
}

TEST_F(WindowTest, DestroyRunsParentDestroyFirstAndChildrenFinishFirst) {
  registerClass("Order", orderProc);
  g_order.clear();
  HWND p = CreateWindowEx(0, "Order", "P", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND a = CreateWindowEx(0, "Order", "A", WS_CHILD, 0, 0, 10, 10, p, (HMENU)1, nullptr, nullptr);
  CreateWindowEx(0, "Order", "A1", WS_CHILD, 0, 0, 5, 5, a, (HMENU)3, nullptr, nullptr);
  CreateWindowEx(0, "Order", "B", WS_CHILD, 0, 0, 10, 10, p, (HMENU)2, nullptr, nullptr);
  ASSERT_TRUE(DestroyWindow(p));
  // The parent hears WM_DESTROY first, then each child is destroyed completely, with its own
  // children, before the next one begins. So A1 finishes inside A, A before B starts, and P ends
  // last with no children left.
  std::vector<std::string> want{"D:P", "D:A", "D:A1", "N:A1", "N:A", "D:B", "N:B", "N:P"};
  EXPECT_EQ(g_order, want);
  EXPECT_FALSE(IsWindow(a));
}

TEST_F(WindowTest, StaleHandlesAreDetectedAfterSlotReuse) {
  HWND a = makeSpy();
  ASSERT_TRUE(DestroyWindow(a));
  HWND b = makeSpy();  // takes the freed slot with a new generation
  EXPECT_NE(a, b);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_TRUE(IsWindow(b));
  SpyLog::get().clear();
  // A stale handle gives 0, whereas the same message sent to the live window below returns 42, so
  // the two cannot be confused.
  EXPECT_EQ(SendMessage(a, WM_USER + 1, 21, 0), 0);
  EXPECT_FALSE(PostMessage(a, WM_USER + 2, 0, 0));
  EXPECT_FALSE(SetWindowText(a, "x"));
  EXPECT_FALSE(DestroyWindow(a));
  EXPECT_TRUE(SpyLog::get().all().empty());  // nothing reached the new window of the slot
  EXPECT_EQ(SendMessage(b, WM_USER + 1, 21, 0), 42);
  // A value that no creation returned must be rejected rather than looked up as if it were a
  // window.
  EXPECT_FALSE(IsWindow((HWND)(uintptr_t)0x12345));
  DestroyWindow(b);
}

TEST_F(WindowTest, RelationsIdsAndFind) {
  HWND top = makeSpy(nullptr, 0, "Main Frame");
  HWND c1 = makeSpy(top, 1001, "one");
  HWND c2 = makeSpy(top, 1002, "two");
  EXPECT_EQ(GetParent(c1), top);
  EXPECT_EQ(GetDlgItem(top, 1002), c2);
  EXPECT_EQ(GetDlgItem(top, 1003), nullptr);
  EXPECT_EQ(GetDlgCtrlID(c1), 1001);
  EXPECT_TRUE(IsChild(top, c2));
  EXPECT_EQ(GetWindow(top, GW_CHILD), c1);
  EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
  EXPECT_EQ(FindWindow("testspy", nullptr), top);  // children are not top level
  EXPECT_EQ(FindWindow(nullptr, "main frame"), top);
  // Class and title must both match; the class alone is not enough.
  EXPECT_EQ(FindWindow("TestSpy", "other"), nullptr);
  // The search starts after c1 among the children of top, and the title is compared without regard
  // to case.
  EXPECT_EQ(FindWindowEx(top, c1, nullptr, "TWO"), c2);
  // The children go with their parent, so they need no calls of their own.
  DestroyWindow(top);
  EXPECT_EQ(FindWindow("TestSpy", "Main Frame"), nullptr);
}

TEST_F(WindowTest, TextGoesThroughTheProcedure) {
  registerClass("Upper", upperText);
  HWND h = CreateWindowEx(0, "Upper", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(SetWindowText(h, "abc"));
  char buf[16];
  // The procedure stores "ABC" and adds its mark on reading, so the count is 4. A call that read
  // the stored text directly would give 3.
  EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "ABC!");
  EXPECT_EQ(GetWindowTextLength(h), 4);
  // A short buffer is cut and terminated.
  char small[3];
  // Three bytes leave room for two characters and the terminator, and none for the mark.
  GetWindowText(h, small, sizeof small);
  EXPECT_STREQ(small, "AB");
  DestroyWindow(h);
}

TEST_F(WindowTest, GeometryOfChildrenFollowsTheParent) {
  HWND top = CreateWindowEx(0, spyClass(), "", WS_POPUP, 100, 50, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND c = CreateWindowEx(0, spyClass(), "", WS_CHILD, 10, 20, 30, 40, top, (HMENU)5, nullptr, nullptr);
  RECT r;
  GetWindowRect(c, &r);
  // The child's position is relative to the parent: 100 + 10 = 110 across and 50 + 20 = 70 down.
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.top, 70);
  POINT p{0, 0};
  ClientToScreen(c, &p);
  EXPECT_EQ(p.x, 110);
  // Creation has logged size messages too; clearing them leaves the one caused by MoveWindow.
  SpyLog::get().clear();
  MoveWindow(c, 0, 0, 60, 70, FALSE);
  // The client rectangle starts at zero, so its right and bottom edges are the width and the
  // height.
  GetClientRect(c, &r);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 70);
  auto sizes = SpyLog::get().withMessage(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].lp, MAKELPARAM(60, 70));
  DestroyWindow(top);
}

TEST_F(WindowTest, EnableAndShowReportThePreviousState) {
  HWND h = makeSpy();
  // The two calls report in opposite senses: EnableWindow returns true if the window was disabled,
  // ShowWindow if it was visible.
  EXPECT_FALSE(EnableWindow(h, FALSE));  // was enabled
  EXPECT_FALSE(IsWindowEnabled(h));
  EXPECT_TRUE(EnableWindow(h, TRUE));    // was disabled
  EXPECT_FALSE(ShowWindow(h, SW_SHOW));
  EXPECT_TRUE(ShowWindow(h, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(h));
  DestroyWindow(h);
}

// The result starts as TRUE, so a FALSE at the end must come from the refused call in the other
// thread.
TEST_F(WindowTest, OnlyTheOwnerThreadDestroys) {
  struct Args {
    HWND h;
    BOOL result;
  } args{makeSpy(), TRUE};
  HWND h = args.h;
  HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, [](void* p) -> unsigned {
    auto* a = static_cast<Args*>(p);
    a->result = DestroyWindow(a->h);
    return 0;
  }, &args, 0, nullptr);
  // The arguments live on this stack, so the thread must have ended before the result is read.
  ASSERT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  CloseHandle(t);
  EXPECT_FALSE(args.result);
  EXPECT_TRUE(IsWindow(h));
  DestroyWindow(h);
}

}  // namespace

}  // namespace window_test
