// The modal tracking loops in a window, driven by posted mouse and key messages: rubber bands, clamping,
// minimum sizes, cancelling, turning with Shift, building polygons, and inverted drawing that a second pass
// takes away.
#include <QImage>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include <platgui/CPaintDC.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "interaction/trackers/AAreaTracker.h"
#include "interaction/trackers/AEllipseTracker.h"
#include "interaction/trackers/ARPAreaTracker.h"
#include "interaction/trackers/ARPEllipseTracker.h"
#include "interaction/trackers/ARPRectTracker.h"
#include "interaction/trackers/ARectTracker.h"
#include "interaction/trackers/ATrackerArray.h"
#include "windows/ABWindow.h"

namespace interaction_tracker_tracking_test {

namespace {

constexpr int kW = 200, kH = 150;

// A pane with a picture of stripes, so that inverted drawing shows on light and dark pixels.
class Pane : public ABWindow {
public:
  BOOL Make() { return CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE, 30, 30, kW, kH, nullptr, nullptr); }
  void DrawWindow(CDC& dc, CRect& client, CRect&) override {
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    for (int y = client.top; y < client.bottom; y += 10)
      dc.FillSolidRect(client.left, y, client.Width(), 5, RGB(20, 40 + y, 200));
  }
};

class TrackingTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(pane.Make());
    Pump();
  }
  void TearDown() override {
    pane.DestroyWindow();
    GuiTest::TearDown();
  }
  // Messages the loop will find once it runs.
  void post(UINT msg, CPoint p, UINT keys = 0) { ::PostMessage(pane.m_hWnd, msg, keys, MAKELPARAM(p.x, p.y)); }
  void moves(std::initializer_list<CPoint> pts, UINT keys = MK_LBUTTON) {
    for (CPoint p : pts) post(WM_MOUSEMOVE, p, keys);
  }
  void release(CPoint p, UINT keys = 0) { post(WM_LBUTTONUP, p, keys); }
  void escape() { ::PostMessage(pane.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0); }
  // The pane's pixels after drawing twice equal those before, and the first drawing changed them.
  void expectDrawnTwiceVanishes(const std::function<void(CDC*)>& draw) {
    Pump();
    const QImage before = Capture(pane.m_hWnd);
    {
      CClientDC dc(&pane);
      draw(&dc);
    }
    const QImage once = Capture(pane.m_hWnd);
    {
      CClientDC dc(&pane);
      draw(&dc);
    }
    const QImage twice = Capture(pane.m_hWnd);
    EXPECT_NE(once, before);
    EXPECT_EQ(twice, before);
  }
  Pane pane;
};

TEST_F(TrackingTest, ARubberBandFollowsTheMouseAndIsClampedToTheClientArea) {
  ARectTracker t;
  moves({{60, 50}, {80, 70}});
  release({80, 70});
  EXPECT_EQ(t.TrackRubberBand(&pane, CPoint(40, 30), 0), 1);
  EXPECT_EQ(t.rect, CRect(40, 30, 80, 70));
  EXPECT_TRUE(t.IsReady());
  EXPECT_EQ(::GetCapture(), nullptr);

  ARectTracker past;
  moves({{120, 90}, {500, 400}});
  release({500, 400});
  EXPECT_EQ(past.TrackRubberBand(&pane, CPoint(40, 30), 0), 1);
  EXPECT_EQ(past.rect, CRect(40, 30, kW, kH));

  // Moving keeps the size and the whole rectangle inside.
  moves({{100, 60}, {400, 60}});
  release({400, 60});
  EXPECT_EQ(t.Track(&pane, CPoint(60, 50), 0, nullptr), 1);
  EXPECT_EQ(t.rect, CRect(kW - 40, 40, kW, 80));
}

TEST_F(TrackingTest, StartsNearTheEdgeOrUnderAnotherCaptureAreRefused) {
  ARectTracker t;
  t.rect = CRect(1, 2, 3, 4);
  EXPECT_EQ(t.TrackRubberBand(&pane, CPoint(5, 5), 0), 0);
  EXPECT_EQ(t.rect, CRect(1, 2, 3, 4));
  Pane other;
  ASSERT_TRUE(other.Make());
  other.SetCapture();
  EXPECT_EQ(t.TrackRubberBand(&pane, CPoint(50, 50), 0), 0);
  ::ReleaseCapture();
  other.DestroyWindow();
}

TEST_F(TrackingTest, AClickWithoutMovingOrACancelKeepsTheRectangle) {
  CRect r(40, 30, 120, 100);
  ARectTracker t(r, TRK_DEFAULT_STYLE);
  release({40, 30});
  EXPECT_EQ(t.Track(&pane, CPoint(41, 31), 0, nullptr), 0);
  EXPECT_EQ(t.rect, r);
  EXPECT_TRUE(t.IsReady());

  for (bool rightButton : {false, true}) {
    moves({{60, 50}, {70, 60}});
    if (rightButton)
      post(WM_RBUTTONDOWN, {70, 60});
    else
      escape();
    EXPECT_EQ(t.Track(&pane, CPoint(41, 31), 0, nullptr), 0);
    EXPECT_EQ(t.rect, r);
  }
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(TrackingTest, MinimumSizeHoldsWithoutInversionAndInvertsWithIt) {
  // The right side dragged far past the left one.
  CRect r(60, 40, 120, 100);
  ARectTracker t(r, TRK_DEFAULT_STYLE);
  t.minSize = CSize(12, 12);
  moves({{90, 70}, {20, 70}});
  release({20, 70});
  EXPECT_EQ(t.Track(&pane, CPoint(120, 70), 0, nullptr), 1);
  EXPECT_EQ(t.rect, CRect(60, 40, 72, 100));

  ARectTracker u(r, TRK_DEFAULT_STYLE);
  u.minSize = CSize(12, 12);
  moves({{90, 70}, {20, 70}});
  release({20, 70});
  EXPECT_EQ(u.Track(&pane, CPoint(120, 70), 1, nullptr), 1);
  EXPECT_EQ(u.rect, CRect(60, 40, 20, 100));
  // Turned over, the handle on the left edge as seen is now the logical right one.
  EXPECT_EQ(u.NormalizeHit(5), 7);
}

TEST_F(TrackingTest, ARotatedRectangleGrowsFromItsCentreAndSnapsWithShift) {
  ARotateRectTracker t;
  moves({{110, 75}, {120, 80}});
  release({120, 80});
  EXPECT_EQ(t.TrackRubberBand(&pane, CPoint(100, 70), 0), 1);
  EXPECT_EQ(t.rect, CRect(80, 60, 120, 80));

  ARotateRectTracker tiny;
  release({100, 70});
  EXPECT_EQ(tiny.TrackRubberBand(&pane, CPoint(100, 70), 0), 1);
  EXPECT_EQ(tiny.rect, CRect(96, 66, 104, 74));

  // The turn handle sits at (110, 70); with Shift a pointer at about 40 degrees snaps the turn to 45 and the
  // pointer jumps onto the handle, at (107, 63), where the button is let go.
  const CPoint c(100, 70);
  const CPoint at40(c.x + (int)(30 * std::cos(40 * M_PI / 180)), c.y - (int)(30 * std::sin(40 * M_PI / 180)));
  moves({at40}, MK_LBUTTON | MK_SHIFT);
  release({107, 63}, MK_SHIFT);
  EXPECT_EQ(t.Track(&pane, CPoint(110, 70), 0, nullptr), 1);
  EXPECT_NEAR(t.angle * 180 / M_PI, 45, 1e-9);
  // The pointer was put onto the turned handle.
  AArray<CPoint> pts;
  t.GetHandlePoints(pts, t.rect, t.angle);
  CPoint screen = pts(8), cursor;
  pane.ClientToScreen(&screen);
  ::GetCursorPos(&cursor);
  EXPECT_EQ(cursor, screen);

  // A turn of less than four degrees with Shift changes nothing.
  const double before = t.angle;
  const CPoint at47(c.x + (int)(100 * std::cos(47 * M_PI / 180)), c.y - (int)(100 * std::sin(47 * M_PI / 180)));
  moves({at47}, MK_LBUTTON | MK_SHIFT);
  release(at47, MK_SHIFT);
  EXPECT_EQ(t.Track(&pane, CPoint(107, 63), 0, nullptr), 1);
  EXPECT_EQ(t.angle, before);

  // Escape restores rectangle and angle and still counts as a gesture.
  const CRect savedRect = t.rect;
  moves({{140, 120}});
  escape();
  EXPECT_EQ(t.Track(&pane, CPoint(100, 70), 0, nullptr), 1);
  EXPECT_EQ(t.rect, savedRect);
  EXPECT_EQ(t.angle, before);
}

TEST_F(TrackingTest, APolygonGainsAVertexPerClickAndLosesItOnEscape) {
  AAreaTracker t;
  release({40, 40});
  EXPECT_EQ(t.TrackRubberBand(&pane, CPoint(40, 40), 0), 1);
  release({120, 40});
  EXPECT_EQ(t.TrackRubberBand(&pane, CPoint(120, 40), 0), 1);
  EXPECT_EQ(t.HitTest(CPoint(5, 5), &pane), 0) << "not ready: every point adds";
  ASSERT_EQ(t.points.count(), 2);
  moves({{100, 100}});
  escape();
  t.TrackRubberBand(&pane, CPoint(90, 90), 0);
  EXPECT_EQ(t.points.count(), 2);
  // A press on the last vertex drags it instead of adding one.
  moves({{125, 60}});
  release({125, 60});
  t.TrackRubberBand(&pane, CPoint(121, 41), 0);
  ASSERT_EQ(t.points.count(), 2);
  EXPECT_EQ(t.points(1), CPoint(125, 60));
  EXPECT_EQ(t.TrackReady(&pane, CPoint(80, 80)), 1);
  EXPECT_TRUE(t.IsReady());
  EXPECT_EQ(t.TrackReady(&pane, CPoint(80, 80)), 0);
}

TEST_F(TrackingTest, ActiveTrackersDrawnTwiceLeaveTheSurfaceAsItWas) {
  CRect r(30, 30, 150, 110);
  ARectTracker rect(r, TRK_DEFAULT_STYLE);
  ARotateRectTracker rot;
  rot.rect = r;
  rot.angle = 0.4;
  AEllipseTracker ell;
  ell.rect = r;
  ell.angle = -0.3;
  AAreaTracker area;
  for (CPoint p : {CPoint(40, 40), CPoint(150, 50), CPoint(90, 120)}) area.points.Add(p);
  area.style |= TRK_READY;
  ARPRectTracker world;  // no axis: world units are pixels
  world.rect = ARect<double>(30.5, 110.25, 150, 30);
  ARPEllipseTracker worldEll;
  worldEll.rect = ARect<double>(30, 30, 150, 110);
  worldEll.angle = 0.7;
  ARPAreaTracker worldArea;
  for (auto p : {APoint<double>(40, 40), APoint<double>(150, 50), APoint<double>(90, 120)}) worldArea.corners.Add(p);
  std::function<void(CDC*)> draws[] = {
      [&](CDC* dc) { rect.Draw(dc, &pane); },     [&](CDC* dc) { rot.Draw(dc, &pane); },
      [&](CDC* dc) { ell.Draw(dc, &pane); },      [&](CDC* dc) { area.Draw(dc, &pane); },
      [&](CDC* dc) { world.Draw(dc, &pane); },    [&](CDC* dc) { worldEll.Draw(dc, &pane); },
      [&](CDC* dc) { worldArea.Draw(dc, &pane); },
  };
  for (auto& d : draws) expectDrawnTwiceVanishes(d);
}

TEST_F(TrackingTest, ATrackingStepRedrawsOnlyWhatChanged) {
  // Buffered or direct, the feedback after a drag is the tracker drawn once at its new place.
  struct Kind {
    const char* what;
    std::function<void(UINT)> make;
    std::function<void(CDC*)> draw;
    std::function<int()> track;
  };
  std::unique_ptr<ARectTracker> rect;
  std::unique_ptr<AEllipseTracker> ell;
  std::unique_ptr<ARPRectTracker> world;
  std::unique_ptr<ARPAreaTracker> area;
  Kind kinds[] = {
      {"rectangle",
       [&](UINT st) {
         CRect r(40, 30, 100, 80);
         rect = std::make_unique<ARectTracker>(r, st);
       },
       [&](CDC* dc) { rect->Draw(dc, &pane); }, [&] { return rect->Track(&pane, CPoint(70, 55), 0, nullptr); }},
      {"ellipse",
       [&](UINT st) {
         ell = std::make_unique<AEllipseTracker>();
         ell->rect = CRect(40, 30, 120, 90);
         ell->angle = 0.5;
         ell->style = st;
       },
       [&](CDC* dc) { ell->Draw(dc, &pane); }, [&] { return ell->Track(&pane, CPoint(80, 60), 0, nullptr); }},
      {"world rectangle",
       [&](UINT st) {
         world = std::make_unique<ARPRectTracker>();
         world->rect = ARect<double>(40, 30, 100, 80);
         world->style = st;
       },
       [&](CDC* dc) { world->Draw(dc, &pane); }, [&] { return world->Track(&pane, CPoint(70, 55), 0, nullptr); }},
      {"world polygon",
       [&](UINT st) {
         area = std::make_unique<ARPAreaTracker>();
         for (auto p : {APoint<double>(40, 40), APoint<double>(110, 50), APoint<double>(70, 100)}) area->corners.Add(p);
         area->style = st | TRK_READY;
       },
       [&](CDC* dc) { area->Draw(dc, &pane); }, [&] { return area->Track(&pane, CPoint(70, 55), 0, nullptr); }},
  };
  for (auto& k : kinds)
    for (UINT buffered : {0u, (UINT)TRK_BUFFERED}) {
      pane.Invalidate();
      Pump();
      const QImage clean = Capture(pane.m_hWnd);
      k.make((TRK_DEFAULT_STYLE & ~TRK_BUFFERED) | buffered);
      {
        CClientDC dc(&pane);
        k.draw(&dc);
      }
      moves({{72, 60}, {85, 68}});
      release({90, 75});  // away from the last move
      ASSERT_EQ(k.track(), 1) << k.what;
      const QImage feedback = Capture(pane.m_hWnd);
      pane.Invalidate();
      Pump();
      {
        CClientDC dc(&pane);
        k.draw(&dc);
      }
      EXPECT_EQ(Capture(pane.m_hWnd), feedback) << k.what << " " << buffered;
      EXPECT_NE(feedback, clean);
    }
}

// The window-pixel array over a plot: a rectangle by rubber band, a zoom by click, the mask of what was drawn.
class PlotArray : public ATrackerArray {
public:
  void SetNewMinMax(CWnd*, TMinMax& r) override { range = r; }
};

TEST_F(TrackingTest, TheScreenArrayMakesShapesAndZoomsInsideItsPlot) {
  PlotArray a;
  a.plotRect = CRect(20, 20, 180, 130);
  a.range.x = TMnMx(0, 160);
  a.range.y = TMnMx(0, 110);
  a.BeginMode(&pane, TRK_MODE_RECT);
  a.OnLButtonDown(&pane, 0, CPoint(10, 10));  // outside the plot
  EXPECT_EQ(a.count(), 0);
  moves({{60, 60}, {80, 70}});
  release({80, 70});
  a.OnLButtonDown(&pane, 0, CPoint(40, 40));
  ASSERT_EQ(a.count(), 1);
  EXPECT_EQ(a.current, 0);
  EXPECT_EQ(a.mode, TRK_MODE_EDIT);
  EXPECT_EQ(static_cast<ARectTracker*>(a(0))->rect, CRect(40, 40, 80, 70));
  // Pixels (40..80, 40..70) are x 20..60 and y 90..60 of the plot: cells of a map of one cell a unit.
  ABitMatrix m(111, 161);
  TMinMax cells = a.range;
  a.FillMatrix(m, 111, 161, cells);
  EXPECT_TRUE(m(75, 40));
  EXPECT_TRUE(m(60, 20) && m(90, 60));
  EXPECT_FALSE(m(59, 40) || m(75, 19) || m(75, 61));

  a.BeginMode(&pane, TRK_MODE_ZOOM);
  a.OnLButtonDown(&pane, 0, CPoint(20, 75));
  EXPECT_EQ(a.range.x.min, 0);
  EXPECT_EQ(a.range.x.max, 80);
  EXPECT_EQ(a.zoomHistory.count(), 1);
  a.ZoomBack(&pane);
  EXPECT_EQ(a.range.x.max, 160);
  EXPECT_EQ(a.zoomHistory.count(), 0);
  EXPECT_EQ(a.DelteTracker(&pane), 1);
  EXPECT_EQ(a.count(), 0);
  EXPECT_EQ(a.current, -1);
  EXPECT_EQ(a.DelteTracker(&pane), 0);
}

}  // namespace

}  // namespace interaction_tracker_tracking_test
