// Tracker geometry without windows: angle snapping, ellipse outlines, handles of small and turned-over
// rectangles, hit codes, the dash test of the centre lines, the zoom ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "interaction/trackers/AEllipseTracker.h"
#include "interaction/trackers/ARectTracker.h"
#include "interaction/trackers/ATrackerArrayInAxis.h"
#include "interaction/trackers/TrackerKit.h"

namespace interaction_tracker_geometry_test {

namespace {

// Calls the trackers and the trk helpers directly on plain coordinates and compares the results
// with hand-worked numbers, so no window is needed. Each test builds its own objects, and the
// tests can run in any order. Angles are written in degrees and multiplied by kDeg on the way into
// the radian-based calls.
constexpr double kDeg = M_PI / 180;

struct Snap : ARPRotateRectTracker {
  using ARPRotateRectTracker::JustifyAngle;
};
struct ScreenSnap : ARotateRectTracker {
  using ARotateRectTracker::JustifyAngle;
};

TEST(TrackerGeometry, SnappingGoesToTheNextStepInTheTurnsDirectionWithinAHalfTurn) {
  Snap w;
  ScreenSnap s;
  // Exact multiples of 15 are the delicate cases: 30 turning up moves on to 45, yet 0 turning down
  // stays 0. Results past a half turn wrap, so 180 steps to 195 and comes out as -165, while -195
  // stays on its step and becomes 165.
  const struct {
    double angle, direction, want;
  } cases[] = {
      {172, 1, 180}, {180, 1, -165}, {-195, 1, 165}, {30, 1, 45}, {31, -1, 30}, {-31, -1, -45}, {-7, 1, 0}, {0, -1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(w.JustifyAngle(c.angle * kDeg, c.direction) / kDeg, c.want, 1e-9) << c.angle;
    EXPECT_NEAR(s.JustifyAngle(c.angle * kDeg, c.direction) / kDeg, c.want, 1e-9) << c.angle;
  }
}

TEST(TrackerGeometry, EllipseOutlinesHaveFourQMinusFourPoints) {
  AArray<APoint<double>> p;
  GetEllipseOutline(p, 3, 2, 0);
  EXPECT_EQ(p.count(), 0);
  GetEllipseOutline(p, 3, 2, 1);
  ASSERT_EQ(p.count(), 4);
  // World y points up, so the four points run clockwise from the top.
  const APoint<double> four[4] = {{0, 2}, {3, 0}, {0, -2}, {-3, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(p(i).x, four[i].x, 1e-12);
    EXPECT_NEAR(p(i).y, four[i].y, 1e-12);
  }
  GetEllipseOutline(p, 3, 2, 100);
  ASSERT_EQ(p.count(), 100);
  // Dividing by the half axes maps the ellipse onto the unit circle, where each point must have
  // distance 1.
  for (int i = 0; i < 100; ++i) EXPECT_NEAR(std::hypot(p(i).x / 3, p(i).y / 2), 1, 1e-9) << i;
  EXPECT_FALSE(p(0) == p(99));  // not closed

  ARPEllipseTracker e;
  e.rect = ARect<double>(-5, 3, 5, -3);
  // The count is rounded up to the form 4q - 4: 20 fits with q = 6, 21 needs q = 7 and gives 24.
  // The request -1 selects 180 points.
  for (auto [n, want] : {std::pair{-1, 180}, {20, 20}, {21, 24}}) {
    e.GetAreaPoints(p, n);
    EXPECT_EQ(p.count(), want) << n;
  }
}

TEST(TrackerGeometry, ScreenEllipseOutlineOfFortyByTwentyIsClosedWithTwentyPoints) {
  AEllipseTracker e;
  e.rect = CRect(10, 10, 50, 30);
  AArray<CPoint> p;
  e.GetAreaPoints(p);
  ASSERT_EQ(p.count(), 20);
  // Unlike the world outline, the last point repeats the first one.
  EXPECT_EQ(p(0), p(19));
  EXPECT_EQ(p(0), CPoint(50, 20));
  // Inside the rectangle's corner but outside the ellipse nothing is hit; the corners have no handles.
  EXPECT_EQ(e.HitTestHandles(CPoint(12, 12)), -1);
  EXPECT_EQ(e.HitTestHandles(CPoint(30, 20)), 1);
  EXPECT_EQ(e.HitTestHandles(CPoint(30, 10)), 6);  // the top side
}

TEST(TrackerGeometry, SmallRectanglesLoseTheirSideHandles) {
  const int s = 6;
  EXPECT_EQ(trk::HandleMask(CRect(0, 0, 3 * s + 5, 3 * s + 5), s), 0xFFu);
  // Bits 0-3 are the corners and 4-7 the sides. At 22 pixels wide instead of 23, bits 4 and 6 go;
  // a height of 22 drops bits 5 and 7 instead.
  EXPECT_EQ(trk::HandleMask(CRect(0, 0, 3 * s + 4, 3 * s + 5), s), 0x0Fu | 0xA0u);
  EXPECT_EQ(trk::HandleMask(CRect(0, 0, 3 * s + 5, 3 * s + 4), s), 0x0Fu | 0x50u);
  EXPECT_EQ(trk::HandleMask(CRect(0, 0, 2, 2), s), 0x0Fu);
  EXPECT_EQ(trk::HandleSizeFor(CRect(0, 0, 100, 100), s), 6);
  EXPECT_EQ(trk::HandleSizeFor(CRect(0, 0, 9, 100), s), 4);
  EXPECT_EQ(trk::HandleSizeFor(CRect(0, 0, 2, 100), s, 2), 2);
}

TEST(TrackerGeometry, TurnedOverRectanglesMirrorTheirHandles) {
  // Inverted in x: the logical left edge lies on the right.
  CRect r(100, 10, 50, 60);
  ARectTracker t(r, TRK_DEFAULT_STYLE);
  // Mirroring in x swaps 0 with 1 and 5 with 7, while the middle, 8, has no partner and stays.
  EXPECT_EQ(t.NormalizeHit(0), 1);
  EXPECT_EQ(t.NormalizeHit(5), 7);
  EXPECT_EQ(t.NormalizeHit(8), 8);
  // The handle hit at the physical top-right corner is the logical top-left one.
  EXPECT_EQ(t.HitTestHandles(CPoint(100, 10)), 0);
  EXPECT_EQ(t.HitTestHandles(CPoint(75, 35)), 8);
  EXPECT_EQ(t.HitTestHandles(CPoint(200, 200)), -1);
  CRect both(100, 60, 50, 10);
  ARectTracker u(both, TRK_DEFAULT_STYLE);
  // With both axes inverted a corner maps to the one diagonally opposite.
  EXPECT_EQ(u.NormalizeHit(0), 2);
  EXPECT_EQ(u.NormalizeHit(4), 6);
}

TEST(TrackerGeometry, TheWorldPolygonsCentreIsTheMeanAndNothingWithoutCorners) {
  ARPAreaTracker p;
  // An empty polygon must not divide by its corner count of zero.
  EXPECT_EQ(p.GetCenter(), APoint<double>(0, 0));
  p.corners.Add(APoint<double>(0, 0));
  p.corners.Add(APoint<double>(4, 0));
  p.corners.Add(APoint<double>(2, 6));
  EXPECT_EQ(p.GetCenter(), APoint<double>(2, 2));
  EXPECT_EQ(p.HitTest(CPoint(2, 2), nullptr), 0) << "a polygon being built hits everywhere with 0";
}

TEST(TrackerGeometry, CentreLinesAreDashedOnMultiplesOfFifteenDegrees) {
  // The tolerance lies between 0.005 and 0.02 degrees.
  for (auto [deg, dashed] : {std::pair{0.0, true}, {30.0, true}, {-45.0, true}, {31.0, false}, {7.5, false},
                             {15.005, true}, {15.02, false}})
    EXPECT_EQ(trk::OnAngleStep(deg * kDeg), dashed) << deg;
}

TEST(TrackerGeometry, ZoomedRangesStayInsideTheOldOne) {
  TMinMax r;
  r.x = TMnMx(0, 100);
  r.y = TMnMx(-10, 10);
  r.z = TMnMx(3, 4);
  // A width of 100 / 2 = 50 centred on 0 would give -25 to 25, so the range is shifted to 0 to 50.
  // In y, -5 to 5 already fits.
  TMinMax z = trk::ZoomedRange(r, 0, 0, 2);
  EXPECT_EQ(z.x.min, 0);
  EXPECT_EQ(z.x.max, 50);
  EXPECT_EQ(z.y.min, -5);
  EXPECT_EQ(z.y.max, 5);
  EXPECT_EQ(z.z.max, 4);
  // Here the upper ends limit: 86.5 to 111.5 moves back to 75 to 100.
  z = trk::ZoomedRange(r, 99, 10, 4);
  EXPECT_EQ(z.x.min, 75);
  EXPECT_EQ(z.x.max, 100);
  EXPECT_EQ(z.y.min, 5);
  EXPECT_EQ(z.y.max, 10);
  ARPTrackerArray a;
  for (int pos : {0, 1, 2, 3, 4}) {
    a.SetZoomScaleNo(pos);
    EXPECT_EQ(a.GetZoomScaleNo(), pos);
  }
  // Depends on the loop ending at position 4; the invalid position 9 must then leave the scale at
  // 8.
  EXPECT_EQ(a.zoomScale, 8);
  a.SetZoomScaleNo(9);
  EXPECT_EQ(a.zoomScale, 8);
}

TEST(TrackerGeometry, AxisArraysMakeAxisTrackersAndCopiesKeepTheirClass) {
  ATrackerArrayInAxis a;
  // The caller owns the new tracker. With both mode bits set, the plain rectangle wins.
  std::unique_ptr<ABTracker> rect(a.GetNewTracker(TRK_MODE_RECT | TRK_MODE_ROTATE_RECT));
  EXPECT_STREQ(rect->GetRuntimeClass()->m_lpszClassName, "ARectTrackerInAxis");
  EXPECT_EQ(a.GetNewTracker(TRK_MODE_EDIT), nullptr);
  EXPECT_EQ(a.GetNewTracker(TRK_MODE_ZOOM), nullptr);
  std::unique_ptr<ABTracker> ell(a.GetNewTracker(TRK_MODE_ELLIPSE));
  std::unique_ptr<ABTracker> copy(ell->Duplicate());
  EXPECT_STREQ(copy->GetRuntimeClass()->m_lpszClassName, "AEllipseTrackerInAxis");
  // Deep copies of arrays.
  a.Add(ell.release(), 1);
  ATrackerArrayInAxis b(a);
  ASSERT_EQ(b.count(), 1);
  // Different pointers prove that the tracker itself was copied; the name check then shows the
  // copy was not cut down to a base class.
  EXPECT_NE(b(0), a(0));
  EXPECT_STREQ(b(0)->GetRuntimeClass()->m_lpszClassName, "AEllipseTrackerInAxis");
}

}  // namespace

}  // namespace interaction_tracker_geometry_test
