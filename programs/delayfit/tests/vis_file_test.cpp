// The temporary visibility file: its bytes, exclusive creation, reopening and short reads.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "delayfit_test_util.h"

namespace vis_file_test {

namespace {

// The first block closes its file before the bytes are read back, so the checks below see what
// reached the disk.
TEST(DelayfitVisFile, LayoutExclusiveCreationAndReopen) {
  zidsim::TempDir dir;
  const std::string path = dir.path("v.tmp");
  // A record is an 8-byte time and 12 bytes (three floats) per value: 24 values give 8 + 288 =
  // 296. A last count of 0 is taken as 1, giving 80.
  const int L = DelayfitVisFile::RecordLength(2, 3, 4);
  EXPECT_EQ(L, 8 + 12 * 2 * 3 * 4);
  EXPECT_EQ(DelayfitVisFile::RecordLength(2, 3, 0), 8 + 12 * 2 * 3);
  AUVXVisibility v(4, 3, 2);
  for (int i = 0; i < v.count(); ++i) v.lpArray()[i] = AUVXComplex(i, -i, 0.5);
  {
    DelayfitVisFile f;
    ASSERT_TRUE(f.OpenVisFile(path.c_str(), L));
    // Writing record 2 first still leaves room for records 0 and 1, so the size is 4 + 3 * 296 =
    // 892 bytes.
    ASSERT_TRUE(f.WriteRecord(2, 7.5, v));
    DelayfitVisFile again;
    EXPECT_FALSE(again.OpenVisFile(path.c_str(), L));  // never over an existing file
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), (size_t)(4 + 3 * L));
  int32_t l;
  std::memcpy(&l, bytes.data(), 4);
  EXPECT_EQ(l, L);
  double t;
  std::memcpy(&t, bytes.data() + 4 + 2 * L, 8);
  EXPECT_EQ(t, 7.5);
  float f3[3];
  // Value 5 of record 2 starts at 4 + 592 + 8 + 60 = 664.
  std::memcpy(f3, bytes.data() + 4 + 2 * L + 8 + 12 * 5, 12);
  EXPECT_EQ(f3[0], 5);
  EXPECT_EQ(f3[1], -5);
  EXPECT_EQ(f3[2], 0.5f);

  DelayfitVisFile f;
  // Length 0 opens an existing file and takes the length from its first four bytes.
  ASSERT_TRUE(f.OpenVisFile(path.c_str(), 0));
  EXPECT_EQ(f.GetRecordLength(), L);
  AUVXVisibility back(4, 3, 2);
  double tb = 0;
  ASSERT_TRUE(f.ReadRecord(2, tb, back));
  EXPECT_EQ(tb, 7.5);
  EXPECT_EQ(back.lpArray()[7].re, 7);
  EXPECT_FALSE(f.ReadRecord(3, tb, back));    // past the end
  AUVXVisibility wrong(4, 3, 1);
  EXPECT_FALSE(f.ReadRecord(0, tb, wrong));   // a shape that does not fit L
  EXPECT_FALSE(f.WriteRecord(0, 1.0, wrong));
}

TEST(DelayfitVisFile, RefusesLengthsNoRecordHas) {
  zidsim::TempDir dir;
  // 8 holds a time but no value, and 13 leaves 5 bytes, less than one value.
  for (int32_t L : {0, -4, 8, 13, 1 << 30 | 1}) {
    const std::string path = dir.path("l" + std::to_string(L));
    std::ofstream(path, std::ios::binary).write((const char*)&L, 4);
    DelayfitVisFile f;
    EXPECT_FALSE(f.OpenVisFile(path.c_str(), 0)) << L;
  }
  DelayfitVisFile f;
  // The length must be refused before the file is created, or an empty file would stay behind.
  EXPECT_FALSE(f.OpenVisFile(dir.path("new").c_str(), 9));
  EXPECT_FALSE(std::filesystem::exists(dir.path("new")));
}

}  // namespace

}  // namespace vis_file_test
