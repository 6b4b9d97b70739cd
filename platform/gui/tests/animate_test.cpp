// The animation control: frames of an animated GIF shown on its timer, start and stop told to the parent, and
// files it cannot play refused with the control left empty.
#include <QImage>

#include <fstream>
#include <vector>

#include <platgui/CAnimateCtrl.h>
#include <platgui/framework.h>
#include <plattest/Gif.h>
#include <plattest/GuiTest.h>

namespace animate_test {

namespace {

// Plays a three-frame GIF, written anew for each test, in an animation control whose parent
// records the notification codes it receives. Time is driven by hand: FireTimer stands for one
// tick, and a captured pixel then tells which frame is on show. The tests cover ranges, repeats,
// stopping, seeking, centring and files that cannot be opened.
class Host : public CWnd {
public:
  std::vector<int> codes;  // notification codes from control 100
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_COMMAND && LOWORD(wp) == 100) codes.push_back(HIWORD(wp));
    return CWnd::WindowProc(msg, wp, lp);
  }
};

// One solid colour for each frame, so a single pixel identifies it.
const QRgb kColours[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};

class AnimateTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                              nullptr));
    std::vector<QImage> frames;
    for (QRgb c : kColours) {
      QImage f(21, 9, QImage::Format_RGB32);
      f.fill(c);
      frames.push_back(f);
    }
    gif = TempPath("three.gif");
    ASSERT_TRUE(plat::test::WriteGif(gif, frames, 10));
  }
  QRgb Shown(CAnimateCtrl& a, int x = 0, int y = 0) { return Capture(a.m_hWnd).pixel(x, y); }
  Host host;
  CString gif;
};

TEST_F(AnimateTest, PlaysTheFramesOnItsTimerAndTellsWhenItStops) {
  CAnimateCtrl anim;
  // The 1 by 1 rectangle matches no frame, so the 21 by 9 size checked below must come from the
  // file.
  ASSERT_TRUE(anim.Create(WS_VISIBLE, CRect(10, 10, 11, 11), &host, 100));
  ASSERT_TRUE(anim.Open(gif));
  CRect r;
  anim.GetClientRect(&r);
  EXPECT_EQ(r.Size(), CSize(21, 9)) << "the control takes the frames' size";
  EXPECT_EQ(Shown(anim), kColours[0]);
  EXPECT_FALSE(anim.IsPlaying());

  // From frame 0 to the last, once. The start code is expected before any tick.
  ASSERT_TRUE(anim.Play(0, 0xFFFF, 1));
  EXPECT_EQ(host.codes, (std::vector<int>{ACN_START}));
  EXPECT_TRUE(anim.IsPlaying());
  FireTimer(anim.m_hWnd, 1);
  EXPECT_EQ(Shown(anim), kColours[1]);
  FireTimer(anim.m_hWnd, 1);
  EXPECT_EQ(Shown(anim), kColours[2]);
  EXPECT_TRUE(anim.IsPlaying());
  FireTimer(anim.m_hWnd, 1);  // the last frame has had its time
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_EQ(host.codes, (std::vector<int>{ACN_START, ACN_STOP}));
  EXPECT_EQ(Shown(anim), kColours[2]) << "the last frame stays";

  // frames 1..2 twice
  host.codes.clear();
  // The frames run 1, 2, 1, 2. Play shows the first itself, three ticks bring the others, and a
  // fourth ends the run.
  ASSERT_TRUE(anim.Play(1, 2, 2));
  const QRgb expected[] = {kColours[2], kColours[1], kColours[2]};
  for (QRgb c : expected) {
    FireTimer(anim.m_hWnd, 1);
    EXPECT_EQ(Shown(anim), c);
  }
  EXPECT_TRUE(anim.IsPlaying());
  FireTimer(anim.m_hWnd, 1);
  EXPECT_EQ(host.codes, (std::vector<int>{ACN_START, ACN_STOP}));

  // for ever until stopped; a stop when none plays tells nothing
  host.codes.clear();
  ASSERT_TRUE(anim.Play(0, 0xFFFF, (UINT)-1));
  for (int i = 0; i < 7; ++i) FireTimer(anim.m_hWnd, 1);
  EXPECT_TRUE(anim.IsPlaying());
  // Seven ticks from frame 0 go twice round the three frames and one further, to frame 1.
  EXPECT_EQ(Shown(anim), kColours[7 % 3]);
  anim.Stop();
  // The second stop finds nothing playing and must add no second ACN_STOP.
  anim.Stop();
  EXPECT_EQ(host.codes, (std::vector<int>{ACN_START, ACN_STOP}));

  // a seek shows one frame without playing; frames that are not there are refused
  host.codes.clear();
  EXPECT_TRUE(anim.Seek(1));
  EXPECT_EQ(Shown(anim), kColours[1]);
  // Refused because the range runs backwards; the next one ends at 3 while the last frame is 2.
  EXPECT_FALSE(anim.Play(2, 1, 1));
  EXPECT_FALSE(anim.Play(0, 3, 1));
  EXPECT_TRUE(host.codes.empty());
}

TEST_F(AnimateTest, ACentredControlKeepsItsSize) {
  CAnimateCtrl anim;
  ASSERT_TRUE(anim.Create(WS_VISIBLE | ACS_CENTER, CRect(0, 0, 61, 29), &host, 100));
  ASSERT_TRUE(anim.Open(gif));
  CRect r;
  anim.GetClientRect(&r);
  EXPECT_EQ(r.Size(), CSize(61, 29));
  QImage img = Capture(anim.m_hWnd);
  // Centred, the frame starts at ((61 - 21) / 2, (29 - 9) / 2) = (20, 10), so (30, 14) is its
  // middle and (2, 2) lies outside it.
  EXPECT_EQ(img.pixel(30, 14), kColours[0]);
  EXPECT_NE(img.pixel(2, 2), kColours[0]) << "the background round the frame";
}

TEST_F(AnimateTest, FilesItCannotPlayAreRefusedAndLeaveItEmpty) {
  CString garbage = TempPath("garbage.gif"), empty = TempPath("empty.gif");
  std::ofstream(garbage.GetString()) << "GIF89a and then nothing that makes sense";
  std::ofstream(empty.GetString()).flush();
  CAnimateCtrl anim;
  ASSERT_TRUE(anim.Create(WS_VISIBLE, CRect(0, 0, 30, 30), &host, 100));
  // A good file goes in first, so the first refusal must also drop what was loaded.
  ASSERT_TRUE(anim.Open(gif));
  for (const CString& bad : {TempPath("missing.gif"), garbage, empty}) {
    EXPECT_FALSE(anim.Open(bad)) << bad.GetString();
    EXPECT_FALSE(anim.Play(0, 0xFFFF, 1));
    EXPECT_FALSE(anim.IsPlaying());
  }
  EXPECT_FALSE(anim.Open(MAKEINTRESOURCE(1)));
  EXPECT_TRUE(anim.Close());
  EXPECT_TRUE(host.codes.empty());
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace

}  // namespace animate_test
