// EXM map files: header, ranges, lines, whole maps and rectangles with real and complex pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <string>

#include <platcore/files.h>

#include "alloc_watch.h"
#include "maps/ACMapFile.h"
#include "maps/AMapHeader.h"
#include "test_util.h"
#include "zid_test_util.h"

namespace maps_map_file_test {

using zidtest::at;
using cfloat = std::complex<float>;

namespace {

// Leaves r.z as its constructor made it. The writers work out the value range from the pixels, so
// tests supply only the two axis ranges.
TMinMax axes(double x0, double x1, double y0, double y1) {
  TMinMax r;
  r.x = TMnMx(x0, x1);
  r.y = TMnMx(y0, y1);
  return r;
}

// Pixel value of (r, c) for the sample maps.
float sample(int r, int c) { return (float)(10 * r + c) - 7.5f; }

// Values grow along rows and down columns, so for maps of up to ten columns the smallest pixel is
// the first and the largest is the last. In a 4 x 3 map they run from -7.5 to 24.5, which lets
// tests check the stored value range against two corner pixels.
AMatrix<float> realMap(unsigned R, unsigned C) {
  AMatrix<float> m(R, C);
  for (unsigned r = 0; r < R; ++r)
    for (unsigned c = 0; c < C; ++c) m(r, c) = sample((int)r, (int)c);
  return m;
}

// Real parts equal those of realMap, while imaginary parts run from 0 down to -100 (r + c). At (2,
// 1) the pixel is 13.5 - 300i, so a value range or a read that mixed up the two halves would show.
AMatrix<cfloat> complexMap(unsigned R, unsigned C) {
  AMatrix<cfloat> m(R, C);
  for (unsigned r = 0; r < R; ++r)
    for (unsigned c = 0; c < C; ++c) m(r, c) = cfloat(sample((int)r, (int)c), -100.0f * (float)(r + c));
  return m;
}

class MapFileTest : public ::testing::Test {
protected:
  TempDir dir;
  // Built from dir, so it has to be declared after it: members are initialised in order of
  // declaration.
  std::string path = dir.path("map.exm");

  // File chooses the pixel format, M has to be the matching matrix type, and a map already at path
  // is replaced. The ASSERT macros return from this helper alone, so after a failure here the
  // calling test still runs on.
  template <class File, class M>
  void writeMap(M& m, const TMinMax& ranges) {
    File f;
    ASSERT_TRUE(f.Open(path.c_str(), 1));
    AMapHeader h;
    h.SetSource("3C84");
    ASSERT_TRUE(h.Store(f));
    // Ranges go in before the matrix because PutMatrix then fills in the value range from the
    // pixels; the z part of ranges is not what ends up in the file.
    ASSERT_TRUE(f.PutMinMax(ranges));
    ASSERT_TRUE(f.PutMatrix(m));
  }
};

}  // namespace

// Fixes the byte layout of the stored header. Fields sit at their natural alignment, which leaves
// bytes 20 to 23 and 62 to 63 between fields; these are not checked. Moving any field would make
// existing files unreadable.
TEST_F(MapFileTest, HeaderFieldsAtTheirOffsets) {
  AMapHeader h;
  EXPECT_EQ(h.mix, AStokesMix());
  EXPECT_EQ(h.beam.area, 0);
  h.SetSource("0851+202XYZABCDEFGH");  // cut to the 16 bytes of the field
  h.epoch = 2000;
  h.ra = 133.70;
  h.dec = 20.11;
  h.SetUnit("Jy/Beam");
  h.mix = AStokesMix(1, AStokesItem(1, -2), AStokesItem(0, -1));
  h.freq = 8.4e9;
  h.beam.bmaj = 1.5;
  h.beam.bmin = 0.5;
  h.beam.bpa = -30;
  h.beam.area = 12.25;
  h.obsDate = 2459000.5;
  {
    AMapFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 1));
    ASSERT_TRUE(h.Store(f));
  }
  std::string b = readAll(path);
  // The last field starts at 104 and takes 8 bytes, so the header ends at 112, where the axis
  // ranges begin.
  ASSERT_EQ(b.size(), 112u);
  EXPECT_EQ(b.substr(0, 16), "0851+202XYZABCDE");
  EXPECT_EQ(at<int32_t>(b, 16), 2000);
  EXPECT_EQ(at<double>(b, 24), 133.70);
  EXPECT_EQ(at<double>(b, 32), 20.11);
  EXPECT_EQ(zidtest::text(b, 40, 16), "Jy/Beam");
  EXPECT_EQ(at<int16_t>(b, 56), 1);
  EXPECT_EQ(at<int8_t>(b, 58), 1);
  EXPECT_EQ(at<int8_t>(b, 59), -2);
  EXPECT_EQ(at<int8_t>(b, 60), 0);
  EXPECT_EQ(at<int8_t>(b, 61), -1);
  EXPECT_EQ(at<double>(b, 64), 8.4e9);
  EXPECT_EQ(at<double>(b, 72), 1.5);
  EXPECT_EQ(at<double>(b, 80), 0.5);
  EXPECT_EQ(at<double>(b, 88), -30);
  EXPECT_EQ(at<double>(b, 96), 12.25);
  EXPECT_EQ(at<double>(b, 104), 2459000.5);

  AMapFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  AMapHeader r;
  ASSERT_TRUE(r.Load(f));
  EXPECT_STREQ(r.Source(), "0851+202XYZABCDE") << "a full field has no terminator";
  EXPECT_STREQ(r.Unit(), "Jy/Beam");
  EXPECT_EQ(r.mix, h.mix);
  EXPECT_EQ(r.beam.bpa, -30);

  // Load, Store and Load follow each other on one handle without a seek, so both calls must find
  // the header's place themselves. The new name is shorter than the 16 bytes it replaces, and
  // nothing of the old one may show behind it. Mode 0 opens an existing file for writing too.
  r.SetSource("ABC");
  ASSERT_TRUE(r.Store(f));
  AMapHeader back;
  ASSERT_TRUE(back.Load(f));
  EXPECT_STREQ(back.Source(), "ABC");
}

TEST_F(MapFileTest, ShortFilesGiveEmptyRangesAndNoHeader) {
  // The six range doubles fill bytes 112 to 159, so a file of 159 bytes lacks the last byte of the
  // ranges as well as the dimensions that follow at 160.
  writeAll(path, std::string(159, '\x01'));
  AMapFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  TMinMax r = f.GetMinMax();
  EXPECT_TRUE(r.x.isEmpty() && r.y.isEmpty() && r.z.isEmpty());
  EXPECT_EQ(f.GetMatrixSize().cx, 0);
  EXPECT_EQ(f.GetMatrix(), nullptr);

  // With 100 of the 112 header bytes present, Load has to fail as a whole and leave the fields set
  // earlier as they were.
  writeAll(path, std::string(100, 'a'));
  AMapHeader h;
  h.SetSource("KEEP");
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  EXPECT_FALSE(h.Load(f));
  EXPECT_STREQ(h.Source(), "KEEP");
}

// Gives the layout behind the header: x, y and value ranges as doubles from 112, rows at 160,
// columns at 164, then pixels row by row from 168. Twelve floats make 168 + 48 = 216 bytes.
TEST_F(MapFileTest, FourByThreeRealMap) {
  AMatrix<float> m = realMap(4, 3);
  writeMap<AMapFile>(m, axes(-10, 10, -5, 5));
  std::string b = readAll(path);
  ASSERT_EQ(b.size(), 216u);
  EXPECT_EQ(at<int32_t>(b, 160), 4);
  EXPECT_EQ(at<int32_t>(b, 164), 3);
  // Row 2, column 1 is pixel 2 x 3 + 1 = 7, at byte 196, with the value 21 - 7.5 = 13.5. Swapped
  // rows and columns would put another value there.
  EXPECT_EQ(at<float>(b, 168 + 4 * (2 * 3 + 1)), sample(2, 1));
  EXPECT_EQ(at<double>(b, 112), -10);
  EXPECT_EQ(at<double>(b, 120), 10);
  EXPECT_EQ(at<double>(b, 128), -5);
  EXPECT_EQ(at<double>(b, 136), 5);
  EXPECT_EQ(at<double>(b, 144), sample(0, 0));
  EXPECT_EQ(at<double>(b, 152), sample(3, 2));

  AMapFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  // The size comes back as width and height: cx holds the columns and cy the rows, the reverse of
  // the order in the file.
  CSize s = f.GetMatrixSize();
  EXPECT_EQ(s.cx, 3);
  EXPECT_EQ(s.cy, 4);
  // GetMatrix hands over a heap object that the caller must delete; null means that the read was
  // refused.
  std::unique_ptr<AMatrix<float>> back(f.GetMatrix());
  ASSERT_TRUE(back);
  ASSERT_EQ(back->rows(), 4u);
  ASSERT_EQ(back->columns(), 3u);
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 3; ++c) EXPECT_EQ((*back)(r, c), m(r, c));
  TMinMax range = f.GetMinMax();
  EXPECT_EQ(range.x.min, -10);
  EXPECT_EQ(range.y.max, 5);
  EXPECT_EQ(range.z.max, sample(3, 2));
}

TEST_F(MapFileTest, FileOneByteShortIsRefused) {
  // Full sizes of a 4 x 3 map: 168 + 12 x 4 bytes for real pixels and 168 + 12 x 8 for complex
  // ones.
  struct Case { bool complexPixels; size_t full; } cases[] = {{false, 216}, {true, 264}};
  for (const Case& c : cases) {
    if (c.complexPixels) {
      AMatrix<cfloat> m = complexMap(4, 3);
      writeMap<ACMapFile>(m, axes(0, 1, 0, 1));
    } else {
      AMatrix<float> m = realMap(4, 3);
      writeMap<AMapFile>(m, axes(0, 1, 0, 1));
    }
    std::string b = readAll(path);
    ASSERT_EQ(b.size(), c.full);
    writeAll(path, b.substr(0, b.size() - 1));
    // One ACMapFile serves both formats. Its own GetMatrix reads complex pixels, and the qualified
    // call to the AMapFile version reads floats.
    ACMapFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0));
    if (c.complexPixels) {
      EXPECT_EQ(f.GetMatrix(), nullptr) << "complex";
    } else {
      EXPECT_EQ(f.AMapFile::GetMatrix(), nullptr) << "real";
    }
    // Dimensions beyond any file, and negative ones, are refused before anything is allocated.
    f.Close();
    b = readAll(path);
    // The pixel bytes for these dimensions pass the signed 64-bit range: (2^31 - 1)^2 x 4 is just
    // under 2^64 and would wrap to a negative count. A plain comparison with the file length could
    // then let it through, so the check has to hold up against overflow.
    zidtest::put<int32_t>(b, 160, 0x7fffffff);
    zidtest::put<int32_t>(b, 164, 0x7fffffff);
    writeAll(path, b);
    ASSERT_TRUE(f.Open(path.c_str(), 0));
    EXPECT_EQ(f.GetMatrix(), nullptr);
    EXPECT_EQ(f.AMapFile::GetMatrix(), nullptr);
    f.Close();
    // Only the row count turns negative; the columns keep their huge value from before. The size
    // must report 0 rows, and row 0 does not exist.
    zidtest::put<int32_t>(b, 160, -4);
    writeAll(path, b);
    ASSERT_TRUE(f.Open(path.c_str(), 0));
    EXPECT_EQ(f.GetMatrix(), nullptr);
    EXPECT_EQ(f.GetMatrixSize().cy, 0);
    EXPECT_EQ(f.GetLine(0), nullptr);
  }
}

// A 490-byte file whose dimensions ask for 4.6 GB: the line and rectangle reads check the file's
// length before they ask for storage, as the whole-map read does.
TEST_F(MapFileTest, LineAndRectangleReadsCheckTheLengthFirst) {
  AMatrix<float> m = realMap(4, 3);
  writeMap<AMapFile>(m, axes(0, 1, 0, 1));
  std::string b = readAll(path);
  b.resize(490, '\0');
  // Two rows keep row 1 inside the stated dimensions, so a refusal has to come from the length
  // check and not from the row index. One row of floats would take 1150000000 x 4 bytes, or 4.6
  // GB.
  zidtest::put<int32_t>(b, 160, 2);
  zidtest::put<int32_t>(b, 164, 1150000000);
  writeAll(path, b);
  AllocWatch watch;
  ACMapFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  EXPECT_EQ(f.AMapFile::GetLine(1), nullptr);
  EXPECT_EQ(f.GetLine(1), nullptr);
  // Corners are inclusive, so this covers both rows in full and stays within the stated
  // dimensions. As above, the length is the only ground for refusing it.
  const AMatrixRect rect(0, 0, 1, 1149999999);
  EXPECT_EQ(f.AMapFile::GetMatrix(rect), nullptr);
  EXPECT_EQ(f.GetMatrix(rect), nullptr);
  // The size limit of 1 MiB is checked only where the allocation watch can work; the null results
  // are checked in either case.
  if (AllocWatch::Works()) {
    EXPECT_LT(watch.Largest(), 1u << 20);
  }
  f.Close();
  EXPECT_EQ(readAll(path), b);
}

// NaN and infinities stay out of the value range. With no finite pixel the range is empty, and
// with a single one both ends take its value.
TEST_F(MapFileTest, ValueRangeCountsFinitePixelsOnly) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  AMatrix<float> m(2, 2);
  m(0, 0) = nan;
  m(0, 1) = inf;
  m(1, 0) = -inf;
  m(1, 1) = nan;
  writeMap<AMapFile>(m, axes(0, 1, 0, 1));
  AMapFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  EXPECT_TRUE(f.GetMinMax().z.isEmpty());

  m(1, 0) = 2.5f;
  ASSERT_TRUE(f.PutMatrix(m));
  EXPECT_EQ(f.GetMinMax().z.min, 2.5);
  EXPECT_EQ(f.GetMinMax().z.max, 2.5);

  // Complex maps take the range of the finite real parts.
  AMatrix<cfloat> cm(1, 3);
  // A NaN real part excludes the pixel although its imaginary part is finite. The imaginary values
  // of 1e9 would dominate the range if they were counted, but the result has to be -3 to 4.
  cm(0, 0) = cfloat(nan, 1e9f);
  cm(0, 1) = cfloat(-3, 1e9f);
  cm(0, 2) = cfloat(4, -1e9f);
  writeMap<ACMapFile>(cm, axes(0, 1, 0, 1));
  ACMapFile cf;
  ASSERT_TRUE(cf.Open(path.c_str(), 0));
  EXPECT_EQ(cf.GetMinMax().z.min, -3);
  EXPECT_EQ(cf.GetMinMax().z.max, 4);
}

TEST_F(MapFileTest, RectangleWritesAndReads) {
  // The arguments are first row, first column, last row and last column, the last ones included:
  // rows 1 to 2 and columns 0 to 1, four pixels.
  AMatrixRect rect(1, 0, 2, 1);
  EXPECT_EQ(rect.isize(), 2);
  EXPECT_EQ(rect.jsize(), 2);
  {
    AMatrix<float> m = realMap(4, 3);
    AMapFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 1));
    ASSERT_TRUE(f.PutMinMax(axes(-1, 1, -2, 2)));
    ASSERT_TRUE(f.PutMatrix(m, rect));
    // The last valid row is 3, and in the next call the first row lies behind the last. Both
    // refusals must leave the map just written intact, as the file size and contents below
    // confirm.
    EXPECT_FALSE(f.PutMatrix(m, AMatrixRect(1, 0, 4, 1))) << "rectangle below the matrix";
    EXPECT_FALSE(f.PutMatrix(m, AMatrixRect(2, 0, 1, 1))) << "empty rectangle";
  }
  std::string b = readAll(path);
  ASSERT_EQ(b.size(), 168u + 16u);
  // The rectangle is stored as a map of its own: the dimensions are its size, its pixels are
  // packed without gaps, and its position in the source matrix is not kept.
  EXPECT_EQ(at<int32_t>(b, 160), 2);
  EXPECT_EQ(at<int32_t>(b, 164), 2);
  EXPECT_EQ(at<float>(b, 168), sample(1, 0));
  EXPECT_EQ(at<float>(b, 172), sample(1, 1));
  EXPECT_EQ(at<float>(b, 176), sample(2, 0));
  EXPECT_EQ(at<float>(b, 180), sample(2, 1));
  EXPECT_EQ(at<double>(b, 112), -1);
  // The value range covers the rectangle alone, 2.5 to 13.5, not the -7.5 to 24.5 of the whole
  // matrix.
  EXPECT_EQ(at<double>(b, 144), sample(1, 0));
  EXPECT_EQ(at<double>(b, 152), sample(2, 1));

  {
    AMatrix<cfloat> m = complexMap(4, 3);
    ACMapFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 1));
    ASSERT_TRUE(f.PutMinMax(axes(-1, 1, -2, 2)));
    ASSERT_TRUE(f.PutMatrix(m, rect));
  }
  b = readAll(path);
  ASSERT_EQ(b.size(), 168u + 32u);
  // Pixel 3 of the packed 2 x 2 map is (2, 1) of the source. It starts at byte 168 + 24, real part
  // first, with the imaginary part 4 bytes on.
  EXPECT_EQ(at<float>(b, 168 + 8 * 3), sample(2, 1));
  EXPECT_EQ(at<float>(b, 168 + 8 * 3 + 4), -300.0f);
  EXPECT_EQ(at<double>(b, 144), sample(1, 0));
  EXPECT_EQ(at<double>(b, 152), sample(2, 1));

  // Reading a rectangle of a 4 x 3 map.
  AMatrix<cfloat> full = complexMap(4, 3);
  writeMap<ACMapFile>(full, axes(0, 1, 0, 1));
  ACMapFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  std::unique_ptr<AMatrix<cfloat>> part(f.GetMatrix(AMatrixRect(2, 1, 3, 2)));
  ASSERT_TRUE(part);
  ASSERT_EQ(part->rows(), 2u);
  ASSERT_EQ(part->columns(), 2u);
  for (unsigned r = 0; r < 2; ++r)
    for (unsigned c = 0; c < 2; ++c) EXPECT_EQ((*part)(r, c), full(r + 2, c + 1));
  EXPECT_EQ(f.GetMatrix(AMatrixRect(2, 1, 4, 2)), nullptr) << "rectangle beyond the map";
  std::unique_ptr<AMatrix<float>> realPart(f.AMapFile::GetMatrix(AMatrixRect(0, 0, 0, 0)));
  ASSERT_TRUE(realPart);
  EXPECT_EQ((*realPart)(0, 0), full(0, 0).real()) << "the first half of a complex pixel";
}

// A line is replaced within an existing map. Its length has to equal the column count, its row has
// to lie between 0 and rows - 1, and a refused write changes no byte.
TEST_F(MapFileTest, LinesInPlace) {
  AMatrix<float> m = realMap(4, 3);
  writeMap<AMapFile>(m, axes(0, 1, 0, 1));
  std::string before = readAll(path);
  AMapFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));

  AArray<float> shortLine(2, 2);
  shortLine(0) = shortLine(1) = 99;
  EXPECT_FALSE(f.PutLine(1, shortLine));
  EXPECT_EQ(readAll(path), before);

  AArray<float> line(3, 3);
  for (int c = 0; c < 3; ++c) line(c) = 1000.0f + (float)c;
  ASSERT_TRUE(f.PutLine(2, line));
  EXPECT_FALSE(f.PutLine(4, line)) << "row beyond the map";
  EXPECT_FALSE(f.PutLine(-1, line.lpArray()));
  std::unique_ptr<AArray<float>> back(f.GetLine(2));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->count(), 3);
  EXPECT_EQ(back->capacity(), 3);
  EXPECT_EQ((*back)(2), 1002.0f);
  float row1[3] = {0, 0, 0};
  ASSERT_TRUE(f.GetLine(1, row1));
  EXPECT_EQ(row1[2], sample(1, 2));
  EXPECT_FALSE(f.GetLine(4, row1));
  EXPECT_EQ(f.GetLine(7), nullptr);
  std::string after = readAll(path);
  EXPECT_EQ(after.size(), before.size());
  // These 192 bytes hold the header, ranges, dimensions and rows 0 and 1. The value range lies
  // among them, so PutLine leaves it alone: the maximum stays 24.5 although row 2 now reaches
  // 1002.
  EXPECT_EQ(after.substr(0, 168 + 24), before.substr(0, 168 + 24));

  // The same for complex lines.
  AMatrix<cfloat> cm = complexMap(2, 2);
  writeMap<ACMapFile>(cm, axes(0, 1, 0, 1));
  ACMapFile cf;
  ASSERT_TRUE(cf.Open(path.c_str(), 0));
  cfloat cl[2] = {cfloat(1, 2), cfloat(3, 4)};
  ASSERT_TRUE(cf.PutLine(1, cl));
  std::unique_ptr<AArray<cfloat>> cback(cf.GetLine(1));
  ASSERT_TRUE(cback);
  EXPECT_EQ((*cback)(1), cfloat(3, 4));
  AArray<cfloat> wrong(3, 3);
  EXPECT_FALSE(cf.PutLine(0, wrong));
}

TEST_F(MapFileTest, SizesAndEmptyMaps) {
  AMatrix<float> big(512, 256);
  big.Zero();
  writeMap<AMapFile>(big, axes(0, 1, 0, 1));
  AMapFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  EXPECT_EQ(f.GetMatrixSize().cx, 256);
  EXPECT_EQ(f.GetMatrixSize().cy, 512);

  // A smaller map written over a larger one leaves nothing behind its pixels.
  AMatrix<float> m = realMap(2, 2);
  // The file must shrink from 168 + 512 x 256 x 4 bytes to 184, otherwise old pixels would trail
  // behind the new map.
  ASSERT_TRUE(f.PutMatrix(m));
  EXPECT_EQ(f.GetFileSize(), 168 + 16);

  // An empty matrix is a valid map: reading it back gives an object of size 0, whereas null is
  // kept for failures.
  AMatrix<float> none;
  ASSERT_TRUE(f.PutMatrix(none));
  std::unique_ptr<AMatrix<float>> back(f.GetMatrix());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), 0u);
  EXPECT_TRUE(f.GetMinMax().z.isEmpty());
  EXPECT_EQ(f.GetFileSize(), 168);
}

TEST_F(MapFileTest, WithoutStoredRangesTheAxesAreEmpty) {
  AMatrix<float> m = realMap(2, 2);
  AMapFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 1));
  ASSERT_TRUE(f.PutMatrix(m));
  TMinMax r = f.GetMinMax();
  EXPECT_TRUE(r.x.isEmpty());
  EXPECT_TRUE(r.y.isEmpty());
  EXPECT_EQ(r.z.min, sample(0, 0));
  EXPECT_EQ(f.GetFileSize(), 168 + 16);
}

// A write that breaks off must not leave the ranges of the new map beside the old contents.
TEST_F(MapFileTest, FailedWriteKeepsTheRanges) {
  AMatrix<float> m = realMap(4, 3);
  writeMap<AMapFile>(m, axes(-3, 3, -4, 4));
  AMapFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  AMatrix<float> bigger = realMap(40, 30);
  plat::setWriteBudget(100);
  int r = f.PutMatrix(bigger);
  // The limit is state outside the test, so it is lifted before anything else writes; -1 removes
  // it.
  plat::setWriteBudget(-1);
  EXPECT_EQ(r, 0);
  TMinMax range = f.GetMinMax();
  EXPECT_EQ(range.x.min, -3);
  EXPECT_EQ(range.z.min, sample(0, 0));
  // The upper end is the telling one. Both maps start at -7.5, but the refused 40 x 30 map would
  // have reached 411.5 instead of 24.5.
  EXPECT_EQ(range.z.max, sample(3, 2));

  plat::setWriteBudget(4);
  EXPECT_EQ(f.PutMatrix(bigger, AMatrixRect(0, 0, 9, 9)), 0);
  plat::setWriteBudget(-1);

  EXPECT_FALSE(f.Open(dir.path("missing/none.exm").c_str(), 0));
  EXPECT_FALSE(f.Open(dir.path("none.exm").c_str(), 0)) << "without create the file must exist";
}

}  // namespace maps_map_file_test
