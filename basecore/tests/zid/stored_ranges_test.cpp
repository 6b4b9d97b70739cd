// The header's value ranges widened in place with what was stored into records.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "test_util.h"
#include "zid/StoredRanges.h"
#include "zid_test_util.h"

namespace zid_stored_ranges_test {

using namespace zidtest;

namespace {

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// A negated weight, a value beyond the range and a moved u reach the ranges, flagged ones too; the other
// bounds and the file's position stay; with nothing noted the file is not touched.
TEST(StoredRanges, HeaderRangesTakeTheStoredValues) {
  TempDir dir;
  const std::string path = dir.path("in.zid");
  ASSERT_TRUE(writeSample(path, {2, 1, 4, 6}));
  const std::string before = bytesOf(path);
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  const AUVXHeader old(f);
  {
    zid::StoredRanges nothing;
    EXPECT_EQ(nothing.Store(f), 1);
  }
  EXPECT_EQ(bytesOf(path), before);

  zid::StoredRanges stored;
  AUVXGroup g;
  AUVXVisibility vis(f);
  ASSERT_TRUE(f.SeekUVGroup(3) && g.load(f) && vis.load(f));
  g.flags = 1;
  g.U = 1.0f;
  vis.lpArray()[0].weight = -7.0f;
  vis.lpArray()[1].re = 1000.0f;
  ASSERT_TRUE(f.SeekUVGroup(3) && g.store(f) && vis.store(f));
  stored.Note(g);
  stored.Note(vis);
  ASSERT_TRUE(f.SeekUVGroup(5));
  const __int64 at = f.GetPos();
  EXPECT_EQ(stored.Store(f), 1);
  EXPECT_EQ(f.GetPos(), at);
  ASSERT_TRUE(f.Close());

  ASSERT_TRUE(f.Open(path.c_str(), 0));
  const AUVXHeader h(f);
  // Widened: u's maximum, re's maximum, the weight's minimum; the rest as before.
  EXPECT_EQ(h.mnmx[0].max, 1.0f);
  EXPECT_EQ(h.mnmx[4].max, 1000.0f);
  EXPECT_EQ(h.mnmx[6].min, -7.0f);
  for (int k = 0; k < 7; ++k) {
    if (k != 0 && k != 4) { EXPECT_EQ(h.mnmx[k].max, old.mnmx[k].max) << k; }
    if (k != 6) { EXPECT_EQ(h.mnmx[k].min, old.mnmx[k].min) << k; }
  }
}

}  // namespace zid_stored_ranges_test
