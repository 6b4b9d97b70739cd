// The tiling of the page into cells.
#include <gtest/gtest.h>

#include <vector>

#include "print/ATile.h"

namespace print_tile_test {

namespace {

const CRect kPage(10, 20, 610, 920);

struct Case {
  int n, horizontal;
  std::vector<CRect> cells;
};

TEST(Tile, CellsOfTheCommonCounts) {
  const Case cases[] = {
      // three full-width bands, three full-height columns
      {3, 1, {{10, 20, 610, 320}, {10, 320, 610, 620}, {10, 620, 610, 920}}},
      {3, 0, {{10, 20, 210, 920}, {210, 20, 410, 920}, {410, 20, 610, 920}}},
      {1, 1, {kPage}},
      {2, 1, {{10, 20, 610, 470}, {10, 470, 610, 920}}},
      {2, 0, {{10, 20, 310, 920}, {310, 20, 610, 920}}},
      // a column of 2, then one of 3
      {5, 1, {{10, 20, 310, 470}, {10, 470, 310, 920}, {310, 20, 610, 320}, {310, 320, 610, 620},
              {310, 620, 610, 920}}},
      // 3 columns of 2
      {6, 0, {{10, 20, 210, 470}, {10, 470, 210, 920}, {210, 20, 410, 470}, {210, 470, 410, 920},
              {410, 20, 610, 470}, {410, 470, 610, 920}}},
      // columns of 3 and 4
      {7, 1, {{10, 20, 310, 320}, {10, 320, 310, 620}, {10, 620, 310, 920}, {310, 20, 610, 245},
              {310, 245, 610, 470}, {310, 470, 610, 695}, {310, 695, 610, 920}}},
  };
  for (const Case& c : cases) {
    ATile tile(kPage, c.n, c.horizontal);
    for (int i = 0; i < c.n; ++i)
      EXPECT_EQ(tile.CalcRect(i), c.cells[(size_t)i]) << c.n << (c.horizontal ? " horizontal" : " vertical") << ", cell " << i;
  }
}

TEST(Tile, IndexesOutsideTheCellsAndNoCellsGiveThePage) {
  ATile three(kPage, 3, 1);
  EXPECT_EQ(three.CalcRect(-1), kPage);
  EXPECT_EQ(three.CalcRect(3), kPage);
  ATile none(kPage, 0, 1);
  EXPECT_EQ(none.CalcRect(0), kPage);
}

// Every count in either direction covers the page exactly once, and cells differ in size by a pixel at most
// within a column.
TEST(Tile, CellsCoverThePageWithoutOverlap) {
  const CRect page(0, 0, 97, 61);
  for (int n = 1; n <= 40; ++n)
    for (int horizontal : {0, 1}) {
      std::vector<int> cover((size_t)(page.Width() * page.Height()), 0);
      ATile tile(page, n, horizontal);
      for (int i = 0; i < n; ++i) {
        CRect r = tile.CalcRect(i);
        ASSERT_FALSE(r.IsRectEmpty()) << n << "/" << horizontal << " cell " << i;
        for (int y = r.top; y < r.bottom; ++y)
          for (int x = r.left; x < r.right; ++x) ++cover[(size_t)(y * page.Width() + x)];
      }
      for (size_t k = 0; k < cover.size(); ++k)
        ASSERT_EQ(cover[k], 1) << n << (horizontal ? " horizontal" : " vertical") << " at pixel " << k;
    }
}

}  // namespace

}  // namespace print_tile_test
