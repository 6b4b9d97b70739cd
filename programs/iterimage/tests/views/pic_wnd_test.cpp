// The block picture: the rectangle file read as a table of cases, the scaling into a client area, and the
// hit test with overlapping and hidden blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <platcore/UiScript.h>

#include "test_util.h"
#include "views/ZorFFPicWnd.h"

namespace views_pic_wnd_test {

namespace {

std::vector<std::vector<int>> rectsOf(const ZorFFPicWnd& w) {
  std::vector<std::vector<int>> out;
  RECT frame{0, 0, 0, 0};
  frame = w.Frame();
  out.push_back({(int)frame.left, (int)frame.top, (int)frame.right, (int)frame.bottom});
  // Each block through a client as large as the frame plus one: the scale is 1.
  const RECT client{0, 0, frame.right - frame.left + 1, frame.bottom - frame.top + 1};
  for (int i = 0; i < w.Count(); ++i) {
    const RECT r = w.ScreenRect(i, client);
    out.push_back({(int)r.left, (int)r.top, (int)r.right, (int)r.bottom});
  }
  return out;
}

TEST(BlockPicture, RectangleFile) {
  const std::string line79 = "5, 6, 7, 8" + std::string(69, ' ');
  const std::string line80 = line79 + " ";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::vector<int>> want;
  };
  const Case cases[] = {
      {"blanks after the commas or none", "0, 0, 99, 99\n1, 2, 3, 4\n5,6,7,8\n", {{0, 0, 99, 99}, {1, 2, 3, 4}, {5, 6, 7, 8}}},
      {"a last line without a break is not taken", "0, 0, 99, 99\n1, 2, 3, 4\n5, 6, 7, 8", {{0, 0, 99, 99}, {1, 2, 3, 4}}},
      {"79 characters are a line", "0, 0, 99, 99\n" + line79 + "\n", {{0, 0, 99, 99}, {5, 6, 7, 8}}},
      {"80 characters end the file", "0, 0, 99, 99\n1, 2, 3, 4\n" + line80 + "\n9, 9, 9, 9\n", {{0, 0, 99, 99}, {1, 2, 3, 4}}},
      {"a field that does not parse keeps the line before's", "0, 0, 99, 99\n1, 2, 3, 4\n7, x, 8, 9\n",
       {{0, 0, 99, 99}, {1, 2, 3, 4}, {7, 2, 3, 4}}},
      {"an empty file", "", {{0, 0, 0, 0}}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.path("hybrid.ari");
    writeAll(path, c.text);
    ZorFFPicWnd w;
    EXPECT_EQ(w.LoadBlockRects(path.c_str()), 1) << c.what;
    if (c.want.size() > 1 && c.want[0][2] > 0) {
      EXPECT_EQ(rectsOf(w), c.want) << c.what;
    }
    EXPECT_EQ(w.Count(), (int)c.want.size() - 1) << c.what;
    for (int i = 0; i < w.Count(); ++i) {
      EXPECT_EQ(w.Mark(i), -1) << c.what;
      EXPECT_EQ(w.State(i), 0) << c.what;
    }
  }
  plat::UiScript ui;
  ZorFFPicWnd none;
  EXPECT_EQ(none.LoadBlockRects(dir.path("missing.ari").c_str()), 0);
  ASSERT_EQ(ui.boxCount(), 1);
  EXPECT_EQ(ui.boxes()[0].text.str(), "can`t open rect file");
  EXPECT_EQ(none.Count(), 0);
}

TEST(BlockPicture, ScalingAndHits) {
  TempDir dir;
  const std::string path = dir.path("hybrid.ari");
  writeAll(path, "0, 0, 99, 99\n10, 20, 30, 40\n0, 0, 50, 50\n10, 10, 60, 60\n");
  ZorFFPicWnd w;
  ASSERT_EQ(w.LoadBlockRects(path.c_str()), 1);
  const RECT client{0, 0, 200, 200};
  const RECT r = w.ScreenRect(0, client);
  EXPECT_EQ(std::vector<int>({(int)r.left, (int)r.top, (int)r.right, (int)r.bottom}), std::vector<int>({20, 40, 60, 80}));
  const RECT odd = w.ScreenRect(0, RECT{0, 0, 150, 130});  // 1.5 and 1.3: rounded up
  EXPECT_EQ(std::vector<int>({(int)odd.left, (int)odd.top, (int)odd.right, (int)odd.bottom}),
            std::vector<int>({15, 26, 45, 52}));

  struct Hit {
    int markA, markB;
    POINT p;
    int want;
  };
  const Hit hits[] = {
      {0, 0, {40, 40}, 0},     // block 0 comes first
      {0, 0, {30, 30}, 1},     // in both 1 and 2: the first in file order
      {0, 0, {110, 110}, 2},   // in 2 alone
      {-1, 0, {30, 30}, -1},   // the first is hidden: no block, though 2 holds the point
      {-1, 0, {110, 110}, 2},
      {0, 0, {190, 190}, -1},  // in none
  };
  for (const Hit& h : hits) {
    w.SetAllMarks(0);
    w.SetMark(1, h.markA);
    w.SetMark(2, h.markB);
    EXPECT_EQ(w.HitBlock(h.p, client), h.want) << h.p.x << "," << h.p.y << " marks " << h.markA << " " << h.markB;
  }
}

}  // namespace

}  // namespace views_pic_wnd_test
