/*
 * Checks two small windows through their visible effects. The splash tests enable the splash, show
 * a picture or an animation, and end it by a timer, a press or the end of play, while a count of
 * top-level windows shows that nothing stays behind. The enable switch and the current splash are
 * static members of ASplash, so the fixture resets both after each test. The link tests create an
 * AHttpCallWnd in a plain parent, click it or call it directly, and compare the recorded address
 * openings with the expected list.
 */
#include <QColor>
#include <QImage>

#include <fstream>
#include <vector>

#include <platgui/framework.h>
#include <plattest/Gif.h>
#include <plattest/GuiTest.h>

#include "colour/Pictures.h"
#include "windows/AHttpCallWnd.h"
#include "windows/ASplash.h"

namespace windows_splash_link_test {

namespace {

// Counts the top-level windows. Compared before and after a step, the count reveals a window left
// behind even when the static splash pointer is already null.
int TopWindows() {
  int n = 0;
  EnumWindows(
      [](HWND, LPARAM lp) -> BOOL {
        // The lambda captures nothing, so that it converts to the plain callback pointer; the
        // address of the counter travels in the LPARAM instead.
        ++*(int*)lp;
        // TRUE asks for the next window; FALSE would end the enumeration at the first.
        return TRUE;
      },
      (LPARAM)&n);
  return n;
}

// ---------------------------------------------------------------- splash

class SplashTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    picture = TempPath("splash.bmp");
    QImage img(120, 80, QImage::Format_RGB888);
    img.fill(QColor(30, 120, 200));
    ASSERT_TRUE(img.save(picture.GetString(), "BMP"));
  }
  // The splash pointer and the enable switch are static and outlive the fixture. Without this
  // reset the next test could start with a splash open or enabled, and the first test needs it
  // disabled at its start.
  void TearDown() override {
    ASplash::CloseSplashScreen();
    ASplash::EnableSplashScreen(0);
    GuiTest::TearDown();
  }
  CString picture;
};

TEST_F(SplashTest, ShownOnlyWhenEnabledOnceAtATimeUntilItsTimer) {
  // Nothing has enabled the splash yet, so this call must create no window.
  ASplash::ShowSplashScreen(picture, 0, nullptr);
  EXPECT_EQ(ASplash::c_pSplashWnd, nullptr);
  const int before = TopWindows();

  ASplash::EnableSplashScreen(1);
  ASplash::ShowSplashScreen(picture, 0, nullptr);
  ASplash* s = ASplash::c_pSplashWnd;
  ASSERT_TRUE(s && s->m_hWnd);
  EXPECT_EQ(TopWindows(), before + 1);
  CRect r, screen;
  s->GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 120);
  EXPECT_EQ(r.Height(), 80);
  GetWindowRect(GetDesktopWindow(), &screen);
  // The sum of two edges is twice the centre, which avoids halves. A 120 wide splash on an 800
  // wide screen runs from 340 to 460, and 340 + 460 = 0 + 800; the tolerance of 1 allows for an
  // odd difference in size.
  EXPECT_NEAR(r.left + r.right, screen.left + screen.right, 1);  // centred
  EXPECT_NEAR(r.top + r.bottom, screen.top + screen.bottom, 1);
  EXPECT_TRUE(s->GetExStyle() & WS_EX_TOPMOST);
  EXPECT_FALSE(s->GetStyle() & WS_CAPTION);
  QImage img = Capture(s->m_hWnd);
  // The point (60, 40) is the middle of the 120 x 80 picture, away from its edges.
  EXPECT_EQ(img.pixel(60, 40), qRgb(30, 120, 200));

  ASplash::ShowSplashScreen(picture, 0, nullptr);  // one is shown: nothing happens
  EXPECT_EQ(ASplash::c_pSplashWnd, s);
  EXPECT_EQ(TopWindows(), before + 1);

  FireTimer(s->m_hWnd, 1);  // the 3-second timer
  EXPECT_EQ(ASplash::c_pSplashWnd, nullptr);
  EXPECT_EQ(TopWindows(), before);
}

// Sends each kind of press to a fresh splash. A result of 1 means the message was consumed, 0 that
// it goes on to its normal handling.
TEST_F(SplashTest, FirstKeyOrButtonPressClosesItAndIsConsumed) {
  ASplash::EnableSplashScreen(1);
  const UINT presses[] = {WM_KEYDOWN, WM_SYSKEYDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_NCLBUTTONDOWN};
  for (UINT press : presses) {
    ASplash::ShowSplashScreen(picture, 0, nullptr);
    ASSERT_TRUE(ASplash::c_pSplashWnd);
    // The handle is kept because the static pointer is null once the splash closes, and the check
    // with IsWindow still needs it.
    HWND h = ASplash::c_pSplashWnd->m_hWnd;
    // A mouse move and a key release are no presses: both must return 0 and leave the splash open.
    MSG other{h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {0, 0}};
    EXPECT_EQ(ASplash::PreTranslateAppMessage(&other), 0);
    MSG keyUp{h, WM_KEYUP, 'A', 0, 0, {0, 0}};
    EXPECT_EQ(ASplash::PreTranslateAppMessage(&keyUp), 0);
    ASSERT_TRUE(ASplash::c_pSplashWnd);
    MSG m{h, press, 'A', 0, 0, {0, 0}};
    EXPECT_EQ(ASplash::PreTranslateAppMessage(&m), 1) << press;
    EXPECT_EQ(ASplash::c_pSplashWnd, nullptr);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(ASplash::PreTranslateAppMessage(&m), 0);  // none shown: the press goes on
  }
}

TEST_F(SplashTest, APictureThatCannotBeLoadedShowsNothingAndLeavesNothing) {
  ASplash::EnableSplashScreen(1);
  CString garbage = TempPath("garbage.bmp");
  // The text starts with the BMP signature "BM", so a check of the first two bytes alone would
  // accept it. The unnamed stream closes at the end of the statement, so the content is on disk
  // before the file is loaded.
  std::ofstream(garbage.GetString()) << "BM not a picture at all";
  const int before = TopWindows();
  for (const CString& file : {TempPath("missing.bmp"), garbage, CString("")}) {
    ASplash::ShowSplashScreen(file, 0, nullptr);
    EXPECT_EQ(ASplash::c_pSplashWnd, nullptr) << file.GetString();
    EXPECT_EQ(TopWindows(), before);
  }
  EXPECT_TRUE(Boxes().empty());
  ASplash::ShowSplashScreen(picture, 0, nullptr);  // and a good one still shows afterwards
  EXPECT_TRUE(ASplash::c_pSplashWnd);
}

TEST_F(SplashTest, AnAnimationPlaysOnceAndGoesASecondAfterItStops) {
  std::vector<QImage> frames;
  // Each frame has one colour of its own, so a single pixel tells which frame is showing.
  for (QRgb c : {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)}) {
    QImage f(40, 30, QImage::Format_RGB32);
    f.fill(c);
    frames.push_back(f);
  }
  CString gif = TempPath("start.gif");
  ASSERT_TRUE(plat::test::WriteGif(gif, frames, 10));
  ASplash::EnableSplashScreen(1);
  const int before = TopWindows();
  // The second argument 1 asks for an animation; the picture tests pass 0.
  ASplash::ShowSplashScreen(gif, 1, nullptr);
  ASplash* s = ASplash::c_pSplashWnd;
  ASSERT_TRUE(s && s->m_hWnd);
  EXPECT_EQ(TopWindows(), before + 1);
  EXPECT_TRUE(s->IsWindowVisible());
  CRect r, screen;
  s->GetWindowRect(&r);
  EXPECT_EQ(r.Size(), CSize(40, 30)) << "the splash takes the animation's size";
  GetWindowRect(GetDesktopWindow(), &screen);
  EXPECT_NEAR(r.left + r.right, screen.left + screen.right, 1);
  // The frames are played by a child control with the id 100, so the play state, the pixels and
  // the frame timer are asked of the child and not of the splash.
  HWND anim = GetDlgItem(s->m_hWnd, 100);
  ASSERT_TRUE(anim);
  EXPECT_TRUE(SendMessage(anim, ACM_ISPLAYING, 0, 0));
  EXPECT_EQ(Capture(anim).pixel(20, 15), qRgb(200, 0, 0));
  // Each tick moves one frame on: red at the start, green after the first tick, blue after the
  // second, and the third tick finds no further frame and stops.
  FireTimer(anim, 1);
  EXPECT_EQ(Capture(anim).pixel(20, 15), qRgb(0, 200, 0));
  FireTimer(anim, 1);
  FireTimer(anim, 1);  // played once: it stops, and the splash goes a second later
  EXPECT_FALSE(SendMessage(anim, ACM_ISPLAYING, 0, 0));
  EXPECT_EQ(ASplash::c_pSplashWnd, s);
  // Here the closing timer is left to run, so messages are pumped until the static pointer is
  // cleared.
  EXPECT_TRUE(PumpUntil([] { return ASplash::c_pSplashWnd == nullptr; }));
  EXPECT_EQ(TopWindows(), before);

  // a key press ends it early, and is consumed
  ASplash::ShowSplashScreen(gif, 1, nullptr);
  ASSERT_TRUE(ASplash::c_pSplashWnd);
  // The key is addressed to the splash itself, not to its animation child.
  MSG key{ASplash::c_pSplashWnd->m_hWnd, WM_KEYDOWN, VK_SPACE, 0, 0, {0, 0}};
  EXPECT_EQ(ASplash::PreTranslateAppMessage(&key), 1);
  EXPECT_EQ(ASplash::c_pSplashWnd, nullptr);
}

TEST_F(SplashTest, AnAnimationThatCannotBePlayedShowsNothingAndLeavesNothing) {
  ASplash::EnableSplashScreen(1);
  CString garbage = TempPath("garbage.gif");
  std::ofstream(garbage.GetString()) << "GIF89a not an animation at all";
  const int before = TopWindows();
  for (const CString& file : {TempPath("missing.gif"), garbage, CString("")}) {
    ASplash::ShowSplashScreen(file, 1, nullptr);
    EXPECT_EQ(ASplash::c_pSplashWnd, nullptr) << file.GetString();
    EXPECT_EQ(TopWindows(), before);
    // The animation control is looked for by its class, since a failed load must not leave that
    // behind either.
    EXPECT_FALSE(FindByClass(ANIMATE_CLASS));
  }
  EXPECT_TRUE(Boxes().empty());
}

// ---------------------------------------------------------------- link pane

class LinkTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "links", WS_POPUP | WS_VISIBLE, 50, 50, 300, 100, nullptr,
                                nullptr));
  }
  CWnd parent;
};

TEST_F(LinkTest, AClickOpensTheAddressThroughTheHookOnce) {
  AHttpCallWnd link;
  // Makes the link a visible one that stays after a click; the test of the invisible call leaves
  // this out.
  link.SetVisible(1);
  link.SetHttp("https://example.org/a b");
  ASSERT_TRUE(link.Create(&parent, CRect(10, 10, 210, 30)));
  link.SetWindowText("Example");
  char cls[32] = {0};
  GetClassName(link.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "AHTTPCALLWND_");
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), "AHTTPCALLWND_", &wc));
  EXPECT_EQ(wc.hCursor, ALoadCursor(10002));
  // The comparison above would also hold if both cursors were null, so the cursor is checked on
  // its own.
  EXPECT_TRUE(wc.hCursor);
  EXPECT_TRUE(link.GetStyle() & WS_TABSTOP);

  Click(link.m_hWnd, {5, 5});
  EXPECT_EQ(UrlOpens(), (std::vector<CString>{"https://example.org/a%20b"}));
  // File, script and ftp addresses and an empty one must open nothing: the list keeps its single
  // entry from the first click.
  for (const char* refused : {"file:///etc/passwd", "javascript:x", "ftp://example.org/", ""}) {
    link.SetHttp(refused);
    Click(link.m_hWnd, {5, 5});
  }
  EXPECT_EQ(UrlOpens().size(), 1u);
  EXPECT_TRUE(ProgramStarts().empty());
  EXPECT_TRUE(IsWindow(link.m_hWnd));  // a visible link stays

  // the link text in the link colour
  QImage img = Capture(link.m_hWnd);
  // Counts exact matches of the link colour. Blended pixels at the edges of letters do not count,
  // so the test asks for just more than 10.
  int blue = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) blue += img.pixel(x, y) == qRgb(0, 0, 0xC0);
  EXPECT_GT(blue, 10);
}

TEST_F(LinkTest, AnInvisibleWindowMakesTheCallAndCloses) {
  AHttpCallWnd call;
  call.SetHttp("http://example.org/");
  ASSERT_TRUE(call.Create(&parent, CRect(0, 0, 1, 1)));
  EXPECT_FALSE(call.IsWindowVisible());
  call.GotoURL();
  // The window closes itself after the call. Either sign of that will do: the object has lost its
  // handle, or the handle no longer names a window.
  ASSERT_TRUE(PumpUntil([&] { return call.m_hWnd == nullptr || !IsWindow(call.m_hWnd); }));
  EXPECT_EQ(UrlOpens(), (std::vector<CString>{"http://example.org/"}));
}

TEST_F(LinkTest, TakesThePlaceAndTextOfADialogControl) {
  HWND placeholder = CreateWindowEx(0, "STATIC", "Visit the station", WS_CHILD | WS_VISIBLE, 20, 30, 150, 16,
                                    parent.m_hWnd, (HMENU)77, nullptr, nullptr);
  ASSERT_TRUE(placeholder);
  AHttpCallWnd link;
  // The text of the replaced control wins over the one given here, as the check of the window text
  // shows.
  ASSERT_TRUE(link.UpDateControl("ignored", &parent, 77, WS_BORDER));
  EXPECT_FALSE(IsWindow(placeholder));
  EXPECT_EQ(link.GetDlgCtrlID(), 77);
  CString text;
  link.GetWindowText(text);
  EXPECT_EQ(text, "Visit the station");
  EXPECT_TRUE(link.GetVisible());
  DWORD st = link.GetStyle();
  EXPECT_EQ(st & (WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP), (DWORD)(WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP));
  EXPECT_FALSE(st & WS_BORDER);  // the style given is not used
  CRect r;
  link.GetWindowRect(&r);
  // The placeholder was placed in client coordinates of the parent, so the screen rectangle is
  // converted before comparing: 20 + 150 = 170 and 30 + 16 = 46.
  parent.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(20, 30, 170, 46));
}

// Non-ASCII text is encoded byte by byte, so the two UTF-8 bytes C3 A9 become %C3%A9. A percent
// sign is kept, so an address that is already encoded, such as a%20b, does not turn into a%2520b.
TEST(LinkAddress, BlanksAndControlsAreEncoded) {
  EXPECT_EQ(AHttpCallWnd::EncodeAddress("https://example.org/a b"), "https://example.org/a%20b");
  EXPECT_EQ(AHttpCallWnd::EncodeAddress("https://x.org/?q=\"<1>\"\t\n"), "https://x.org/?q=%22%3C1%3E%22%09%0A");
  EXPECT_EQ(AHttpCallWnd::EncodeAddress("https://x.org/\xC3\xA9"), "https://x.org/%C3%A9");
  EXPECT_EQ(AHttpCallWnd::EncodeAddress("https://x.org/a%20b?x=1&y=2#f"), "https://x.org/a%20b?x=1&y=2#f");
}

}  // namespace

}  // namespace windows_splash_link_test
