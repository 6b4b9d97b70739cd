// The child list numbers frames of one title, and the main frame follows every child that opens and closes.
#include "frames/frames_test_util.h"

namespace frames_titles_test {

using namespace framestest;
using Titles_t = std::vector<std::string>;

namespace {

TEST_F(FramesTest, FramesOfOneTitleAreNumberedWhileMoreThanOneIsOpen) {
  AMDIChildFrame* a = Open("Map");
  ASSERT_TRUE(a);
  EXPECT_EQ(Titles(), Titles_t({"Map"}));
  AMDIChildFrame* b = Open("Map");
  EXPECT_EQ(Titles(), Titles_t({"Map:1", "Map:2"})) << "the first is retitled when the second opens";
  AMDIChildFrame* c = Open("Map");
  EXPECT_EQ(Titles(), Titles_t({"Map:1", "Map:2", "Map:3"}));
  EXPECT_EQ(TitleOf(c), "Map:3");
  EXPECT_EQ((const char*)c->GetTitle(), std::string("Map:3"));

  // The closed frame had number 2, so numbers above 2 drop by one.
  Close(b);
  EXPECT_EQ(Titles(), Titles_t({"Map:1", "Map:2"})) << "Map:3 moves down";
  EXPECT_EQ(TitleOf(c), "Map:2");
  // Map:2 is now the sole frame of its base and gets the bare title, not Map:1.
  Close(a);
  EXPECT_EQ(Titles(), Titles_t({"Map"})) << "a lone survivor loses its number";
  Close(c);
  EXPECT_EQ(frame.m_ChildList.count(), 0);
}

TEST_F(FramesTest, NumbersContinueAfterTheLargestAndOtherTitlesStayAsTheyAre) {
  // A title may arrive with its number. It counts as number 1 of the base "Map", even while it is
  // the only one.
  Open("Map:1");
  // This title also holds a colon, but no number follows it, so the text stays whole and forms a
  // base of its own.
  AMDIChildFrame* other = Open("C:/data/run.exm");
  Open("Map:3");
  // The new number is the largest plus one, not the count plus one or the first gap: 1 and 3 are
  // taken, so it is 4, and 2 stays free.
  AMDIChildFrame* d = Open("Map");
  EXPECT_EQ(Titles(), Titles_t({"Map:1", "C:/data/run.exm", "Map:3", "Map:4"}));
  Close(other);
  EXPECT_EQ(Titles(), Titles_t({"Map:1", "Map:3", "Map:4"})) << "a title of another base renumbers nothing";
  AMDIChildFrame* e = Open("Beam");
  Open("Map");
  EXPECT_EQ(Titles(), Titles_t({"Map:1", "Map:3", "Map:4", "Beam", "Map:5"}));
  Close(e);
  // Closing Map:4 turns Map:5 into Map:4. Map:3 lies below the closed number and keeps its own, so
  // the gap at 2 remains.
  Close(d);
  EXPECT_EQ(Titles(), Titles_t({"Map:1", "Map:3", "Map:4"})) << "numbers above the closed one move down";
}

TEST_F(FramesTest, DeletingAFrameThatIsNotListedChangesNothing) {
  Open("Map");
  Open("Map");
  AMDIChildFrame stranger;  // never created, never listed
  // Delete returns the number of frames left, here 2 as before. An unknown frame or a null pointer
  // must neither remove an entry nor trigger renumbering.
  EXPECT_EQ(frame.m_ChildList.Delete(&stranger), 2);
  EXPECT_EQ(frame.m_ChildList.Delete(nullptr), 2);
  EXPECT_EQ(Titles(), Titles_t({"Map:1", "Map:2"}));
}

TEST_F(FramesTest, CopiesOfTheListHoldTheSameFramesInABufferOfTheirCount) {
  Open("Map");
  Open("Beam");
  AChildWndList copy(frame.m_ChildList);
  EXPECT_EQ(copy.count(), 2);
  // A copy's buffer is cut to the frames it holds, while the growth step stays 256 for later
  // additions.
  EXPECT_EQ(copy.capacity(), 2);
  EXPECT_EQ(copy.growStep(), 256);
  // The entries are the same pointers: copying the list does not duplicate the frames.
  EXPECT_EQ(copy(1), frame.m_ChildList(1));
  AChildWndList moved(std::move(copy));
  EXPECT_EQ(moved(0), frame.m_ChildList(0));
  AChildWndList empty;
  EXPECT_EQ(empty.count(), 0);
  EXPECT_EQ(empty.growStep(), 256);
}

TEST_F(FramesTest, FirstAndLastChildAndCloseAll) {
  CMenu* menu = frame.GetMenu();
  ASSERT_TRUE(menu);
  // Reads the state stored in the menu itself, whereas the probe below asks the update handler.
  // The two are checked separately because the item has to be right in both.
  auto closeAllGreyed = [&] { return (menu->GetMenuState(ID_WINDOW_CLOSE_ALL, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  // The item's update handler answers when the menu opens, and lets the routing go on.
  struct Probe : CCmdUI {
    // -1 means that no answer has come, so a handler that never ran cannot pass for one that
    // disabled the item.
    int enabled = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
  } probe;
  probe.m_nID = ID_WINDOW_CLOSE_ALL;
  frame.OnCmdMsg(ID_WINDOW_CLOSE_ALL, CN_UPDATE_COMMAND_UI, &probe, nullptr);
  EXPECT_EQ(probe.enabled, 0) << "greyed with no child";
  EXPECT_TRUE(probe.m_bContinueRouting) << "the routing goes on";

  AMDIChildFrame* a = Open("Map", new MapWnd(rangeOf(0, 10, 0, 10)));
  EXPECT_EQ(frame.firsts, 1);
  EXPECT_FALSE(closeAllGreyed()) << "the first child enables the item";
  Open("Beam");
  Open("Map", new MapWnd(rangeOf(0, 10, 0, 10)));
  // The notice belongs to the step from no child to one, so two more children leave the counter at
  // 1.
  EXPECT_EQ(frame.firsts, 1);
  probe.enabled = -1;
  frame.OnCmdMsg(ID_WINDOW_CLOSE_ALL, CN_UPDATE_COMMAND_UI, &probe, nullptr);
  EXPECT_EQ(probe.enabled, 1);
  EXPECT_EQ(a->GetAWindowType(), 21);
  EXPECT_EQ(frame.m_ChildList(1)->GetAWindowType(), -1) << "nothing hosted";

  Command(frame.m_hWnd, ID_WINDOW_CLOSE_ALL);
  // Messages are pumped until the list is empty. Three frames close, yet the notice for the last
  // child must come just once.
  ASSERT_TRUE(PumpUntil([&] { return frame.m_ChildList.count() == 0; }));
  EXPECT_EQ(frame.lasts, 1);
  EXPECT_EQ(frame.MDIGetActive(), nullptr) << "every child went";
}

TEST_F(FramesTest, ANewChildOpensMaximizedExactlyWhenTheActiveOneIs) {
  EXPECT_EQ(frame.GetNewChildStyle(), (DWORD)(WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW));
  AMDIChildFrame* a = Open("Map");
  // The style follows the active child's state: a is open but not maximized, so the bit stays
  // clear.
  EXPECT_FALSE(frame.GetNewChildStyle() & WS_MAXIMIZE);
  AMDIChildFrame* b = Open("Map");
  EXPECT_FALSE(b->IsZoomed());
  b->MDIMaximize();
  Pump();
  EXPECT_TRUE(frame.GetNewChildStyle() & WS_MAXIMIZE);
  AMDIChildFrame* c = Open("Map");
  BOOL max = FALSE;
  EXPECT_EQ(frame.MDIGetActive(&max), c);
  EXPECT_TRUE(max && c->IsZoomed());
  // Restoring the active child is enough to clear the bit, and d opens at normal size.
  c->MDIRestore();
  Pump();
  EXPECT_FALSE(frame.GetNewChildStyle() & WS_MAXIMIZE);
  AMDIChildFrame* d = Open("Map");
  EXPECT_FALSE(d->IsZoomed());
  (void)a;
}

TEST_F(FramesTest, TheHostedWindowFillsTheFrameAndHearsOfActivationFirst) {
  auto* w = new MapWnd(rangeOf(0, 10, 0, 10));
  AMDIChildFrame* a = Open("Map", w);
  ASSERT_TRUE(w->m_hWnd);
  // MFC gives the pane with this id the client area left over by the control bars, which is how
  // the hosted window comes to fill its frame.
  EXPECT_EQ(w->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  // The sunken edge sits on the hosted window and not on the frame around it, so it is not drawn
  // twice.
  EXPECT_TRUE(w->GetExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(a->GetExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_EQ(w->IsActive(), 1) << "the new frame is active";
  // The second frame hosts nothing, but its activation must still reach w as a deactivation.
  Open("Beam");
  EXPECT_EQ(w->IsActive(), 0);
  frame.MDIActivate(a);
  Pump();
  EXPECT_EQ(w->IsActive(), 1);
  // Commands are offered to the hosted window first: its "Fast" selection command reaches it.
  Command(a->m_hWnd, ID_AXIS_SEL_RECT_ALT);
  EXPECT_TRUE(w->IsFlagSet(ASelRectWnd::wfRubberBand));

  // A hosted window that cannot be created fails the frame, and the main frame never hears of it.
  struct Failing : ABWindow {
    // Refusing here makes the hosted window's creation fail, so the frame's own Create has to
    // report failure too.
    BOOL Create(LPCSTR, LPCSTR, DWORD, const RECT&, CWnd*, UINT, void*) override { return FALSE; }
  };
  auto* bad = new AMDIChildFrame;
  bad->SetChild(new Failing);
  EXPECT_FALSE(bad->Create(nullptr, "Bad", frame.GetNewChildStyle(), CFrameWnd::rectDefault, &frame));
  EXPECT_EQ(Titles(), Titles_t({"Map", "Beam"}));
}

}  // namespace

}  // namespace frames_titles_test
