/*
 * Drives two selection panes with mouse input and checks the region they keep, the reports to
 * their owner and the pixels on screen. In one, four lines across the pane bound the region and
 * are dragged singly, by a corner or all together; in the other, a press anchors a rubber band.
 * The lines are drawn by inverting pixels, so screen and region must stay in step: tests compare a
 * capture taken after a drag with one taken after a full repaint, which differ if a stray line is
 * left.
 */
#include <QImage>

#include <vector>

#include <platgui/framework.h>
#include <plattest/GuiTest.h>

#include "colour/Pictures.h"
#include "windows/ASelRectAlt.h"

namespace windows_selrect_test {

namespace {

// White panes that record what they tell their owners.
class LinePane : public ASelRectWnd {
public:
  std::vector<CRect> reports;
  int menuId = 0;
  BOOL Make(int flags) {
    // Set before the window exists, so the mode already holds while the creation messages run.
    SetFlag(flags, 1);
    return CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr);
  }
  // On pure white an inverted pixel reads as black, which the pixel checks rely on.
  void DrawWindow(CDC& dc, CRect& client, CRect&) override { dc.FillSolidRect(&client, RGB(255, 255, 255)); }
  void SendAboutRect(CRect& r) override { reports.push_back(r); }
  int GetMenuID() override { return menuId; }
  using ASelRectWnd::dragCursor;
  // Gives 1 when all bits of mask are set; with two edges hovered, a mask of all four does not
  // give 1.
  int Flags(int mask) const { return IsFlagSet(mask); }
};
class AltPane : public ASelRectAlt {
public:
  std::vector<CRect> reports;
  int trackEnds = 0;
  BOOL Make(int flags) {
    SetFlag(flags, 1);
    return CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr);
  }
  void DrawWindow(CDC& dc, CRect& client, CRect&) override { dc.FillSolidRect(&client, RGB(255, 255, 255)); }
  void SendAboutRect(CRect& r) override { reports.push_back(r); }
  void SendRectAltTrackEnd() override { ++trackEnds; }
  using ASelRectAlt::DrawRect;
};

using Sel = ASelRectWnd;

class SelRectTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(p.Make(Sel::wfEdgesActive));
    EXPECT_EQ(p.bounds, CRect(0, 0, 200, 150));
    EXPECT_EQ(p.region, p.bounds);
    p.region = CRect(50, 40, 150, 110);
    // The region was assigned directly; painting now puts the lines where the next inversion
    // expects them.
    p.Invalidate();
    Pump();
  }
  static bool Black(const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xffffff) == 0; }
  // The picture a fresh paint gives.
  QImage Repainted() {
    // Draws everything anew from region, as a reference for what step-by-step drawing left on
    // screen.
    p.Invalidate();
    return Capture(p.m_hWnd);
  }
  LinePane p;
};

TEST_F(SelRectTest, TheLinesCrossTheWholeAreaByInvertingPixels) {
  QImage img = Capture(p.m_hWnd);
  EXPECT_TRUE(Black(img, 50, 5));     // left line, top to bottom
  EXPECT_TRUE(Black(img, 150, 145));  // right line
  EXPECT_TRUE(Black(img, 5, 40));     // top line, left to right
  EXPECT_TRUE(Black(img, 195, 110));  // bottom line
  EXPECT_FALSE(Black(img, 50, 40));   // a crossing is inverted twice
  EXPECT_FALSE(Black(img, 100, 75));
  EXPECT_EQ(Repainted(), img);        // each paint shows the lines once

  // Width -1 hides the left and right lines. The crossing at (50, 40) is now inverted once, by the
  // top line, and turns black.
  p.SetLineWidthLR(-1);
  img = Repainted();
  EXPECT_FALSE(Black(img, 50, 5));
  EXPECT_TRUE(Black(img, 50, 40));
  EXPECT_TRUE(Black(img, 5, 110));

  // drawing a mask twice takes it away again
  QImage before = Capture(p.m_hWnd);
  p.DrawSelRect(nullptr, p.region, p.bounds, Sel::lmAll);
  EXPECT_NE(Capture(p.m_hWnd), before);
  p.DrawSelRect(nullptr, p.region, p.bounds, Sel::lmAll + Sel::lmErase);
  EXPECT_EQ(Capture(p.m_hWnd), before);

  // inactive: no lines
  p.SetFlag(Sel::wfEdgesActive, 0);
  img = Repainted();
  EXPECT_FALSE(Black(img, 5, 40));
}

// The reach differs by direction: the left line at x = 50 is hit at 52 but not at 53, while the
// top line at y = 40 is still hit at 43 and lost at 44. Near a crossing both lines are hit and the
// cursor turns diagonal.
TEST_F(SelRectTest, HoveringALineShowsItsSizingCursor) {
  struct {
    POINT at;
    int edges;
    LPCSTR cursor;
  } cases[] = {
      {{52, 80}, Sel::wfEdgeLeft, IDC_SIZEWE},
      {{53, 80}, 0, nullptr},  // 3 pixels off the left line
      {{148, 80}, Sel::wfEdgeRight, IDC_SIZEWE},
      {{100, 43}, Sel::wfEdgeTop, IDC_SIZENS},  // 3 pixels off the top line still hover it
      {{100, 44}, 0, nullptr},
      {{100, 107}, Sel::wfEdgeBottom, IDC_SIZENS},
      {{51, 41}, Sel::wfEdgeLeft | Sel::wfEdgeTop, IDC_SIZENWSE},
      {{149, 109}, Sel::wfEdgeRight | Sel::wfEdgeBottom, IDC_SIZENWSE},
      {{149, 39}, Sel::wfEdgeRight | Sel::wfEdgeTop, IDC_SIZENESW},
      {{50, 111}, Sel::wfEdgeLeft | Sel::wfEdgeBottom, IDC_SIZENESW},
  };
  const int all = Sel::wfEdgeLeft | Sel::wfEdgeTop | Sel::wfEdgeRight | Sel::wfEdgeBottom;
  for (auto& c : cases) {
    // Reset first, or a sizing cursor left by the case before could satisfy the check.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    MouseMove(p.m_hWnd, c.at);
    EXPECT_EQ(p.Flags(Sel::wfEdgeHover), c.edges ? 1 : 0) << c.at.x << "," << c.at.y;
    for (int bit : {Sel::wfEdgeLeft, Sel::wfEdgeTop, Sel::wfEdgeRight, Sel::wfEdgeBottom})
      EXPECT_EQ(p.Flags(bit), (c.edges & bit) ? 1 : 0) << c.at.x << "," << c.at.y << " bit " << bit;
    if (c.cursor) {
      EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.cursor)) << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(p.Flags(all) == 1, false);
  }
  // hidden lines cannot be grabbed
  p.SetLineWidthLR(-1);
  MouseMove(p.m_hWnd, {52, 80});
  EXPECT_EQ(p.Flags(Sel::wfEdgeHover), 0);
  MouseMove(p.m_hWnd, {51, 41});
  EXPECT_EQ(p.Flags(Sel::wfEdgeTop | Sel::wfEdgeHover), 1);
  EXPECT_EQ(p.Flags(Sel::wfEdgeLeft), 0);
  // WM_SETCURSOR keeps the sizing cursor while a line is hovered
  EXPECT_EQ(p.SendMessage(WM_SETCURSOR, (WPARAM)p.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
}

TEST_F(SelRectTest, DraggingALineStopsOnePixelBeforeTheOpposite) {
  MouseMove(p.m_hWnd, {52, 80});
  // The pointer goes to 190, past the right line at 150, so the left line stops at 150 - 1 = 149.
  Drag(p.m_hWnd, {52, 80}, {190, 80}, 5);
  EXPECT_EQ(p.region, CRect(149, 40, 150, 110));
  ASSERT_FALSE(p.reports.empty());
  EXPECT_EQ(p.reports.back(), p.region);
  EXPECT_EQ(p.Flags(Sel::wfDragging), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  QImage img = Capture(p.m_hWnd);
  EXPECT_EQ(Repainted(), img);

  // a corner moves two lines, and no line leaves the area
  p.region = CRect(50, 40, 150, 110);
  p.reports.clear();
  // The region was set directly, so repaint before the drag starts to invert the old lines away.
  Repainted();
  MouseMove(p.m_hWnd, {51, 41});
  // The lines go to the pointer itself: grabbed 1 pixel off, the top line ends at 10, not 9. The
  // left one would reach -30 and is held at 0.
  Drag(p.m_hWnd, {51, 41}, {-30, 10}, 3);
  EXPECT_EQ(p.region, CRect(0, 10, 150, 110));
  EXPECT_EQ(p.reports.size(), 3u);
  img = Capture(p.m_hWnd);
  EXPECT_EQ(Repainted(), img);
}

TEST_F(SelRectTest, CtrlAndTheRightButtonMoveTheWholeRegionWithinTheArea) {
  p.menuId = 10011;  // a context menu: not opened by the end of a move
  POINT from{100, 75};
  PostMessage(p.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, MAKELPARAM(from.x, from.y));
  Pump();
  EXPECT_EQ(p.Flags(Sel::wfMoving | ABWindow::wfCaptured), 1);
  EXPECT_EQ(GetCapture(), p.m_hWnd);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEALL));
  // Ctrl counts at the press; these moves come without it. From (100, 75) to (120, 85) the region
  // shifts by 20 and 10.
  PostMessage(p.m_hWnd, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(120, 85));
  Pump();
  EXPECT_EQ(p.region, CRect(70, 50, 170, 120));
  // A shift of 160 from the start would put the right line at 310, so the region stops with it at
  // 200.
  PostMessage(p.m_hWnd, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(260, 85));
  Pump();
  EXPECT_EQ(p.region, CRect(100, 50, 200, 120));  // against the right bound, same width
  PostMessage(p.m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(260, 85));
  Pump();
  EXPECT_EQ(p.Flags(Sel::wfMoving), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(Menus().empty());
  // One report per move, none for the press or the release.
  EXPECT_EQ(p.reports.size(), 2u);
  QImage img = Capture(p.m_hWnd);
  EXPECT_EQ(Repainted(), img);

  // without Ctrl, or outside the region, nothing moves
  PostMessage(p.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, MAKELPARAM(20, 20));
  Pump();
  EXPECT_EQ(p.Flags(Sel::wfMoving), 0);
  PostMessage(p.m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
  // Arranged before Pump, because the posted release is handled only then.
  ChooseInNextMenu(0);
  Pump();
}

TEST_F(SelRectTest, CandidateRegionsAreKeptInside) {
  // Mode 1 is sizing: the offending edge alone moves, so a left of 160 against a right of 150
  // becomes 149. Mode 0 is moving: the size is kept, so {130, -5, 230, 65} shifts by -30 and 5 to
  // {100, 0, 200, 70}.
  struct {
    CRect candidate;
    int mode;
    CRect expect;
  } cases[] = {
      {{-10, 40, 150, 110}, 1, {0, 40, 150, 110}},
      {{160, 40, 150, 110}, 1, {149, 40, 150, 110}},
      {{50, 40, 20, 110}, 1, {50, 40, 51, 110}},
      {{50, 40, 150, 300}, 1, {50, 40, 150, 150}},
      {{50, 120, 150, 110}, 1, {50, 109, 150, 110}},
      {{-20, 40, 80, 110}, 0, {0, 40, 100, 110}},
      {{130, -5, 230, 65}, 0, {100, 0, 200, 70}},
      {{0, 100, 100, 170}, 0, {0, 80, 100, 150}},
  };
  for (auto& c : cases) {
    CRect r = c.candidate;
    EXPECT_EQ(p.IsValidMoveRect(r, c.mode), 1);
    EXPECT_EQ(r, c.expect) << c.candidate.left << "," << c.candidate.top << " mode " << c.mode;
  }
  p.SetFlag(Sel::wfEdgesActive, 0);
  // An inactive pane refuses the candidate and leaves it unclamped.
  CRect r(-10, 40, 150, 110);
  EXPECT_EQ(p.IsValidMoveRect(r, 1), 0);
  EXPECT_EQ(r, CRect(-10, 40, 150, 110));
}

TEST_F(SelRectTest, ADestroyedPaneLetsTheMouseGo) {
  MouseMove(p.m_hWnd, {52, 80});
  PostMessage(p.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(52, 80));
  Pump();
  EXPECT_EQ(GetCapture(), p.m_hWnd);
  EXPECT_EQ(p.Flags(Sel::wfDragging), 1);
  EXPECT_EQ(GetCursor(), p.dragCursor);
  ASSERT_NE(p.dragCursor, nullptr);
  EXPECT_EQ(p.dragCursor, ALoadCursor(10000));
  // Destroyed in mid-drag, with no button release to end the capture.
  p.DestroyWindow();
  EXPECT_EQ(GetCapture(), nullptr);
}

class RubberBandTest : public plat::test::GuiTest {
protected:
  static bool Black(const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xffffff) == 0; }
  AltPane a;
};

TEST_F(RubberBandTest, ARubberBandStretchesInAnyDirection) {
  ASSERT_TRUE(a.Make(Sel::wfRubberBand));
  // All -1 stands for no rectangle yet.
  EXPECT_EQ(a.region, CRect(-1, -1, -1, -1));
  EXPECT_EQ(a.GetRectWidth(), 3);
  a.SetRectWidth(1);
  Drag(a.m_hWnd, {100, 100}, {40, 60}, 4);
  // left and top keep the press point, right and bottom the pointer, so the rectangle may be
  // reversed; code that reads region has to order it.
  EXPECT_EQ(a.region, CRect(100, 100, 40, 60));
  // The press reports an empty rectangle, then each of the four moves reports once.
  ASSERT_EQ(a.reports.size(), 5u);
  EXPECT_EQ(a.reports.front(), CRect(100, 100, 100, 100));
  EXPECT_EQ(a.reports.back(), CRect(100, 100, 40, 60));
  EXPECT_EQ(a.trackEnds, 1);
  EXPECT_EQ(GetCapture(), nullptr);
  QImage img = Capture(a.m_hWnd);
  // the outline from (right + 1, bottom + 1) to (left, top), ordered
  EXPECT_TRUE(Black(img, 70, 61));
  EXPECT_TRUE(Black(img, 41, 80));
  EXPECT_FALSE(Black(img, 70, 80));
  a.Invalidate();
  EXPECT_EQ(Capture(a.m_hWnd), img);  // the paint draws it once

  // a new press takes the old rectangle away; the rectangle stays inside the bounds
  a.reports.clear();
  Drag(a.m_hWnd, {150, 20}, {260, -40}, 2);
  EXPECT_EQ(a.region, CRect(150, 20, 200, 0));
  img = Capture(a.m_hWnd);
  EXPECT_FALSE(Black(img, 70, 60));
  a.Invalidate();
  EXPECT_EQ(Capture(a.m_hWnd), img);
  // moving back to the same corner reports nothing new
  size_t n = a.reports.size();
  PostMessage(a.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  PostMessage(a.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 30));
  PostMessage(a.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 30));
  PostMessage(a.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
  Pump();
  // The press and the first move report; the repeated (30, 30) does not.
  EXPECT_EQ(a.reports.size(), n + 2);
  EXPECT_EQ(a.trackEnds, 3);
  // without a button the idle cursor shows
  MouseMove(a.m_hWnd, {60, 60});
  EXPECT_EQ(GetCursor(), ALoadCursor(10001));
  EXPECT_NE(GetCursor(), nullptr);
  EXPECT_EQ(a.SendMessage(WM_SETCURSOR, (WPARAM)a.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
}

TEST_F(RubberBandTest, APressOutsideTheBoundsStartsNoRectangle) {
  ASSERT_TRUE(a.Make(Sel::wfRubberBand));
  a.bounds = CRect(20, 20, 120, 120);
  Drag(a.m_hWnd, {150, 140}, {60, 60}, 2);
  EXPECT_EQ(a.region, CRect(-1, -1, -1, -1));
  EXPECT_TRUE(a.reports.empty());
  EXPECT_EQ(a.trackEnds, 0);
  CRect r(10, 10, 20, 20);
  EXPECT_EQ(a.IsValidMoveRect(r, 0), 0);  // no moving in rubber-band mode
}

}  // namespace

}  // namespace windows_selrect_test
