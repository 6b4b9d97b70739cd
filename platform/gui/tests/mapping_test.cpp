// Mapping modes: logical to device conversions, isotropic fitting, drawing through a mapping, saved states.
#include "gdi_test_util.h"

namespace mapping_test {

using namespace gditest;

namespace {

class Mapping : public DrawTest {};

// Each case expects device = (logical - window origin) * viewport extent / window extent +
// viewport origin. The fourth gives y = (5 - 10) * 20 / -10 + 0 = 10, so a negative window extent
// turns the axis round.
TEST_F(Mapping, ConversionsFollowOriginsAndExtents) {
  struct Case {
    int mode;
    POINT wOrg, vOrg;
    SIZE wExt, vExt;
    POINT lp, dp;
  } cases[] = {
      {MM_TEXT, {5, 7}, {0, 0}, {1, 1}, {1, 1}, {10, 10}, {5, 3}},
      {MM_TEXT, {0, 0}, {20, 30}, {1, 1}, {1, 1}, {1, 2}, {21, 32}},
      {MM_ANISOTROPIC, {0, 0}, {100, 50}, {1000, 1000}, {500, 250}, {200, 400}, {200, 150}},
      {MM_ANISOTROPIC, {10, 10}, {0, 0}, {10, -10}, {20, 20}, {15, 5}, {10, 10}},
      {MM_ANISOTROPIC, {0, 0}, {0, 0}, {3, 3}, {1, 1}, {2, 4}, {1, 1}},  // 0.67 and 1.33 round to nearest
  };
  for (const Case& c : cases) {
    // The save and restore around each case keep its mode and origins from leaking into the next.
    dc.SaveDC();
    // The mode goes first, since MM_TEXT ignores new extents.
    dc.SetMapMode(c.mode);
    dc.SetWindowOrg(c.wOrg);
    dc.SetViewportOrg(c.vOrg);
    dc.SetWindowExt(c.wExt);
    dc.SetViewportExt(c.vExt);
    POINT p = c.lp;
    dc.LPtoDP(&p);
    EXPECT_EQ(CPoint(p), CPoint(c.dp)) << c.mode << " " << c.lp.x << "," << c.lp.y;
    dc.RestoreDC(-1);
  }
}

TEST_F(Mapping, RoundTripThroughDeviceUnits) {
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(4000, -3000);
  dc.SetViewportExt(400, 300);
  dc.SetViewportOrg(10, 290);
  // Ten logical units make one pixel, and these points all fall on whole pixels, so the way back
  // loses nothing to rounding.
  for (int x = -2000; x <= 2000; x += 500) {
    POINT p{x, x / 2};
    dc.LPtoDP(&p);
    dc.DPtoLP(&p);
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, x / 2);
  }
  // A size ignores the origins and keeps its own sign: -100 * 300 / 3000 is -10 here, though a
  // point's y would flip under the negative extent.
  CSize s(100, -100);
  dc.LPtoDP(&s);
  EXPECT_EQ(s, CSize(10, -10));
}

TEST_F(Mapping, IsotropicKeepsUnitsSquareByShrinkingTheViewport) {
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExt(100, 100);
  // The axes would scale by 4 and 2; the smaller wins, leaving 200 x 200. Below, 3 beats 6 and the
  // minus sign stays.
  dc.SetViewportExt(400, 200);
  EXPECT_EQ(dc.GetViewportExt(), CSize(200, 200));
  dc.SetViewportExt(-300, 600);
  EXPECT_EQ(dc.GetViewportExt(), CSize(-300, 300));
}

TEST_F(Mapping, MetricModeCountsTenthsOfMillimetresUpwards) {
  dc.SetMapMode(MM_LOMETRIC);
  // 254 tenths of a millimetre are one inch, so 96 pixels, negative because y grows upwards.
  POINT p{254, 254};
  dc.LPtoDP(&p);
  EXPECT_EQ(CPoint(p), CPoint(96, -96));
  // extents only change in the scalable modes
  dc.SetMapMode(MM_TEXT);
  dc.SetWindowExt(10, 10);
  EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1));
}

TEST_F(Mapping, DrawingGoesThroughTheMapping) {
  // the print layout: viewport origin at the margin, equal extents
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetViewportOrg(10, 5);
  dc.SetWindowExt(2, 2);
  dc.SetViewportExt(4, 4);
  CBrush blue(kBlue);
  // Scale 2 plus the origin (10, 5) turns the right and bottom edges (5, 3) into (20, 11).
  RECT r{0, 0, 5, 3};
  dc.FillRect(&r, &blue);
  RECT dev{10, 5, 20, 11};
  EXPECT_EQ(Count(kBlue, &dev), 10 * 6);
  EXPECT_TRUE(OnlyInside(dev));
  surface.Fill(kWhite);
  dc.MoveTo(0, 0);
  dc.LineTo(5, 0);  // 5 logical units = 10 pixels; a zero-width pen stays one pixel
  EXPECT_EQ(Count(kBlack), 10);
  EXPECT_EQ(At(19, 5), kBlack);
  EXPECT_EQ(At(20, 5), kWhite);
}

TEST_F(Mapping, SavedStatesComeBackWhole) {
  CPen red(PS_SOLID, 0, kRed);
  dc.SetTextColor(kBlue);
  int first = dc.SaveDC();
  CPen* before = dc.SelectObject(&red);
  dc.SetTextColor(kRed);
  dc.SetMapMode(MM_LOMETRIC);
  dc.IntersectClipRect(0, 0, 1, 1);
  int second = dc.SaveDC();
  EXPECT_EQ(second, first + 1);
  // Set after both saves, so neither saved state holds it and OPAQUE must return.
  dc.SetBkMode(TRANSPARENT);
  EXPECT_TRUE(dc.RestoreDC(first));  // skips the later state too
  EXPECT_EQ(dc.GetTextColor(), kBlue);
  EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
  EXPECT_EQ(dc.GetCurrentPen(), before);
  RECT box;
  EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(CRect(box), CRect(0, 0, 64, 48));
  // Going back to the first state dropped both, so neither the later number nor -1 finds one left.
  EXPECT_FALSE(dc.RestoreDC(second));
  EXPECT_FALSE(dc.RestoreDC(-1));
}

}  // namespace

}  // namespace mapping_test
