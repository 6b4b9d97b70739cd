// The hand-off text of the multi-frequency program, parsed without a frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "uv/AIMfsHandOff.h"

namespace skymap_mfs_parse_test {

namespace {

// Runs a table of hand-off texts through ParseMfsHandOff and compares the two extents, the
// parallel lists of paths and setups, and the number of skipped entries. An entry whose path does
// not exist is counted and reading goes on, while a malformed index or an empty path ends the
// reading and keeps what came before it.
TEST(MfsHandOffParse, ExtentsEntriesAndWhereReadingStops) {
  // A path that is sure to exist. A folder is enough, since the expected results depend on
  // existence and not on the content of a ZID file.
  const std::string dir = std::filesystem::temp_directory_path().string();
  struct Case {
    std::string text;
    double e1, e2;
    std::vector<std::string> paths;
    std::vector<int> setups;
    int skipped;
  } cases[] = {
      {"", 0, 0, {}, {}, 0},
      {"7", 7, 0, {}, {}, 0},
      {"1.5e8\t2.5e8", 1.5e8, 2.5e8, {}, {}, 0},
      {"1 2\r\n3\t" + dir + "\r\n\n   \n4 " + dir + " tail\n", 1, 2, {dir, dir}, {3, 4}, 0},
      {"1 2\n5\t/no/such/a.zid\n6\t" + dir + "\n", 1, 2, {dir}, {6}, 1},
      {"1 2\n2\t" + dir + "\nx\t" + dir + "\n3\t" + dir + "\n", 1, 2, {dir}, {2}, 0},  // stops at the bad index
      {"1 2\n2\t\n3\t" + dir + "\n", 1, 2, {}, {}, 0},                                  // stops at an empty path
      {"1 2\n2x\t" + dir + "\n", 1, 2, {}, {}, 0},
  };
  for (const Case& c : cases) {
    AIMfsHandOff h;
    ParseMfsHandOff(c.text, h);
    EXPECT_EQ(h.extent1, c.e1) << c.text;
    EXPECT_EQ(h.extent2, c.e2) << c.text;
    ASSERT_EQ(h.paths.count(), (int)c.paths.size()) << c.text;
    ASSERT_EQ(h.setups.count(), (int)c.setups.size()) << c.text;
    for (size_t k = 0; k < c.paths.size(); ++k) {
      EXPECT_EQ(h.paths((int)k).str(), c.paths[k]) << c.text;
      EXPECT_EQ(h.setups((int)k), c.setups[k]) << c.text;
    }
    EXPECT_EQ(h.skipped, c.skipped) << c.text;
  }
}

}  // namespace

}  // namespace skymap_mfs_parse_test
