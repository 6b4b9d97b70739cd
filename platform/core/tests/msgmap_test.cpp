// Message maps: cracking, base-class fallthrough, Default(), command routing, reflection, subclassing.
#include <gtest/gtest.h>

#include "core_test_util.h"
#include "platcore/CWinThread.h"
#include "platcore/CWnd.h"

namespace msgmap_test {

namespace {

// Checks how window messages travel through message maps, from the most derived class down to the
// window procedure underneath. The handlers write a line into the shared g_seen, while messages
// that get past the maps are recorded in SpyLog by the spy window class. Tests compare the two
// logs to tell who handled a message and in which order. The fixture clears both logs before each
// of its tests, and the window is created inside the test, because creation itself already
// produces entries. Runtime class lookup and timers are covered as well.
struct Seen {
  std::vector<std::string> calls;
  void add(const std::string& s) { calls.push_back(s); }
};
Seen g_seen;

class CBaseWnd : public CWnd {
  DECLARE_DYNCREATE(CBaseWnd)
public:
  BOOL enable100 = TRUE;
  bool refuseCreate = false;

protected:
  // Logs before deciding, so a refused creation leaves an entry too. Returning -1 makes CreateEx
  // fail; otherwise the base handler runs, which also passes WM_CREATE on to the spy procedure.
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    g_seen.add(std::string("base create ") + cs->lpszName);
    return refuseCreate ? -1 : CWnd::OnCreate(cs);
  }
  afx_msg void OnSize(UINT type, int cx, int cy) { g_seen.add("base size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy)); }
  // Returns wp + 1 so that its answer differs from the override's: for wp = 5 this would give 6,
  // the derived handler gives 99.
  afx_msg LRESULT OnUser10(WPARAM wp, LPARAM) {
    g_seen.add("base user10");
    return (LRESULT)wp + 1;
  }
  // Has no counterpart in CDerivedWnd, so an answer of 11 proves that the lookup went on into the
  // base map.
  afx_msg LRESULT OnUser11(WPARAM, LPARAM) { return 11; }
  afx_msg void OnCmd100() { g_seen.add("cmd100"); }
  // Consulted before command 100 is carried out, so clearing enable100 also blocks a WM_COMMAND
  // sent directly.
  afx_msg void OnUpdate100(CCmdUI* ui) { ui->Enable(enable100); }
  DECLARE_MESSAGE_MAP()
};

// Makes the class known by name and creatable, which needs a default constructor.
IMPLEMENT_DYNCREATE(CBaseWnd, CWnd)
BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_MESSAGE(WM_USER + 10, OnUser10)
  ON_MESSAGE(WM_USER + 11, OnUser11)
  ON_COMMAND(100, OnCmd100)
  ON_UPDATE_COMMAND_UI(100, OnUpdate100)
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
  DECLARE_DYNCREATE(CDerivedWnd)
protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint p) {
    g_seen.add("lbutton " + std::to_string(flags) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  afx_msg void OnKeyDown(UINT ch, UINT rep, UINT flags) {
    g_seen.add("key " + std::to_string(ch) + " " + std::to_string(rep) + " " + std::to_string(flags));
  }
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint p) {
    g_seen.add("wheel " + std::to_string(flags) + " " + std::to_string(delta) + " " + std::to_string(p.x));
    return TRUE;
  }
  // Hides the base function of the same name; it is the entry in this class's own map that makes
  // the message arrive here.
  afx_msg LRESULT OnUser10(WPARAM, LPARAM) {
    g_seen.add("derived user10");
    return 99;
  }
  afx_msg void OnRange(UINT id) { g_seen.add("range " + std::to_string(id)); }
  afx_msg void OnClicked300() { g_seen.add("clicked300"); }
  // The value stored through r becomes the result of the WM_NOTIFY send, which is how the sender
  // gets 7.
  afx_msg void OnRClick400(NMHDR* n, LRESULT* r) {
    g_seen.add("rclick from " + std::to_string(n->idFrom));
    *r = 7;
  }
  afx_msg void OnTimer(UINT_PTR id) { g_seen.add("timer " + std::to_string(id)); }
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CDerivedWnd, CBaseWnd)
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_MOUSEWHEEL()
  ON_WM_TIMER()
  ON_MESSAGE(WM_USER + 10, OnUser10)
  ON_COMMAND_RANGE(200, 210, OnRange)
  ON_BN_CLICKED(300, OnClicked300)
  ON_NOTIFY(NM_RCLICK, 400, OnRClick400)
END_MESSAGE_MAP()

// A control that takes its own click notification before its parent sees it.
class CSelfButton : public CWnd {
protected:
  // Runs when the parent receives BN_CLICKED from this control and hands it back before searching
  // its own map.
  afx_msg void OnReflectedClick() { g_seen.add("reflected"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSelfButton, CWnd)
  ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

// Owns itself: deleted after its last message.
class CSelfOwned : public CWnd {
public:
  // Static, because the count is read after the object is gone.
  static int deleted;
  ~CSelfOwned() override { ++deleted; }
  // Instances must come from new, and nothing may touch the object after this call, as it is the
  // last one made for the window.
  void PostNcDestroy() override { delete this; }
};
int CSelfOwned::deleted = 0;

class MsgMapTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_seen.calls.clear();
    SpyLog::get().clear();
  }
  CDerivedWnd wnd;
  void create() { ASSERT_TRUE(wnd.CreateEx(0, spyClass(), "main", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0)); }
  void createQuiet() {
    create();
    g_seen.calls.clear();
  }
  // Counts messages that got as far as the spy procedure of wnd. The handle check leaves out child
  // and helper windows, which write to the same log.
  size_t spyCount(UINT msg) {
    size_t n = 0;
    for (auto& r : SpyLog::get().all())
      if (r.hwnd == wnd.m_hWnd && r.msg == msg) ++n;
    return n;
  }
};

TEST_F(MsgMapTest, HandlersGetCrackedArgumentsAndBaseEntriesApply) {
  create();
  EXPECT_EQ(g_seen.calls.at(0), "base create main");  // a base-class entry, at creation
  // Type 0 is SIZE_RESTORED, and a popup without a border has a client area equal to its 200 by
  // 100 rectangle.
  EXPECT_EQ(g_seen.calls.at(1), "base size 0 200x100");
  g_seen.calls.clear();
  // The flags are 1 + 4 = 5. The coordinates are signed 16-bit halves, so -5 must come back
  // negative and not as 65531.
  wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-5, 7));
  // The low word is the repeat count 3, the high word the flags: 0x4041 is 16449. VK_F5 is 116.
  wnd.SendMessage(WM_KEYDOWN, VK_F5, MAKELPARAM(3, 0x4041));
  wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)(short)-120), MAKELPARAM(640, 480));
  std::vector<std::string> want{"lbutton 5 -5,7", "key 116 3 16449", "wheel 8 -120 640"};
  EXPECT_EQ(g_seen.calls, want);
  // The derived entry wins over the base's for the same message; others fall through to the base.
  EXPECT_EQ(wnd.SendMessage(WM_USER + 10, 5), 99);
  EXPECT_EQ(wnd.SendMessage(WM_USER + 11), 11);
}

TEST_F(MsgMapTest, UnhandledMessagesAndDefaultReachTheNextProcedure) {
  create();
  size_t before = spyCount(WM_USER + 1);
  // The spy answers this message with twice its wParam, so 21 gives 42.
  EXPECT_EQ(wnd.SendMessage(WM_USER + 1, 21), 42);  // not in the maps: the class procedure answers
  EXPECT_EQ(spyCount(WM_USER + 1), before + 1);
  size_t lbuttons = spyCount(WM_LBUTTONDOWN);
  wnd.SendMessage(WM_LBUTTONDOWN, 0, 0);  // handled without Default(): the class procedure does not see it
  EXPECT_EQ(spyCount(WM_LBUTTONDOWN), lbuttons);
  EXPECT_GE(spyCount(WM_CREATE), 1u);  // OnCreate called the base, which passed it on
}

TEST_F(MsgMapTest, CommandsAreRoutedWithUpdateStateAndRanges) {
  createQuiet();
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
  // The high word is 1 for an accelerator and 0 for a menu; both must reach the range handler.
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(205, 1), 0);  // an accelerator
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(211, 0), 0);  // outside the range: nobody
  wnd.enable100 = FALSE;
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);  // disabled by its update handler: swallowed
  EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"cmd100", "range 205"}));

  CCmdUI ui;
  ui.m_nID = 150;  // no handler at all: disabled when asked to
  CWnd other;
  ASSERT_TRUE(other.Attach(makeSpy()));
  // m_pOther is the control whose state DoUpdate changes, while wnd is only asked for handlers.
  ui.m_pOther = &other;
  ui.DoUpdate(&wnd, TRUE);
  EXPECT_FALSE(other.IsWindowEnabled());
  // Starts from the disabled state left by the previous step, so the check shows a real change.
  ui.m_nID = 205;  // a command handler without an update handler: enabled
  ui.DoUpdate(&wnd, TRUE);
  EXPECT_TRUE(other.IsWindowEnabled());
  other.DestroyWindow();
}

TEST_F(MsgMapTest, ChildNotificationsReachTheParentUnlessTheChildReflectsThem) {
  createQuiet();
  // A bare window without a C++ object, so there is no map to reflect to and the parent handles
  // its click.
  HWND plain = makeSpy(wnd.m_hWnd, 300);
  CSelfButton self;
  ASSERT_TRUE(self.CreateEx(0, spyClass(), "self", WS_CHILD, CRect(0, 0, 5, 5), &wnd, 301));
  // The child sends its notifications to the parent, as a control does.
  SendMessage(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), (LPARAM)plain);
  SendMessage(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(301, BN_CLICKED), (LPARAM)self.m_hWnd);
  NMHDR n{plain, 400, NM_RCLICK};
  // The child was made with id 300; it takes id 400 here to agree with the idFrom in the
  // notification.
  SetWindowLongPtr(plain, GWLP_ID, 400);
  EXPECT_EQ(SendMessage(wnd.m_hWnd, WM_NOTIFY, 400, (LPARAM)&n), 7);
  EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"clicked300", "reflected", "rclick from 400"}));
}

TEST_F(MsgMapTest, CreationRefusedByOnCreateAndSelfOwnedWindows) {
  CBaseWnd refusing;
  refusing.refuseCreate = true;
  EXPECT_FALSE(refusing.CreateEx(0, spyClass(), "no", WS_POPUP, CRect(0, 0, 5, 5), nullptr, 0));
  // A failed creation must leave no handle behind in the object.
  EXPECT_EQ(refusing.m_hWnd, nullptr);

  create();
  // Not deleted by the test: the object frees itself in PostNcDestroy.
  auto* owned = new CSelfOwned;
  ASSERT_TRUE(owned->CreateEx(0, spyClass(), "owned", WS_CHILD, CRect(0, 0, 5, 5), &wnd, 9));
  // Kept apart, since owned dangles once the parent is destroyed.
  HWND h = owned->m_hWnd;
  CSelfOwned::deleted = 0;
  wnd.DestroyWindow();  // the child goes first and deletes itself after its WM_NCDESTROY
  EXPECT_EQ(CSelfOwned::deleted, 1);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
}

TEST_F(MsgMapTest, SubclassingPutsTheMapInFrontOfTheControlsProcedure) {
  HWND parent = makeSpy();
  HWND item = makeSpy(parent, 77);
  CWnd parentObj;
  ASSERT_TRUE(parentObj.Attach(parent));
  CDerivedWnd sub;
  // Finds the child of parentObj by its id, attaches sub to it and puts the map in front of the
  // existing procedure.
  ASSERT_TRUE(sub.SubclassDlgItem(77, &parentObj));
  EXPECT_EQ(CWnd::FromHandlePermanent(item), &sub);
  EXPECT_EQ(SendMessage(item, WM_USER + 10, 0, 0), 99);  // the map first
  EXPECT_EQ(SendMessage(item, WM_USER + 1, 4, 0), 8);    // then the control's own procedure
  // Detaches sub while the control lives on, and hands back its handle.
  EXPECT_EQ(sub.UnsubclassWindow(), item);
  EXPECT_EQ(SendMessage(item, WM_USER + 10, 0, 0), 0);  // back to the spy alone
  EXPECT_EQ((WNDPROC)(void*)GetWindowLongPtr(item, GWLP_WNDPROC), &spyProc);
  parentObj.DestroyWindow();
}

class CEatsKeys : public CWnd {
public:
  BOOL PreTranslateMessage(MSG* m) override { return m->message == WM_KEYDOWN; }
};

TEST_F(MsgMapTest, PreTranslationStopsMessagesBeforeDispatch) {
  create();
  CEatsKeys child;
  // The middle window of the chain grandchild, child, wnd. Pre-translation climbs from the
  // message's window through its parents, so this one sees the grandchild's keys.
  ASSERT_TRUE(child.CreateEx(0, spyClass(), "", WS_CHILD, CRect(0, 0, 5, 5), &wnd, 3));
  HWND grandchild = makeSpy(child.m_hWnd, 4);
  PostMessage(grandchild, WM_KEYDOWN, 'A', 0);  // stopped by the parent's PreTranslateMessage
  PostMessage(grandchild, WM_CHAR, 'a', 0);
  CWinThread pump;
  pump.m_pMainWnd = &wnd;
  // One call for each posted message: the first takes the key from the queue without dispatching
  // it, the second delivers the character.
  ASSERT_TRUE(pump.PumpMessage());
  ASSERT_TRUE(pump.PumpMessage());
  std::vector<UINT> got;
  for (auto& r : SpyLog::get().all())
    if (r.hwnd == grandchild && (r.msg == WM_KEYDOWN || r.msg == WM_CHAR)) got.push_back(r.msg);
  EXPECT_EQ(got, std::vector<UINT>{WM_CHAR});
}

TEST(RuntimeClass, KindsAndCreationByName) {
  CObject* o = CRuntimeClass::CreateObject("CDerivedWnd");
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CBaseWnd)));
  EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_STREQ(o->GetRuntimeClass()->m_lpszClassName, "CDerivedWnd");
  EXPECT_NE(DYNAMIC_DOWNCAST(CBaseWnd, o), nullptr);
  delete o;
  CBaseWnd base;
  // The relation goes one way: a base object is not of the derived kind, and the downcast below
  // gives null.
  EXPECT_FALSE(base.IsKindOf(RUNTIME_CLASS(CDerivedWnd)));
  EXPECT_EQ(DYNAMIC_DOWNCAST(CDerivedWnd, &base), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("CCmdTarget"), nullptr);  // known but not creatable
}

TEST_F(MsgMapTest, TimersArriveWhenTheQueueIsEmptyAndStopWhenKilled) {
  createQuiet();
  wnd.SetTimer(5, 10);
  // Posted after the timer is set, yet it must arrive first, because WM_TIMER is produced only
  // when no posted message is waiting.
  PostMessage(wnd.m_hWnd, WM_USER + 10, 0, 0);
  ASSERT_TRUE(pumpUntil([] { return !g_seen.calls.empty() && g_seen.calls.back() == "timer 5"; }));
  EXPECT_EQ(g_seen.calls.front(), "derived user10");  // the posted message came first
  EXPECT_TRUE(wnd.KillTimer(5));
  // The second call finds no such timer and reports it.
  EXPECT_FALSE(wnd.KillTimer(5));
  // With no timer left there is nothing to wake up for, so the wait time is unlimited.
  EXPECT_EQ(plat::MillisToNextTimer(), INFINITE);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST(Timers, ThreadTimersCallTheirProcedure) {
  // Static, as a lambda that converts to a plain function pointer cannot capture locals. They are
  // reset below so that a repeated run starts from zero.
  static int calls;
  static UINT_PTR seenId;
  calls = 0;
  seenId = 0;
  // Without a window the passed id is ignored and a new one is returned, which is needed to stop
  // the timer.
  UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR i, DWORD) {
    ++calls;
    seenId = i;
  });
  ASSERT_NE(id, 0u);
  // Waiting for two calls shows that the timer repeats.
  ASSERT_TRUE(pumpUntil([] { return calls >= 2; }));
  EXPECT_EQ(seenId, id);
  EXPECT_TRUE(KillTimer(nullptr, id));
}

}  // namespace

}  // namespace msgmap_test
