// Contour lines of a matrix: segments per triangle at the axis's levels, their end rules and colours, the
// printer pen, the cells read, and the contours of an analytic map.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>

#include <platgui/drawing.h>
#include <platgui/qtbridge.h>

#include "axes/A2_3DAxis.h"
#include "axes/ALevelsGraph.h"
#include "axis_test_util.h"
#include "colour/APalette.h"

namespace axes_levels_graph_test {

using namespace axistest;
using kittest::Canvas;

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
// The colour expected of entry i of the global work palette: ramp(2) is RGB(2, 253, 100).
COLORREF ramp(int i) { return RGB(i, 255 - i, 100); }

// Level graphs with a chosen number of plus levels that count the segments they colour.
template <class Base>
class Counted : public Base {
public:
  Counted(ABAxis* a, int plus) : Base(a, 0), plus_(plus) {}
  int getNLevels() override { return plus_; }
  // Counting here works because the base class asks for a colour once per segment it draws. The
  // count is not reset between draws, so a second draw adds to it.
  int GetLevColor(double level) override {
    ++segments;
    return Base::GetLevColor(level);
  }
  int segments = 0;

private:
  int plus_;
};

// A map over cell centres 0..columns-1 x 0..rows-1 on an axis of the same range, with a square plot of
// size x size pixels.
template <class G>
struct ContourMap {
  // The first inner list is row 0, which lies at the bottom of the plot. All lists must be equally
  // long, because cols keeps the length of the last one. The values are gathered first since the
  // matrix can be sized only once both counts are known.
  ContourMap(std::initializer_list<std::initializer_list<double>> rows, TMnMx z, int plus, int size = 100) {
    int r = 0;
    for (auto& row : rows) {
      int c = 0;
      for (double v : row) values.push_back({r, c++, v});
      cols = c;
      ++r;
    }
    matrix.reSize((unsigned)r, (unsigned)cols);
    for (auto& v : values) matrix((unsigned)v.r, (unsigned)v.c) = (float)v.z;
    // The range ends on cell centres, not cell edges, so a 2 x 2 matrix is a single square that
    // fills the whole plot.
    TMinMax range = rangeOf(0, cols - 1, 0, r - 1, z.min, z.max);
    axis = std::make_unique<A2_3DAxis>(1, 1, &range, 0);
    axis->setPalette(&pal.handle);
    // The constructor registers the graph with the axis, so only a plain pointer is kept and
    // nothing here deletes it.
    graph = new Counted<G>(axis.get(), plus);
    graph->SetParameters(&matrix, range);
    // This has to follow the creation of the graph, as the axis sizes its level operator from the
    // graph's getNLevels.
    axis->setUpParameters();
    CRect g(0, 0, size, size);
    axis->setGraphRect(g);
  }
  // Calls DrawMap directly instead of drawing the whole axis, so the ink on the canvas is that of
  // the contours alone and the tests can count pixels exactly.
  void draw(CDC& dc) {
    CRect g = axis->getGraphRect();
    axis->setDc(&dc);
    HPALETTE old = axis->BeginPalette();
    graph->DrawMap(dc, g, axis->getMinMax());
    axis->EndPalette(old);
  }
  struct V {
    int r, c;
    double z;
  };
  std::vector<V> values;
  int cols = 0;
  AMatrix<float> matrix;
  WorkPalette pal;
  // Declared after matrix and pal so that it is destroyed before them; the axis was given the
  // palette's handle and its graph the matrix's address.
  std::unique_ptr<A2_3DAxis> axis;
  Counted<G>* graph;
};

// Each of the square's two triangles gives one segment. The level 0.5 lies halfway up, at pixel
// row 50, and the 101 inked pixels show that the last end pixel, x = 100, is drawn as well.
TEST(Contours, ALevelAcrossTheSquareIsTwoSegmentsEndToEnd) {
  ContourMap<ALevelsGraph> map({{0, 0}, {1, 1}}, TMnMx(0, 1), 1);
  ASSERT_EQ(map.axis->nLevels(), 1);
  EXPECT_DOUBLE_EQ(map.axis->GetLevel(0), 0.5);
  Canvas canvas(101, 101);
  map.draw(canvas.dc);
  EXPECT_EQ(map.graph->segments, 2);
  for (int x = 0; x <= 100; ++x) EXPECT_EQ(canvas.At(x, 50), kBlack) << x;
  auto ink = inked(canvas, CRect(0, 0, 101, 101));
  EXPECT_EQ(ink.size(), 101u);
}

TEST(Contours, AConstantMapHasNoContours) {
  // Eight levels over 0..6 are 0.75 apart, starting at 0.375. The constant 3 falls between 2.625
  // and 3.375, so no level equals it.
  ContourMap<ALevelsGraph> map({{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}, TMnMx(0, 6), 8);
  Canvas canvas(101, 101);
  map.draw(canvas.dc);
  EXPECT_EQ(map.graph->segments, 0);
  EXPECT_TRUE(inked(canvas, CRect(0, 0, 101, 101)).empty());
}

TEST(Contours, ALevelThroughACornerEndsThereOnce) {
  // level 2 (the middle of the z range 0..4) equals the value at column 1, row 0
  ContourMap<ALevelsGraph> map({{0, 2}, {4, 6}}, TMnMx(0, 4), 1);
  ASSERT_DOUBLE_EQ(map.axis->GetLevel(0), 2);
  Canvas canvas(101, 101);
  map.draw(canvas.dc);
  // The triangle with the values 0, 2, 4 is crossed from its corner to the opposite edge. The one
  // with 2, 4, 6 has the level only at its lowest corner, and such a touch must not add a segment.
  EXPECT_EQ(map.graph->segments, 1);
  // from the corner (1, 0) at pixel (100, 100) to (0, 0.5) at pixel (0, 50)
  EXPECT_EQ(canvas.At(100, 100), kBlack);
  EXPECT_EQ(canvas.At(0, 50), kBlack);
  EXPECT_EQ(canvas.At(50, 75), kBlack);
}

TEST(Contours, NegativeAndPositiveLevelsInTheirColours) {
  {
    ContourMap<ALevelsGraph> map({{-1, -1}, {1, 1}}, TMnMx(-1, 1), 1);
    ASSERT_EQ(map.axis->nLevels(), 2);
    Canvas canvas(101, 101);
    map.draw(canvas.dc);
    EXPECT_EQ(canvas.At(50, 75), workRGB(3));  // -0.5, a quarter up
    EXPECT_EQ(canvas.At(50, 25), workRGB(1));  // +0.5
    // The first argument colours the positive levels, the second the negative ones. The new
    // colours apply from the next draw, without setting up the axis again.
    map.graph->SetColors(9, 7);
    Canvas again(101, 101);
    map.draw(again.dc);
    EXPECT_EQ(again.At(50, 75), workRGB(7));
    EXPECT_EQ(again.At(50, 25), workRGB(9));
  }
  // in the colour-scale colour of each level
  HPALETTE saved = *GetGlobalPalette();
  // The palette and its parameters are global state shared with other tests, so both are saved
  // here and put back at the end, while the temporary palette still exists.
  APaletteParameters savedPar = glPalPar();
  WorkPalette global;
  SetGlobalPalette(global.handle);
  glPalPar() = APaletteParameters{0, 11, -1, 12, 20, -1};
  {
    ContourMap<ALevelsColorGraph> map({{-1, -1}, {1, 1}}, TMnMx(-1, 1), 1);
    EXPECT_EQ(map.graph->isColors(), 1);
    EXPECT_EQ(map.graph->getNColors(), 12);
    ASSERT_NE(map.axis->GetColorOP(), nullptr);
    Canvas canvas(101, 101);
    map.draw(canvas.dc);
    // Twelve classes over -1..1 are 1/6 wide, so class 2 ends at -1 + 3/6 = -0.5 and class 8 at -1
    // + 9/6 = 0.5. A value on a bound belongs to the class that ends there.
    EXPECT_EQ(canvas.At(50, 75), ramp(2));  // -0.5 is the bound of class 2 of 12 over -1..1
    EXPECT_EQ(canvas.At(50, 25), ramp(8));
  }
  SetGlobalPalette(saved);
  glPalPar() = savedPar;
}

TEST(Contours, ThePenFollowsThePrintersResolution) {
  ContourMap<ALevelsGraph> map({{0, 0}, {1, 1}}, TMnMx(0, 1), 1);
  QImage page(101, 101, QImage::Format_RGB32);
  page.fill(Qt::white);
  plat::PrintHooks hooks;
  hooks.caps = [](int i) { return i == LOGPIXELSX || i == LOGPIXELSY ? 600 : -1; };
  {
    // The inner scope destroys the device context before the page's pixels are read.
    CDC dc;
    dc.Attach(plat::CreatePaintDeviceDC(&page, hooks, true));
    ASSERT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    map.draw(dc);
    EXPECT_EQ(map.axis->getLineWidth(), 5);
  }
  int thick = 0;
  // Counts the inked rows of one column around the contour at row 50; the limits below leave a
  // pixel either way around the width of 5.
  for (int y = 40; y < 60; ++y) thick += page.pixel(30, y) != qRgb(255, 255, 255);
  EXPECT_GE(thick, 4);
  EXPECT_LE(thick, 6);

  Canvas screen(101, 101);
  map.draw(screen.dc);
  // The width is chosen anew for each draw, so the printer's width does not carry over to the
  // screen.
  EXPECT_EQ(map.axis->getLineWidth(), 0);
}

TEST(Contours, TheStopFlagEndsTheContours) {
  ContourMap<ALevelsGraph> map({{0, 0, 0}, {1, 1, 1}, {0, 0, 0}}, TMnMx(0, 1), 1);
  int stop = 1;
  // The axis keeps the pointer, not the value, so changing stop later takes effect without another
  // call; the variable must outlive the draws.
  map.axis->setStopFlag(&stop);
  Canvas canvas(101, 101);
  map.draw(canvas.dc);
  EXPECT_EQ(map.graph->segments, 0);
  stop = 0;
  map.draw(canvas.dc);
  // The 3 x 3 matrix has four squares of two triangles each, and the level 0.5 crosses all eight.
  EXPECT_EQ(map.graph->segments, 8);
}

// An access object that remembers the cell rectangle it was told and the cells read.
class CellRecorder : public AMatrixAccess {
public:
  using AMatrixAccess::AMatrixAccess;
  // Only records the rectangle and does not pass it to the base class, whereas ReturnZ still
  // fetches the value from there.
  void SetRect(AMatrixRect& r) override { told = r; }
  double ReturnZ(int x, int y) override {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    return AMatrixAccess::ReturnZ(x, y);
  }
  AMatrixRect told{-9, -9, -9, -9};
  // The extremes start reversed, so the first cell read replaces both the minimum and the maximum.
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

TEST(Contours, TheVisibleCellsAndOneMoreAroundThemAreRead) {
  AMatrix<float> m(10, 10);
  for (unsigned r = 0; r < 10; ++r)
    for (unsigned c = 0; c < 10; ++c) m(r, c) = (float)(r + c);
  TMinMax cells = rangeOf(0, 9, 0, 9, 0, 18);
  TMinMax zoom = rangeOf(3, 5, 0, 2, 0, 18);
  A2_3DAxis axis(1, 1, &zoom, 0);
  auto* g = new ALevelsGraph(&axis, 0);
  auto* rec = new CellRecorder(&m, cells);
  g->SetAccess(rec);
  axis.setUpParameters();
  CRect gr(0, 0, 100, 100);
  axis.setGraphRect(gr);
  Canvas canvas(101, 101);
  axis.setDc(&canvas.dc);
  g->DrawMap(canvas.dc, gr, zoom);
  // The i fields are rows and the j fields columns. Columns 3..5 widen to 2..6, while rows 0..2
  // widen only to 0..3, because there is no row below 0.
  EXPECT_EQ(rec->told.i0, 0);
  EXPECT_EQ(rec->told.i1, 3);
  EXPECT_EQ(rec->told.j0, 2);
  EXPECT_EQ(rec->told.j1, 6);
  EXPECT_EQ(rec->minX, 2);
  EXPECT_EQ(rec->maxX, 6);
  EXPECT_EQ(rec->minY, 0);
  EXPECT_EQ(rec->maxY, 3);
}

TEST(Contours, GaussianContoursAreCirclesOfTheirLevels) {
  // exp(-r^2 / 2) on 33 x 33 cells over -4..4, 8 levels over 0..1: circles of radius sqrt(-2 ln level)
  const int n = 33;
  AMatrix<float> m((unsigned)n, (unsigned)n);
  auto coord = [&](int i) { return -4.0 + 8.0 * i / (n - 1); };
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const double x = coord(c), y = coord(r);
      m((unsigned)r, (unsigned)c) = (float)std::exp(-(x * x + y * y) / 2);
    }
  TMinMax range = rangeOf(-4, 4, -4, 4, 0, 1);
  A2_3DAxis axis(1, 1, &range, 0);
  auto* g = new ALevelsGraph(&axis, 0);
  g->SetParameters(&m, range);
  axis.setUpParameters();
  ASSERT_EQ(axis.nLevels(), 8);
  CRect gr(0, 0, 320, 320);
  axis.setGraphRect(gr);
  Canvas canvas(321, 321);
  axis.setDc(&canvas.dc);
  g->DrawMap(canvas.dc, gr, range);

  std::vector<double> radius;
  // The levels run from 0.0625 to 0.9375, giving radii from about 2.35 down to 0.36. All of them
  // fit inside the range of 4, so every contour is a closed circle.
  for (int k = 0; k < 8; ++k) radius.push_back(std::sqrt(-2 * std::log(axis.GetLevel(k))));
  // every inked pixel lies on one of the circles
  auto ink = inked(canvas, CRect(0, 0, 321, 321));
  ASSERT_GT(ink.size(), 500u);
  for (auto& p : ink) {
    const double x = axis.GPXtoRPX(p.first), y = axis.GPYtoRPY(p.second);
    const double d = std::hypot(x, y);
    double best = 1e9;
    for (double rk : radius) best = std::min(best, std::fabs(d - rk));
    // At 40 pixels per unit, 0.08 is about three pixels. That leaves room for pixel rounding and
    // for the straight segments that stand in for the arc within each triangle.
    ASSERT_LT(best, 0.08) << p.first << "," << p.second;
  }
  // and every circle is drawn all round
  for (double rk : radius)
    for (int a = 0; a < 24; ++a) {
      const double t = a * M_PI / 12;
      const int px = axis.RPXtoGPX(rk * std::cos(t)), py = axis.RPYtoGPY(rk * std::sin(t));
      bool near = false;
      // Looks in a 5 x 5 block around the ideal point, since the drawn polygon may miss it by a
      // pixel or two.
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          if (canvas.At(px + dx, py + dy) == kBlack) near = true;
      EXPECT_TRUE(near) << "radius " << rk << " angle " << a;
    }
}

TEST(Contours, BitmapModeDrawsTheContoursIntoThePicture) {
  const int n = 17;
  AMatrix<float> m((unsigned)n, (unsigned)n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) m((unsigned)r, (unsigned)c) = (float)(16 - std::hypot(r - 8, c - 8));  // a cone
  std::vector<size_t> counts;
  for (int options : {0, (int)ABAxis::afDIB}) {
    TMinMax range = rangeOf(0, 16, 0, 16, 0, 16);
    // Declared before the axis so that the palette outlives it.
    WorkPalette pal;
    A2_3DAxis axis(1, 1, &range, options | ABAxis::afEqualScale);
    axis.setPalette(&pal.handle);
    auto* g = new ALevelsGraph(&axis, 0);
    g->SetParameters(&m, range);
    Canvas canvas(500, 400);
    CRect rect(0, 0, 500, 400);
    axis.draw(canvas.dc, rect);
    // Read only after the draw, because it is axis.draw that lays out the plotting area here.
    CRect gr = axis.getGraphRect();
    // Leaves out the border of the plotting area, so that a frame drawn there does not count as
    // contour ink.
    gr.DeflateRect(2, 2);
    counts.push_back(inked(canvas, gr).size());
    // the highest level, 15, is the ring one cell round the top
    const int cx = axis.RPXtoGPX(8), cy = axis.RPYtoGPY(8);
    // The levels are 1, 3, ... 15 and the cone falls by 1 per cell from 16, so level 15 passes
    // through column 9, one cell right of the centre.
    const int rx = axis.RPXtoGPX(9) - cx;
    bool ring = false;
    for (int dx = -1; dx <= 1; ++dx)
      if (canvas.At(cx + rx + dx, cy) == kBlack) ring = true;
    EXPECT_TRUE(ring) << options;
  }
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_GT(counts[0], 300u);
  // The two modes need not match pixel for pixel; the ink may differ by a tenth.
  EXPECT_NEAR((double)counts[1], (double)counts[0], counts[0] * 0.1);
}

}  // namespace

}  // namespace axes_levels_graph_test
