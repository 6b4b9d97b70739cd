// The bytes of a finished ZID file, read back through raw offsets only.
#include <gtest/gtest.h>

#include <memory>

#include "test_util.h"
#include "zid_test_util.h"

namespace zid_zid_format_test {

using namespace zidtest;

namespace {

// Writes sample files through the library and then checks them byte by byte, using fixed offsets
// instead of the library's own readers, so that a matching error in writing and reading cannot
// hide. The fixture makes one file with two tables and loads it into a string before each test;
// the tests walk through it from the preamble over the records to the table blocks. The edge cases
// build their own files without tables. Literal offsets such as 16101 hold for this shape only.
const Shape kShape{2, 4, 16, 10};
constexpr int kRecSize = 26 + 12 * 2 * 64;  // 1562

// Each test gets a newly written file. The tables stay alive as members because the tests compare
// the file with their sizes.
class ZidLayout : public ::testing::Test {
protected:
  void SetUp() override {
    nx.reset(sampleTable("NX", 5, 0));
    su.reset(sampleTable("SU", 3, 100));
    AUVXTable* t[] = {nx.get(), su.get()};
    // A fatal failure in SetUp keeps the test body from running, so the offsets are not applied to
    // a file that was not written.
    ASSERT_EQ(writeSample(path(), kShape, t, 2), 1);
    bytes = readAll(path());
  }
  std::string path() const { return dir.path("layout.zid"); }

  TempDir dir;
  std::unique_ptr<AUVXTable> nx, su;
  std::string bytes;
};

}  // namespace

TEST_F(ZidLayout, PreambleAndHeaderFieldsAtTheirOffsets) {
  // Ties the computed size to the literal 16101 used in these tests; another shape would have to
  // change both.
  ASSERT_EQ(kRecSize, 1562);
  EXPECT_EQ(at<int32_t>(bytes, 0), 1003);
  EXPECT_EQ(at<int32_t>(bytes, 4), 481);
  EXPECT_EQ(at<int64_t>(bytes, 8), 16101);  // 481 + 10 x 1562

  EXPECT_EQ(at<int32_t>(bytes, 16), 10);
  EXPECT_EQ(at<double>(bytes, 20), 2000.0);
  EXPECT_EQ(at<double>(bytes, 28), 2451545.25);
  EXPECT_EQ(at<int16_t>(bytes, 36), 7);
  EXPECT_EQ(text(bytes, 38, 10), "JY");
  EXPECT_EQ(text(bytes, 48, 16), "OBSERVER1");
  EXPECT_EQ(text(bytes, 64, 16), "ARRAY");
  // A count followed by room for eight 16-bit codes: 192 + 2 + 16 = 210, where the IF count
  // starts.
  EXPECT_EQ(at<int16_t>(bytes, 192), 2);
  EXPECT_EQ(at<int16_t>(bytes, 194), -1);
  EXPECT_EQ(at<int16_t>(bytes, 196), -2);
  EXPECT_EQ(at<int32_t>(bytes, 210), 4);
  EXPECT_EQ(at<int32_t>(bytes, 214), 16);
  EXPECT_EQ(at<double>(bytes, 218), 1.4e9);
  EXPECT_EQ(at<double>(bytes, 226), 2.0);
  // Offsets written as 16 + x count from the start of the header, which follows the 16-byte
  // preamble.
  EXPECT_EQ(at<double>(bytes, 16 + 226), 1.5);
  EXPECT_EQ(text(bytes, 16 + 234, 12), "2024-01-02");
  EXPECT_EQ(at<double>(bytes, 16 + 246), 4.0);
  // The 211 bytes from 270 end exactly at 481, where the records begin. The pattern does not
  // repeat within 256 bytes, so a shifted copy would not match.
  for (int k = 0; k < 211; ++k) ASSERT_EQ((uint8_t)bytes[16 + 254 + k], (uint8_t)(k * 7 + 1)) << k;

  // Value ranges: u, v, w, time, re, im, weight at 80, 96, ..., 176.
  double uMin = 1e38, uMax = -1e38, tMax = -1e38, wMax = -1e38;
  // The expected ranges are recomputed from the sample records; the float coordinates are widened
  // to double because the header stores doubles.
  for (int n = 0; n < 10; ++n) {
    AUVXGroup g = sampleGroup(n);
    uMin = std::min(uMin, (double)g.U);
    uMax = std::max(uMax, (double)g.U);
    tMax = std::max(tMax, g.time);
  }
  // Only record 0 is scanned, which gives the maximum of the file as long as the sample weights do
  // not grow with the record number.
  for (int e = 0; e < 128; ++e) wMax = std::max(wMax, (double)sampleValue(0, e).weight);
  EXPECT_EQ(at<double>(bytes, 80), uMin);
  EXPECT_EQ(at<double>(bytes, 88), uMax);
  EXPECT_EQ(at<double>(bytes, 128), 0.0);
  EXPECT_EQ(at<double>(bytes, 136), tMax);
  EXPECT_EQ(at<double>(bytes, 144), 0.0);  // re min: record 0, element 0
  EXPECT_EQ(at<double>(bytes, 176), 1.0);
  EXPECT_EQ(at<double>(bytes, 184), wMax);
}

TEST_F(ZidLayout, RecordsAtDataStartPlusIndexTimesRecordSize) {
  // Checked first because the loops read at raw offsets up to the end of the last record.
  ASSERT_EQ(bytes.size() >= (size_t)(481 + 10 * kRecSize), true);
  for (int n = 0; n < 10; ++n) {
    size_t r = 481 + (size_t)n * kRecSize;
    AUVXGroup g = sampleGroup(n);
    EXPECT_EQ(at<uint8_t>(bytes, r + 0), g.flags) << n;
    EXPECT_EQ(at<int8_t>(bytes, r + 1), g.fqSel);
    EXPECT_EQ(at<int16_t>(bytes, r + 2), g.source);
    EXPECT_EQ(at<float>(bytes, r + 4), g.U);
    EXPECT_EQ(at<float>(bytes, r + 8), g.V);
    EXPECT_EQ(at<float>(bytes, r + 12), g.W);
    EXPECT_EQ(at<double>(bytes, r + 16), g.time);
    EXPECT_EQ(at<int8_t>(bytes, r + 24), g.ant1);
    EXPECT_EQ(at<int8_t>(bytes, r + 25), g.ant2);
    // IF outermost, then channel, Stokes fastest.
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 16; ++c)
        for (int s = 0; s < 2; ++s) {
          // The last element, IF 3, channel 15, Stokes 1, is (48 + 15) x 2 + 1 = 127. It starts at
          // 26 + 1524 = 1550 and ends at 1562, the end of the record.
          int e = (16 * i + c) * 2 + s;
          AUVXComplex v = sampleValue(n, e);
          size_t o = r + 26 + 12 * (size_t)e;
          ASSERT_EQ(at<float>(bytes, o), v.re) << n << " " << e;
          ASSERT_EQ(at<float>(bytes, o + 4), v.im);
          ASSERT_EQ(at<float>(bytes, o + 8), v.weight);
        }
  }
}

TEST_F(ZidLayout, DirectoryAndTableBlocksBehindTheRecords) {
  const size_t d = 16101;
  ASSERT_EQ(bytes.size(), d + 2050 + nx->GetSize() + su->GetSize());
  EXPECT_EQ(at<int16_t>(bytes, d), 2);
  // The directory has a fixed size of 2 + 128 x 16 bytes, so the first block's place does not
  // depend on the number of tables.
  const size_t first = d + 2050;
  EXPECT_EQ(at<int32_t>(bytes, d + 2), 0x10000 + 'N' + 'X' * 256);
  EXPECT_EQ(at<int64_t>(bytes, d + 6), (int64_t)first);
  EXPECT_EQ(at<int32_t>(bytes, d + 14), nx->GetSize());
  EXPECT_EQ(at<int32_t>(bytes, d + 18), 0x10000 + 'S' + 'U' * 256);
  EXPECT_EQ(at<int64_t>(bytes, d + 22), (int64_t)(first + nx->GetSize()));
  EXPECT_EQ(at<int32_t>(bytes, d + 30), su->GetSize());
  // Two entries of 16 bytes end at 2 + 32 = 34; the other 126 must be zero up to the first block.
  for (size_t k = d + 34; k < first; ++k) ASSERT_EQ(bytes[k], 0) << "unused entries are zero";

  // The SU block: id, keyword, counts, column records, rows.
  const size_t b = first + nx->GetSize();
  // 18 bytes of id and counts, one keyword of 46, three column records of 36 and three rows of 24:
  // 244 bytes.
  EXPECT_EQ(su->GetSize(), 18 + 46 + 3 * 36 + 3 * 24);
  EXPECT_EQ(at<int32_t>(bytes, b), 0x10000 + 'S' + 'U' * 256);
  EXPECT_EQ(at<int16_t>(bytes, b + 4), 1);
  EXPECT_EQ(text(bytes, b + 6, 10), "REVISION");
  EXPECT_EQ(text(bytes, b + 16, 32), "3");
  EXPECT_EQ(at<int32_t>(bytes, b + 48), 1);
  // The keyword takes 10 bytes of name, 32 of value and 4 of a number, 46 in all, behind the id
  // and the keyword count.
  const size_t c = b + 6 + 46;
  EXPECT_EQ(at<int32_t>(bytes, c), 3);       // rows
  EXPECT_EQ(at<int32_t>(bytes, c + 4), 3);   // columns
  EXPECT_EQ(at<int32_t>(bytes, c + 8), 24);  // row size
  EXPECT_EQ(text(bytes, c + 12, 18), "SOURCE ID");
  // A column record holds 18 bytes of name, 10 of unit and 8 of format. This is the unit of the
  // second column, the next line the format of the third.
  EXPECT_EQ(text(bytes, c + 12 + 36 + 18, 10), "JY");
  EXPECT_EQ(text(bytes, c + 12 + 72 + 28, 8), "2D");
  const size_t rows = c + 12 + 3 * 36;
  for (int r = 0; r < 3; ++r) {
    // A row is an int, a float and two doubles without gaps, 4 + 4 + 16 = 24 bytes. The 100 comes
    // from the start value given to the table in SetUp.
    size_t o = rows + 24 * (size_t)r;
    EXPECT_EQ(at<int32_t>(bytes, o), r + 100);
    EXPECT_EQ(at<float>(bytes, o + 4), 0.5f * r + 100);
    EXPECT_EQ(at<double>(bytes, o + 8), 10.0 * r);
    EXPECT_EQ(at<double>(bytes, o + 16), -10.0 * r - 100);
  }
}

TEST(ZidLayoutEdges, EmptyFileAndIFlessGeometry) {
  TempDir dir;
  std::string p = dir.path("noif.zid");
  ASSERT_EQ(writeSample(p, Shape{1, 0, 16, 3}), 1);
  std::string b = readAll(p);
  EXPECT_EQ(at<int64_t>(b, 8), 0) << "no tables, no directory";
  // An IF count of 0 is stored as it is but sized as one IF: three records of 218 bytes end at
  // 1135.
  EXPECT_EQ(b.size(), 481u + 3 * (26 + 12 * 16));
  AUVXFile f;
  ASSERT_EQ(f.Open(p.c_str(), 0), 1);
  EXPECT_EQ(f.freqs(), 16);
  EXPECT_EQ(f.recSize(), 26 + 12 * 16);
  AUVXTableHeader d(f);
  EXPECT_EQ(d.count(), 0);
  EXPECT_EQ(f.GetTable("NX"), nullptr);
}

TEST(ZidLayoutEdges, ReservedBytesSurviveReadAndWriteBack) {
  TempDir dir;
  std::string p = dir.path("res.zid");
  ASSERT_EQ(writeSample(p, Shape{1, 1, 4, 2}), 1);
  std::string before = readAll(p);
  {
    AUVXFile f;
    ASSERT_EQ(f.Open(p.c_str(), 0), 1);
    AUVXHeader h(f);
    EXPECT_EQ(+h.info.reserved, 7);
    // Writing the same header back must reproduce every byte, including those without a named
    // field, and Close must set the mark again.
    ASSERT_EQ(f.Write(h), 1);
    ASSERT_EQ(f.Close(), 1);
  }
  EXPECT_EQ(readAll(p), before);
}

}  // namespace zid_zid_format_test
