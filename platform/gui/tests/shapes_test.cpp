// Closed figures and fills: right and bottom edges excluded, outline and interior, fill modes, hatches.
#include "gdi_test_util.h"

namespace shapes_test {

using namespace gditest;

namespace {

// An empty subclass that groups the tests below under their own name; the surface, the device
// context and the counting helpers are inherited.
class Shapes : public DrawTest {};

TEST_F(Shapes, RectangleOutlinesWithThePenFillsWithTheBrushAndLeavesRightAndBottom) {
  CBrush red(kRed);
  dc.SelectObject(&red);
  // The far edges are excluded, so the figure covers x 10 to 19 and y 10 to 14, and its outline
  // lies on those outermost pixels.
  dc.Rectangle(10, 10, 20, 15);
  RECT box{10, 10, 20, 15};
  EXPECT_TRUE(OnlyInside(box));
  for (int x = 10; x < 20; ++x) {
    EXPECT_EQ(At(x, 10), kBlack);
    EXPECT_EQ(At(x, 14), kBlack);
  }
  for (int y = 10; y < 15; ++y) {
    EXPECT_EQ(At(10, y), kBlack);
    EXPECT_EQ(At(19, y), kBlack);
  }
  RECT inner{11, 11, 19, 14};
  // Inside the one-pixel outline 8 columns and 3 rows are left for the brush.
  EXPECT_EQ(Count(kRed, &inner), 8 * 3);
  dc.SelectStockObject(WHITE_BRUSH);
}

TEST_F(Shapes, RectangleWithNullPenIsOnePixelSmaller) {
  CBrush red(kRed);
  dc.SelectObject(&red);
  dc.SelectStockObject(NULL_PEN);
  dc.Rectangle(10, 10, 20, 15);
  // A null pen still takes up its place on the right and at the bottom: 9 by 4 pixels are filled
  // instead of 10 by 5.
  RECT r{10, 10, 19, 14};
  EXPECT_EQ(Count(kRed, &r), 9 * 4);
  EXPECT_TRUE(OnlyInside(r));
  dc.SelectStockObject(WHITE_BRUSH);
  dc.SelectStockObject(BLACK_PEN);
}

TEST_F(Shapes, FillsExcludeRightAndBottomEdgeAndNormaliseTheRectangle) {
  struct Case {
    // The second case has its corners swapped and must cover the same pixels as the first. The
    // third has no width and must paint nothing.
    RECT given;
    RECT covered;
  } cases[] = {{{5, 6, 15, 9}, {5, 6, 15, 9}}, {{15, 9, 5, 6}, {5, 6, 15, 9}}, {{3, 3, 3, 10}, {0, 0, 0, 0}}};
  CBrush blue(kBlue);
  for (const Case& c : cases) {
    // Runs the same rectangle through FillRect with a brush and FillSolidRect with a colour, which
    // must agree.
    for (int form = 0; form < 2; ++form) {
      surface.Fill(kWhite);
      if (form == 0)
        dc.FillRect(&c.given, &blue);
      else
        dc.FillSolidRect(&c.given, kBlue);
      int area = (c.covered.right - c.covered.left) * (c.covered.bottom - c.covered.top);
      // The total equals the area, 10 * 3 = 30 in the first case, and the next line finds the same
      // number inside the rectangle, so no blue lies outside.
      EXPECT_EQ(Count(kBlue), area) << form;
      EXPECT_EQ(Count(kBlue, &c.covered), area) << form;
    }
  }
}

TEST_F(Shapes, FillSolidRectLeavesItsColourAsBackground) {
  dc.SetBkColor(kWhite);
  dc.FillSolidRect(0, 0, 4, 4, kRed);
  // The background colour is changed as a side effect and stays changed, which matters to opaque
  // text or hatches drawn afterwards.
  EXPECT_EQ(dc.GetBkColor(), kRed);
}

TEST_F(Shapes, Draw3dRectPaintsTwoColouredFrameInsideTheRectangle) {
  // The frame covers x 10 to 17 and y 10 to 15. The first colour stops one pixel short on the top
  // and left sides, so the corners (17, 10) and (10, 15) belong to the second.
  dc.Draw3dRect(10, 10, 8, 6, kRed, kBlue);
  RECT box{10, 10, 18, 16};
  EXPECT_TRUE(OnlyInside(box));
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_EQ(At(16, 10), kRed);
  EXPECT_EQ(At(17, 10), kBlue);
  EXPECT_EQ(At(10, 15), kBlue);
  EXPECT_EQ(At(17, 15), kBlue);
  EXPECT_EQ(At(12, 12), kWhite);
}

TEST_F(Shapes, EllipseStaysInsideItsBoxAndTouchesEverySide) {
  CBrush red(kRed);
  dc.SelectObject(&red);
  // A box of 21 by 21 pixels has a true centre pixel, (20, 18). Mirroring about it maps x to 40 -
  // x, for example 10 to 30.
  dc.Ellipse(10, 8, 31, 29);
  RECT box{10, 8, 31, 29};
  EXPECT_TRUE(OnlyInside(box));
  EXPECT_EQ(At(20, 8), kBlack);
  EXPECT_EQ(At(20, 28), kBlack);
  EXPECT_EQ(At(10, 18), kBlack);
  EXPECT_EQ(At(30, 18), kBlack);
  EXPECT_EQ(At(20, 18), kRed);
  EXPECT_EQ(At(11, 9), kWhite);  // corners stay free
  // symmetric about the centre lines
  for (int y = 8; y < 29; ++y)
    for (int x = 10; x < 31; ++x) ASSERT_EQ(At(x, y), At(40 - x, y)) << x << "," << y;
  dc.SelectStockObject(WHITE_BRUSH);
}

TEST_F(Shapes, PolygonSquareFillsLikeARectangle) {
  CBrush red(kRed);
  dc.SelectObject(&red);
  dc.SelectStockObject(NULL_PEN);
  POINT sq[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  dc.Polygon(sq, 4);
  RECT r{0, 0, 10, 10};
  // Unlike Rectangle with a null pen, the polygon loses no extra row or column: corners at 0 and
  // 10 fill pixels 0 to 9 both ways.
  EXPECT_EQ(Count(kRed, &r), 100);
  EXPECT_TRUE(OnlyInside(r));
  dc.SelectStockObject(WHITE_BRUSH);
  dc.SelectStockObject(BLACK_PEN);
}

TEST_F(Shapes, PolyFillModeDecidesTheOverlapOfAStar) {
  POINT star[] = {{30, 2}, {42, 40}, {10, 16}, {50, 16}, {18, 40}};
  CBrush red(kRed);
  dc.SelectObject(&red);
  dc.SelectStockObject(NULL_PEN);
  // The outline winds twice around the middle. ALTERNATE counts two crossings, an even number, and
  // leaves it empty; WINDING fills because the winding number is not zero.
  for (int mode : {ALTERNATE, WINDING}) {
    surface.Fill(kWhite);
    dc.SetPolyFillMode(mode);
    dc.Polygon(star, 5);
    EXPECT_EQ(At(30, 10), kRed);  // a point of the star
    EXPECT_EQ(At(30, 24), mode == WINDING ? kRed : kWhite) << mode;  // the pentagon in the middle
  }
  dc.SelectStockObject(WHITE_BRUSH);
  dc.SelectStockObject(BLACK_PEN);
}

TEST_F(Shapes, PieCoversOnlyTheSweptQuarter) {
  CBrush red(kRed);
  dc.SelectObject(&red);
  // counter-clockwise from 3 o'clock to 12 o'clock: the upper right quarter
  dc.Pie(10, 4, 50, 44, 50, 24, 30, 4);
  // The centre is (30, 24). The four probes lie 10 pixels from it in both directions, one in each
  // quarter.
  EXPECT_EQ(At(40, 14), kRed);
  EXPECT_EQ(At(20, 14), kWhite);
  EXPECT_EQ(At(40, 34), kWhite);
  EXPECT_EQ(At(20, 34), kWhite);
  dc.SelectStockObject(WHITE_BRUSH);
}

TEST_F(Shapes, HatchedBrushPaintsGapsOnlyWhenOpaque) {
  CBrush hatch(HS_HORIZONTAL, kBlue);
  dc.SetBkColor(kRed);
  RECT r{0, 0, 16, 16};
  dc.SetBkMode(OPAQUE);
  dc.FillRect(&r, &hatch);
  // The hatch repeats after 8 rows, so 16 rows hold 2 lines of 16 pixels and 14 rows of gaps.
  EXPECT_EQ(Count(kBlue, &r), 2 * 16);
  EXPECT_EQ(Count(kRed, &r), 14 * 16);
  // Cleared to white so that untouched gaps can be told from the red ones of the first fill.
  surface.Fill(kWhite);
  dc.SetBkMode(TRANSPARENT);
  dc.FillRect(&r, &hatch);
  EXPECT_EQ(Count(kBlue, &r), 2 * 16);
  EXPECT_EQ(Count(kWhite, &r), 14 * 16);
}

TEST_F(Shapes, FrameRectAndPatBlt) {
  CBrush blue(kBlue);
  RECT r{5, 5, 15, 12};
  dc.FrameRect(&r, &blue);
  // The frame is 10 wide, 7 high and one pixel thick. The two sides add 5 rows each because the
  // corners are already counted: 20 + 10 = 30.
  EXPECT_EQ(Count(kBlue), 2 * 10 + 2 * 5);
  EXPECT_TRUE(OnlyInside(r));
  dc.SelectObject(&blue);
  // PATCOPY paints with the selected brush; BLACKNESS and WHITENESS below ignore it.
  dc.PatBlt(20, 20, 4, 3, PATCOPY);
  RECT p{20, 20, 24, 23};
  EXPECT_EQ(Count(kBlue, &p), 12);
  dc.PatBlt(20, 20, 4, 3, BLACKNESS);
  EXPECT_EQ(Count(kBlack, &p), 12);
  dc.PatBlt(20, 20, 4, 3, WHITENESS);
  EXPECT_EQ(Count(kWhite, &p), 12);
  dc.SelectStockObject(WHITE_BRUSH);
}

TEST_F(Shapes, SetPixelIgnoresTheMixModeAndGetPixelReadsBack) {
  // Were the mode applied, the white pixel would turn black instead of red.
  dc.SetROP2(R2_NOT);
  EXPECT_EQ(dc.SetPixel(3, 4, kRed), kRed);
  EXPECT_EQ(dc.GetPixel(3, 4), kRed);
  // Outside the surface both reading and writing answer CLR_INVALID, which is not a colour.
  EXPECT_EQ(dc.GetPixel(500, 4), CLR_INVALID);
  EXPECT_EQ(dc.SetPixel(-1, 4, kRed), CLR_INVALID);
}

}  // namespace

}  // namespace shapes_test
