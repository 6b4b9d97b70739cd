// Lines: the end point stays unpainted, joints are drawn once, styled and wide pens.
#include "gdi_test_util.h"

namespace lines_test {

using namespace gditest;

namespace {

class Lines : public DrawTest {};

struct Seg {
  int x0, y0, x1, y1;
};

TEST_F(Lines, LineToPaintsStartButNotEndPoint) {
  const Seg segs[] = {{5, 5, 30, 5}, {30, 8, 5, 8}, {10, 10, 10, 40}, {12, 40, 12, 12},
                      {20, 12, 40, 30}, {40, 12, 35, 44}, {60, 2, 44, 10}, {3, 44, 3, 44}};
  for (const Seg& s : segs) {
    surface.Fill(kWhite);
    dc.MoveTo(s.x0, s.y0);
    dc.LineTo(s.x1, s.y1);
    int n = std::max(std::abs(s.x1 - s.x0), std::abs(s.y1 - s.y0));
    SCOPED_TRACE(testing::Message() << s.x0 << "," << s.y0 << " -> " << s.x1 << "," << s.y1);
    EXPECT_EQ(At(s.x1, s.y1), kWhite);
    EXPECT_EQ(Count(kBlack), n);
    if (n) {
      EXPECT_EQ(At(s.x0, s.y0), kBlack);
    }
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(s.x1, s.y1));
  }
}

TEST_F(Lines, PolylineDrawsEachJointOnceAndSkipsTheLastPoint) {
  dc.SetROP2(R2_XORPEN);
  CPen white(PS_SOLID, 0, kWhite);
  dc.SelectObject(&white);
  POINT square[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}};
  dc.Polyline(square, 5);
  // XOR with white turns every pixel drawn an odd number of times black: the 80-pixel ring, corners once
  EXPECT_EQ(Count(kBlack), 80);
  EXPECT_EQ(At(10, 10), kBlack);
  EXPECT_EQ(At(30, 30), kBlack);
  POINT open[] = {{40, 5}, {50, 5}, {50, 15}};
  dc.Polyline(open, 3);
  EXPECT_EQ(At(50, 15), kWhite);
  EXPECT_EQ(At(50, 5), kBlack);
  dc.SelectStockObject(BLACK_PEN);
}

TEST_F(Lines, DottedPenRunsThreeOnThreeOffWithGapsInBackgroundWhenOpaque) {
  CPen dot(PS_DOT, 0, kBlack);
  dc.SelectObject(&dot);
  dc.SetBkColor(kRed);
  dc.SetBkMode(OPAQUE);
  dc.MoveTo(0, 5);
  dc.LineTo(24, 5);
  for (int x = 0; x < 24; ++x) EXPECT_EQ(At(x, 5), (x / 3) % 2 ? kRed : kBlack) << x;
  dc.SetBkMode(TRANSPARENT);
  dc.MoveTo(0, 7);
  dc.LineTo(24, 7);
  for (int x = 0; x < 24; ++x) EXPECT_EQ(At(x, 7), (x / 3) % 2 ? kWhite : kBlack) << x;
  // the pattern continues across LineTo calls and restarts at MoveTo
  dc.MoveTo(0, 9);
  dc.LineTo(2, 9);
  dc.LineTo(6, 9);
  EXPECT_EQ(At(2, 9), kBlack);
  EXPECT_EQ(At(3, 9), kWhite);
  dc.SelectStockObject(BLACK_PEN);
}

TEST_F(Lines, WidePenCoversItsWidthAndRoundsTheEnds) {
  CPen wide(PS_SOLID, 5, kBlue);
  dc.SelectObject(&wide);
  dc.MoveTo(10, 20);
  dc.LineTo(40, 20);
  for (int dy = -2; dy <= 2; ++dy) EXPECT_EQ(At(25, 20 + dy), kBlue) << dy;
  EXPECT_EQ(At(25, 17), kWhite);
  EXPECT_EQ(At(25, 23), kWhite);
  EXPECT_EQ(At(41, 20), kBlue);  // the round cap reaches past the end point
  EXPECT_EQ(At(44, 20), kWhite);
  dc.SelectStockObject(BLACK_PEN);
}

TEST_F(Lines, NullPenDrawsNothingButMovesThePosition) {
  dc.SelectStockObject(NULL_PEN);
  dc.MoveTo(1, 1);
  dc.LineTo(40, 40);
  EXPECT_EQ(CountNot(kWhite), 0);
  EXPECT_EQ(dc.GetCurrentPosition(), CPoint(40, 40));
}

}  // namespace

}  // namespace lines_test
