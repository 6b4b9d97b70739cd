// Matrix access, the cell and pixel transforms, and the colour map in both its paths: cells in the colours of
// their classes, only the visible cells read, cells that are not finite left alone, the stop flag.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <platgui/drawing.h>

#include "axes/A2_3DAxis.h"
#include "axes/ABMapGraph.h"
#include "axis_test_util.h"
#include "colour/ADIBase.h"
#include "colour/APalette.h"

namespace axes_map_graph_test {

using namespace axistest;
using kittest::Canvas;

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
COLORREF ramp(int i) { return RGB(i, 255 - i, 100); }

AMatrix<float> matrixOf(int rows, int cols, double (*f)(int r, int c)) {
  AMatrix<float> m((unsigned)rows, (unsigned)cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) m((unsigned)r, (unsigned)c) = (float)f(r, c);
  return m;
}

// The global palette is the test palette, its colour scale entries 0 to 11 without a zero split.
class MapGraphs : public ::testing::Test {
protected:
  void SetUp() override {
    savedPalette = *GetGlobalPalette();
    savedPar = glPalPar();
    SetGlobalPalette(pal.handle);
    glPalPar() = APaletteParameters{0, 11, -1, 12, 20, -1};
  }
  void TearDown() override {
    SetGlobalPalette(savedPalette);
    glPalPar() = savedPar;
  }

  WorkPalette pal;
  HPALETTE savedPalette = nullptr;
  APaletteParameters savedPar{};
};

TEST(MatrixAccess, CellsAndCoordinates) {
  AMatrix<float> m(3, 3);
  TMinMax r = rangeOf(0, 2, 0, 2, 0, 1);
  AMatrixAccess a(&m, r);
  EXPECT_EQ(a.IsValidWork(), 1);
  EXPECT_EQ(a.rows(), 3);
  EXPECT_EQ(a.columns(), 3);
  struct {
    double v;
    int cell;
  } cases[] = {{1.4, 1}, {1.6, 2}, {-0.7, 0}, {0, 0}, {2, 2}, {-1.6, -1}};
  for (auto& c : cases) {
    EXPECT_EQ(a.RPXtoMPX(c.v), c.cell) << c.v;
    EXPECT_EQ(a.RPYtoMPY(c.v), c.cell) << c.v;
  }
  EXPECT_DOUBLE_EQ(a.MPXtoRPX(2), 2);
  EXPECT_DOUBLE_EQ(a.MPYtoRPY(0.5), 0.5);

  // one column: half the x range per step, and every x on column 0
  AMatrix<float> col(4, 1);
  TMinMax r1 = rangeOf(10, 14, 0, 3, 0, 1);
  AMatrixAccess one(&col, r1);
  EXPECT_DOUBLE_EQ(one.MPXtoRPX(1) - one.MPXtoRPX(0), 2);
  EXPECT_EQ(one.RPXtoMPX(13.9), 0);
  EXPECT_EQ(one.RPYtoMPY(3), 3);

  struct {
    TMinMax range;
    AMatrixRect want;
  } rects[] = {
      {rangeOf(0, 2, 0, 2), AMatrixRect(0, 0, 2, 2)},
      {rangeOf(0.6, 1.4, -5, 0.4), AMatrixRect(0, 1, 0, 1)},
      {rangeOf(2, 0.6, 2, 1), AMatrixRect(1, 1, 2, 2)},  // ordered
      {rangeOf(-3, 7, -3, 7), AMatrixRect(0, 0, 2, 2)},  // limited
  };
  for (auto& c : rects) {
    AMatrixRect got = a.GetMatrixRect(c.range);
    EXPECT_EQ(got.i0, c.want.i0);
    EXPECT_EQ(got.j0, c.want.j0);
    EXPECT_EQ(got.i1, c.want.i1);
    EXPECT_EQ(got.j1, c.want.j1);
  }
  TMinMax right = rangeOf(5, 7, 0, 2);
  AMatrixRect none = a.GetMatrixRect(right);
  EXPECT_GT(none.j0, none.j1);
  TMinMax left = rangeOf(-7, -5, 0, 2);
  none = a.GetMatrixRect(left);
  EXPECT_GT(none.j0, none.j1);

  EXPECT_TRUE(std::isnan(a.ReturnZ(3, 0)));
  EXPECT_TRUE(std::isnan(a.ReturnZ(0, -1)));
  AMatrixAccess empty;
  EXPECT_EQ(empty.IsValidWork(), 0);
  EXPECT_EQ(empty.rows(), 0);
}

TEST(MatrixAccess, CopiesHoldTheirOwnMatrixAssignmentSharesIt) {
  AMatrix<float> m = matrixOf(2, 3, [](int r, int c) { return r * 10.0 + c; });
  TMinMax r = rangeOf(0, 2, 0, 1, 0, 12);
  AMatrixAccess a(&m, r);
  std::unique_ptr<AMatrixAccess> d(a.Duplicate());
  AMatrixAccess b;
  b = a;
  m(1, 2) = -1;
  EXPECT_DOUBLE_EQ(d->ReturnZ(2, 1), 12);
  EXPECT_DOUBLE_EQ(b.ReturnZ(2, 1), -1);
  EXPECT_DOUBLE_EQ(d->MPXtoRPX(1), 1);
  TMinMax got;
  d->GetMinMax(got);
  EXPECT_DOUBLE_EQ(got.z.max, 12);
  // a copy given another matrix lets go of its own
  AMatrix<float> other(1, 1);
  d->SetParameters(&other, r);
  EXPECT_EQ(d->rows(), 1);
  *d = *d;
  EXPECT_EQ(d->rows(), 1);
}

TEST(MatrixAccess, TransformsBetweenCellsPixelsAndCoordinates) {
  TMinMax r = rangeOf(0, 8, -2, 2, 0, 1);
  AMnMxMCTransform t(r, 5, 9);
  EXPECT_DOUBLE_EQ(t.MPXtoRPX(4), 4);
  EXPECT_DOUBLE_EQ(t.MPYtoRPY(4), 2);
  EXPECT_EQ(t.RPXtoMPX(3.4), 3);
  EXPECT_EQ(t.RPYtoMPY(-0.9), 1);
  AMatrixRect rect;
  TMinMax zoom = rangeOf(2.6, 5.2, 0.1, 5, 0, 1);
  t.GetRect(zoom, rect);
  EXPECT_EQ(rect.i0, 2);
  EXPECT_EQ(rect.i1, 4);
  EXPECT_EQ(rect.j0, 3);
  EXPECT_EQ(rect.j1, 5);
  AMnMxMCTransform unset;
  EXPECT_EQ(unset.rows, 0);
  EXPECT_TRUE(unset.range.x.isEmpty());

  struct {
    int xd, yd;
    double x, y;
    int gx, gy;
  } cases[] = {
      {1, 1, 25, 5, 50, 125},
      {-1, 1, 25, 5, 150, 125},
      {1, -1, 25, 5, 50, 175},
      {-1, -1, 100, 10, 0, 200},
  };
  for (auto& c : cases) {
    RectMinMaxTransform m(CRect(0, 100, 200, 200), rangeOf(0, 100, -10, 10), c.xd, c.yd);
    EXPECT_EQ(m.RPXtoGPX(c.x), c.gx) << c.xd << c.yd;
    EXPECT_EQ(m.RPYtoGPY(c.y), c.gy) << c.xd << c.yd;
    EXPECT_DOUBLE_EQ(m.GPXtoRPX(c.gx), c.x);
    EXPECT_DOUBLE_EQ(m.GPYtoRPY(c.gy), c.y);
  }
  RectMinMaxTransform m(CRect(0, 100, 200, 200), rangeOf(0, 100, -10, 10), 1, 1);
  EXPECT_DOUBLE_EQ(m.GPXtoWPX(50), 0.25);
  EXPECT_DOUBLE_EQ(m.GPYtoWPY(100), 1);
  EXPECT_DOUBLE_EQ(m.RPXtoWPX(75), 0.75);
  EXPECT_DOUBLE_EQ(m.RPYtoWPY(5), 0.75);
  // A stored plot rectangle and pixels as far apart as 32 bits allow (the differences overflowed an int).
  RectMinMaxTransform far(CRect(-2147483640, -2147483640, 49, 49), rangeOf(0, 100, -10, 10), -1, -1);
  EXPECT_DOUBLE_EQ(far.GPXtoWPX(-2147483640), 1);
  EXPECT_DOUBLE_EQ(far.GPYtoWPY(49), 1);
}

// An access object that counts what it is told and which cells are read; it can raise a stop flag after some
// reads, and counts its destruction.
class Recorder : public AMatrixAccess {
public:
  Recorder(AMatrix<float>* m, TMinMax& r, int* deleted = nullptr) : AMatrixAccess(m, r), deleted_(deleted) {}
  ~Recorder() override {
    if (deleted_) ++*deleted_;
  }
  double ReturnZ(int x, int y) override {
    read.insert({x, y});
    ++reads;
    if (stopAfter > 0 && reads >= stopAfter && flag) *flag = 1;
    return AMatrixAccess::ReturnZ(x, y);
  }
  const float* RowCells(int) override { return nullptr; }  // every read goes through ReturnZ
  void Assign(TMinMax&) override { ++assigns; }
  void Close() override { ++closes; }
  CString GetOZName() override { return "Jy/beam"; }
  CString GetHeaderStr(AGraph*) override { return "map header"; }

  std::set<std::pair<int, int>> read;
  int reads = 0, assigns = 0, closes = 0, stopAfter = 0;
  int* flag = nullptr;

private:
  int* deleted_;
};

// A 3-row, 4-column map whose cell (r, c) lies in class 4r + c, on an axis whose plot is 80 x 60 pixels of
// 20 x 20 per cell.
struct ClassMap {
  ClassMap(int yDirect = 1) : matrix(matrixOf(3, 4, [](int r, int c) { return 4.0 * r + c + 0.5; })) {
    TMinMax r = rangeOf(-0.5, 3.5, -0.5, 2.5, 0, 12);
    axis = std::make_unique<A2_3DAxis>(1, yDirect, &r, 0);
    graph = new AColorsGraph(axis.get(), 0);
    TMinMax cells = rangeOf(0, 3, 0, 2, 0, 12);
    graph->SetParameters(&matrix, cells);
    axis->setUpParameters();
    CRect g(0, 0, 80, 60);
    axis->setGraphRect(g);
  }
  // The class shown at pixel (x, y), from the cell layout.
  static int classAt(int x, int y, int yDirect = 1) {
    const int row = yDirect >= 0 ? (59 - y) / 20 : y / 20;
    return 4 * row + x / 20;
  }
  AMatrix<float> matrix;
  std::unique_ptr<A2_3DAxis> axis;
  AColorsGraph* graph;
};

TEST_F(MapGraphs, CellsInTheColoursOfTheirClassesInBothPaths) {
  for (int yDirect : {1, -1}) {
    ClassMap map(yDirect);
    ASSERT_NE(map.axis->GetColorOP(), nullptr);
    EXPECT_EQ(map.axis->GetColorOP()->colors(), 12);
    Canvas dcPath(90, 70), dibPath(90, 70);
    CRect g = map.axis->getGraphRect();
    map.graph->DrawInDC(dcPath.dc, g, map.axis->getMinMax());
    map.axis->setFlag(ABAxis::afDIB, 1);
    map.graph->DrawInDIB(dibPath.dc, g, map.axis->getMinMax());
    EXPECT_EQ(map.axis->dib(), nullptr);  // the bitmap of the call is gone

    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) {
        const int x = 20 * c + 10, y = yDirect >= 0 ? 60 - 20 * r - 10 : 20 * r + 10;
        EXPECT_EQ(dcPath.At(x, y), ramp(4 * r + c)) << yDirect << " cell " << r << "," << c;
        EXPECT_EQ(dibPath.At(x, y), ramp(4 * r + c)) << yDirect << " cell " << r << "," << c;
      }
    // the paths agree everywhere inside but on the rows where one cell meets the next
    int differ = 0;
    for (int y = 1; y < 60; ++y)
      for (int x = 1; x < 80; ++x) {
        if (y % 20 == 0) continue;
        if (dcPath.At(x, y) != dibPath.At(x, y)) ++differ;
        if (dibPath.At(x, y) != ramp(ClassMap::classAt(x, y, yDirect))) ++differ;
      }
    EXPECT_EQ(differ, 0) << yDirect;
    // the context path frames the map
    EXPECT_EQ(dcPath.At(0, 30), kBlack);
    EXPECT_EQ(dcPath.At(40, 60), kBlack);
  }
}

TEST_F(MapGraphs, TheFrameShowsTheSameMapInBothModesAndThroughThePlayMap) {
  AMatrix<float> m = matrixOf(3, 4, [](int r, int c) { return 4.0 * r + c + 0.5; });
  std::vector<std::vector<COLORREF>> seen;
  for (int options : {0, (int)ABAxis::afDIB}) {
    TMinMax r = rangeOf(-0.5, 3.5, -0.5, 2.5, 0, 12);
    A2_3DAxis axis(1, 1, &r, options);
    auto* g = new AColorsGraph(&axis, 0);
    TMinMax cells = rangeOf(0, 3, 0, 2, 0, 12);
    g->SetParameters(&m, cells);
    Canvas canvas(400, 300);
    CRect rect(0, 0, 400, 300);
    axis.draw(canvas.dc, rect);
    const CRect gr = axis.getGraphRect();
    std::vector<COLORREF> centres;
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) centres.push_back(canvas.At(axis.RPXtoGPX(col), axis.RPYtoGPY(row)));
    for (int k = 0; k < 12; ++k) EXPECT_EQ(centres[(size_t)k], ramp(k)) << options << " class " << k;
    seen.push_back(centres);
    EXPECT_EQ(canvas.At(gr.left, (gr.top + gr.bottom) / 2), kBlack);

    // inverted colours on the next pass
    axis.GetColorOP()->SetInvert(1);
    axis.draw(canvas.dc, rect);
    for (int k = 0; k < 12; ++k)
      EXPECT_EQ(canvas.At(axis.RPXtoGPX(k % 4), axis.RPYtoGPY(k / 4)), ramp(11 - k)) << options << " class " << k;
  }
  EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(MapGraphs, OnlyTheVisibleCellsAreRead) {
  AMatrix<float> m = matrixOf(5, 5, [](int r, int c) { return r + c * 0.1; });
  TMinMax cells = rangeOf(0, 4, 0, 4, 0, 5);
  TMinMax zoom = rangeOf(0.6, 2.4, -0.5, 1.4, 0, 5);
  for (int options : {0, (int)ABAxis::afDIB}) {
    A2_3DAxis axis(1, 1, &zoom, options);
    auto* g = new AColorsGraph(&axis, 0);
    auto* rec = new Recorder(&m, cells);
    g->SetAccess(rec);
    axis.setUpParameters();
    CRect gr(0, 0, 60, 60);
    axis.setGraphRect(gr);
    Canvas canvas(70, 70);
    g->draw(canvas.dc, gr, zoom);
    EXPECT_EQ(rec->assigns, 1);
    EXPECT_EQ(rec->closes, 1);
    std::set<std::pair<int, int>> want = {{1, 0}, {2, 0}, {1, 1}, {2, 1}};
    EXPECT_EQ(rec->read, want) << options;
    EXPECT_EQ(g->GetOZName(), CString("Jy/beam"));
    EXPECT_EQ(g->getHeaderText(3), CString("map header"));

    // without a matrix nothing is read, but the access object is told the drawing began and ended
    rec->read.clear();
    rec->SetParameters(nullptr, cells);
    g->draw(canvas.dc, gr, zoom);
    EXPECT_TRUE(rec->read.empty());
    EXPECT_EQ(rec->assigns, 2);
    EXPECT_EQ(rec->closes, 2);
  }
}

TEST_F(MapGraphs, CellsThatAreNotFiniteStayUnpainted) {
  ClassMap map;
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 4; ++c) map.matrix(r, c) = (r + c) % 2 ? NAN : INFINITY;
  CRect g = map.axis->getGraphRect();
  Canvas dcPath(90, 70);
  map.graph->DrawInDC(dcPath.dc, g, map.axis->getMinMax());
  EXPECT_EQ(inked(dcPath, CRect(1, 1, 80, 60)).size(), 0u);  // only the frame

  // into the axis's own bitmap: its pixels stay as they were
  map.axis->setFlag(ABAxis::afDIB, 1);
  ADIBase dib(g);
  dib = (short)77;
  map.axis->SetDib(&dib);
  Canvas dibPath(90, 70);
  map.graph->DrawInDIB(dibPath.dc, g, map.axis->getMinMax());
  map.axis->SetDib(nullptr);
  for (int y = g.top; y <= g.bottom; ++y)
    for (int x = g.left; x <= g.right; ++x) ASSERT_EQ(dib.GetPixel(x, y), 77) << x << "," << y;
  EXPECT_EQ(inked(dibPath, CRect(0, 0, 90, 70)).size(), 0u);  // a bitmap of the axis is left for the axis to show
}

TEST_F(MapGraphs, TheStopFlagEndsTheDrawing) {
  // raised before: no pixel row in the bitmap, only the frame in the context
  {
    ClassMap map;
    int stop = 1;
    map.axis->setStopFlag(&stop);
    CRect g = map.axis->getGraphRect();
    Canvas dcPath(90, 70), dibPath(90, 70);
    map.graph->DrawInDC(dcPath.dc, g, map.axis->getMinMax());
    EXPECT_EQ(inked(dcPath, CRect(1, 1, 80, 60)).size(), 0u);
    EXPECT_EQ(dcPath.At(0, 30), kBlack);
    map.axis->setFlag(ABAxis::afDIB, 1);
    map.graph->DrawInDIB(dibPath.dc, g, map.axis->getMinMax());
    EXPECT_EQ(inked(dibPath, CRect(0, 0, 90, 70)).size(), 0u);
  }
  // raised while drawing: the rest is left out
  for (int options : {0, (int)ABAxis::afDIB}) {
    AMatrix<float> m = matrixOf(40, 40, [](int r, int c) { return (r + c) % 12 + 0.5; });
    TMinMax cells = rangeOf(0, 39, 0, 39, 0, 12);
    A2_3DAxis axis(1, 1, &cells, options);
    auto* g = new AColorsGraph(&axis, 0);
    auto* rec = new Recorder(&m, cells);
    g->SetAccess(rec);
    int stop = 0;
    rec->flag = &stop;
    rec->stopAfter = 100;
    axis.setStopFlag(&stop);
    axis.setUpParameters();
    CRect gr(0, 0, 200, 200);
    axis.setGraphRect(gr);
    Canvas canvas(210, 210);
    g->draw(canvas.dc, gr, cells);
    EXPECT_EQ(stop, 1);
    EXPECT_LT(rec->reads, 100 + 40) << options;  // at most the rest of one row
    EXPECT_GT(inked(canvas, CRect(1, 1, 200, 200)).size(), 0u);
    EXPECT_EQ(canvas.At(100, 100), kWhite) << options;
  }
}

TEST_F(MapGraphs, OneColumnSpansTheWholeRange) {
  AMatrix<float> m = matrixOf(2, 1, [](int r, int) { return r + 0.5; });
  TMinMax cells = rangeOf(1, 3, 0, 1, 0, 12);
  for (int options : {0, (int)ABAxis::afDIB}) {
    TMinMax view = rangeOf(0, 4, -0.5, 1.5, 0, 12);
    A2_3DAxis axis(1, 1, &view, options);
    auto* g = new AColorsGraph(&axis, 0);
    g->SetParameters(&m, cells);
    axis.setUpParameters();
    CRect gr(0, 0, 80, 40);
    axis.setGraphRect(gr);
    Canvas canvas(90, 50);
    g->DrawMap(canvas.dc, gr, view);
    // x 1 to 3 are pixels 20 to 60
    EXPECT_EQ(canvas.At(19, 30), kWhite) << options;
    EXPECT_EQ(canvas.At(21, 30), ramp(0)) << options;
    EXPECT_EQ(canvas.At(58, 5), ramp(1)) << options;
    EXPECT_EQ(canvas.At(61, 30), kWhite) << options;
  }
}

TEST_F(MapGraphs, GraphsShareTheirAccessAndTheLastOneDeletesIt) {
  int deleted = 0;
  AMatrix<float> m(2, 2);
  TMinMax r = rangeOf(0, 1, 0, 1, 0, 1);
  {
    A2_3DAxis axis(1, 1, &r, 0);
    auto* g = new AColorsGraph(&axis, 0);
    g->SetAccess(new Recorder(&m, r, &deleted));
    g->SetAccess(new Recorder(&m, r, &deleted));
    EXPECT_EQ(deleted, 1);
    AColorsGraph copy(*g);
    EXPECT_EQ(copy.GetAccess(), g->GetAccess());
    copy.SetAccess(nullptr);
    EXPECT_EQ(deleted, 1);  // still held by the graph on the axis
    TMinMax got;
    got.init();
    g->getMinMax(got);
    EXPECT_DOUBLE_EQ(got.x.max, 1);
  }
  EXPECT_EQ(deleted, 2);  // the axis deleted its graph, and the graph its access object
}

TEST_F(MapGraphs, ColourCountFollowsThePaletteParameters) {
  A2_3DAxis axis(1, 1, nullptr, 0);
  AColorsGraph g(nullptr, 0);
  EXPECT_EQ(g.isColors(), 1);
  EXPECT_EQ(g.getNColors(), 12);
  glPalPar() = APaletteParameters{5, 104, 50, 110, 200, -1};
  EXPECT_EQ(g.getNColors(), 100);
  EXPECT_EQ(g.getFirstColor(), 5);
  EXPECT_EQ(g.getPlusColor(), 50);
}

}  // namespace

}  // namespace axes_map_graph_test
