// The standard control classes of the backend: progress bars, scroll-bar controls and static texts.
#include <QScrollBar>

#include "window_test_util.h"

namespace controls_test {

namespace {

// Creates each control on a visible parent pane and checks it through its getters and through what
// it paints or sends. The progress bar and the static text are grabbed as images, but only after
// pumping until no update rectangle is left, since an earlier grab could show a stale picture. The
// scroll bar is worked through its Qt widget, and the pane's log shows what the parent was told.
TEST_F(WindowTest, ProgressBarKeepsItsRangeAndPaintsTheFilledPart) {
  RecordingPane parent;
  ASSERT_TRUE(parent.CreatePane(WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 50)));
  CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, 100, 10), &parent, 1000));
  int lo = -1, hi = -1;
  bar.GetRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100);
  bar.SetRange32(0, 200);
  EXPECT_EQ(bar.SetPos(50), 0);
  EXPECT_EQ(bar.GetPos(), 50);
  bar.SetPos(500);
  EXPECT_EQ(bar.GetPos(), 200);  // limited to the range
  bar.SetPos(100);
  bar.SetBarColor(RGB(0, 128, 0));
  PumpFor([&] { return !GetUpdateRect(bar, nullptr, FALSE); });
  QImage img = plat::WindowImage(bar);
  // Position 100 in 0 to 200 fills half of the 100 pixel width, so x = 10 is in the bar colour and
  // x = 90 is still face; the mask drops alpha.
  EXPECT_EQ(img.pixel(10, 5) & 0xFFFFFF, plat::ColorToRgb(RGB(0, 128, 0)) & 0xFFFFFF);
  EXPECT_EQ(img.pixel(90, 5) & 0xFFFFFF, plat::ColorToRgb(GetSysColor(COLOR_3DFACE)) & 0xFFFFFF);
}

TEST_F(WindowTest, ScrollBarControlTellsItsParent) {
  RecordingPane parent;
  ASSERT_TRUE(parent.CreatePane(WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200)));
  CScrollBar sb;
  ASSERT_TRUE(sb.Create(WS_VISIBLE | SBS_VERT, CRect(0, 0, 17, 150), &parent, 55));
  sb.SetScrollRange(0, 40);
  sb.SetScrollPos(12);
  EXPECT_EQ(sb.GetScrollPos(), 12);
  int lo, hi;
  sb.GetScrollRange(&lo, &hi);
  EXPECT_EQ(hi, 40);
  auto* q = plat::WindowWidget(sb)->findChild<QScrollBar*>("platVBar");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->value(), 12);
  parent.log.clear();
  q->triggerAction(QAbstractSlider::SliderPageStepSub);
  PumpPending();
  auto v = parent.with(WM_VSCROLL);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(LOWORD(v[0].wp), SB_PAGEUP);
  // The parent tells a scroll-bar control from its own scroll bar by this handle in lParam.
  EXPECT_EQ((HWND)v[0].lp, sb.m_hWnd);
}

TEST_F(WindowTest, StaticTextDrawsOnTheParentsColour) {
  RecordingPane parent;
  ASSERT_TRUE(parent.CreatePane(WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 60)));
  CStatic text;
  ASSERT_TRUE(text.Create("Level", WS_VISIBLE | SS_LEFT, CRect(5, 5, 105, 25), &parent, 3));
  PumpFor([&] { return !GetUpdateRect(text, nullptr, FALSE); });
  QRgb face = plat::ColorToRgb(GetSysColor(COLOR_3DFACE)) & 0xFFFFFF;
  QImage img = plat::WindowImage(text);
  EXPECT_EQ(img.pixel(95, 15) & 0xFFFFFF, face);
  bool ink = false;
  // One differing pixel is enough, so the check does not depend on the font or its smoothing.
  for (int x = 0; x < 40 && !ink; ++x)
    for (int y = 0; y < 20 && !ink; ++y) ink = (img.pixel(x, y) & 0xFFFFFF) != face;
  EXPECT_TRUE(ink);
  text.SetWindowText("");
  PumpFor([&] { return !GetUpdateRect(text, nullptr, FALSE); });
  img = plat::WindowImage(text);
  // The old text must be erased, not just left undrawn, so the whole image is compared.
  bool blank = true;
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < img.height(); ++y) blank = blank && (img.pixel(x, y) & 0xFFFFFF) == face;
  EXPECT_TRUE(blank);
}

}  // namespace

}  // namespace controls_test
