// The time graph window: rectangles dragged in a panel, the flag keys, offsets, the point selection and the
// zoom stack, on the test file's points.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <platgui/CMenu.h>

#include "time/AEGraphWnd.h"
#include "time/AETimeGraph.h"
#include "time_fixture.h"
#include "zid/AUVXAntenns.h"

namespace time_graph_wnd_test {

using namespace timefix;

namespace {

// Tests the time graph window by itself, with no frame or dialog around it. Show writes the test
// file, loads and sorts its points, builds the graph and opens the window; the tests then drag a
// rectangle and send keys, commands or direct calls. The window works on the fixture's points
// through a pointer, so an edit can be seen through its curves, and two panels showing one point
// see the same change. Most operations act on the last dragged rectangle, so a test drags before
// it calls them.
class GraphPane : public AEGraphWnd {
public:
  BOOL Make(int w, int h) {
    return CreateEx(0, nullptr, "graph", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 10, 10, w, h, nullptr, nullptr);
  }
};

class GraphWnd : public plat::test::GuiTest {
protected:
  void Show(int part) {
    path = TempPath("g.zid").str();
    ASSERT_EQ(WriteFixture(path), 1);
    ASSERT_TRUE(file.Open(path.c_str(), 0));
    sel = std::make_unique<AETimeSelection>(file, 1, 1, AETimeSelection::kGraph);
    RefreshSelection(*sel, file, 1, 1);
    SelectAll(*sel);
    sel->part = part;
    int last = 0;
    ASSERT_EQ(LoadGraphPoints(*sel, file, 1, 1, part, nullptr, points, last), kLoadOK);
    // The array gets its final order before the graph and the window refer to it, since selected
    // points come back as indices into it.
    SortPointsByBaseline(points);
    w = std::make_unique<GraphPane>();
    w->SetGraph(BuildTimeGraph(points, *sel, nullptr, ""), &points, "");
    ASSERT_TRUE(w->Make(700, 800));
    w->SetUpWindow();
    Pump();
  }
  // The pixel rectangle of panel i (from 1) on the shown page.
  CRect Panel(int i) { return w->axis->getRect(i - (w->axis->getCurrentPage() - 1) * 4); }
  // Drags a rectangle over the given fractions of panel i; fractions outside 0..1 stop at the panel's edge.
  void DragIn(int i, double x0, double y0, double x1, double y1) {
    const CRect r = Panel(i);
    // In a panel 300 pixels wide whose left edge is 50, the fraction 0.99 gives 347 and -0.1 gives
    // 20, which lies outside.
    auto at = [&](double fx, double fy) { return POINT{r.left + (int)(fx * r.Width()), r.top + (int)(fy * r.Height())}; };
    Drag(w->m_hWnd, at(x0, y0), at(x1, y1));
    Pump();
  }
  // The window goes before the points it refers to and before the base class cleans up. The checks
  // cover a Show that stopped before the window existed.
  void TearDown() override {
    if (w && w->m_hWnd) w->DestroyWindow();
    w.reset();
    GuiTest::TearDown();
  }
  int Flagged(const AEMemGTime& c) {
    int n = 0;
    for (int i = 0; i < c.Count(); ++i) n += (c.Point(i).flags & kPointFlagged) ? 1 : 0;
    return n;
  }

  std::string path;
  AUVXFile file;
  std::unique_ptr<AETimeSelection> sel;
  AEBFXYArray points;
  std::unique_ptr<GraphPane> w;
};

}  // namespace

TEST_F(GraphWnd, TheFlagKeysActOnTheRectangleOfTheCurrentPanel) {
  Show(kPartRe);
  ASSERT_EQ(w->axis->itemCount(), kPairs);
  // From the lower right corner to beyond the upper left one, so that the whole panel is covered.
  DragIn(2, 0.99, 0.99, -0.1, -0.1);
  EXPECT_EQ(w->current, 2);
  EXPECT_GE(w->RectWidth(), 1);
  AEMemGTime& c = *w->Curve(2);
  Key(w->m_hWnd, VK_F1);
  EXPECT_EQ(Flagged(c), c.Count()) << "F1 flags every point of the panel inside";
  EXPECT_EQ(Flagged(*w->Curve(1)), 0) << "other panels keep theirs";
  // The toggle bit marks a state that differs from the loaded one.
  for (int i = 0; i < c.Count(); ++i) EXPECT_EQ(c.Point(i).flags, kPointFlagged | kFlagToggled);
  Key(w->m_hWnd, VK_F5);
  // Flagging and then unflagging toggles twice, which leaves nothing to write.
  for (int i = 0; i < c.Count(); ++i) EXPECT_FALSE(NeedsWrite(c.Point(i).flags)) << "unflag undoes the flag";
  Key(w->m_hWnd, VK_F4);
  // F4 reaches the other baselines too, though the rectangle lies in panel 2.
  for (int k = 1; k <= kPairs; ++k) EXPECT_TRUE(w->Curve(k)->Point(0).flags & kFlagAllPending) << "panel " << k;
  if (const char* dir = std::getenv("PLAT_SHOTS")) Capture(w->m_hWnd).save(QString(dir) + "/time-graph.png");

  // A rectangle narrower than a pixel flags nothing.
  DragIn(3, 0.5, 0.1, 0.5, 0.9);
  EXPECT_EQ(w->RectWidth(), 0);
  EXPECT_EQ(w->FlagInRect(kOpFlag), 0);
  Key(w->m_hWnd, VK_F3);
  // Holds even after the F4 above, which marked panel 3 as pending without setting kPointFlagged.
  EXPECT_EQ(Flagged(*w->Curve(3)), 0);
}

TEST_F(GraphWnd, AllBaselinesOnACombinedPartActsOncePerPoint) {
  Show(kPartAmpPhase);
  // A combined part gives each baseline two panels, amplitude and phase.
  ASSERT_EQ(w->axis->itemCount(), 2 * kPairs);
  // Covers the left half, so the first point of every panel falls within the rectangle's times.
  DragIn(1, 0.5, 0.99, -0.1, -0.1);
  const int n = w->FlagAtTimes(kOpFlag);
  EXPECT_GT(n, 0);
  EXPECT_EQ(Beeps().size(), 1u);
  // Both panels of a baseline show the same point; it is flagged once, so its toggle bit is set.
  for (int k = 1; k <= 2 * kPairs; ++k) {
    const AEBFXYRec& p = w->Curve(k)->Point(0);
    EXPECT_EQ(p.flags, kPointFlagged | kFlagToggled) << "panel " << k;
  }
}

TEST_F(GraphWnd, APhaseOffsetTurnsThePhaseAndKeepsTheAmplitude) {
  Show(kPartPhase);
  AEMemGTime& c = *w->Curve(1);
  std::vector<double> amp, ph;
  for (int i = 0; i < c.Count(); ++i) {
    amp.push_back(std::hypot(c.Point(i).re, c.Point(i).im));
    ph.push_back(std::atan2(c.Point(i).im, c.Point(i).re));
  }
  DragIn(1, 0.99, 0.99, -0.1, -0.1);
  // Stands in for the offset dialog: it gives 10 degrees and answers as OK would.
  w->askOffset = [](CWnd*, double& d) {
    d = 10;
    return true;
  };
  w->SendMessage(WM_COMMAND, kCmdOffset);
  EXPECT_EQ(w->RectWidth(), 0) << "the rectangle goes";
  for (int i = 0; i < c.Count(); ++i) {
    const AEBFXYRec& p = c.Point(i);
    EXPECT_NEAR(std::hypot(p.re, p.im), amp[(size_t)i], 1e-3 * amp[(size_t)i]);
    double d = std::atan2(p.im, p.re) - ph[(size_t)i];
    // The phase jumps at 180 degrees: from 175 a turn by 10 arrives at -175, a difference of -350,
    // and adding 360 gives 10 again.
    if (d < -M_PI) d += 2 * M_PI;
    EXPECT_NEAR(d * 180 / M_PI, 10, 1e-3);
    // An offset marks the value as edited and does not flag the point.
    EXPECT_EQ(p.flags, kValueEdited | kFlagToggled);
  }
}

TEST_F(GraphWnd, TheSelectedPointsComeSortedWithTheirPartners) {
  Show(kPartRe);
  DragIn(3, 0.3, 0.99, -0.1, -0.1);
  AESelectedPoints one, all;
  DragIn(3, 0.3, 0.99, -0.1, -0.1);
  ASSERT_GT(w->CollectSelectedPoints(false, one), 0);
  // The same rectangle is drawn anew for each call, so both selections cover the same times.
  DragIn(3, 0.3, 0.99, -0.1, -0.1);
  // With true, each selected point brings the points of the other baselines at its time, kPairs
  // for each one.
  ASSERT_EQ(w->CollectSelectedPoints(true, all), one.indices.count() * kPairs);
  EXPECT_TRUE(all.approximation.empty());
  for (int k = 1; k < all.indices.count(); ++k) {
    const AEBFXYRec &a = points(all.indices(k - 1)), &b = points(all.indices(k));
    // The order is first antenna, second antenna, time. The comparison is strict, so a point
    // listed twice would fail.
    EXPECT_TRUE(a.ant1 < b.ant1 || (a.ant1 == b.ant1 && (a.ant2 < b.ant2 || (a.ant2 == b.ant2 && a.time < b.time))));
  }
}

TEST_F(GraphWnd, TheZoomStackHoldsEightLevels) {
  Show(kPartRe);
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(kGraphMenu));
  CMenu* popup = menu.GetSubMenu(0);
  ASSERT_TRUE(popup);
  auto grey = [&](UINT id) { return (popup->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  w->amMenuParse(popup);
  EXPECT_TRUE(grey(kCmdZoom) && grey(kCmdUnzoom) && grey(kCmdOffset)) << "no rectangle, no zoom yet";
  double lastSpan = 1e300;
  for (int level = 1; level <= kZoomLevels; ++level) {
    DragIn(1, 0.2, 0.2, 0.8, 0.8);
    // The grey states are set by amMenuParse, so it must run again after each change of rectangle
    // or depth.
    w->amMenuParse(popup);
    EXPECT_FALSE(grey(kCmdZoom));
    w->SendMessage(WM_COMMAND, kCmdZoom);
    EXPECT_EQ(w->depth, level);
    Pump();
    const double span = w->axis->getCommonMnMx().x.max - w->axis->getCommonMnMx().x.min;
    // Each rectangle spans 0.6 of the panel, so the range should shrink by about that factor; the
    // test only asks that it shrinks.
    EXPECT_LT(span, lastSpan);
    lastSpan = span;
  }
  DragIn(1, 0.2, 0.2, 0.8, 0.8);
  w->amMenuParse(popup);
  // A rectangle exists here, so the grey comes from the depth alone.
  EXPECT_TRUE(grey(kCmdZoom)) << "a ninth zoom is refused";
  EXPECT_EQ(w->Zoom(), 0);
  EXPECT_EQ(w->depth, kZoomLevels);
  EXPECT_EQ(w->Unzoom(), 0) << "not while a rectangle exists";
  // The rectangle has to be cleared first, as it blocks the way back.
  w->SendMessage(WM_COMMAND, kCmdClearRect);
  w->amMenuParse(popup);
  EXPECT_FALSE(grey(kCmdUnzoom));
  for (int level = kZoomLevels; level >= 1; --level) EXPECT_EQ(w->Unzoom(), 1);
  EXPECT_EQ(w->Unzoom(), 0);
}

TEST_F(GraphWnd, TheScrollBarTurnsPagesOfFourPanels) {
  Show(kPartRe);
  EXPECT_EQ(w->GetPages(nullptr), 4);
  struct Step {
    int code, page;
  } steps[] = {{SB_LINEDOWN, 2}, {SB_PAGEDOWN, 4}, {SB_LINEDOWN, 4}, {SB_PAGEUP, 1}, {SB_LINEUP, 1}};
  // Line codes move one page and stop at the ends. Page codes jump to the last or first page, from
  // 2 straight to 4.
  for (const Step& s : steps) {
    w->SendMessage(WM_VSCROLL, (WPARAM)s.code, 0);
    EXPECT_EQ(w->axis->getCurrentPage(), s.page) << "code " << s.code;
  }
  // Asks a surrounding dialog to pass on all keys, which the flag keys need.
  EXPECT_EQ(w->SendMessage(WM_GETDLGCODE), (LRESULT)DLGC_WANTALLKEYS);
}

}  // namespace time_graph_wnd_test
