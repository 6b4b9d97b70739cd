// The standard control classes of the backend: progress bars, scroll-bar controls and static texts.
#include <QScrollBar>

#include "window_test_util.h"

namespace {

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
  auto s = plat::WindowSurface(bar);
  EXPECT_EQ(s->GetPixel(10, 5), RGB(0, 128, 0));
  EXPECT_EQ(s->GetPixel(90, 5), GetSysColor(COLOR_3DFACE));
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
  EXPECT_EQ((HWND)v[0].lp, sb.m_hWnd);
}

TEST_F(WindowTest, StaticTextDrawsOnTheParentsColour) {
  RecordingPane parent;
  ASSERT_TRUE(parent.CreatePane(WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 60)));
  CStatic text;
  ASSERT_TRUE(text.Create("Level", WS_VISIBLE | SS_LEFT, CRect(5, 5, 105, 25), &parent, 3));
  PumpFor([&] { return !GetUpdateRect(text, nullptr, FALSE); });
  auto s = plat::WindowSurface(text);
  EXPECT_EQ(s->GetPixel(95, 15), GetSysColor(COLOR_3DFACE));
  bool ink = false;
  for (int x = 0; x < 40 && !ink; ++x)
    for (int y = 0; y < 20 && !ink; ++y) ink = s->GetPixel(x, y) != GetSysColor(COLOR_3DFACE);
  EXPECT_TRUE(ink);
  text.SetWindowText("");
  PumpFor([&] { return !GetUpdateRect(text, nullptr, FALSE); });
  EXPECT_EQ(s->Hash(), [&] {
    plat::Surface plain(100, 20, GetSysColor(COLOR_3DFACE));
    return plain.Hash();
  }());
}

}  // namespace
