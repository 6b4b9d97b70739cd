/*
 * Saves and restores the placement of a real frame window through the application's profile. Each
 * test saves a placement, moves the window away and loads it again, so a load that did nothing
 * would be noticed. The stored text has ten fields: flags, show state, two points, and the normal
 * rectangle as left, top, right and bottom.
 */
#include <platcore/CWinApp.h>
#include <platgui/framework.h>
#include <plattest/GuiTest.h>

#include "kit_test_util.h"
#include "windows/WndPos.h"

namespace windows_wndpos_test {

namespace {

class WndPosTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // inside the offscreen screen (800 x 600): a shown window is kept on its screen
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 600,
                               400, nullptr, nullptr));
  }
  CString Stored(const char* section = "Main") { return AfxGetApp()->GetProfileString(section, "WindowPos", ""); }
  CWnd frame;
};

TEST_F(WndPosTest, NormalPlacementIsStoredAsTenFieldsAndComesBack) {
  SaveWndPos(&frame, "Main");
  // The rectangle holds edges, not sizes: 100 + 600 = 700 and 80 + 400 = 480.
  EXPECT_STREQ(Stored(), "0,1,-1,-1,-1,-1,100,80,700,480");
  // the value is in the profile file itself
  std::string ini = kittest::readAll(AfxGetApp()->m_pszProfileName);
  EXPECT_NE(ini.find("[Main]"), std::string::npos);
  EXPECT_NE(ini.find("WindowPos=0,1,-1,-1,-1,-1,100,80,700,480"), std::string::npos);

  frame.MoveWindow(10, 10, 300, 200);
  ASSERT_TRUE(LoadWndPos(&frame, "Main"));
  CRect r;
  frame.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(100, 80, 700, 480));
  EXPECT_FALSE(frame.IsIconic());
  EXPECT_FALSE(frame.IsZoomed());
}

TEST_F(WndPosTest, NegativeCoordinatesRoundTrip) {
  frame.MoveWindow(-1500, -20, 640, 480);
  SaveWndPos(&frame, "Left");
  // The right edge is -1500 + 640 = -860 and the bottom edge -20 + 480 = 460, so the minus signs
  // must survive both writing and parsing.
  EXPECT_STREQ(Stored("Left"), "0,1,-1,-1,-1,-1,-1500,-20,-860,460");
  frame.MoveWindow(0, 0, 100, 100);
  ASSERT_TRUE(LoadWndPos(&frame, "Left"));
  CRect r;
  frame.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(-1500, -20, -860, 460));
}

TEST_F(WndPosTest, MinimisedWindowsComeBackInTheStateTheyLeft) {
  struct {
    bool maximisedFirst;
    const char* stored;
    // A window minimised from the maximised state is stored with show state 3 and flag 2 (restore
    // to maximised), and comes back maximised. One minimised from its normal state is stored with
    // 2 and comes back minimised.
    bool zoomed;
  } cases[] = {{true, "2,3,-1,-1,-1,-1,50,40,450,340", true}, {false, "0,2,-1,-1,-1,-1,50,40,450,340", false}};
  for (auto& c : cases) {
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), "w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 40, 400, 300,
                           nullptr, nullptr));
    if (c.maximisedFirst) w.ShowWindow(SW_SHOWMAXIMIZED);
    w.ShowWindow(SW_MINIMIZE);
    Pump();
    ASSERT_TRUE(w.IsIconic());
    SaveWndPos(&w, "State");
    CString text = Stored("State");
    EXPECT_STREQ(text, c.stored);

    // Brings the window into another state and place first, so that the checks below prove what
    // the load did.
    w.ShowWindow(SW_RESTORE);
    w.MoveWindow(0, 0, 100, 100);
    ASSERT_TRUE(LoadWndPos(&w, "State"));
    Pump();
    EXPECT_EQ(w.IsZoomed() != 0, c.zoomed) << text.GetString();
    EXPECT_EQ(w.IsIconic() != 0, !c.zoomed) << text.GetString();
    WINDOWPLACEMENT wp{};
    ASSERT_TRUE(w.GetWindowPlacement(&wp));
    // The normal rectangle is kept beside the state, even while the window is maximised or
    // minimised.
    EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(50, 40, 450, 340));
    w.DestroyWindow();
  }
}

TEST_F(WndPosTest, MissingOrShortValuesLeaveTheWindowAlone) {
  // The null entry must come first: it stands for a value never written, and later entries stay in
  // the section. The others have no fields, four, nine, and ten that are not numbers.
  const char* values[] = {nullptr, "", "0,1,10,20", "0,1,-1,-1,-1,-1,5,6,7", "a,b,c,d,e,f,g,h,i,j"};
  for (const char* v : values) {
    if (v) AfxGetApp()->WriteProfileString("Bad", "WindowPos", v);
    EXPECT_FALSE(LoadWndPos(&frame, "Bad")) << (v ? v : "(none)");
    CRect r;
    frame.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(100, 80, 700, 480)) << (v ? v : "(none)");
  }
  // no window: nothing read or written
  EXPECT_FALSE(LoadWndPos(nullptr, "Main"));
  SaveWndPos(nullptr, "Nothing");
  EXPECT_STREQ(Stored("Nothing"), "");
}

}  // namespace

}  // namespace windows_wndpos_test
