/*
 * Writes the settings file, looks at its raw bytes and reads it back, then feeds the reader files
 * of wrong sizes. The file is two fixed fields of 256 bytes, input path first, and a failed read
 * must leave the caller's strings alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "GapfillSettings.h"
#include "gapfill_test_util.h"

namespace settings_test {

namespace programs::gapfill::tests::settings_test {

using namespace gapfilltest;

TEST(GapfillSettingsTest, TheTwoPathsRoundTripInFieldsOf256Bytes) {
  TempDir dir;
  const CString path = dir.path("gapfill.bin").c_str();
  ASSERT_EQ(WriteGapfillSettings(path, "/data/in.zid", "/data/in_apx.zid"), 0);
  const std::string bytes = readAll(path.GetString());
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_EQ(std::string(bytes.c_str()), "/data/in.zid");
  EXPECT_EQ(std::string(bytes.c_str() + 256), "/data/in_apx.zid");
  CString in = "x", out = "y";
  ASSERT_EQ(ReadGapfillSettings(path, in, out), 1);
  EXPECT_EQ(in, "/data/in.zid");
  EXPECT_EQ(out, "/data/in_apx.zid");

  // A path that does not fit keeps the field's old value.
  const CString longPath = ("/" + std::string(300, 'a') + ".zid").c_str();
  // The long path has 305 characters. The result 2 reports the field that did not fit, yet the
  // first field is still updated.
  EXPECT_EQ(WriteGapfillSettings(path, "/data/other.zid", longPath), 2);
  ASSERT_EQ(ReadGapfillSettings(path, in, out), 1);
  EXPECT_EQ(in, "/data/other.zid");
  EXPECT_EQ(out, "/data/in_apx.zid");
  const CString fits = ("/" + std::string(254, 'b')).c_str();  // 255 characters and the terminator
  EXPECT_EQ(WriteGapfillSettings(path, fits, "o"), 0);
  ASSERT_EQ(ReadGapfillSettings(path, in, out), 1);
  EXPECT_EQ(in, fits);
  EXPECT_EQ(filesIn(dir.path("")), (std::set<std::string>{"gapfill.bin"}));
}

TEST(GapfillSettingsTest, FilesOfAnotherSizeOrWithoutTerminatorsAreReadSafely) {
  TempDir dir;
  const CString path = dir.path("gapfill.bin").c_str();
  CString in = "keep", out = "keep";
  EXPECT_EQ(ReadGapfillSettings(path, in, out), 0);
  // Sizes on both sides of 512 are refused, the nearest being 511 and 513.
  for (size_t n : {0u, 100u, 511u, 513u}) {
    writeAll(path.GetString(), std::string(n, 'c'));
    EXPECT_EQ(ReadGapfillSettings(path, in, out), 0) << n;
    EXPECT_EQ(in, "keep");
  }
  // The right size but no terminator in either field: each path is cut at 255 characters instead
  // of running on into the next field.
  writeAll(path.GetString(), std::string(512, 'c'));
  ASSERT_EQ(ReadGapfillSettings(path, in, out), 1);
  EXPECT_EQ(in.GetLength(), 255);
  EXPECT_EQ(out.GetLength(), 255);
}

}  // namespace programs::gapfill::tests::settings_test

}  // namespace settings_test
