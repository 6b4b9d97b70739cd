// Masks from polygons and tracker arrays: the scan-line fills against cell lists, the whole map for no areas,
// rectangles and ellipses over a map range, vertices far outside the matrix, overfull rows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <platcore/UiScript.h>

#include "interaction/dialogs/AAreaArray.h"
#include "interaction/dialogs/AFillBitAreas.h"
#include "interaction/trackers/AAreaBitFill.h"
#include "interaction/trackers/ARectTracker.h"
#include "interaction/trackers/ATrackerArray.h"
#include "interaction/trackers/ATrackerArrayInAxis.h"

namespace interaction_area_fill_test {

namespace {

using Cells = std::set<std::pair<int, int>>;  // (row, column)

Cells setCells(const ABitMatrix& m) {
  Cells s;
  for (int r = 0; r < m.Rows(); ++r)
    for (int c = 0; c < m.Columns(); ++c)
      if (m(r, c)) s.insert({r, c});
  return s;
}

Cells block(int r0, int r1, int c0, int c1) {
  Cells s;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) s.insert({r, c});
  return s;
}

Cells polygonCells(std::vector<CPoint> pts, int rows, int cols, bool areaFill) {
  ABitMatrix m(rows, cols);
  m = 0;
  if (areaFill) {
    AAreaBitFill().FillMatrix(m, pts.data(), (int)pts.size());
  } else {
    APolyPoints p(pts.data(), (int)pts.size());
    AFillBitAreas().FillBitMatrix(&m, &p);
  }
  return setCells(m);
}

TEST(PolygonFill, ShapesSetExactlyTheirCells) {
  Cells diamond = block(1, 1, 1, 3);
  diamond.insert({0, 2});
  for (int c = 0; c <= 4; ++c) diamond.insert({2, c});
  for (int c = 1; c <= 3; ++c) diamond.insert({3, c});
  diamond.insert({4, 2});
  // A triangle with a horizontal top: the top row from vertex to vertex, the rows below between its sides.
  Cells triangle;
  for (int r = 0; r <= 4; ++r)
    for (int c = r; c <= 8 - r; ++c) triangle.insert({r, c});
  const struct {
    std::vector<CPoint> pts;
    Cells want;
    const char* what;
  } cases[] = {
      {{{0, 2}, {2, 0}, {4, 2}, {2, 4}}, diamond, "diamond"},
      {{{2, 2}, {5, 2}, {5, 5}, {2, 5}}, block(2, 5, 2, 5), "square"},
      {{{0, 0}, {8, 0}, {4, 4}}, triangle, "triangle with a horizontal top"},
      {{{3, 6}}, Cells{{6, 3}}, "a single vertex"},
      {{}, Cells{}, "no vertices"},
  };
  for (bool areaFill : {true, false})
    for (const auto& c : cases) EXPECT_EQ(polygonCells(c.pts, 8, 10, areaFill), c.want) << c.what << areaFill;
}

TEST(PolygonFill, VerticesOutsideTheMatrixSetOnlyItsCells) {
  for (bool areaFill : {true, false}) {
    // Partly outside on every side.
    EXPECT_EQ(polygonCells({{-3, -3}, {20, -3}, {20, 20}, {-3, 20}}, 8, 10, areaFill), block(0, 7, 0, 9));
    // Far away: pixels of axis-bound trackers and cells of wide ranges wrap nothing.
    EXPECT_EQ(polygonCells({{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000},
                            {-2000000000, 2000000000}},
                           8, 10, areaFill),
              block(0, 7, 0, 9));
    EXPECT_EQ(polygonCells({{-32767, 2}, {40000, 2}, {40000, 5}, {-32767, 5}}, 8, 10, areaFill), block(2, 5, 0, 9));
    EXPECT_EQ(polygonCells({{100, 100}, {200, 100}, {150, 300}}, 8, 10, areaFill), Cells{});
    EXPECT_EQ(polygonCells({{1, -5}, {4, -5}, {4, -1}}, 8, 10, areaFill), Cells{});
  }
}

// A fine outline over coarse cells gives long runs of vertices on one row (an ellipse of a large window over a
// small map); the row before each run is found in one pass, the first vertex's run wrapping round the end.
TEST(PolygonFill, LongRunsOfVerticesOnOneRow) {
  std::vector<CPoint> pts;
  const int n = 3000;  // per side
  for (int k = 0; k < n; ++k) pts.emplace_back(2 + 3 * k / n, 2);
  for (int k = 0; k < n; ++k) pts.emplace_back(5, 2 + 3 * k / n);
  for (int k = 0; k < n; ++k) pts.emplace_back(5 - 3 * k / n, 5);
  for (int k = 0; k < n; ++k) pts.emplace_back(2, 5 - 3 * k / n);
  for (bool areaFill : {true, false}) EXPECT_EQ(polygonCells(pts, 8, 10, areaFill), block(2, 5, 2, 5)) << areaFill;
}

TEST(PolygonFill, AnOverfullRowIsReportedOncePerFill) {
  // A comb with 40 teeth: 80 crossings on its lower rows.
  std::vector<CPoint> comb;
  for (int i = 0; i < 40; ++i) {
    comb.push_back(CPoint(4 * i, 20));
    comb.push_back(CPoint(4 * i + 2, 0));
  }
  comb.push_back(CPoint(160, 20));
  comb.push_back(CPoint(160, 30));
  comb.push_back(CPoint(0, 30));
  for (bool areaFill : {true, false}) {
    plat::UiScript script;
    const Cells cells = polygonCells(comb, 40, 170, areaFill);
    ASSERT_EQ(script.boxCount(), 1) << areaFill;
    EXPECT_EQ(script.boxes()[0].text, "Many Area fill point");
    EXPECT_TRUE(cells.count({25, 80})) << "rows below the teeth are whole";
  }
}

TEST(AreaMask, NoPolygonsMeanTheWholeMapAndAnEmptyPolygonNothing) {
  ABitMatrix m(16, 20);
  AAreaArray none;
  none.FillBits(m);
  EXPECT_EQ(setCells(m).size(), 320u);
  APolyPoints empty;
  AAreaArray one;
  one.Add(&empty);
  one.FillBits(m);
  EXPECT_TRUE(setCells(m).empty());
  CPoint sq[4] = {CPoint(2, 2), CPoint(5, 2), CPoint(5, 5), CPoint(2, 5)};
  CPoint tri[3] = {CPoint(10, 10), CPoint(12, 10), CPoint(10, 12)};
  APolyPoints a(sq, 4), b(tri, 3);
  AAreaArray two;
  two.Add(&a);
  two.Add(&b);
  two.FillBits(m);
  Cells want = block(2, 5, 2, 5);
  for (auto cell : {std::pair{10, 10}, {10, 11}, {10, 12}, {11, 10}, {11, 11}, {12, 10}}) want.insert(cell);
  EXPECT_EQ(setCells(m), want);
}

// 64 x 64 cells whose centres span [-32, 31] on both axes.
struct Map64 {
  Map64() {
    range.x = TMnMx(-32, 31);
    range.y = TMnMx(-32, 31);
  }
  Cells fill(ARPTrackerArray& a) {
    mask = 1;
    a.FillMatrix(mask, 64, 64, range);
    return setCells(mask);
  }
  alignas(8) TMinMax range;
  ABitMatrix mask{64, 64};
};

TEST(WorldMask, EmptyArrayRectangleAndEllipse) {
  Map64 map;
  ATrackerArrayInAxis a;
  EXPECT_EQ(map.fill(a).size(), 4096u);

  ARect<double> box(-4, -4, 4, 4);
  a.Add(new ARPRectTracker(box, TRK_DEFAULT_STYLE), 1);
  EXPECT_EQ(map.fill(a), block(28, 36, 28, 36));

  // An ellipse of semi-axes 20 and 10 turned by 30 degrees: every cell well inside it is set, every cell well
  // outside it is not; only cells within one cell of the rim may go either way.
  ATrackerArrayInAxis e;
  auto* ell = new ARPEllipseTracker;
  ell->rect = ARect<double>(-20, 10, 20, -10);
  ell->angle = M_PI / 6;
  e.Add(ell, 1);
  const Cells got = map.fill(e);
  int rim = 0;
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c) {
      const double x = c - 32, y = r - 32;
      const double u = x * std::cos(M_PI / 6) + y * std::sin(M_PI / 6), v = -x * std::sin(M_PI / 6) + y * std::cos(M_PI / 6);
      const double inner = std::hypot(u / 19.0, v / 9.0), outer = std::hypot(u / 21.0, v / 11.0);
      const bool set = got.count({r, c}) > 0;
      if (inner <= 1) {
        EXPECT_TRUE(set) << r << "," << c;
      }
      if (outer > 1) {
        EXPECT_FALSE(set) << r << "," << c;
      }
      if (inner > 1 && outer <= 1) ++rim;
    }
  EXPECT_GT(rim, 0);

  // A second shape adds its cells; one shape alone fills only its own.
  e.Add(new ARPRectTracker(box, TRK_DEFAULT_STYLE), 0);
  const Cells both = map.fill(e);
  for (auto cell : block(28, 36, 28, 36)) EXPECT_TRUE(both.count(cell));
  map.mask = 0;
  e.FillMatrixForItem(1, map.mask, 64, 64, map.range);
  EXPECT_EQ(setCells(map.mask), block(28, 36, 28, 36));
}

TEST(ScreenMask, ShapesInPixelsBecomeCellsOfTheMap) {
  // A plot of 64 x 64 pixels over [-32, 32] in x and y growing upwards; the map's cells span the same range.
  ATrackerArray a;
  a.plotRect = CRect(0, 0, 64, 64);
  a.range.x = TMnMx(-32, 32);
  a.range.y = TMnMx(-32, 32);
  ABitMatrix m(65, 65);
  TMinMax cells = a.range;
  a.FillMatrix(m, 65, 65, cells);
  EXPECT_EQ(setCells(m).size(), 65u * 65u);
  CRect r(30, 10, 40, 20);  // x from -2 to 8, y from 22 down to 12
  a.Add(new ARectTracker(r, TRK_DEFAULT_STYLE), 1);
  a.FillMatrix(m, 65, 65, cells);
  EXPECT_EQ(setCells(m), block(44, 54, 30, 40));
}

}  // namespace

}  // namespace interaction_area_fill_test
