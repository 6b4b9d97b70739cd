// Maps written as FITS images and FITS images read into maps: the header keywords and their order, the
// reference pixel, the sky axes in any direction and order, blank pixels, scratch outputs and round trips.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "conv_test_util.h"
#include "fitsimage/FitsImage.h"
#include "kit/ConvKit.h"
#include "kit/MapFileTarget.h"
#include "maps/AMapFile.h"

namespace fits_image_test {

using namespace convtest;

namespace {

const double kRa = 187.70593075, kDec = 12.39112331;

struct Map {
  AMapHeader header;
  TMinMax range;
  AMatrix<float> pixels;
};

// A map of rows x columns with x and y from -half .. half - 1 arc seconds and pixel (r, c) = r - 2c / 3.
Map sampleMap(int rows, int columns, double obsDate = 2451544.5) {
  Map m;
  m.header.SetSource("3C273");
  m.header.SetUnit("JY/BEAM");
  m.header.epoch = 2000;
  m.header.ra = kRa;
  m.header.dec = kDec;
  m.header.freq = 8.4e9;
  m.header.mix = AStokesMix(0, AStokesItem(1, -1), AStokesItem(-1, 0));
  m.header.obsDate = obsDate;
  // For an even count the steps are one arc second: 128 columns run from -64 to 63, so offset 0
  // falls on column index 64.
  m.range.x = TMnMx(-columns / 2, columns / 2 - 1);
  m.range.y = TMnMx(-rows / 2, rows / 2 - 1);
  m.pixels.reSize((unsigned)rows, (unsigned)columns);
  m.range.z.init();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      m.pixels(r, c) = (float)r - (float)(2 * c) / 3.0f;
      m.range.z.check(m.pixels(r, c));
    }
  return m;
}

// Everything a conversion said, in order.
struct Recorder : ConvReport {
  std::vector<std::string> messages;
  std::vector<int> fitsErrors;
  int lastProgress = -1;
  int cancelAtProgress = -1;
  void Message(const std::string& t) override { messages.push_back(t); }
  void FitsError(int s) override { fitsErrors.push_back(s); }
  void Progress(int p) override { lastProgress = p; }
  // Cancels once the last reported percentage reaches the limit; -1 turns this off. With a limit
  // of 50 the work runs until a report of 50 or more.
  bool Cancelled() override { return cancelAtProgress >= 0 && lastProgress >= cancelAtProgress; }
  bool said(const std::string& t) const { return std::find(messages.begin(), messages.end(), t) != messages.end(); }
};

struct ReadMap {
  bool ok = false;
  AMapHeader header;
  TMinMax range;
  std::unique_ptr<AMatrix<float>> pixels;
};
// ok stays false when the file does not open, the header does not load or there is no matrix, and
// pixels is then null. The unique_ptr takes over the matrix that GetMatrix returns.
ReadMap readMap(const std::string& path) {
  ReadMap m;
  AMapFile f;
  if (!f.Open(path.c_str(), 0) || !m.header.Load(f)) return m;
  m.range = f.GetMinMax();
  m.pixels.reset(f.GetMatrix());
  m.ok = m.pixels != nullptr;
  return m;
}

// NaN is unequal to itself, so blanks need their own case; other values must match exactly.
bool sameFloat(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

class FitsImageTest : public ::testing::Test {
protected:
  TempDir dir;

  int toExm(const std::string& fixture, const std::string& out, Recorder& rec) {
    AMapFileTarget target;
    return fitsimage::FitsImageToExm(imageFixture(fixture), out, target, rec);
  }
};

// Writes a 128 x 128 map and has two separate readers judge it: fitsverify for the rules of the
// format, astropy for the values. If either tool is absent the test is skipped.
TEST_F(FitsImageTest, MapBecomesAValidImageWithItsGridAndKeywords) {
  if (!haveFitsverify()) GTEST_SKIP() << "fitsverify is not installed (/usr/bin/fitsverify)";
  if (!haveAstropy()) GTEST_SKIP() << "/usr/bin/python3 with astropy and numpy is not installed";
  Map m = sampleMap(128, 128);
  std::string out = dir.path("m87_image.fts");
  ASSERT_EQ(MTRXtoFTS(m.header, m.range, m.pixels, out.c_str(), nullptr, nullptr), 0);

  Verified v = fitsverify(out);
  EXPECT_EQ(v.errors, 0) << v.text;
  AstropyImage a = astropyImage(out);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.dims, (std::vector<long>{128, 128, 1, 1}));
  ASSERT_EQ(a.rows, 128);
  ASSERT_EQ(a.cols, 128);
  for (int r = 0; r < 128; ++r)
    for (int c = 0; c < 128; ++c) ASSERT_EQ(a.pix[std::make_pair(r, c)], m.pixels(r, c)) << r << "," << c;

  // One arc second is 1 / 3600 degree, 2.777777778E-04 in the ten digits of the card.
  EXPECT_NE(a.cards["CDELT1"].find("2.777777778E-04"), std::string::npos) << a.cards["CDELT1"];
  EXPECT_NE(a.cards["CDELT2"].find("2.777777778E-04"), std::string::npos) << a.cards["CDELT2"];
  // FITS counts pixels from 1: offset 0 lies at column index 64, which is pixel 65.
  EXPECT_EQ(a.values["CRPIX1"], "65.0");
  EXPECT_EQ(a.values["CRPIX2"], "65.0");
  EXPECT_NEAR(a.wcsX, kRa, 1e-9);
  EXPECT_NEAR(a.wcsY, kDec, 1e-9);
  EXPECT_EQ(a.values["OBJECT"], "3C273");
  EXPECT_EQ(a.values["BUNIT"], "JY/BEAM");
  EXPECT_EQ(a.values["DATE-OBS"], "2000-01-01");
  EXPECT_EQ(a.values["CRVAL4"], "-1.0");
  EXPECT_NE(a.cards["BSCALE"].find("1.00000000000E+00"), std::string::npos);
  EXPECT_NE(a.cards["OBJECT"].find("/ SOURCE  NAME"), std::string::npos);

  // EXTEND, then the map's keywords, then the library's comment cards.
  size_t extend = a.index("EXTEND"), object = a.index("OBJECT"), crota4 = a.index("CROTA4");
  ASSERT_NE(object, std::string::npos);
  EXPECT_EQ(object, extend + 1);
  ASSERT_LT(crota4 + 2, a.keys.size());
  EXPECT_EQ(a.keys[crota4 + 1], "COMMENT");
  EXPECT_EQ(a.keys[crota4 + 2], "COMMENT");
}

TEST_F(FitsImageTest, DatesAndSinglePixelAxes) {
  if (!haveAstropy()) GTEST_SKIP() << "/usr/bin/python3 with astropy and numpy is not installed";
  struct Case {
    double jd;
    int rows, cols;
    const char* date;  // empty: no DATE-OBS card
  } cases[] = {
      {2451544.5, 4, 4, "2000-01-01"},
      {2451544.5 + 366, 4, 4, "2001-01-01"},
      {2451544.5 + 365.999, 4, 4, "2000-12-31"},
      {0.0, 1, 5, ""},
  };
  // 2000 has 366 days, so 366 days after its first midnight is 1 January 2001 and 365.999 is still
  // 31 December. A date of 0 stands for none and leaves the card out.
  for (const Case& c : cases) {
    Map m = sampleMap(c.rows, c.cols, c.jd);
    std::string out = dir.path("d.fts");
    // The cases share one name; removing the last output means the image read below was written by
    // this case.
    std::remove(out.c_str());
    ASSERT_EQ(MTRXtoFTS(m.header, m.range, m.pixels, out.c_str(), nullptr, nullptr), 0);
    AstropyImage a = astropyImage(out);
    ASSERT_TRUE(a.ok);
    if (*c.date)
      EXPECT_EQ(a.values["DATE-OBS"], c.date);
    else
      EXPECT_EQ(a.values.count("DATE-OBS"), 0u);
    if (c.rows == 1) {
      // One row: the increment is one arc second, the reference pixel holds the row.
      EXPECT_NE(a.cards["CDELT2"].find("2.777777778E-04"), std::string::npos) << a.cards["CDELT2"];
      EXPECT_EQ(a.values["CRPIX2"], "1.0");
    }
  }
}

// Converts fixtures whose axes differ in direction or order and expects x and y to rise with
// column and row in the map. Ranges are offsets from the header's position. For obsra_only.fits,
// 34 to 39 is the plain range of -2 to 3 moved by 36 arc seconds, which is 0.01 degree.
TEST_F(FitsImageTest, ImagesBecomeMapsWithRisingColumnsAndRows) {
  struct Case {
    const char* fixture;
    int rows, cols;
    double x0, x1, y0, y1;           // ranges in arc seconds
    double ra, dec;
    bool raFlipped;                  // map column 0 holds the image's last RA pixel
    double offset;                   // value of pixel (0, 0) in the file's own counting
    std::vector<std::pair<int, int>> blanks;
  } cases[] = {
      {"plain.fits", 4, 6, -2, 3, -1, 2, kRa, kDec, false, 0.25, {}},
      {"ra_desc.fits", 4, 6, -3, 2, -1, 2, kRa + 0.01, kDec - 0.01, true, 0.25, {}},
      {"obsra_only.fits", 4, 6, 34, 39, -1, 2, kRa, kDec - 0.01, false, 0.25, {}},
      {"cube.fits", 3, 5, -2, 2, -1, 1, kRa, kDec, false, 0.25, {{1, 2}, {0, 4}}},
      {"dec_first.fits", 4, 6, -2, 3, -1, 2, kRa, kDec, false, 0.25, {}},
      {"int_blank.fits", 4, 6, -2, 3, -1, 2, kRa, kDec, false, 10.0, {{1, 3}, {3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    Recorder rec;
    std::string out = dir.path("out.exm");
    ASSERT_EQ(toExm(c.fixture, out, rec), 0);
    // The success text is the last message; notes about absent keywords may come before it.
    EXPECT_EQ(rec.messages.back(), "FITS File :\r\n" + imageFixture(c.fixture) + "\r\nconverted to EXM File :\r\n" + out);
    EXPECT_EQ(rec.lastProgress, 100);
    ReadMap m = readMap(out);
    ASSERT_TRUE(m.ok);
    ASSERT_EQ((int)m.pixels->rows(), c.rows);
    ASSERT_EQ((int)m.pixels->columns(), c.cols);
    EXPECT_NEAR(m.range.x.min, c.x0, 1e-6);
    EXPECT_NEAR(m.range.x.max, c.x1, 1e-6);
    EXPECT_NEAR(m.range.y.min, c.y0, 1e-6);
    EXPECT_NEAR(m.range.y.max, c.y1, 1e-6);
    EXPECT_DOUBLE_EQ(double(m.header.ra), c.ra);
    EXPECT_DOUBLE_EQ(double(m.header.dec), c.dec);
    EXPECT_STREQ(m.header.Source().GetString(), "3C273");
    EXPECT_STREQ(m.header.Unit().GetString(), "JY/BEAM");
    int epoch = m.header.epoch;
    EXPECT_EQ(epoch, 2000);
    double lo = 1e38, hi = -1e38;
    for (int r = 0; r < c.rows; ++r)
      for (int k = 0; k < c.cols; ++k) {
        // i is the column in the image and k the column in the map: with six columns flipped, map
        // column 0 holds image column 5, so its value in row 0 is 5.25.
        int i = c.raFlipped ? c.cols - 1 - k : k;
        // The fixtures number their pixels: with offset 0.25, row 2 and column 3 hold 203.25.
        double want = 100.0 * r + i + c.offset;
        // blanks are listed by image column, so they are compared with i, not k.
        for (auto b : c.blanks)
          if (b == std::make_pair(r, i)) want = NAN;
        EXPECT_TRUE(sameFloat((*m.pixels)(r, k), want)) << r << "," << k << ": " << (*m.pixels)(r, k);
        if (std::isfinite(want)) lo = std::min(lo, want), hi = std::max(hi, want);
      }
    EXPECT_DOUBLE_EQ(m.range.z.min, lo);
    EXPECT_DOUBLE_EQ(m.range.z.max, hi);
  }
}

TEST_F(FitsImageTest, HeaderFieldsAndNotesOfTheImage) {
  Recorder plain;
  ASSERT_EQ(toExm("plain.fits", dir.path("p.exm"), plain), 0);
  EXPECT_EQ(plain.messages.size(), 1u);  // nothing missing: only the success text
  ReadMap p = readMap(dir.path("p.exm"));
  ASSERT_TRUE(p.ok);
  EXPECT_DOUBLE_EQ(double(p.header.obsDate), 2451544.5);
  EXPECT_DOUBLE_EQ(double(p.header.freq), 8.4e9);
  EXPECT_TRUE(p.header.mix == AStokesMix(0, AStokesItem(1, -2), AStokesItem(-1, 0)));

  Recorder cube;
  ASSERT_EQ(toExm("cube.fits", dir.path("c.exm"), cube), 0);
  // A missing date is a note and not an error: the conversion returns 0 and the map's date is 0.
  EXPECT_TRUE(cube.said("Not found Date!\r\n"));
  ReadMap c = readMap(dir.path("c.exm"));
  EXPECT_EQ(double(c.header.obsDate), 0.0);
  EXPECT_DOUBLE_EQ(double(c.header.freq), 2.2e10);
  EXPECT_TRUE(c.header.mix == AStokesMix());  // no STOKES axis: the header's own combination

  Recorder noDec;
  std::string out = dir.path("n.exm");
  // A missing declination axis, unlike a missing date, ends the conversion, and no output appears.
  EXPECT_EQ(toExm("no_dec.fits", out, noDec), kConvNoDec);
  EXPECT_EQ(noDec.messages.back(), "Not found Dec!\r\n");
  EXPECT_FALSE(std::filesystem::exists(out));

  Recorder missing;
  EXPECT_EQ(toExm("nothing-here.fits", out, missing), kConvCantOpenInput);
  EXPECT_EQ(missing.messages.back(), "Can`t Open:\r\n" + imageFixture("nothing-here.fits") + "\r\n");
  char text[256];
  GetStatusStr(kConvNoDec, text);
  EXPECT_STREQ(text, "Not found Dec!");
  GetStatusStr(104, text);  // the library's "could not open the named file"
  EXPECT_NE(std::string(text).find("FITS ERROR"), std::string::npos);
}

TEST_F(FitsImageTest, RoundTripKeepsPixelsAndRanges) {
  Map m = sampleMap(16, 24);
  // Set after sampleMap found the z range. The pixel held 3 - 10 / 3 = -0.33, well inside -15.33
  // to 15, so blanking it leaves the range true for the comparison below.
  m.pixels(3, 5) = NAN;
  std::string fts = dir.path("r.fts"), exm = dir.path("r.exm");
  ASSERT_EQ(MTRXtoFTS(m.header, m.range, m.pixels, fts.c_str(), nullptr, nullptr), 0);
  ASSERT_EQ(FTStoEXM(fts.c_str(), exm.c_str(), nullptr, nullptr), 0);
  ReadMap b = readMap(exm);
  ASSERT_TRUE(b.ok);
  ASSERT_EQ(b.pixels->rows(), 16u);
  ASSERT_EQ(b.pixels->columns(), 24u);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 24; ++c) ASSERT_TRUE(sameFloat((*b.pixels)(r, c), m.pixels(r, c))) << r << "," << c;
  // The increments are written with ten digits.
  EXPECT_NEAR(b.range.x.min, m.range.x.min, 1e-6);
  EXPECT_NEAR(b.range.x.max, m.range.x.max, 1e-6);
  EXPECT_NEAR(b.range.y.min, m.range.y.min, 1e-6);
  EXPECT_NEAR(b.range.y.max, m.range.y.max, 1e-6);
  EXPECT_DOUBLE_EQ(b.range.z.min, m.range.z.min);
  EXPECT_DOUBLE_EQ(b.range.z.max, m.range.z.max);
  EXPECT_STREQ(b.header.Source().GetString(), "3C273");
  EXPECT_DOUBLE_EQ(double(b.header.obsDate), m.header.obsDate);
  EXPECT_TRUE(b.header.mix == AStokesMix(0, AStokesItem(1, -1), AStokesItem(-1, 0)));
}

TEST_F(FitsImageTest, CancelOrFailureLeavesTheOldOutputAndNoScratch) {
  Map m = sampleMap(64, 64);
  // Names with the FITS library's filter and overwrite characters are plain names.
  std::string fts = dir.path("!old[1](2).fts"), exm = dir.path("!old[1].exm");
  writeAll(fts, "old image");
  writeAll(exm, "old map");
  int stop = 1;
  // The flag is already set, so both directions stop before their first row.
  EXPECT_EQ(MTRXtoFTS(m.header, m.range, m.pixels, fts.c_str(), &stop, nullptr), kConvCancelled);
  EXPECT_EQ(FTStoEXM(imageFixture("plain.fits").c_str(), exm.c_str(), &stop, nullptr), kConvCancelled);
  // Here no flag is passed: the failure comes from the image itself, and the old map must survive
  // it too.
  EXPECT_EQ(FTStoEXM(imageFixture("no_dec.fits").c_str(), exm.c_str(), nullptr, nullptr), kConvNoDec);
  EXPECT_EQ(readAll(fts), "old image");
  EXPECT_EQ(readAll(exm), "old map");
  // The full listing also shows that no scratch folder stayed behind; names come sorted, and (
  // sorts before the dot.
  EXPECT_EQ(listFolder(dir.dir()), (std::vector<std::string>{"!old[1](2).fts", "!old[1].exm"}));

  stop = 0;
  ASSERT_EQ(MTRXtoFTS(m.header, m.range, m.pixels, fts.c_str(), &stop, nullptr), 0);
  ASSERT_EQ(FTStoEXM(fts.c_str(), exm.c_str(), &stop, nullptr), 0);
  EXPECT_EQ(readMap(exm).pixels->rows(), 64u);
  EXPECT_EQ(listFolder(dir.dir()), (std::vector<std::string>{"!old[1](2).fts", "!old[1].exm"}));

  Recorder rec;
  // Stops part way, after progress has been reported, where the earlier cancels came at the start;
  // neither half.exm nor its scratch folder may remain.
  rec.cancelAtProgress = 50;
  AMapFileTarget target;
  EXPECT_EQ(fitsimage::FitsImageToExm(fts, dir.path("half.exm"), target, rec), kConvCancelled);
  EXPECT_EQ(listFolder(dir.dir()).size(), 2u);
}

TEST_F(FitsImageTest, MalformedIntegerCardsAreAnErrorNotACrash) {
  std::ifstream in(imageFixture("plain.fits"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A FITS card has 80 characters: eight of keyword, then = and a blank, so the value starts at
  // offset 10.
  size_t card = bytes.find("EPOCH   =");
  ASSERT_NE(card, std::string::npos);
  // Seventy digits fill the whole value field, leaving no blank or slash to end the number. The
  // second bad value puts an x after two digits, and 3000000000 is above 2147483647, the largest
  // 32-bit int.
  const std::string digits70(70, '7');
  struct Case {
    std::string value;  // the card's value field, columns 11 to 80
    bool converts;
    int epoch;
  } cases[] = {
      {"1950.0", true, 1950},
      {"1950.7", true, 1950},  // cut toward zero, as before
      {digits70, false, 0},
      {"12x" + digits70.substr(3), false, 0},
      {"3000000000", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string patched = bytes;
    std::string field = c.value;
    // Padded to 70 characters, the new value keeps the card and the file at their old length, so
    // the header blocks stay aligned.
    field.resize(70, ' ');
    patched.replace(card + 10, 70, field);
    std::string path = dir.path("epoch.fits"), out = dir.path("epoch.exm");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // conversion opens it.
    std::ofstream(path, std::ios::binary) << patched;
    std::filesystem::remove(out);
    Recorder rec;
    AMapFileTarget target;
    int result = fitsimage::FitsImageToExm(path, out, target, rec);
    if (c.converts) {
      ASSERT_EQ(result, 0);
      ReadMap m = readMap(out);
      ASSERT_TRUE(m.ok);
      EXPECT_EQ((int)m.header.epoch, c.epoch);
    } else {
      EXPECT_NE(result, 0);
      EXPECT_FALSE(std::filesystem::exists(out));
    }
  }
}

TEST_F(FitsImageTest, AStoppedConversionDoesNotFillTheDeclaredImage) {
  // A map of 10^8 rows of 4 pixels whose second row cannot be read: closing the scratch must not first
  // write the 1.6 GB the header declares. The child may write 16 MB; SIGXFSZ ends it past that.
  struct FirstRowOnly : MapRows {
    bool Row(int row, float* values) override {
      // Fills the four columns that h.ncols declares; row 1 then reports failure, which must end
      // the conversion with kConvCantReadRow.
      std::fill(values, values + 4, 1.0f);
      return row == 0;
    }
    std::string Source() const override { return "short map"; }
  };
  // In this style the child starts the test program afresh and runs this test up to EXPECT_EXIT,
  // where it calls convert.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string out = dir.path("big.fts");
  auto convert = [&] {
    // 16 << 20 is 16777216 bytes, about a hundredth of the 1.6 GB. The limit is set inside convert
    // so that it binds the child and not the test program.
    rlimit limit{16 << 20, 16 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    FitsMapHeader h;
    h.ncols = 4;
    h.nrows = 100000000;
    h.x = {-2, 2};
    h.y = {-1, 1};
    h.z = {1, 1};
    Recorder rec;
    FirstRowOnly rows;
    int result = fitsimage::ExmToFitsImage(h, rows, out, rec);
    // _Exit ends the child at once, without destructors or exit handlers. Status 0 needs both the
    // expected code and no output file; death by SIGXFSZ is not an exit with 0, so the test fails
    // then.
    std::_Exit(result == kConvCantReadRow && !std::filesystem::exists(out) ? 0 : 1);
  };
  EXPECT_EXIT(convert(), ::testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace fits_image_test
