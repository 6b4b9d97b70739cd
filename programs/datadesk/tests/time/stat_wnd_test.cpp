// The statistics pane: nine panels give pages of 4, 4 and 1, the scroll bar turns them, and a page shows its
// histograms in equal bands.
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <vector>

#include <plattest/GuiTest.h>

#include "axes/A2DAxis.h"
#include "numerics/ANormalRand.h"
#include "time/AEHistStats.h"
#include "time/AEStatWnd.h"

namespace time_stat_wnd_test {

namespace {

// A panel's histogram axis over a normal sample with its own mean.
A2DAxis* HistAxis(int k) {
  ANormalRand gen(k + 1);
  std::vector<double> v;
  // 400 values are well over the 100 that FillHistStats asks for, so its answer is not checked
  // below.
  for (int i = 0; i < 400; ++i) v.push_back(gen.Next(k * 0.5, 1));
  double mn = 1e38, mx = -1e38;
  for (double x : v) mn = std::min(mn, x), mx = std::max(mx, x);
  auto* s = new AEHistStats;
  FillHistStats(v, mn, mx, *s);
  s->curveName.Format("1-%d", k + 2);
  s->partName = "Amplitude";
  auto* a = new A2DAxis(1, 1, nullptr, 1);
  a->setYIntervals(3);
  a->setNameOX("[Jy]");
  // The graph is tied to its axis by the constructor, so the pointer is not kept; the pane
  // receives the axis only.
  new AEHistGraph(a, s, mn, mx);
  return a;
}

class StatPane : public AEStatWnd {
public:
  BOOL Make(int w, int h) {
    return CreateEx(0, nullptr, "statistics", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 10, 10, w, h, nullptr, nullptr);
  }
};

// Looks at rows from top up to but not including bottom, and ignores alpha. An empty range counts
// as white.
bool AllWhite(const QImage& img, int top, int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
  return true;
}

}  // namespace

class StatWndTest : public plat::test::GuiTest {};

TEST_F(StatWndTest, NinePanelsGivePagesOfFourFourAndOne) {
  StatPane w;
  for (int k = 0; k < 9; ++k) w.AddAxis(HistAxis(k));
  EXPECT_EQ(w.PerPage(), 4);
  EXPECT_EQ(w.GetPages(nullptr), 3);
  ASSERT_TRUE(w.Make(520, 760));
  w.SetUpWindow();
  Pump();
  QImage first = Capture(w.m_hWnd);
  if (const char* dir = std::getenv("PLAT_SHOTS")) first.save(QString(dir) + "/statistics-page1.png");
  const int h = first.height();
  // The fourth band is the lowest quarter, less two pixels at each edge: rows 572 to 757 for a
  // height of 760.
  EXPECT_FALSE(AllWhite(first, 3 * h / 4 + 2, h - 2)) << "four bands on a full page";

  struct Step {
    // Page codes jump to the last or first page and line codes stop at the ends. The last step
    // leaves page 3 showing for the second picture.
    int code, page;
  } steps[] = {{SB_LINEDOWN, 2}, {SB_PAGEDOWN, 3}, {SB_LINEDOWN, 3}, {SB_PAGEUP, 1}, {SB_LINEUP, 1}, {SB_PAGEDOWN, 3}};
  for (const Step& s : steps) {
    w.SendMessage(WM_VSCROLL, (WPARAM)s.code, 0);
    EXPECT_EQ(w.page, s.page) << "scroll code " << s.code;
  }
  // Lets the window repaint after the page change before it is captured.
  Pump();
  QImage last = Capture(w.m_hWnd);
  if (const char* dir = std::getenv("PLAT_SHOTS")) last.save(QString(dir) + "/statistics-page3.png");
  EXPECT_FALSE(AllWhite(last, 2, h / 4 - 2)) << "the ninth panel in the top band";
  // The single panel keeps the quarter height of a full page and does not stretch.
  EXPECT_TRUE(AllWhite(last, h / 4 + 2, h)) << "nothing below it";
  w.DestroyWindow();
}

TEST_F(StatWndTest, FewerThanFourPanelsShareThePage) {
  StatPane w;
  for (int k = 0; k < 2; ++k) w.AddAxis(HistAxis(k));
  EXPECT_EQ(w.PerPage(), 2);
  EXPECT_EQ(w.GetPages(nullptr), 1);
  AEStatWnd none;
  // A pane without panels still counts as one page, not zero.
  EXPECT_EQ(none.GetPages(nullptr), 1);
}

}  // namespace time_stat_wnd_test
