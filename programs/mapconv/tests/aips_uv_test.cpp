// FITS-IDI and the "AIPS UV" table form to AIPS random groups, checked by fitsverify and by an astropy
// reading of input and output side by side; refused inputs leave no output.
#include <gtest/gtest.h>

#include <fitsio.h>

#include <filesystem>
#include <functional>

#include "AipsUv.h"
#include "MapconvConvert.h"
#include "mapconv_test_util.h"

namespace aips_uv_test {

using namespace mapconvtest;

namespace {

// Both outside tools are needed by every test of this fixture, so SetUp skips the test body when
// one is absent. The checks inside convert do not end a test, so callers assert a.ok before they
// look at the other results.
class AipsUvTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!haveFitsverify()) GTEST_SKIP() << "fitsverify is not installed (/usr/bin/fitsverify)";
    if (!haveAstropy()) GTEST_SKIP() << "/usr/bin/python3 with astropy and numpy is not installed";
  }
  TempDir dir;

  AipsCheck convert(const std::string& in, int mode, Recorder& rec) {
    // One fixed name is enough, because each test gets a fresh fixture object and with it its own
    // TempDir.
    std::string out = dir.path("out_aips.uvf");
    EXPECT_TRUE(mapconv::ConvertToAipsUv(in, out, mode, rec)) << rec.log;
    Verified v = fitsverify(out);
    EXPECT_EQ(v.errors, 0) << v.text;
    return checkAips(in, out);
  }
};

TEST_F(AipsUvTest, LowerSidebandBandsTurnIntoUpperSidebandBands) {
  Recorder rec;
  AipsCheck a = convert(fitsFixture("idi_lsb.fits"), mapconv::kIdiToAips, rec);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(rec.log,
            "START\r\nMAIN HEADER & UV_DATA TABLE\r\nBINTABLE -> AIPS AN\r\nBINTABLE -> AIPS SU\r\n"
            "BINTABLE -> AIPS FQ\r\nBINTABLE -> AIPS AT\r\nBINTABLE -> AIPS GC\r\nEND");
  EXPECT_EQ(rec.progress, 100);
  EXPECT_EQ(a.groups, 12);
  EXPECT_EQ(a.primary["GCOUNT"], "12");
  EXPECT_EQ(a.primary["PCOUNT"], "9");
  // Nine names match PCOUNT 9. DATE appears twice because random group parameters of the same name
  // are added together: a single precision Julian date near 2.46 million has steps of a quarter
  // day, so the time of day needs a second parameter.
  EXPECT_EQ(a.ptypes, (std::vector<std::string>{"UU--SIN", "VV--SIN", "WW--SIN", "DATE", "DATE", "BASELINE", "SOURCE",
                                                "FREQSEL", "INTTIM"}));
  // The three values along this axis are real part, imaginary part and weight.
  EXPECT_EQ(a.primary["NAXIS2"], "3");
  EXPECT_EQ(a.primary["CTYPE5"], "IF");
  EXPECT_EQ(a.primary.count("TELESCOP"), 0u);  // none in the input, none invented
  EXPECT_EQ(a.primary["DATE-OBS"], "2022-06-01");
  EXPECT_EQ(a.dataDiff, 0.0);   // values, conjugation, channel order and weights
  EXPECT_LT(a.parDiff, 1e-6);   // parameters are single precision
  EXPECT_EQ(a.zeros, 3);
  EXPECT_EQ(a.zeroWeights, 3);
  EXPECT_EQ(a.exts, (std::vector<std::string>{"AIPS AN", "AIPS SU", "AIPS FQ", "AIPS AT", "AIPS GC"}));

  // The lower band [22 GHz - 8 MHz, 22 GHz] now starts the frequencies.
  const double F = 2.2e10 - 8e6;
  // F is 21.992 GHz, so the offsets 0 and 16 MHz put the bands at 21.992 and 22.008 GHz. Both
  // sidebands are now 1, meaning that frequency rises with channel within a band.
  EXPECT_EQ(a.cols["AIPS FQ/BANDFREQ"], (std::vector<double>{0.0, 1.6e7}));
  EXPECT_EQ(a.cols["AIPS FQ/SIDEBAND"], (std::vector<double>{1, 1}));
  EXPECT_EQ(a.cols["AIPS FQ/FRQSEL"], (std::vector<double>{1}));
  EXPECT_EQ(a.cols["AIPS FQ/CH WIDTH"].size(), 2u);
  EXPECT_EQ(a.cols["AIPS FQ/TOTAL BANDWIDTH"], (std::vector<double>{8e6, 8e6}));
  // The rest frequencies have to move with the reference: each is F plus the FREQOFF of its band.
  EXPECT_EQ(a.cols["AIPS SU/RESTFREQ"], (std::vector<double>{F, F + 1.6e7}));
  EXPECT_EQ(a.cols["AIPS SU/FREQOFF"], (std::vector<double>{0.0, 1.6e7}));
  // One entry for each of the five extensions. The count is asserted first, since the loop below
  // would pass on an empty collection.
  ASSERT_EQ(a.refFreq.size(), 5u);
  for (auto& [ext, f] : a.refFreq) EXPECT_EQ(f, F) << ext;
  // The card value arrives as text, so it is parsed and compared as a number, whatever way the
  // exponent is written.
  EXPECT_DOUBLE_EQ(std::strtod(a.primary["CRVAL4"].c_str(), nullptr), F);
}

// The counterpart of the lower sideband test: with nothing to turn round, the reference must stay
// at 22 GHz in all extensions. This input also has a FILTER parameter, which makes PCOUNT 10
// instead of 9.
TEST_F(AipsUvTest, UpperSidebandFileKeepsItsFrequencies) {
  Recorder rec;
  AipsCheck a = convert(fitsFixture("idi_small.fits"), mapconv::kIdiToAips, rec);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.groups, 12);
  EXPECT_EQ(a.primary["TELESCOP"], "TESTNET");  // from the visibility table
  EXPECT_EQ(a.primary["OBSERVER"], "TX002");
  EXPECT_EQ(a.primary["PCOUNT"], "10");
  EXPECT_EQ(a.ptypes[0], "UU---SIN");
  EXPECT_EQ(a.ptypes[6], "FILTER");
  EXPECT_EQ(a.dataDiff, 0.0);
  EXPECT_LT(a.parDiff, 1e-6);
  EXPECT_EQ(a.cols["AIPS FQ/BANDFREQ"], (std::vector<double>{0.0, 1.6e7}));
  for (auto& [ext, f] : a.refFreq) EXPECT_EQ(f, 2.2e10) << ext;
}

// The extensions keep the order in which the log names them, SU before AN, whereas the FITS-IDI
// path writes AN first. The seven parameters again hold DATE twice.
TEST_F(AipsUvTest, TableFormSplitsTheDateAndCopiesTablesAsTheyAre) {
  Recorder rec;
  AipsCheck a = convert(fitsFixture("aips_table.fits"), mapconv::kAipsTableToAips, rec);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(rec.log, "START\r\nMAIN HEADER & UV_DATA TABLE\r\nBINTABLE -> AIPS SU\r\nBINTABLE -> AIPS AN\r\nEND");
  EXPECT_EQ(a.ptypes, (std::vector<std::string>{"UU---SIN", "VV---SIN", "WW---SIN", "DATE", "DATE", "BASELINE", "INTTIM"}));
  EXPECT_EQ(a.primary["OBJECT"], "TABSRC");
  EXPECT_EQ(a.primary["TELESCOP"], "TABNET");
  EXPECT_EQ(a.primary["BUNIT"], "JY");
  EXPECT_EQ(a.dataDiff, 0.0);
  EXPECT_LT(a.parDiff, 1e-6);
  EXPECT_EQ(a.cols["AIPS SU/ID. NO."], (std::vector<double>{1}));
}

// Copies the fixture and changes it through the FITS library.
std::string mutated(const TempDir& dir, const std::string& fixture, const std::function<void(fitsfile*, int*)>& edit) {
  // The name is the same on each call, so a new edit replaces the file of the one before.
  std::string path = dir.path("edited.fits");
  std::filesystem::copy_file(fitsFixture(fixture), path, std::filesystem::copy_options::overwrite_existing);
  fitsfile* f = nullptr;
  int s = 0;
  fits_open_diskfile(&f, path.c_str(), READWRITE, &s);
  // CFITSIO calls do nothing once the status is set, so an error in any step of edit is still
  // there for the single check after closing. Closing also writes the changes out before the
  // converter reads the file.
  edit(f, &s);
  fits_close_file(f, &s);
  EXPECT_EQ(s, 0);
  return path;
}

TEST_F(AipsUvTest, RefusedInputsLeaveTheOldOutput) {
  // Extension version 0 matches any version.
  auto toUv = [](fitsfile* f, int* s) { fits_movnam_hdu(f, BINARY_TBL, (char*)"UV_DATA", 0, s); };
  // Each edit breaks one thing, and line is the text the log must then contain. In the first case
  // the other axes multiply to 8, so MAXIS3 set to 3 gives 24 values while FLUX still holds 32 a
  // row. Where the library reports the error, only the prefix is compared, not its wording.
  struct Case {
    const char* what;
    std::function<void(fitsfile*, int*)> edit;
    std::string line;
  } cases[] = {
      {"FLUX count",
       [&](fitsfile* f, int* s) { toUv(f, s), fits_update_key_lng(f, "MAXIS3", 3, nullptr, s); },
       "ERROR -> FLUX HOLDS 32 VALUES A ROW, THE AXES 24\r\n"},
      {"FREQID",
       [&](fitsfile* f, int* s) {
         int col = 0, nine = 9;
         toUv(f, s), fits_get_colnum(f, CASEINSEN, (char*)"FREQID", &col, s);
         // Writes one value at row 3, element 1, which is why the expected message names row 3.
         fits_write_col(f, TINT, col, 3, 1, 1, &nine, s);
       },
       "ERROR -> FREQID 9 OF ROW 3 IS NOT IN FREQUENCY TABLE\r\n"},
      {"weights",
       [&](fitsfile* f, int* s) { toUv(f, s), fits_update_key_str(f, "TTYPE10", "WEIGHTS", nullptr, s); },
       "FITS ERROR -> "},
      {"no SOURCE",
       [&](fitsfile* f, int* s) { fits_movnam_hdu(f, BINARY_TBL, (char*)"SOURCE", 0, s), fits_delete_hdu(f, nullptr, s); },
       "FITS ERROR -> "},
      {"no UV_DATA",
       [&](fitsfile* f, int* s) { toUv(f, s), fits_delete_hdu(f, nullptr, s); },
       "NOT UV_DATA TABLE\r\n"},
  };
  std::string out = dir.path("kept.uvf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written afresh for every case, so damage done by one case cannot carry over into the next.
    writeAll(out, "previous output");
    std::string in = mutated(dir, "idi_lsb.fits", c.edit);
    Recorder rec;
    EXPECT_FALSE(mapconv::ConvertToAipsUv(in, out, mapconv::kIdiToAips, rec));
    EXPECT_NE(rec.log.find(c.line), std::string::npos) << rec.log;
    EXPECT_EQ(rec.log.substr(rec.log.size() - 3), "END");
    EXPECT_EQ(readAll(out), "previous output");
    // The folder must hold nothing but the input and the old output, so a temporary file left
    // behind also fails the test.
    EXPECT_EQ(listFolder(dir.dir()), (std::vector<std::string>{"edited.fits", "kept.uvf"}));
  }
  Recorder rec;
  EXPECT_FALSE(mapconv::ConvertToAipsUv(dir.path("none.fits"), out, mapconv::kIdiToAips, rec));
  EXPECT_EQ(rec.log, "START\r\nERROR -> OPENING FITS-IDI FILE\r\nEND");
}

// Uses no fixture, so it runs even where fitsverify and astropy are not installed.
TEST(AipsUvHelpers, BitpixAndColumnRename) {
  EXPECT_EQ(bitpixOfType(TBYTE), 8);
  EXPECT_EQ(bitpixOfType(TSHORT), 16);
  EXPECT_EQ(bitpixOfType(TINT), 32);
  EXPECT_EQ(bitpixOfType(TFLOAT), -32);
  EXPECT_EQ(bitpixOfType(TLONGLONG), 64);
  EXPECT_EQ(bitpixOfType(TDOUBLE), -64);
  EXPECT_EQ(bitpixOfType(TSTRING), 0);

  TempDir dir;
  std::string path = mutated(dir, "idi_small.fits", [](fitsfile* f, int* s) {
    fits_movnam_hdu(f, BINARY_TBL, (char*)"FREQUENCY", 0, s);
    // The lower case name shows that the old column is looked up without regard to case. The
    // unknown name on the next line must return its error while leaving the file fit to be closed
    // without one, which mutated checks.
    EXPECT_EQ(renameColumn(f, "ch_width", "CH WIDTH"), 0);
    EXPECT_EQ(renameColumn(f, "NO SUCH", "X"), COL_NOT_FOUND);
  });
  fitsfile* f = nullptr;
  int s = 0, col = 0;
  char comment[FLEN_COMMENT], value[FLEN_VALUE];
  fits_open_diskfile(&f, path.c_str(), READONLY, &s);
  fits_movnam_hdu(f, BINARY_TBL, (char*)"FREQUENCY", 0, &s);
  // The file is opened again so that the stored header is tested, not the library's memory of it.
  // CASESEN demands the exact new name, and column 3 is the one whose TTYPE3 card is read below.
  fits_get_colnum(f, CASESEN, (char*)"CH WIDTH", &col, &s);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(col, 3);
  fits_read_key(f, TSTRING, "TTYPE3", value, comment, &s);
  EXPECT_STREQ(value, "CH WIDTH");
  fits_close_file(f, &s);
}

}  // namespace

}  // namespace aips_uv_test
