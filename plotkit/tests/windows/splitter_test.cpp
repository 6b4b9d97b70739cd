/*
 * Drives an ASplitterWnd inside a host window and reads back its column widths, its messages and
 * its pixels. Resizes show when columns scale in proportion and when they keep their widths, bar
 * drags show what the host is told, and a table of flag values shows which border colours are
 * painted. The layout numbers rest on bars 3 pixels wide.
 */
#include <QImage>

#include <cmath>
#include <vector>

#include <platgui/framework.h>
#include <platgui/qtbridge.h>
#include <plattest/GuiTest.h>

#include "windows/ASplitterWnd.h"

namespace windows_splitter_test {

namespace {

// A parent that records what its splitter posts.
class Host : public CWnd {
public:
  std::vector<std::pair<WPARAM, LPARAM>> resized;
  // The message is noted first and then handled as usual, so recording does not change the
  // behaviour of the host.
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_USER + 207) resized.push_back({wp, lp});
    return CWnd::WindowProc(msg, wp, lp);
  }
};

// A pane that counts the initial update it is sent.
class Pane : public CWnd {
public:
  int initialUpdates = 0;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_INITIALUPDATE) ++initialUpdates;
    return CWnd::WindowProc(msg, wp, lp);
  }
};

class ASplitterTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                              nullptr));
  }
  // Gives the current width of each column from left to right; the minimum widths are read but
  // dropped.
  std::vector<int> Columns() {
    std::vector<int> out;
    for (int c = 0; c < split.GetColumnCount(); ++c) {
      int cur = 0, min = 0;
      split.GetColumnInfo(c, cur, min);
      out.push_back(cur);
    }
    return out;
  }
  // Members are destroyed in reverse order: the panes first, then the splitter that holds them,
  // then the host.
  Host host;
  ASplitterWnd split;
  Pane panes[4];
};

TEST_F(ASplitterTest, MadeWiderItKeepsTheColumnProportions) {
  ASSERT_TRUE(split.CreateStatic(&host, 1, 3));
  EXPECT_EQ(split.GetFlags(), 7);
  ASSERT_TRUE(split.CreateWnd(0, 0, &panes[0], CSize(100, 50)));
  ASSERT_TRUE(split.CreateWnd(0, 1, &panes[1], CSize(150, 50)));
  // This pane is made outside the splitter, with the id of its cell and with a client edge, so
  // that the test can see SetExistsWnd take the edge away.
  ASSERT_TRUE(panes[2].CreateEx(WS_EX_CLIENTEDGE, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5,
                                split.m_hWnd, (HMENU)(UINT_PTR)split.IdFromRowCol(0, 2)));
  EXPECT_EQ(split.SetExistsWnd(0, 2, &panes[2], CSize(10, 50)), 1);
  EXPECT_EQ(split.SetExistsWnd(0, 2, nullptr, CSize(10, 50)), 0);
  EXPECT_EQ(panes[0].initialUpdates, 1);
  EXPECT_EQ(panes[1].GetDlgCtrlID(), split.IdFromRowCol(0, 1));
  EXPECT_FALSE(panes[2].GetExStyle() & WS_EX_CLIENTEDGE);

  split.MoveWindow(0, 0, 400, 200);  // first layout: from the ideal sizes
  const std::vector<int> before = Columns();
  // Two bars of 3 pixels leave 394 of the 400. The first two columns get their ideal 100 and 150,
  // and the last gets the remaining 144 instead of its ideal 10.
  EXPECT_EQ(before, (std::vector<int>{100, 150, 400 - 2 * 3 - 250}));
  EXPECT_EQ(split.GetLastInsideRect(), CRect(0, 0, 394, 200));

  split.MoveWindow(0, 0, 480, 200);  // 20 % wider
  const std::vector<int> after = Columns();
  // The widths scale by the space without the bars: 480 - 6 = 474 against 394, a factor of about
  // 1.203. So 100, 150 and 144 become about 120.3, 180.5 and 173.2.
  const double grow = 474.0 / 394.0;
  for (size_t c = 0; c < before.size(); ++c) EXPECT_NEAR(after[c], before[c] * grow, 1.0) << c;
  // Single columns may be off by a rounding pixel, but together they must fill the space exactly.
  EXPECT_EQ(after[0] + after[1] + after[2], 474);
  split.MoveWindow(0, 0, 400, 200);  // and back
  const std::vector<int> back = Columns();
  for (size_t c = 0; c < before.size(); ++c) EXPECT_NEAR(back[c], before[c], 1.0) << c;

  // without flag 4 the columns keep their sizes and the last takes the change
  split.SetFlags(3);
  split.MoveWindow(0, 0, 560, 200);
  std::vector<int> fixed = Columns();
  EXPECT_EQ(fixed[0], back[0]);
  EXPECT_EQ(fixed[1], back[1]);
  // a forgotten inside rectangle means no scaling at the next resize
  split.SetFlags(7);
  split.ResetInsideRect();
  split.MoveWindow(0, 0, 600, 200);
  EXPECT_EQ(Columns()[0], back[0]);
  EXPECT_EQ(split.GetLastInsideRect().Width(), 594);
}

TEST_F(ASplitterTest, ABarDragTellsTheParentWhatWasResized) {
  ASSERT_TRUE(split.CreateStatic(&host, 2, 2));
  // Cells are filled row by row: i = 3 gives row 1, column 1.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(split.CreateWnd(i / 2, i % 2, &panes[i], CSize(200, 150)));
  split.MoveWindow(0, 0, 500, 350);
  // Messages posted during creation and layout are delivered and dropped here, so the counts below
  // come from the drags alone.
  Pump();
  host.resized.clear();

  // The first column is 200 wide, so its bar covers x from 200 to 202 and 201 hits it. Moving by
  // 50 makes the column 250 wide.
  Drag(split.m_hWnd, {201, 300}, {251, 300});  // the column bar
  ASSERT_EQ(host.resized.size(), 1u);
  EXPECT_EQ(host.resized[0], std::make_pair(WPARAM(1), LPARAM(0)));
  EXPECT_EQ(Columns()[0], 250);

  // The first row is 150 high, so y = 151 lies on the row bar. The host gets 2 for a row bar and 1
  // for a column bar.
  Drag(split.m_hWnd, {100, 151}, {100, 101});  // the row bar
  ASSERT_EQ(host.resized.size(), 2u);
  EXPECT_EQ(host.resized[1], std::make_pair(WPARAM(2), LPARAM(0)));

  Click(split.m_hWnd, {100, 300});  // a press inside a pane's cell is no drag
  EXPECT_EQ(host.resized.size(), 2u);
}

TEST_F(ASplitterTest, PaneBordersFollowTheFlags) {
  const QRgb face = plat::ColorToRgb(GetSysColor(COLOR_3DFACE));
  const QRgb frame = plat::ColorToRgb(GetSysColor(COLOR_WINDOWFRAME));
  const QRgb shadow = plat::ColorToRgb(GetSysColor(COLOR_3DSHADOW));
  struct Case {
    int flags;
    QRgb outer, inner;
  } cases[] = {{7, face, frame}, {3, face, frame}, {5, face, face}, {4, shadow, frame}};
  // Each set of flags is tried on a new splitter, with the flags set before creation. Pixel 0 is
  // the outer border line and pixel 1 the inner one. Without bit 2 (flags 5) the inner line takes
  // the face colour; with bit 4 alone the outer line takes the shadow colour.
  for (const Case& k : cases) {
    ASplitterWnd s;
    s.SetFlags(k.flags);
    ASSERT_TRUE(s.CreateStatic(&host, 1, 2));
    // A first column of 100 puts the bar at x from 100 to 102, so the pixel at 101 is in its
    // middle.
    s.SetColumnInfo(0, 100, 10);
    s.MoveWindow(0, 0, 300, 100);
    QImage img = Capture(s.m_hWnd);
    EXPECT_EQ(img.pixel(0, 50), k.outer) << k.flags;
    EXPECT_EQ(img.pixel(1, 50), k.inner) << k.flags;
    EXPECT_EQ(img.pixel(101, 50), face) << k.flags;  // the bar
    s.DestroyWindow();
  }
}

}  // namespace

}  // namespace windows_splitter_test
