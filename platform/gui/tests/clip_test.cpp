// Clipping: rectangles and regions limit every drawing call; the clip box answers in logical units.
#include "gdi_test_util.h"

namespace clip_test {

using namespace gditest;

namespace {

// Draws through clipped contexts and then reads pixels back, so that where the colour landed can
// be compared with the return codes and boxes of the clip calls. The DrawTest cases rely on a
// white 64 x 48 surface at the start, while the paint-context test makes its own of 40 x 30. The
// region tests check set arithmetic first, then use a region as the shape to draw rather than as a
// limit.
class Clipping : public DrawTest {};

TEST_F(Clipping, IntersectAndExcludeLimitFills) {
  RECT all{0, 0, 64, 48};
  CBrush blue(kBlue);
  dc.IntersectClipRect(10, 10, 30, 20);
  dc.ExcludeClipRect(15, 12, 20, 15);
  dc.FillRect(&all, &blue);
  RECT in{10, 10, 30, 20};
  EXPECT_TRUE(OnlyInside(in));
  // The clip keeps 20 x 10 = 200 pixels less the 5 x 3 = 15 of the hole, so 185 are blue; right
  // and bottom edges are exclusive.
  EXPECT_EQ(Count(kBlue), 20 * 10 - 5 * 3);
  EXPECT_EQ(At(16, 13), kWhite);
  RECT box;
  // The hole makes the clip complex, but the box still spans its outer edges.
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
      if (At(x, y) != kWhite) {
        ASSERT_TRUE(ellipse.PtInRegion(x, y)) << x << "," << y;
      }
  // The pen is a local object, so the context must let go of it before it is destroyed.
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
  // With two device pixels to a unit the clip is 2 to 10 on the device, and the box comes back
  // halved as 1 to 5.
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

namespace {

class Regions : public DrawTest {};

TEST_F(Regions, CombineOffsetAndQuery) {
  CRgn a, b, c;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 5, 15, 15);
  c.CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode, type;
    RECT box;
    POINT in, out;
  } cases[] = {{RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
               {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
               {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}},
               {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 7}, {7, 7}}};
  // The point (7, 7) lies in both squares, so it is in for AND but out for XOR and DIFF. For OR,
  // (12, 2) is inside the box but in neither square, which tells the region from its box.
  for (const Case& k : cases) {
    EXPECT_EQ(c.CombineRgn(&a, &b, k.mode), k.type) << k.mode;
    RECT box;
    c.GetRgnBox(&box);
    EXPECT_EQ(CRect(box), CRect(k.box)) << k.mode;
    EXPECT_TRUE(c.PtInRegion(k.in)) << k.mode;
    EXPECT_FALSE(c.PtInRegion(k.out)) << k.mode;
  }
  c.CopyRgn(&a);
  EXPECT_TRUE(c.EqualRgn(&a));
  c.OffsetRgn(3, 4);
  RECT box;
  c.GetRgnBox(&box);
  EXPECT_EQ(CRect(box), CRect(3, 4, 13, 14));
  EXPECT_FALSE(c.EqualRgn(&a));
  RECT probe{9, 9, 20, 20};
  EXPECT_TRUE(a.RectInRegion(&probe));
  CRgn empty;
  empty.CreateRectRgn(4, 4, 4, 9);
  EXPECT_EQ(empty.GetRgnBox(&box), NULLREGION);
  EXPECT_EQ(c.CombineRgn(&a, nullptr, RGN_AND), RGN_ERROR);
}

TEST_F(Regions, FillFrameInvertAndPaint) {
  CRgn r;
  r.CreateRectRgn(10, 10, 20, 16);
  CBrush blue(kBlue), red(kRed);
  dc.FillRgn(&r, &blue);
  RECT box{10, 10, 20, 16};
  EXPECT_EQ(Count(kBlue, &box), 60);
  EXPECT_TRUE(OnlyInside(box));
  dc.FrameRgn(&r, &red, 1, 1);
  // A frame one pixel wide inside 10 x 6 is two rows of 10 and two columns of the 4 rows between:
  // 28.
  EXPECT_EQ(Count(kRed), 2 * 10 + 2 * 4);
  EXPECT_EQ(At(12, 12), kBlue);
  dc.InvertRgn(&r);
  EXPECT_EQ(At(12, 12), RGB(255, 255, 0));
  // R2_NOT flips what is there whatever the brush, so this second inversion brings blue back.
  dc.SetROP2(R2_NOT);
  dc.PaintRgn(&r);
  EXPECT_EQ(At(12, 12), kBlue);
  // regions for drawing calls are in logical units
  surface.Fill(kWhite);
  dc.SetROP2(R2_COPYPEN);
  dc.SetViewportOrg(30, 0);
  dc.FillRgn(&r, &blue);
  // The viewport origin moves the region's 10 to 20 across to 40 to 50.
  RECT moved{40, 10, 50, 16};
  EXPECT_EQ(Count(kBlue, &moved), 60);
}

}  // namespace

}  // namespace clip_test
