// Splitter windows: layout from ideal and minimum sizes, bars and borders drawn on the splitter's surface through
// the virtual drawing call, and bar drags that end in the virtual track calls and a new layout.
#include <QImage>

#include <vector>

#include <platgui/CSplitterWnd.h>
#include <platgui/framework.h>
#include <platgui/qtbridge.h>
#include <plattest/GuiTest.h>

namespace splitter_test {

namespace {

const COLORREF kBarColour = RGB(200, 30, 40);

class RecordingSplitter : public CSplitterWnd {
public:
  struct Part {
    ESplitType type;
    CRect rect;
  };
  std::vector<Part> parts;
  std::vector<std::pair<int, int>> columnTracks, rowTracks;  // (position, index)
  int layouts = 0;

  void RecalcLayout() override {
    ++layouts;
    CSplitterWnd::RecalcLayout();
  }
  void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) override {
    parts.push_back({type, rect});
    if (dc && type == splitBar) dc->FillSolidRect(&rect, kBarColour);
    else CSplitterWnd::OnDrawSplitter(dc, type, rect);
  }
  void TrackColumnSize(int x, int col) override {
    columnTracks.push_back({x, col});
    CSplitterWnd::TrackColumnSize(x, col);
  }
  void TrackRowSize(int y, int row) override {
    rowTracks.push_back({y, row});
    CSplitterWnd::TrackRowSize(y, row);
  }
  int count(ESplitType t) const {
    int n = 0;
    for (const Part& p : parts) n += p.type == t;
    return n;
  }
};

class SplitterTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr));
  }
  // A splitter of rows x cols with a plain pane in each cell, laid out over the host's 400 x 300.
  void Make(int rows, int cols) {
    ASSERT_TRUE(split.CreateStatic(&parent, rows, cols));
    EXPECT_EQ(split.GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    panes.clear();
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        HWND h = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, split.m_hWnd,
                                (HMENU)(UINT_PTR)split.IdFromRowCol(r, c), nullptr, nullptr);
        ASSERT_TRUE(h);
        panes.push_back(h);
      }
  }
  CRect PaneRect(int r, int c) {
    CRect rc;
    GetWindowRect(split.GetPane(r, c)->m_hWnd, &rc);
    split.ScreenToClient(&rc);
    return rc;
  }
  CWnd parent;
  RecordingSplitter split;
  std::vector<HWND> panes;
};

TEST_F(SplitterTest, LaysOutFromIdealSizesHidingPanesBelowTheirMinimum) {
  Make(2, 3);
  split.SetColumnInfo(0, 100, 10);
  split.SetColumnInfo(1, 120, 10);
  split.SetRowInfo(0, 200, 10);
  int cur = 0, min = 0;
  split.MoveWindow(0, 0, 400, 300);
  EXPECT_GT(split.layouts, 0) << "a size change lays out through the virtual call";
  // cells of 100, 120 and the rest, 3-pixel bars between, each pane 2 pixels inside its cell
  EXPECT_EQ(PaneRect(0, 0), CRect(2, 2, 98, 198));
  EXPECT_EQ(PaneRect(0, 1), CRect(105, 2, 221, 198));
  EXPECT_EQ(PaneRect(1, 2), CRect(228, 205, 398, 298));
  split.GetColumnInfo(2, cur, min);
  EXPECT_EQ(cur, 400 - 100 - 120 - 2 * 3);
  EXPECT_EQ(split.GetPane(1, 1)->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + 16 + 1);
  int row = -1, col = -1;
  EXPECT_TRUE(split.IsChildPane(split.GetPane(1, 2), &row, &col));
  EXPECT_EQ(row * 10 + col, 12);
  EXPECT_FALSE(split.IsChildPane(&parent, &row, &col));

  // an ideal size below the minimum hides the column; the rest moves left
  split.SetColumnInfo(1, 5, 10);
  split.RecalcLayout();
  split.GetColumnInfo(1, cur, min);
  EXPECT_EQ(cur, 0);
  EXPECT_FALSE(IsWindowVisible(split.GetPane(0, 1)->m_hWnd));
  EXPECT_EQ(PaneRect(0, 2).left, 100 + 3 + 0 + 3 + 2);

  // a last column left with less than its minimum gives its room to the one before
  split.SetColumnInfo(1, 120, 10);
  split.SetColumnInfo(2, 0, 50);
  split.MoveWindow(0, 0, 260, 300);
  int c0 = 0, c1 = 0, c2 = 0;
  split.GetColumnInfo(0, c0, min);
  split.GetColumnInfo(1, c1, min);
  split.GetColumnInfo(2, c2, min);
  EXPECT_EQ(c2, 0);
  EXPECT_EQ(c0 + c1, 260 - 2 * 3);
  EXPECT_FALSE(IsWindowVisible(split.GetPane(1, 2)->m_hWnd));
  split.MoveWindow(0, 0, 400, 300);
  EXPECT_TRUE(IsWindowVisible(split.GetPane(1, 2)->m_hWnd)) << "room again: shown again";
}

TEST_F(SplitterTest, BarsAndBordersAreDrawnThroughTheVirtualCallOnTheSurface) {
  Make(2, 2);
  split.SetColumnInfo(0, 150, 10);
  split.SetRowInfo(0, 100, 10);
  split.MoveWindow(0, 0, 400, 300);
  split.parts.clear();
  QImage img = Capture(split.m_hWnd);
  EXPECT_EQ(split.count(CSplitterWnd::splitBar), 2);
  EXPECT_EQ(split.count(CSplitterWnd::splitIntersection), 1);
  EXPECT_EQ(split.count(CSplitterWnd::splitBorder), 4);
  const QRgb bar = qRgb(200, 30, 40);
  EXPECT_EQ(img.pixel(151, 250), bar);  // the column bar, [150, 153)
  EXPECT_EQ(img.pixel(300, 101), bar);  // the row bar, [100, 103)
  // the base draws the intersection in the face colour and sunken borders round the panes
  const QRgb face = plat::ColorToRgb(GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(img.pixel(151, 101), face);
  EXPECT_EQ(img.pixel(0, 50), plat::ColorToRgb(GetSysColor(COLOR_3DSHADOW)));
  EXPECT_EQ(img.pixel(149, 50), plat::ColorToRgb(GetSysColor(COLOR_3DHIGHLIGHT)));
  EXPECT_EQ(img.pixel(1, 50), plat::ColorToRgb(GetSysColor(COLOR_WINDOWFRAME)));
}

TEST_F(SplitterTest, DraggingABarEndsInTheTrackCallsAndANewLayout) {
  Make(2, 2);
  split.SetColumnInfo(0, 150, 10);
  split.SetRowInfo(0, 100, 10);
  split.MoveWindow(0, 0, 400, 300);
  EXPECT_EQ(split.HitTest({151, 250}), CSplitterWnd::vSplitterBar1);
  EXPECT_EQ(split.HitTest({149, 250}), CSplitterWnd::vSplitterBar1) << "the borders beside a bar take it too";
  EXPECT_EQ(split.HitTest({300, 101}), CSplitterWnd::hSplitterBar1);
  EXPECT_EQ(split.HitTest({151, 101}), CSplitterWnd::splitterIntersection1);
  EXPECT_EQ(split.HitTest({50, 50}), CSplitterWnd::noHit);

  // while the button is down the tracker shows inverted where the bar will go
  const QRgb face = plat::ColorToRgb(GetSysColor(COLOR_3DFACE));
  PostMessage(split.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(151, 250));
  PostMessage(split.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(201, 250));
  Pump();
  EXPECT_TRUE(split.IsTracking());
  EXPECT_EQ(Grab(split.m_hWnd).pixel(201, 250), face ^ 0x00FFFFFFu) << "over the pane";
  PostMessage(split.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(201, 250));
  Pump();
  EXPECT_FALSE(split.IsTracking());
  ASSERT_EQ(split.columnTracks.size(), 1u);
  EXPECT_EQ(split.columnTracks[0], std::make_pair(200, 0));
  int cur = 0, min = 0;
  split.GetColumnInfo(0, cur, min);
  EXPECT_EQ(cur, 200);
  CRect pane;
  GetWindowRect(split.GetPane(0, 1)->m_hWnd, &pane);
  split.ScreenToClient(&pane);
  EXPECT_EQ(pane.left, 200 + 3 + 2);
  EXPECT_EQ(Grab(split.m_hWnd).pixel(201, 250), qRgb(200, 30, 40)) << "the bar where the tracker was";
  EXPECT_FALSE(FindByClass("PlatSplitterTracker", split.m_hWnd)) << "no tracker left behind";

  Drag(split.m_hWnd, {300, 101}, {300, 61});
  ASSERT_EQ(split.rowTracks.size(), 1u);
  EXPECT_EQ(split.rowTracks[0], std::make_pair(60, 0));
  split.GetRowInfo(0, cur, min);
  EXPECT_EQ(cur, 60);

  // where the bars cross both move; dragged below the minimum the column goes
  Drag(split.m_hWnd, {201, 61}, {5, 161});
  ASSERT_EQ(split.columnTracks.size(), 2u);
  ASSERT_EQ(split.rowTracks.size(), 2u);
  EXPECT_EQ(split.columnTracks[1].first, 4);
  EXPECT_EQ(split.rowTracks[1], std::make_pair(160, 0));
  split.GetColumnInfo(0, cur, min);
  EXPECT_EQ(cur, 0);
  EXPECT_FALSE(IsWindowVisible(split.GetPane(0, 0)->m_hWnd));

  // Esc during a drag cancels it
  const size_t before = split.rowTracks.size();
  PostMessage(split.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 161));
  PostMessage(split.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 200));
  PostMessage(split.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessage(split.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(300, 200));
  Pump();
  EXPECT_EQ(split.rowTracks.size(), before);
  split.GetRowInfo(0, cur, min);
  EXPECT_EQ(cur, 160);
}

TEST_F(SplitterTest, RefusesImpossibleShapes) {
  CSplitterWnd a, b, c;
  EXPECT_FALSE(a.CreateStatic(nullptr, 1, 2));
  EXPECT_FALSE(b.CreateStatic(&parent, 0, 2));
  EXPECT_FALSE(c.CreateStatic(&parent, 1, 17));
  EXPECT_EQ(b.GetPane(0, 0), nullptr);
}

}  // namespace

}  // namespace splitter_test
