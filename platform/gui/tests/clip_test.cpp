// Clipping: rectangles and regions limit every drawing call; the clip box answers in logical units.
#include "gdi_test_util.h"

using namespace gditest;

namespace {

class Clipping : public DrawTest {};

TEST_F(Clipping, IntersectAndExcludeLimitFills) {
  RECT all{0, 0, 64, 48};
  CBrush blue(kBlue);
  dc.IntersectClipRect(10, 10, 30, 20);
  dc.ExcludeClipRect(15, 12, 20, 15);
  dc.FillRect(&all, &blue);
  RECT in{10, 10, 30, 20};
  EXPECT_TRUE(OnlyInside(in));
  EXPECT_EQ(Count(kBlue), 20 * 10 - 5 * 3);
  EXPECT_EQ(At(16, 13), kWhite);
  RECT box;
  EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
  EXPECT_EQ(CRect(box), CRect(10, 10, 30, 20));
  dc.SelectClipRgn(nullptr);
  EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(CRect(box), CRect(0, 0, 64, 48));
}

TEST_F(Clipping, RegionsClipLinesTextAndBlits) {
  CRgn ellipse;
  ellipse.CreateEllipticRgn(10, 10, 40, 40);
  EXPECT_EQ(dc.SelectClipRgn(&ellipse), COMPLEXREGION);
  CPen wide(PS_SOLID, 4, kRed);
  dc.SelectObject(&wide);
  dc.MoveTo(0, 25);
  dc.LineTo(63, 25);
  EXPECT_EQ(At(5, 25), kWhite);
  EXPECT_EQ(At(25, 25), kRed);
  EXPECT_EQ(At(45, 25), kWhite);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      if (At(x, y) != kWhite) ASSERT_TRUE(ellipse.PtInRegion(x, y)) << x << "," << y;
  dc.SelectStockObject(BLACK_PEN);
}

TEST_F(Clipping, DisjointClipDrawsNothing) {
  dc.IntersectClipRect(0, 0, 10, 10);
  EXPECT_EQ(dc.IntersectClipRect(20, 20, 30, 30), NULLREGION);
  dc.FillSolidRect(0, 0, 64, 48, kRed);
  EXPECT_EQ(CountNot(kWhite), 0);
  RECT box;
  EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
  EXPECT_FALSE(dc.PtVisible(5, 5));
}

TEST_F(Clipping, ClipBoxIsInLogicalUnits) {
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(1, 1);
  dc.SetViewportExt(2, 2);
  dc.IntersectClipRect(1, 1, 5, 5);
  RECT box;
  dc.GetClipBox(&box);
  EXPECT_EQ(CRect(box), CRect(1, 1, 5, 5));
  RECT r{4, 4, 9, 9};
  EXPECT_TRUE(dc.RectVisible(&r));
  RECT far{6, 6, 9, 9};
  EXPECT_FALSE(dc.RectVisible(&far));
}

TEST(PaintContext, UpdateRectangleLimitsDrawingAndTheClipBox) {
  plat::Surface s(40, 30);
  RECT update{5, 5, 20, 10};
  CDC dc;
  dc.Attach(s.CreateDC(&update));
  dc.FillSolidRect(0, 0, 40, 30, kRed);
  int red = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) red += s.GetPixel(x, y) == kRed;
  EXPECT_EQ(red, 15 * 5);
  RECT box;
  dc.GetClipBox(&box);
  EXPECT_EQ(CRect(box), CRect(update));
}

}  // namespace
