// The axis base: ranges, conversions between data, fractions and pixels, primitives, work colours and fonts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <utility>

#include <platgui/drawing.h>

#include "axes/ABAxis.h"
#include "axis_test_util.h"
#include "colour/ADIBase.h"

namespace axes_axis_base_test {

using namespace axistest;
using kittest::Canvas;

namespace {

using Points = std::set<std::pair<int, int>>;

// Takes in the whole surface. Comparing sets checks exact positions, so one stray pixel fails a
// test just as a missing one does, and the order in which pixels were found does not matter.
Points inkedSet(const Canvas& c) {
  auto v = inked(c, CRect(0, 0, c.surface.GetSize().cx, c.surface.GetSize().cy));
  return Points(v.begin(), v.end());
}

// Both loops include right and bottom, because a bitmap made with CRect(0, 0, 39, 29) has pixels
// at column 39 and row 29. Pixels are matched by palette index, not by RGB colour.
Points dibPoints(const ADIBase& dib, short index) {
  Points p;
  CRect r = dib.GetRect();
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x)
      if (dib.GetPixel(x, y) == index) p.insert({x, y});
  return p;
}

// The area is 100 wide and 200 high, and y grows upwards. For x = 2.5 in 0..10 the fraction is
// 0.25, giving pixel 10 + 25 = 35; y = 0 in -1..1 gives 0.5 and 220 - 100 = 120. A direction of -1
// mirrors the pixel (110 - 25 = 85) but leaves the fraction at 0.25. On the logarithmic row, 10 in
// 1..1000 is one decade of three, so 10 + 33.3 rounds to 43.
TEST(ABAxisConversions, DataFractionAndPixels) {
  CRect g(10, 20, 110, 220);
  struct Case {
    int xDirect, yDirect;
    TMinMax range;
    double x, y;
    int gx, gy;
    double wx, wy;
  } cases[] = {
      {1, 1, rangeOf(0, 10, -1, 1), 0, -1, 10, 220, 0, 0},
      {1, 1, rangeOf(0, 10, -1, 1), 10, 1, 110, 20, 1, 1},
      {1, 1, rangeOf(0, 10, -1, 1), 2.5, 0, 35, 120, 0.25, 0.5},
      {1, 1, rangeOf(0, 10, -1, 1), 2.46, 0.004, 35, 120, 0.246, 0.502},  // rounded to the nearest pixel
      {-1, -1, rangeOf(0, 10, -1, 1), 2.5, -1, 85, 20, 0.25, 0},
      {-1, -1, rangeOf(0, 10, -1, 1), 10, 0.5, 10, 170, 1, 0.75},
      {1, 1, rangeOf(0, 10, -1, 1), 15, 2, 160, -80, 1.5, 1.5},  // beyond the range
      {0, 0, rangeOf(1, 1000, 0.01, 100), 10, 1, 43, 120, 1.0 / 3, 0.5},
      {2, 1, rangeOf(0, 3600, 0, 1), 900, 0.25, 35, 170, 0.25, 0.25},  // time scales convert linearly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xDirect << "/" << c.yDirect << " x " << c.x << " y " << c.y);
    TMinMax r = c.range;
    ABAxis axis(c.xDirect, c.yDirect, &r, 0);
    // Needed for the logarithmic row, whose conversions use the range set up here. The linear axes
    // in the next two tests convert without this call.
    axis.setUpLogMnMx(axis.getMinMax());
    axis.setGraphRect(g);
    EXPECT_NEAR(axis.RPXtoWPX(c.x), c.wx, 1e-12);
    EXPECT_NEAR(axis.RPYtoWPY(c.y), c.wy, 1e-12);
    EXPECT_EQ(axis.RPXtoGPX(c.x), c.gx);
    EXPECT_EQ(axis.RPYtoGPY(c.y), c.gy);
    // Back from the pixels.
    EXPECT_NEAR(axis.GPXtoWPX(c.gx), axis.RPXtoWPX(c.x), 0.5 / g.Width() + 1e-12);
    // Rounding to a pixel shifts a position by at most half a pixel, here 0.5 / 200 = 0.0025 of
    // the height. For y = 0.004 the fraction 0.502 lands on pixel 120, which reads back as 0.5.
    EXPECT_NEAR(axis.GPYtoWPY(c.gy), axis.RPYtoWPY(c.y), 0.5 / g.Height() + 1e-12);
    double wx = axis.GPXtoWPX(c.gx);
    // The expected value starts from the pixel's own fraction, not from c.x: pixel 43 is 0.33 of
    // the width, which is 10^0.99, about 9.77 rather than 10. The factor 3 and the missing offset
    // hold just for the range 1..1000, so another logarithmic x range needs a different formula.
    double back = c.xDirect == 0 ? std::pow(10.0, wx * 3) : wx * (r.x.max - r.x.min) + r.x.min;
    EXPECT_NEAR(axis.GPXtoRPX(c.gx), back, std::fabs(back) * 1e-12);
  }
}

// One pixel is exactly one data unit in both directions, so no rounding loss can hide an error of
// one pixel between a conversion and its inverse.
TEST(ABAxisConversions, ExactPixelsRoundTrip) {
  TMinMax r = rangeOf(0, 100, 0, 200);
  ABAxis axis(1, 1, &r, 0);
  CRect g(0, 0, 100, 200);
  axis.setGraphRect(g);
  for (int px = 0; px <= 100; px += 7) EXPECT_EQ(axis.RPXtoGPX(axis.GPXtoRPX(px)), px);
  for (int py = 0; py <= 200; py += 9) EXPECT_EQ(axis.RPYtoGPY(axis.GPYtoRPY(py)), py);
  EXPECT_DOUBLE_EQ(axis.RPZtoWPZ(0), 0.5);
}

TEST(ABAxisConversions, FarValuesAndEmptyAreasStayFinite) {
  TMinMax r = rangeOf(0, 1, 0, 1);
  ABAxis axis(1, 1, &r, 0);
  CRect g(0, 0, 100, 100);
  axis.setGraphRect(g);
  // Unlimited, 1e300 would become 1e302 pixels, and converting such a double to int is undefined
  // in C++. The offset is held to 2^24 either way; for y it is counted up from the bottom edge,
  // hence 100 - 2^24 below.
  EXPECT_EQ(axis.RPXtoGPX(1e300), 1 << 24);
  EXPECT_EQ(axis.RPXtoGPX(-1e300), -(1 << 24));
  EXPECT_EQ(axis.RPYtoGPY(1e300), 100 - (1 << 24));
  // NaN fails every ordered comparison, so a limit written as two plain tests would let it
  // through. It has to end at the lower limit.
  EXPECT_EQ(axis.RPXtoGPX(NAN), -(1 << 24));
  CRect flat(5, 5, 5, 5);
  axis.setGraphRect(flat);
  EXPECT_EQ(axis.GPXtoWPX(7), 0);
  EXPECT_EQ(axis.GPYtoWPY(7), 0);
  TMinMax same = rangeOf(3, 3, 3, 3);
  // createMinMax() is not called, so the pair 3..3 is not widened and the conversion itself must
  // cope with a span of zero.
  ABAxis degenerate(1, 1, &same, 0);
  EXPECT_EQ(degenerate.RPXtoWPX(3), 0);
}

// Equal ends move apart by half their magnitude: -5 gives -5 - 2.5 = -7.5 and -5 + 2.5 = -2.5.
// Zero has no magnitude and gets 1 on each side. A reversed pair is swapped, and an ordered one
// stays as it is.
TEST(ABAxisRanges, DegeneratePairsAreWidenedAndOrdered) {
  struct Case {
    TMnMx in, out;
  } cases[] = {
      {{-5, -5}, {-7.5, -2.5}},
      {{0, 0}, {-1, 1}},
      {{4, 4}, {2, 6}},
      {{3, 1}, {1, 3}},
      {{1, 2}, {1, 2}},
  };
  for (const Case& c : cases) {
    TMinMax r = rangeOf(0, 1, c.in.min, c.in.max, c.in.min, c.in.max);
    ABAxis axis(1, 1, &r, 0);
    TMinMax& got = axis.createMinMax();
    // The result is the axis's own range and not a copy, so code that reads getMinMax() later sees
    // the widened pairs.
    EXPECT_EQ(&got, &axis.getMinMax());
    EXPECT_DOUBLE_EQ(got.y.min, c.out.min) << c.in.min;
    EXPECT_DOUBLE_EQ(got.y.max, c.out.max) << c.in.min;
    EXPECT_DOUBLE_EQ(got.z.min, c.out.min);
    EXPECT_DOUBLE_EQ(got.z.max, c.out.max);
    EXPECT_EQ(got.x.min, 0);  // a range the caller set is kept
    EXPECT_EQ(got.x.max, 1);
  }
}

TEST(ABAxisRanges, GraphsFillAnUnsetRange) {
  // The null range marks the axis as unset, which makes createMinMax() take the union of its
  // graphs' ranges. The graphs register themselves on construction and are deleted by the axis, so
  // the test keeps no pointers.
  ABAxis axis(1, 1, nullptr, 0);
  new ProbeGraph(&axis, rangeOf(0, 10, -2, 3, 0, 1));
  new ProbeGraph(&axis, rangeOf(-4, 5, 1, 8, -3, 0.5));
  TMinMax none;
  none.init();
  new ProbeGraph(&axis, none);  // a graph without values widens nothing
  TMinMax& r = axis.createMinMax();
  EXPECT_EQ(r.x.min, -4);
  EXPECT_EQ(r.x.max, 10);
  EXPECT_EQ(r.y.min, -2);
  EXPECT_EQ(r.y.max, 8);
  EXPECT_EQ(r.z.min, -3);
  EXPECT_EQ(r.z.max, 1);

  // A single point widens to a visible range.
  ABAxis point(1, 1, nullptr, 0);
  // Widening follows the gathering: x = 2 becomes 1..3, y = 0 becomes -1..1.
  new ProbeGraph(&point, rangeOf(2, 2, 0, 0, 1, 1));
  TMinMax& p = point.createMinMax();
  EXPECT_EQ(p.x.min, 1);
  EXPECT_EQ(p.x.max, 3);
  EXPECT_EQ(p.y.min, -1);
  EXPECT_EQ(p.y.max, 1);
}

// setUpLogMnMx() itself changes a direction of 0 to 1 when the range has no logarithm. The change
// sticks: a later positive range does not bring the logarithmic scale back.
TEST(ABAxisRanges, LogarithmicScalesFallBackToLinearForGood) {
  TMinMax r = rangeOf(0, 100, 1, 1000);
  ABAxis axis(0, 0, &r, 0);
  axis.setUpLogMnMx(axis.getMinMax());
  EXPECT_EQ(axis.getXDirect(), 1);  // x starts at 0
  EXPECT_EQ(axis.getYDirect(), 0);
  CRect g(0, 0, 300, 300);
  axis.setGraphRect(g);
  // 10 is one decade of the three in 1..1000, so it lies 100 of 300 pixels above the bottom.
  EXPECT_EQ(axis.RPYtoGPY(10), 200);
  // The log range, once set, is kept; x stays linear over a positive range.
  axis.getMinMax() = rangeOf(1, 100, 10, 100);
  // If this second call took over 10..100, the value 10 would move to the bottom at pixel 300. It
  // stays at 200. The linear x does follow its new range: 50.5 is the middle of 1..100, hence 150.
  axis.setUpLogMnMx(axis.getMinMax());
  EXPECT_EQ(axis.getXDirect(), 1);
  EXPECT_EQ(axis.RPYtoGPY(10), 200);
  EXPECT_EQ(axis.RPXtoGPX(50.5), 150);

  TMinMax neg = rangeOf(-5, -1, 1, 10);
  ABAxis negative(0, 1, &neg, 0);
  negative.setUpLogMnMx(negative.getMinMax());
  EXPECT_EQ(negative.getXDirect(), 1);
}

TEST(ABAxisGraphs, OwnsItsGraphsAndCollectsHeaders) {
  int deleted = 0;
  {
    // The inner block ends the axis's life before the counter is read, since the graphs are
    // deleted by its destructor.
    ABAxis axis;
    EXPECT_EQ(axis.getOptions(), 1);
    auto* a = new ProbeGraph(&axis, rangeOf(0, 1, 0, 1), 0, &deleted);
    auto* b = new ProbeGraph(&axis, rangeOf(0, 1, 0, 1), 1, &deleted);
    auto* c = new ProbeGraph(&axis, rangeOf(0, 1, 0, 1), 0, &deleted);
    EXPECT_EQ(axis.childCount(), 3);
    EXPECT_EQ(axis.child(1), b);
    a->header[0] = "Mean ";
    c->header[0] = "and RMS";
    b->header[1] = "after";
    // Texts of one header slot are joined in the order the graphs were added, with no separator,
    // so the blank after "Mean" has to come from the graph. Slot 1 is collected apart from slot 0.
    EXPECT_STREQ(axis.getHeaderString(0), "Mean and RMS");
    EXPECT_STREQ(axis.getHeaderString(1), "after");
    Canvas canvas;
    CRect rect(0, 0, 10, 10);
    EXPECT_EQ(axis.drawChilds(canvas.dc, rect, axis.getMinMax()), 3);
    EXPECT_EQ(a->draws + b->draws + c->draws, 3);
    // A free-standing graph is nobody's.
    ProbeGraph alone(nullptr, rangeOf(0, 1, 0, 1));
    EXPECT_EQ(axis.childCount(), 3);
  }
  EXPECT_EQ(deleted, 3);
  ABAxis empty;
  EXPECT_STREQ(empty.getHeaderString(0), "");
  EXPECT_EQ(empty.GetAxisType(), 0);
}

TEST(ABAxisColours, WorkColoursWithAndWithoutPalette) {
  ABAxis axis;
  // Without a palette a work colour is a plain RGB value; with one it is entry 226 + i, so colour
  // 7 becomes index 233.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(axis.workColor(i), workRGB(i)) << i;
  EXPECT_EQ(axis.getColor(), workRGB(1));
  WorkPalette pal;
  axis.setPalette(&pal.handle);
  EXPECT_TRUE(axis.hasPalette());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(axis.workColor(i), PALETTEINDEX(226 + i)) << i;
  // A pointer to a handle that holds nothing is no palette.
  HPALETTE none = nullptr;
  axis.setPalette(&none);
  EXPECT_FALSE(axis.hasPalette());
  EXPECT_EQ(axis.workColor(7), workRGB(7));

  // With the palette selected, palette-index colours draw as the palette's entries.
  Canvas canvas(20, 20);
  axis.setPalette(&pal.handle);
  axis.setDc(&canvas.dc);
  // BeginPalette() takes no context and works on the one given to setDc(), so that call comes
  // first. A palette index gets its colour from the palette selected in the context, so the fill
  // must happen before EndPalette() puts the old one back.
  HPALETTE old = axis.BeginPalette();
  CBrush brush(axis.workColor(9));
  CRect r(0, 0, 5, 5);
  canvas.dc.FillRect(&r, &brush);
  axis.EndPalette(old);
  EXPECT_EQ(canvas.At(2, 2), RGB(0, 0, 255));
}

class Primitives : public ::testing::Test {
protected:
  // No bitmap is set here, so primitives draw on the context unless a test calls SetDib(). The
  // canvas is declared before the axis and is therefore destroyed after it, which keeps the
  // context alive as long as the axis points to it.
  void SetUp() override {
    axis.setDc(&canvas.dc);
    axis.setFHeight(12);
    CRect g(0, 0, 63, 47);
    axis.setGraphRect(g);
  }
  // The cross part is a global setting that outlives the fixture. Restoring it here works even
  // when a test stops early, and the font test further down expects 6.
  void TearDown() override { SetPartCrossHeight(6); }
  Canvas canvas{64, 48};
  ABAxis axis;
};

// The arm is the font height divided by the part, rounded, and at least 1: 12 / 6 = 2, 15 / 6 =
// 2.5 becomes 3, and 3 / 6 = 0.5 becomes 1. A part of zero or less also gives 1 instead of a
// division.
TEST_F(Primitives, CrossesAndBarsByFontHeight) {
  struct Case {
    int fontHeight, crossPart;
    int arm;
  } cases[] = {{12, 6, 2}, {15, 6, 3}, {3, 6, 1}, {0, 6, 1}, {12, 0, 1}, {12, -4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "font " << c.fontHeight << " part " << c.crossPart);
    canvas.surface.Fill(RGB(255, 255, 255));
    axis.setFHeight(c.fontHeight);
    SetPartCrossHeight(c.crossPart);
    axis.pointCross(20, 20, RGB(255, 0, 0));
    Points want;
    for (int d = -c.arm; d <= c.arm; ++d) want.insert({20 + d, 20}), want.insert({20, 20 + d});
    EXPECT_EQ(inkedSet(canvas), want);
    EXPECT_EQ(canvas.At(20 + c.arm, 20), RGB(255, 0, 0));

    canvas.surface.Fill(RGB(255, 255, 255));
    axis.pointCrossInv(30, 30, RGB(0, 0, 255));
    want.clear();
    for (int d = -c.arm; d <= c.arm; ++d) want.insert({30 + d, 30 + d}), want.insert({30 + d, 30 - d});
    EXPECT_EQ(inkedSet(canvas), want);
  }
  SetPartCrossHeight(6);
  canvas.surface.Fill(RGB(255, 255, 255));
  axis.setFHeight(16);
  axis.pointBar(10, 10, RGB(0, 255, 0));  // half size 16 / 8 = 2, right and bottom edges left out
  Points bar;
  for (int y = 8; y < 12; ++y)
    for (int x = 8; x < 12; ++x) bar.insert({x, y});
  EXPECT_EQ(inkedSet(canvas), bar);
  canvas.surface.Fill(RGB(255, 255, 255));
  axis.setLineWidth(3);
  axis.pointBar(20, 20, RGB(0, 255, 0));  // 16 x 3 / 8 = 6
  // A half size of 6 without the right and bottom edges covers 12 x 12 = 144 pixels.
  EXPECT_EQ(inkedSet(canvas).size(), 144u);
  axis.point(5, 5, 0);
}

// On the context line() stops before its end point, as LineTo does in GDI, so 5 to 15 inks ten
// pixels. lineV() inks the eleventh as well.
TEST_F(Primitives, LinesWithOrWithoutTheirEnd) {
  axis.setColor(RGB(0, 0, 255));
  axis.line(5, 5, 15, 5);
  Points want;
  for (int x = 5; x < 15; ++x) want.insert({x, 5});
  EXPECT_EQ(inkedSet(canvas), want);
  canvas.surface.Fill(RGB(255, 255, 255));
  axis.lineV(5, 5, 15, 5);
  want.insert({15, 5});
  EXPECT_EQ(inkedSet(canvas), want);
  EXPECT_EQ(canvas.At(15, 5), RGB(0, 0, 255));

  // Segments far outside the visible area: what is visible is drawn, quickly; what lies beside it is not.
  canvas.surface.Fill(RGB(255, 255, 255));
  axis.setLineWidth(0);
  axis.line(-10000000, 7, 10000000, 7);
  for (int x = 0; x < 64; ++x) EXPECT_EQ(canvas.At(x, 7), RGB(0, 0, 255)) << x;
  // This line runs above the canvas and the next one starts to the right of its 64 columns.
  // Neither may add a pixel, so the count stays at the 64 of row 7.
  axis.line(-3000000, -5, 3000000, -5);
  axis.line(100, 0, 100000, 40);
  EXPECT_EQ(inkedSet(canvas).size(), 64u);
  // Cutting a long segment down to the visible part must not bend it: each pixel checked still has
  // x equal to y.
  axis.line(-20000000, -20000000, 20000000, 20000000);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(canvas.At(i, i), RGB(0, 0, 255)) << i;
}

TEST_F(Primitives, TheBitmapOfAPassTakesThePrimitives) {
  auto* dib = new ADIBase(CRect(0, 0, 39, 29));
  *dib = 0;
  // From here the primitives go to the bitmap until SetDib(nullptr). Colour and line width set on
  // the axis are passed on to it, with a palette colour reduced to its index.
  axis.SetDib(dib);
  axis.setColor(PALETTEINDEX(233));
  EXPECT_EQ(dib->GetColor(), 233);
  axis.setLineWidth(1);
  EXPECT_EQ(dib->GetLineWidth(), 1);
  axis.line(2, 3, 6, 3);
  EXPECT_EQ(dibPoints(*dib, 233), (Points{{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}));  // both ends
  *dib = 0;
  axis.setFHeight(12);
  axis.pointCross(10, 10, PALETTEINDEX(229));
  Points cross;
  for (int d = -2; d <= 2; ++d) cross.insert({10 + d, 10}), cross.insert({10, 10 + d});
  EXPECT_EQ(dibPoints(*dib, 229), cross);
  EXPECT_EQ(dib->GetColor(), 233);  // the bitmap's colour comes back
  *dib = 0;
  axis.setFHeight(16);
  axis.pointBar(20, 20, PALETTEINDEX(230));
  // The half size is 16 x 1 / 8 = 2, so the bar runs from 18 to 22 and covers 5 x 5 pixels. The
  // same bar on the context has 16.
  EXPECT_EQ(dibPoints(*dib, 230).size(), 25u);  // the bitmap fills both edges
  *dib = 0;
  axis.lineV(1, 1, 1, 4);
  EXPECT_EQ(dibPoints(*dib, 233).size(), 4u);
  EXPECT_EQ(inkedSet(canvas).size(), 0u);  // nothing went to the context
  // The test deletes the bitmap itself, so it is detached first; otherwise the axis would keep a
  // pointer to freed memory.
  axis.SetDib(nullptr);
  delete dib;
}

// The height is the smaller of the width and 1.2 times the height, divided by the font part of 30,
// without the fraction: 100 x 900 gives 100 / 30 = 3. Large frames stop at 1.25 times the device
// font's height, and empty or reversed ones give 0.
TEST(ABAxisFonts, HeightFromTheFrameCappedByTheDeviceFont) {
  Canvas canvas(10, 10);
  ABAxis axis;
  TEXTMETRIC tm{};
  HGDIOBJ old = SelectObject(canvas.dc.GetSafeHdc(), GetStockObject(DEVICE_DEFAULT_FONT));
  canvas.dc.GetTextMetrics(&tm);
  SelectObject(canvas.dc.GetSafeHdc(), old);
  const int cap = (int)(1.25 * tm.tmHeight + 0.5);
  // Keeps the limit above the 3 and 4 expected of the small frames, so those rows test the
  // division and not the cap.
  ASSERT_GT(cap, 6);
  struct Case {
    CRect rect;
    int want;
  } cases[] = {
      {CRect(0, 0, 150, 100), 4},    // min(150, 120) / 30
      {CRect(0, 0, 300, 100), 4},    // the height counts 1.2 times
      {CRect(0, 0, 100, 900), 3},
      {CRect(0, 0, 3000, 3000), cap},
      {CRect(0, 0, 10, 10), 0},
      {CRect(10, 10, 0, 0), 0},
  };
  for (const Case& c : cases) {
    CRect r = c.rect;
    EXPECT_EQ(axis.calcFontHeight(canvas.dc, r), c.want) << r.Width() << "x" << r.Height();
  }
  SetPartFontHeight(0);  // no division by zero
  CRect r(0, 0, 20, 20);
  EXPECT_GE(axis.calcFontHeight(canvas.dc, r), 0);
  // The parts are global, so each changed one is set back for later tests. The checks in between
  // are EXPECT, which carry on after a failure, so the restoring calls still run.
  SetPartFontHeight(30);
  EXPECT_EQ(GetPartFontHeight(), 30);
  EXPECT_EQ(GetPartCrossHeight(), 6);
  EXPECT_EQ(GetPartPointHeight(), 6);
  SetPartPointHeight(9);
  EXPECT_EQ(GetPartPointHeight(), 9);
  SetPartPointHeight(6);
}

// Angles are stored in tenths of a degree: 90 becomes 900 and 45.55 becomes 455. Bold sets the
// weight to 700 and, for the axis font, also picks another face name. A negative height is passed
// on unchanged.
TEST(ABAxisFonts, AxisFontRecord) {
  struct Case {
    int height, bold;
    double angle;
    const char* face;  // null: the axis font
    int escapement, weight;
    const char* wantFace;
  } cases[] = {
      {14, 0, 0, nullptr, 0, 0, "Arial"},
      {14, 1, 90, nullptr, 900, 700, "Arial Bold"},
      {-20, 0, 45.55, "Courier New", 455, 0, "Courier New"},
      {10, 0, 0, "A face name that is far longer than the record holds", 0, 0, "A face name that is far longer "},
  };
  for (const Case& c : cases) {
    CFont font;
    // A null face selects CreateAxisFont(), which chooses the face itself. Both ways must fill the
    // remaining fields of the record alike, as the fixed values below check.
    int ok = c.face ? CreateFontA(font, c.height, c.bold, c.angle, c.face) : ABAxis::CreateAxisFont(font, c.height, c.bold, c.angle);
    ASSERT_EQ(ok, 1);
    LOGFONT lf{};
    ASSERT_TRUE(font.GetLogFont(&lf));
    EXPECT_EQ(lf.lfHeight, c.height);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfEscapement, c.escapement);
    EXPECT_EQ(lf.lfOrientation, c.escapement);
    EXPECT_EQ(lf.lfWeight, c.weight);
    EXPECT_EQ(lf.lfItalic | lf.lfUnderline | lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfCharSet, 204);
    EXPECT_EQ(lf.lfOutPrecision, 4);
    EXPECT_EQ(lf.lfClipPrecision, 2);
    EXPECT_EQ(lf.lfQuality, 2);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x22);
    // The record holds 32 characters with the closing zero, so the long name is cut after 31,
    // including the blank at its end.
    EXPECT_STREQ(lf.lfFaceName, c.wantFace);
  }
}

}  // namespace

}  // namespace axes_axis_base_test
