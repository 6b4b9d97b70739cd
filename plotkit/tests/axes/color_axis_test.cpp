// Colour and level operators of the map axes: class bounds, class of a value, play map, levels and the level
// search; the axes' set-up from their graphs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "axes/A2_3DAxis.h"
#include "axis_test_util.h"
#include "colour/APalette.h"

namespace axes_color_axis_test {

using namespace axistest;

namespace {

TMnMx pair(double a, double b) { return TMnMx(a, b); }

std::vector<double> bounds(const AAxisColorOP& op) {
  std::vector<double> b;
  for (int i = 0; i < op.colors(); ++i) b.push_back(op.getfnValue(i));
  return b;
}

bool ascending(const std::vector<double>& v) {
  for (size_t i = 1; i < v.size(); ++i)
    if (v[i] < v[i - 1]) return false;
  return true;
}

TEST(ColorOperator, DefaultClassesAreUnitStepsAndValuesFallIntoTheClassOfTheirUpperBound) {
  AAxisColorOP op;
  EXPECT_EQ(op.colors(), 162);
  EXPECT_EQ(op.GetFuncPts(), 3);
  op.ConstructfnMap(pair(0, 162));
  for (int i = 0; i < 162; ++i) ASSERT_DOUBLE_EQ(op.getfnValue(i), i + 1) << i;
  struct {
    double z;
    int index;
  } cases[] = {{0.5, 0}, {1, 0}, {1.5, 1}, {2, 1}, {161.5, 161}, {162, 161}, {500, 161}, {-3, 0}};
  for (auto& c : cases) EXPECT_EQ(op.getColor(c.z), PALETTEINDEX(c.index)) << c.z;

  op.SetsColor(10);
  op.SeteColor(19);
  op.ConstructfnMap(pair(0, 10));
  EXPECT_EQ(op.colors(), 10);
  EXPECT_EQ(op.getColor(0.2), PALETTEINDEX(10));
  EXPECT_EQ(op.getColor(9.9), PALETTEINDEX(19));
}

TEST(ColorOperator, TheTransferFunctionShapesTheBounds) {
  AAxisColorOP op;
  op.SetsColor(0);
  op.SeteColor(3);
  // all of the first half of the z range in the first class, the second half spread over the others
  APoint<double> f[] = {{0, 0}, {0.25, 0.5}, {1, 1}};
  op.SetFunc(f, 3);
  op.ConstructfnMap(pair(0, 8));
  // f(1/4) = 0.5, f(2/4) = 2/3, f(3/4) = 5/6, f(1) = 1
  std::vector<double> want = {4, 8 * (2.0 / 3), 8 * (5.0 / 6), 8};
  std::vector<double> got = bounds(op);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
}

TEST(ColorOperator, NegativeClassesMirrorThePositiveBoundsBelowZero) {
  AAxisColorOP op;  // 162 classes
  op.SetpColor(20);
  op.ConstructfnMap(pair(-1, 1));
  for (int j = 0; j < 142; ++j) ASSERT_NEAR(op.getfnValue(20 + j), (j + 1) / 142.0, 1e-12) << j;
  for (int i = 0; i < 20; ++i) ASSERT_DOUBLE_EQ(op.getfnValue(i), -op.getfnValue(20 + 19 - i)) << i;
  EXPECT_TRUE(ascending(bounds(op)));
  EXPECT_EQ(op.getColor(0), PALETTEINDEX(20));   // the class around zero
  EXPECT_EQ(op.getColor(-0.5 / 142), PALETTEINDEX(20));
  EXPECT_EQ(op.getColor(-1.5 / 142), PALETTEINDEX(19));
  EXPECT_EQ(op.getColor(1), PALETTEINDEX(161));
}

TEST(ColorOperator, EveryRangeGivesAscendingBoundsThatCoverIt) {
  struct {
    double lo, hi;
    int first, last, p;
  } cases[] = {
      {-10, -2, 0, 9, 3},     // all negative: the negative classes cover the range
      {-5, 0, 0, 9, 4},       // up to zero
      {2, 6, 0, 9, 3},        // all positive: the positive classes cover it
      {-1, 1, 0, 9, 7},       // more negative classes than positive ones
      {-3, 4, 5, 5, 0},       // a single class
      {-3, 4, 0, 1, 5},       // more negative classes than there are classes
  };
  for (auto& c : cases) {
    AAxisColorOP op;
    op.SetsColor(c.first);
    op.SeteColor(c.last);
    op.SetpColor(c.p);
    op.ConstructfnMap(pair(c.lo, c.hi));
    std::vector<double> b = bounds(op);
    EXPECT_TRUE(ascending(b)) << c.lo << ".." << c.hi << " p " << c.p;
    for (double z = c.lo; z <= c.hi; z += (c.hi - c.lo) / 64) {
      const int k = (int)(op.getColor(z) & 0xFFFF) - c.first;
      ASSERT_GE(k, 0);
      ASSERT_LT(k, op.colors());
    }
  }
}

TEST(ColorOperator, AllNegativeRangeSpreadsOverTheNegativeClasses) {
  AAxisColorOP op;
  op.SetsColor(0);
  op.SeteColor(9);
  op.SetpColor(4);
  op.ConstructfnMap(pair(-10, -2));
  // classes 0..3 hold (-10, -2] in steps of 2, the class next to zero ends at the range's maximum
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(op.getfnValue(i), -10 + 2.0 * (i + 1), 1e-12) << i;
  EXPECT_GT(op.getfnValue(4), -2);
  struct {
    double z;
    int cls;
  } cases[] = {{-10, 0}, {-8.5, 0}, {-7, 1}, {-5, 2}, {-2.5, 3}, {-2, 3}};
  for (auto& c : cases) EXPECT_EQ(op.getColor(c.z), PALETTEINDEX(c.cls)) << c.z;
}

TEST(ColorOperator, PlayMapIsTheIdentityForTheDefaultFunctionAndInvertsEachSide) {
  struct {
    int first, last, p;
  } cases[] = {{0, 161, 0}, {0, 161, 20}, {30, 39, 4}, {7, 7, 0}, {7, 8, 1}};
  for (auto& c : cases) {
    AAxisColorOP op;
    op.SetsColor(c.first);
    op.SeteColor(c.last);
    op.SetpColor(c.p);
    op.ConstructfnPlayMap();
    const short* map = op.GetPlayMap();
    for (int i = 0; i < 226; ++i) ASSERT_EQ(map[i], i) << c.first << " p " << c.p << " entry " << i;

    op.SetInvert(1);
    op.ConstructfnPlayMap();
    const int n = c.last - c.first + 1, p = c.p;
    for (int i = 0; i < 226; ++i) {
      int want = i;
      if (i >= c.first + p && i <= c.last) want = c.first + p + (c.last - i);  // positive side reversed
      if (i >= c.first && i < c.first + p) want = c.first + (p - 1 - (i - c.first));  // negative side reversed
      ASSERT_EQ(map[i], want) << c.first << " p " << p << " n " << n << " entry " << i;
    }
    std::vector<short> inverted(map, map + 226);
    op.SetInvert(0);
    op.ConstructfnPlayMap();
    op.SetInvert(1);
    op.ConstructfnPlayMap();
    EXPECT_EQ(std::vector<short>(map, map + 226), inverted);
    op.SetInvert(0);
    op.ConstructfnPlayMap();
    for (int i = 0; i < 226; ++i) ASSERT_EQ(map[i], i);  // inverting twice: the first map again
  }
}

TEST(ColorOperator, PlayFunctionCompressesTheColours) {
  AAxisColorOP op;
  op.SetsColor(0);
  op.SeteColor(10);
  APoint<double> flat[] = {{0, 0}, {0.5, 0}, {1, 1}};  // the lower half of the classes all in the first colour
  op.SetPlayFunc(flat, 3);
  op.ConstructfnPlayMap();
  const short* map = op.GetPlayMap();
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(map[i], 0) << i;
  EXPECT_EQ(map[10], 10);
  EXPECT_EQ(map[8], 6);  // trunc(0.5 + 10 x 0.6)
}

TEST(LevelOperator, LevelsAtTheMiddlesOfEqualPartsMirroredAboutZero) {
  struct {
    double lo, hi;
    std::vector<double> levels;
  } cases[] = {
      {-1, 1, {-0.9375, -0.8125, -0.6875, -0.5625, -0.4375, -0.3125, -0.1875, -0.0625, 0.0625, 0.1875, 0.3125, 0.4375,
               0.5625, 0.6875, 0.8125, 0.9375}},
      {0, 1, {0.0625, 0.1875, 0.3125, 0.4375, 0.5625, 0.6875, 0.8125, 0.9375}},
      {-2, -1, {-1.9375, -1.8125, -1.6875, -1.5625, -1.4375, -1.3125, -1.1875, -1.0625}},
      {-0.5, 1, {-0.4375, -0.3125, -0.1875, -0.0625, 0.0625, 0.1875, 0.3125, 0.4375, 0.5625, 0.6875, 0.8125,
                 0.9375}},
  };
  for (auto& c : cases) {
    AAxisLevelOP op;
    EXPECT_EQ(op.GetPlusLevels(), 8);
    op.ConstructfnMap(pair(c.lo, c.hi));
    ASSERT_EQ(op.nLevels(), (int)c.levels.size()) << c.lo;
    for (int i = 0; i < op.nLevels(); ++i) EXPECT_NEAR(op.GetLevel(i), c.levels[(size_t)i], 1e-12) << c.lo << " " << i;
  }
  AAxisLevelOP op;
  op.SetPlusLevels(500);
  EXPECT_EQ(op.GetPlusLevels(), 64);
  op.ConstructfnMap(pair(-1, 1));
  EXPECT_EQ(op.nLevels(), 128);
  op.SetPlusLevels(0);
  op.ConstructfnMap(pair(-1, 1));
  EXPECT_EQ(op.nLevels(), 0);
  EXPECT_EQ(op.GetLevelIndex(0.5), 0);
}

TEST(LevelOperator, SearchTellsTheLevelOnOrAboveAValue) {
  AAxisLevelOP op;
  op.ConstructfnMap(pair(0, 1));  // 0.0625 + k / 8
  // in an order that moves the search both ways from where it ended
  struct {
    double z;
    int result;
  } cases[] = {{0.5625, 4}, {0.3, -2}, {0.0625, 0}, {0.01, 0}, {0.99, 8}, {0.9375, 7}, {0.2, -2}, {0.1875, 1},
               {0.7, -6},   {2, 8},    {0.0001, 0}, {0.4375, 3}};
  for (auto& c : cases) EXPECT_EQ(op.GetLevelIndex(c.z), c.result) << c.z;
}

// A graph with fixed level and colour answers.
class NeedsGraph : public ProbeGraph {
public:
  NeedsGraph(ABAxis* a, TMinMax r, int levels, int colors, int first, int plus, const char* oz)
      : ProbeGraph(a, r), levels_(levels), colors_(colors), first_(first), plus_(plus), oz_(oz) {}
  int isLevels() override { return levels_ > 0; }
  int getNLevels() override { return levels_; }
  int isColors() override { return colors_ > 0; }
  int getNColors() override { return colors_; }
  int getFirstColor() override { return first_; }
  int getPlusColor() override { return plus_; }
  CString GetOZName() override { return oz_; }

  int levels_, colors_, first_, plus_;
  CString oz_;
};

TEST(ColorAxis, SetUpBuildsTheOperatorsFromTheGraphs) {
  TMinMax r = rangeOf(0, 1, 0, 1, -1, 1);
  A2_3DAxis axis(1, 1, &r, 0);
  WorkPalette pal;
  axis.setPalette(&pal.handle);
  EXPECT_EQ(axis.GetAxisType(), 20);
  EXPECT_EQ(axis.nLevels(), 0);
  EXPECT_DOUBLE_EQ(axis.GetLevel(3), 0);  // the middle of the z range
  EXPECT_EQ(axis.getColor(0.3), axis.workColor(1));

  new NeedsGraph(&axis, r, 0, 0, 0, 0, "none");
  new NeedsGraph(&axis, r, 4, 50, 10, 5, "first");
  new NeedsGraph(&axis, r, 6, 50, 90, 0, "second");  // as many colours: the first graph of them counts
  new NeedsGraph(&axis, r, 0, 20, 0, 0, "third");
  axis.setUpParameters();
  ASSERT_NE(axis.GetLevelOP(), nullptr);
  EXPECT_EQ(axis.GetLevelOP()->GetPlusLevels(), 6);
  EXPECT_EQ(axis.nLevels(), 12);
  ASSERT_NE(axis.GetColorOP(), nullptr);
  EXPECT_EQ(axis.GetColorOP()->GetsColor(), 10);
  EXPECT_EQ(axis.GetColorOP()->GeteColor(), 59);
  EXPECT_EQ(axis.GetColorOP()->GetpColor(), 5);
  EXPECT_STREQ(axis.GetNameOZ4Level(), "first");
  EXPECT_STREQ(axis.GetNameOZ4Color(), "first");

  // colours: the play-mapped index, or in bitmap mode the class index itself
  AAxisColorOP* op = axis.GetColorOP();
  op->SetInvert(1);
  op->ConstructfnPlayMap();
  const int c = (int)(op->getColor(0.9) & 0xFFFF);
  EXPECT_EQ(axis.getColor(0.9), PALETTEINDEX(op->GetPlayMap()[c]));
  EXPECT_NE(op->GetPlayMap()[c], c);
  axis.setFlag(ABAxis::afDIB, 1);
  EXPECT_EQ(axis.getColor(0.9), PALETTEINDEX(c));
}

TEST(ColorAxis, ColourOperatorGoesWhenNoGraphWantsColoursAndTheLevelFunctionStays) {
  TMinMax r = rangeOf(0, 1, 0, 1, 0, 1);
  A2_3DAxis axis(1, 1, &r, 0);
  WorkPalette pal;
  axis.setPalette(&pal.handle);
  auto* g = new NeedsGraph(&axis, r, 0, 10, 0, 0, "");
  axis.setUpParameters();
  EXPECT_NE(axis.GetColorOP(), nullptr);
  EXPECT_EQ(axis.GetLevelOP(), nullptr);
  APoint<double> f[] = {{0, 0}, {1, 1}};
  axis.SetLevelFn(f, 2);
  ASSERT_NE(axis.GetLevelOP(), nullptr);
  EXPECT_EQ(axis.GetLevelOP()->GetFuncPts(), 2);

  // no graph asks for colours any more
  g->colors_ = 0;
  axis.setUpParameters();
  EXPECT_EQ(axis.GetColorOP(), nullptr);
  EXPECT_EQ(axis.GetLevelOP()->GetFuncPts(), 2);
}

TEST(ColorAxis, EachGraphItsOwnZRange) {
  TMinMax r = rangeOf(0, 1, 0, 1, 0, 1);
  A2_3D2ZAxis axis(1, 1, &r, 0);
  WorkPalette pal;
  axis.setPalette(&pal.handle);
  EXPECT_EQ(axis.GetAxisType(), 21);
  auto* a = new NeedsGraph(&axis, rangeOf(0, 1, 0, 1, 10, 20), 0, 0, 0, 0, "");
  auto* b = new NeedsGraph(&axis, rangeOf(0, 1, 0, 1, -5, 5), 8, 0, 0, 0, "");
  auto* c = new NeedsGraph(&axis, rangeOf(0, 1, 0, 1, 100, 300), 0, 10, 0, 0, "");
  a->header[0] = "first header";
  c->header[0] = "third header";
  EXPECT_STREQ(axis.getHeaderString(0), "first header");
  EXPECT_STREQ(axis.getHeaderString(1), "");

  axis.ConstructLevels();  // over the z range of the first level graph
  EXPECT_DOUBLE_EQ(axis.getMinMax().z.min, -5);
  EXPECT_NEAR(axis.GetLevel(0), -5 + 5.0 / 16, 1e-12);
  axis.ConstructColors();  // over that of the first colour graph
  EXPECT_DOUBLE_EQ(axis.getMinMax().z.max, 300);
  EXPECT_DOUBLE_EQ(axis.GetColorOP()->getfnValue(9), 300);

  kittest::Canvas canvas(20, 20);
  CRect rc(0, 0, 19, 19);
  TMinMax whole = axis.getMinMax();
  EXPECT_EQ(axis.drawChilds(canvas.dc, rc, whole), 3);
  EXPECT_DOUBLE_EQ(a->lastRange.z.min, 10);  // each graph drew with its own ranges
  EXPECT_DOUBLE_EQ(b->lastRange.z.min, -5);
  EXPECT_DOUBLE_EQ(c->lastRange.z.min, 100);
}

}  // namespace

}  // namespace axes_color_axis_test
