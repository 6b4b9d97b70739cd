// mapconv's conversions apart from its dialog: the choice of conversion, the unit list and header views,
// EXM maps and FITS images both ways, FITS-IDI and the "AIPS UV" table form to AIPS random groups.
#include <gtest/gtest.h>

#include <fitsio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "ExmFile.h"
#include "MapconvConvert.h"
#include "mapconv_test_util.h"

namespace mapconv_convert_test {

using namespace mapconvtest;

namespace {

using mapconv::DetectMode;
using mapconv::ModeChoice;

// Writes a small EXM map of rows x columns with pixel (r, c) = r * 10 + c, ranges -c/2 .. c/2 - 1.
void writeExm(const std::string& path, int rows, int columns, double obsDate = 2451544.5) {
  // ASSERT macros return from the function they stand in, so a failure here ends this helper and
  // not the test that called it. The file is closed when f goes out of scope, so callers can open
  // it at once.
  CExmFile f;
  ASSERT_TRUE(f.Open(path, true));
  CExmHeader h;
  // Deliberately too long: of the 24 characters, the file keeps 15 and a terminating zero.
  h.SetSource("M87 AND A VERY LONG NAME");
  h.SetUnit("JY/BEAM");
  h.epoch = 2000;
  h.ra = 187.70593075;
  h.dec = 12.39112331;
  h.freq = 1.5e9;
  h.posA = 1;
  h.codeA = -2;
  h.obsDate = obsDate;
  ASSERT_TRUE(h.Store(f));
  // Division by 2.0 keeps halves: 6 columns give -3 to 2, 5 columns give -2.5 to 1.5. The zeros
  // for the value range are placeholders, because PutMatrix sets that range from the pixels.
  ASSERT_TRUE(f.PutMinMax(CExmMinMax{-columns / 2.0, columns / 2.0 - 1, -rows / 2.0, rows / 2.0 - 1, 0, 0}));
  CMatrix<float> m(rows, columns);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) m(r, c) = (float)(r * 10 + c);
  ASSERT_TRUE(f.PutMatrix(m));
}

class MapconvConvertTest : public ::testing::Test {
protected:
  TempDir dir;
};

// Covers each outcome of DetectMode, including names where the last dot is missing or belongs to a
// folder. In both of those the suffix must be added to the whole path.
TEST_F(MapconvConvertTest, ModeOfEveryKindOfInput) {
  std::string noDot = dir.path("image");
  std::filesystem::copy_file(imageFixture("plain.fits"), noDot);
  std::filesystem::create_directories(dir.path("data.old"));
  std::string inDottedFolder = dir.path("data.old/m87");
  std::filesystem::copy_file(imageFixture("plain.fits"), inDottedFolder);
  std::string text = dir.path("notes.fits");
  writeAll(text, "this is not a FITS file");
  std::string empty = dir.path("empty.fits");
  {  // NAXIS 2 with both axes 0: no conversion applies
    fitsfile* f = nullptr;
    int s = 0;
    long naxes[2] = {0, 0};
    fits_create_diskfile(&f, empty.c_str(), &s);
    fits_create_img(f, FLOAT_IMG, 2, naxes, &s);
    fits_close_file(f, &s);
    ASSERT_EQ(s, 0);
  }
  const std::string known = "NO CONVERTER MODE: IT IS NOT KNOW FITS FILE TYPE";
  // The empty output strings belong to inputs for which nothing is proposed. The random groups
  // file has NAXIS1 0 but a nonzero NAXIS2, which is what tells it from the file with both axes 0.
  struct Case {
    std::string path;
    int mode;
    std::string label, output;
    bool convert;
  } cases[] = {
      {imageFixture("plain.fits"), 1, "Convert IMAGE-FTS to EXM", imageFixture("plain") + "_exm.exm", true},
      {fitsFixture("idi_small.fits"), 4, "Convert FITS-IDI to AIPS-UVF", fitsFixture("idi_small") + "_aips.uvf", true},
      {fitsFixture("aips_table.fits"), 3, "Convert UVFITS to AIPS-UVF", fitsFixture("aips_table") + "_aips.uvf", true},
      {fitsFixture("uvfits_aips.fits"), 5, "NO CONVERTER MODE: IT IS FITS-AIPS FILE", "", false},
      {empty, 5, known, "", false},
      {text, 5, known, "", false},
      {noDot, 1, "Convert IMAGE-FTS to EXM", noDot + "_exm.exm", true},
      {inDottedFolder, 1, "Convert IMAGE-FTS to EXM", inDottedFolder + "_exm.exm", true},
  };
  for (const Case& c : cases) {
    // Detection starts from mode 5, so an expected 5 means that the mode was left unchanged.
    ModeChoice m = DetectMode(c.path, 5);
    EXPECT_EQ(m.mode, c.mode) << c.path;
    EXPECT_EQ(m.label, c.label) << c.path;
    EXPECT_EQ(m.output, c.output) << c.path;
    EXPECT_EQ(m.convert, c.convert) << c.path;
  }
  EXPECT_EQ(DetectMode(text, 5).message, "ERROR -> " + text + "\r\nIs NOT Standart FITS FILE\r\n");
  // This path need not exist, since mode 0 is settled without opening the file. The upper case
  // extension is cut off like any other.
  ModeChoice exm = DetectMode("/maps/map.EXM", 0);
  EXPECT_EQ(exm.label, "Convert EXM to IMAGE-FTS");
  EXPECT_EQ(exm.output, "/maps/map_image.fts");
  EXPECT_TRUE(mapconv::IsExmPath("/maps/map.EXM"));
  EXPECT_FALSE(mapconv::IsExmPath("/maps.exm/map"));
}

TEST_F(MapconvConvertTest, UnitListAndHeaderViews) {
  std::vector<std::string> names;
  // IMAGE comes from the XTENSION card of an image unit, while the other names after MAIN are
  // EXTNAME values of tables.
  ASSERT_EQ(mapconv::ListFitsUnits(fitsFixture("idi_lsb.fits"), names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"MAIN", "ARRAY_GEOMETRY", "SOURCE", "FREQUENCY", "ANTENNA", "GAINT_CURVE",
                                             "IMAGE", "UV_DATA"}));
  std::string unnamed = dir.path("unnamed.fits");
  {
    fitsfile* f = nullptr;
    int s = 0;
    char* ttype[] = {(char*)"A"};
    char* tform[] = {(char*)"1J"};
    fits_create_diskfile(&f, unnamed.c_str(), &s);
    // An empty primary unit followed by a table of no rows, created with a null extension name so
    // that it has no EXTNAME card.
    fits_create_img(f, BYTE_IMG, 0, nullptr, &s);
    fits_create_tbl(f, BINARY_TBL, 0, 1, ttype, tform, nullptr, nullptr, &s);
    fits_close_file(f, &s);
    ASSERT_EQ(s, 0);
  }
  ASSERT_EQ(mapconv::ListFitsUnits(unnamed, names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"MAIN", "NO_NAME"}));
  EXPECT_NE(mapconv::ListFitsUnits(dir.path("missing.fits"), names), 0);
  // A table card whose value starts at the "=" holds 71 characters, which overrun the FITS library's
  // buffers (it aborted): the file is refused before the library reads it.
  std::string overrun = readAll(fitsFixture("aips_table.fits"));
  // A card is 80 bytes and "TTYPE1  =" takes 9, so the replacement fills the remaining 71. Since
  // the length does not change, all later cards stay in place.
  size_t card = overrun.find("TTYPE1  = 'UU---SIN'");
  ASSERT_NE(card, std::string::npos);
  overrun.replace(card + 9, 71, std::string(71, 'x'));
  writeAll(dir.path("overrun.fits"), overrun);
  EXPECT_EQ(mapconv::ListFitsUnits(dir.path("overrun.fits"), names), BAD_KEYCHAR);
  // The unchanged fixture must still list without error after the refusal, so the refusal is due
  // to the altered card and leaves nothing behind.
  ASSERT_EQ(mapconv::ListFitsUnits(fitsFixture("aips_table.fits"), names), 0);

  std::string text;
  ASSERT_EQ(mapconv::FitsHeaderText(imageFixture("plain.fits"), 0, text), 0);
  // Searching backwards from position 0 can match only at the start, so this tests how the text
  // begins.
  EXPECT_EQ(text.rfind("SIMPLE  =", 0), 0u);
  ASSERT_GE(text.size(), 7u);
  // Seven characters: the end of the card before, END, and its own line break. This holds because
  // the library returns cards without their trailing blanks.
  EXPECT_EQ(text.substr(text.size() - 7), "\r\nEND\r\n");

  std::string exm = dir.path("m.exm"), message;
  writeExm(exm, 4, 6);
  ASSERT_TRUE(mapconv::ExmHeaderText(exm, text, message));
  // The source still has the blank that became its fifteenth character. "%f" rounds to six
  // decimals, so 187.70593075 shows as 187.705931, and the Julian date 2451544.5 is midnight at
  // the start of 1 January 2000, written day first.
  EXPECT_EQ(text,
            "EXM FILE: \r\n\r\nSOURCE\t\tM87 AND A VERY \r\nEPOCH\t\t2000\r\nRA\t\t187.705931\r\nDEC\t\t12.391123"
            "\r\nUNIT\t\tJY/BEAM\r\nSTOKES\t\t-2\r\nFREQ\t\t1500000000.000000\r\nDATA\t\t1/1/2000");
  EXPECT_FALSE(mapconv::ExmHeaderText(dir.path("none.exm"), text, message));
  EXPECT_EQ(message, "Can`t Open:\r\n" + dir.path("none.exm") + "\r\n");
  // 100 bytes end inside the header, which reaches up to offset 112. Opening therefore works and
  // loading fails, which gives the second of the two messages.
  writeAll(dir.path("short.exm"), std::string(100, 'x'));
  EXPECT_FALSE(mapconv::ExmHeaderText(dir.path("short.exm"), text, message));
  EXPECT_EQ(message, "Can`t Load header:\r\n" + dir.path("short.exm") + "\r\n");
}

// Pins the byte layout that existing files depend on: the header up to 112, six doubles of ranges
// up to 160, two 32-bit counts up to 168, then the pixels as floats.
TEST_F(MapconvConvertTest, ExmFileKeepsItsLayout) {
  std::string path = dir.path("layout.exm");
  writeExm(path, 3, 5);
  std::string bytes = readAll(path);
  // 3 x 5 pixels of 4 bytes after 168 bytes make 228 in all.
  ASSERT_EQ(bytes.size(), 168u + 4 * 15);
  int32_t dims[2];
  // The row count is stored first, the column count second.
  std::memcpy(dims, bytes.data() + 160, 8);
  EXPECT_EQ(dims[0], 3);
  EXPECT_EQ(dims[1], 5);
  float last;
  // Pixel 14 is the last one, row 2 and column 4, so its value is 2 * 10 + 4 = 24.
  std::memcpy(&last, bytes.data() + 168 + 4 * 14, 4);
  EXPECT_EQ(last, 24.0f);
  double zmax;
  // zmax is the sixth double, 40 bytes into the ranges. It is 24 although writeExm stored 0, so
  // PutMatrix has replaced it.
  std::memcpy(&zmax, bytes.data() + 112 + 40, 8);
  EXPECT_EQ(zmax, 24.0);
  // The explicit length of 16 brings the terminating zero into the comparison.
  EXPECT_EQ(std::string(bytes.data(), 16), std::string("M87 AND A VERY \0", 16));

  // A map with no finite pixel keeps the empty value range.
  CExmFile f;
  ASSERT_TRUE(f.Open(path, true));
  CMatrix<float> m(2, 2);
  // Fills the matrix with NaN and infinity by turns; neither may enter the value range.
  for (int k = 0; k < 4; ++k) m.data()[k] = k % 2 ? INFINITY : NAN;
  ASSERT_TRUE(f.PutMatrix(m));
  CExmMinMax r;
  ASSERT_TRUE(f.GetMinMax(r));
  // Minimum and maximum stay crossed, 1e38 above -1e38, which is how an empty range can be
  // recognised.
  EXPECT_EQ(r.zmin, 1e38);
  EXPECT_EQ(r.zmax, -1e38);
  // -2.5 is half of the 5 columns written earlier, so opening for writing keeps the contents of an
  // existing file, and PutMatrix leaves the x range alone.
  EXPECT_EQ(r.xmin, -2.5);
  f.Close();
  // Reading opens read-only: a map without write permission still opens.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  CExmFile ro;
  EXPECT_TRUE(ro.Open(path, false));
}

// A map taken to FITS and back must have the same pixels bit for bit in value, so rows are
// compared without a tolerance. The damaged inputs that follow are made from the same map.
TEST_F(MapconvConvertTest, ExmAndFitsBothWays) {
  std::string exm = dir.path("m87.exm"), fts = dir.path("m87_image.fts"), back = dir.path("m87_exm.exm");
  writeExm(exm, 8, 8);
  Recorder rec;
  ASSERT_TRUE(mapconv::ConvertExmToFits(exm, fts, rec));
  EXPECT_EQ(rec.shown.back(), "EXM File :\r\n" + exm + "\r\nconverted to FITS File :\r\n" + fts);
  EXPECT_EQ(rec.progress, 100);
  ASSERT_TRUE(mapconv::ConvertFitsToExm(fts, back, rec));
  EXPECT_EQ(rec.shown.back(), "FITS File :\r\n" + fts + "\r\nconverted to EXM File :\r\n" + back);
  CExmFile a, b;
  ASSERT_TRUE(a.Open(exm, false));
  ASSERT_TRUE(b.Open(back, false));
  // Sized for one row of the 8 x 8 map, since GetRow fills a whole row.
  std::vector<float> ra(8), rb(8);
  for (int r = 0; r < 8; ++r) {
    ASSERT_TRUE(a.GetRow(r, ra.data()));
    ASSERT_TRUE(b.GetRow(r, rb.data()));
    EXPECT_EQ(ra, rb) << r;
  }
  CExmHeader hb;
  ASSERT_TRUE(hb.Load(b));
  EXPECT_EQ(hb.Source(), "M87 AND A VERY");  // the FITS card drops trailing blanks
  EXPECT_EQ(hb.codeA, -2);
  // The value that ExmFileTarget sets when the image has a Stokes code.
  EXPECT_EQ(hb.posB, -1);

  // A map whose rows end early, and one of 40 KB whose header claims 2^31 - 1 rows (it was read row by row
  // into an image of that size until a row failed, for a minute and a half): refused from the header, no
  // row read, no output.
  std::string cut = dir.path("cut.exm"), huge = dir.path("huge.exm");
  // Keeps 335 of 424 bytes: the header, five full rows of 32 bytes and 7 bytes of the sixth.
  writeAll(cut, readAll(exm).substr(0, 168 + 4 * 8 * 5 + 7));
  std::string claim = readAll(exm);
  // Growing the file to 40960 bytes gives it more than the original eight rows. The row count at
  // offset 160 is then overwritten while the column count stays 8, so the claimed pixels would
  // take about 64 GiB.
  claim.resize(40 * 1024, '\0');
  const int32_t rows = INT32_MAX;
  std::memcpy(&claim[160], &rows, 4);
  writeAll(huge, claim);
  for (const std::string& in : {cut, huge}) {
    // A new Recorder for each input, so the count of one message and the progress of 0 belong to
    // this conversion alone.
    Recorder bad;
    EXPECT_FALSE(mapconv::ConvertExmToFits(in, dir.path("bad.fts"), bad));
    ASSERT_EQ(bad.shown.size(), 1u) << in;
    EXPECT_EQ(bad.shown.back(), "Can`t Load header:\r\n" + in + "\r\n");
    EXPECT_EQ(bad.progress, 0) << in;
    EXPECT_FALSE(std::filesystem::exists(dir.path("bad.fts"))) << in;
  }
  // The complete listing also shows that no partly written or temporary file remains.
  EXPECT_EQ(listFolder(dir.dir()), (std::vector<std::string>{"cut.exm", "huge.exm", "m87.exm", "m87_exm.exm", "m87_image.fts"}));
  Recorder bad;
  EXPECT_FALSE(mapconv::ConvertExmToFits(dir.path("none.exm"), dir.path("cut.fts"), bad));
  EXPECT_EQ(bad.shown.back(), "Can`t Open:\r\n" + dir.path("none.exm") + "\r\n");

  // FITS errors go to the log.
  Recorder noDec;
  EXPECT_FALSE(mapconv::ConvertFitsToExm(imageFixture("no_dec.fits"), dir.path("nd.exm"), noDec));
  EXPECT_EQ(noDec.shown.back(), "Not found Dec!\r\n");
}

// The map's restoring beam (arc seconds and degrees from offset 72) becomes BMAJ, BMIN and BPA in degrees, with
// the frame of the epoch beside EPOCH.
TEST_F(MapconvConvertTest, TheBeamAndTheFrameGoIntoTheImage) {
  if (!haveAstropy()) GTEST_SKIP() << "/usr/bin/python3 with astropy and numpy is not installed";
  std::string exm = dir.path("beam.exm"), fts = dir.path("beam.fts");
  writeExm(exm, 8, 8);
  {
    // Rewrites the header of the finished map in place. Store leaves the pixels untouched, as the
    // conversion below still finds all rows, and the block closes both files before that
    // conversion opens the map.
    CExmHeader h;
    CExmFile in, out;
    ASSERT_TRUE(in.Open(exm, false));
    ASSERT_TRUE(h.Load(in));
    // Four doubles fill all 32 bytes. The fourth, 7.0, stands beyond the three that takeBeam reads
    // and must have no effect.
    const double beam[4] = {2.5, 1.25, 12.5, 7.0};
    std::memcpy(h.reserved3, beam, sizeof beam);
    ASSERT_TRUE(out.Open(exm, true));
    ASSERT_TRUE(h.Store(out));
  }
  Recorder rec;
  ASSERT_TRUE(mapconv::ConvertExmToFits(exm, fts, rec));
  AstropyImage a = astropyImage(fts);
  ASSERT_TRUE(a.ok);
  // The widths are divided by 3600, so 2.5 arc seconds become about 0.000694 degrees. The position
  // angle is in degrees already and goes over unchanged.
  EXPECT_NEAR(std::stod(a.values["BMAJ"]), 2.5 / 3600, 1e-15);
  EXPECT_NEAR(std::stod(a.values["BMIN"]), 1.25 / 3600, 1e-15);
  EXPECT_NEAR(std::stod(a.values["BPA"]), 12.5, 1e-9);
  EXPECT_EQ(a.values["EQUINOX"], "2000.0");
  EXPECT_EQ(a.values["RADESYS"], "FK5");
  // Also fails when EPOCH is absent, because index then returns npos, which is not less than
  // anything.
  EXPECT_LT(a.index("EPOCH"), a.index("EQUINOX"));
  if (haveFitsverify()) {
    Verified v = fitsverify(fts);
    EXPECT_EQ(v.errors, 0) << v.text;
  }
  // A map without a beam gets no beam keywords.
  std::string plain = dir.path("plain.exm"), plainFts = dir.path("plain.fts");
  // writeExm does not touch the beam bytes, so they keep the defaults of CExmHeader. The frame
  // keyword does not depend on the beam and is still expected.
  writeExm(plain, 4, 4);
  ASSERT_TRUE(mapconv::ConvertExmToFits(plain, plainFts, rec));
  AstropyImage b = astropyImage(plainFts);
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(b.index("BMAJ"), std::string::npos);
  EXPECT_EQ(b.index("BPA"), std::string::npos);
  EXPECT_EQ(b.values["RADESYS"], "FK5");
}

// The stop request is set before either conversion starts, so neither may replace the existing
// file at its output path.
TEST_F(MapconvConvertTest, CancelLeavesTheOutputAsItWas) {
  std::string out = dir.path("old.uvf"), exm = dir.path("m.exm"), fts = dir.path("old.fts");
  writeAll(out, "previous output");
  writeAll(fts, "previous image");
  writeExm(exm, 8, 8);
  Recorder rec;
  rec.cancel = true;
  EXPECT_FALSE(mapconv::ConvertToAipsUv(fitsFixture("idi_lsb.fits"), out, mapconv::kIdiToAips, rec));
  EXPECT_FALSE(mapconv::ConvertExmToFits(exm, fts, rec));
  EXPECT_EQ(readAll(out), "previous output");
  EXPECT_EQ(readAll(fts), "previous image");
  // Only the input and the two old outputs may be present, so a cancelled conversion has to remove
  // whatever it began to write.
  EXPECT_EQ(listFolder(dir.dir()), (std::vector<std::string>{"m.exm", "old.fts", "old.uvf"}));
  // ConvertToAipsUv closes its log with END when it is cancelled too, just as it does for refused
  // input.
  EXPECT_EQ(rec.log.substr(rec.log.size() - 3), "END");
}

}  // namespace

}  // namespace mapconv_convert_test
