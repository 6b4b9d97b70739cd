// UV-FITS output: cards, random parameters, values, extension tables, the primary header.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <platcore/files.h>

#include "fits/AFITS.h"
#include "fits/FITSCard.h"
#include "fits_fixture.h"
#include "test_util.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"
#include "zid_test_util.h"

namespace fits_uvfits_writer_test {

namespace {

// Returns its argument by value. EXPECT_EQ takes its operands by const reference, so wrapping a
// struct field in this call compares a temporary copy and binds no reference to the field itself,
// which a packed field would not allow.
template <class T>
T cp(T v) {
  return v;
}

// Copies the four bytes at the offset in reverse order and reinterprets them as a float, which is
// right on a little-endian host: 1.0f stored as 3F 80 00 00 becomes 00 00 80 3F in memory. The
// offset is not checked, so the caller must make sure that four bytes follow it; the tests assert
// the size first.
float beFloat(const std::string& s, size_t at) {
  unsigned char b[4];
  for (int i = 0; i < 4; ++i) b[i] = (unsigned char)s[at + 3 - (size_t)i];
  float f;
  std::memcpy(&f, b, 4);
  return f;
}

// Runs the callback on a freshly opened file, closes it and returns the bytes then found on disk.
// Closing before the read matters, since output still buffered would be missing. Callers reuse one
// path in loops and expect exact sizes, so opening has to discard the earlier content. The
// callback's int goes to the optional result pointer. EXPECT is used because ASSERT cannot appear
// in a function that returns a value.
std::string writeTo(const std::string& path, const std::function<int(AFile&)>& fn, int* result = nullptr) {
  AFile out;
  EXPECT_TRUE(out.Open(path.c_str(), 0x8101));
  int r = fn(out);
  if (result) *result = r;
  out.Close();
  return readAll(path);
}

// Cuts the bytes into 80-character cards and stops after the END card, which is included in the
// result. Without an END it runs on through whatever follows, and a tail shorter than 80 bytes is
// dropped. The start offset skips earlier blocks: 2880 begins at the header behind a one-block
// primary.
std::vector<std::string> cardsOf(const std::string& bytes, size_t from = 0) {
  std::vector<std::string> c;
  for (size_t at = from; at + 80 <= bytes.size(); at += 80) {
    c.push_back(bytes.substr(at, 80));
    if (c.back().compare(0, 8, "END     ") == 0) break;
  }
  return c;
}

// A FITS table of a few column types with keywords of both kinds.
AUVXTable* fitsTable(const char* code, int rows) {
  AUVXTable* t = new AUVXTable;
  t->SetID(AUVXTable::toHash(code, 0) | zid::kBinTable);
  // The last argument tells a bare value (1) from quoted text (0), which decides whether the card
  // reads NO_IF = 2 or VELTYP = 'GEOCENTR'. The apostrophe in IT'S is there to exercise quote
  // doubling.
  t->AddKeyWord("NO_IF", "2", 1);
  t->AddKeyWord("VELTYP", "GEOCENTR", 0);
  t->AddKeyWord("ARRNAM", "IT'S", 0);
  // The six columns take 4 + 8 + 8 + 8 + 2 + 2 = 32 bytes per row; the twelve bits round up to two
  // bytes. The tests count on this width, for NAXIS1 and for 90 rows filling one 2880-byte block
  // exactly, so a changed column breaks them.
  t->AddColumn("ID. NO.", "", "1J");
  t->AddColumn("SOURCE", "", "8A");
  t->AddColumn("FLUX", "JY", "2E");
  t->AddColumn("RAEPO", "DEGREES", "1D");
  t->AddColumn("CHAN", "", "1I");
  t->AddColumn("BITS", "", "12X");
  t->SetRows(rows);
  for (int r = 0; r < rows; ++r) {
    t->SetNumber(r, 0, 0, r + 1);
    t->SetText(r, 1, ("SRC" + std::to_string(r)).c_str());
    t->SetNumber(r, 2, 0, 0.5 * r);
    t->SetNumber(r, 2, 1, -1.25 * r);
    t->SetNumber(r, 3, 0, 83.63308333 + r);
    t->SetNumber(r, 4, 0, -r);
    // The bit column is filled as raw bytes through its offset in the row. Twelve bits cover the
    // first byte and the upper half of the second, so 0x40 stays within the used bits.
    t->row(r)[t->ColumnOffset(5)] = (char)(0x81 + r);
    t->row(r)[t->ColumnOffset(5) + 1] = (char)0x40;
  }
  // The table was allocated with new and passes to the caller, who wraps it in a unique_ptr.
  return t;
}

}  // namespace

// Compares complete 80-character cards. The expected texts are written without trailing blanks and
// padded here, so a stray character anywhere behind the text fails too.
TEST(FitsCards, Layout) {
  using namespace fitscard;
  struct Case {
    CString card;
    std::string want;
  };
  // Numbers are right-aligned to column 30 with the slash in column 32. Quoted text is
  // blank-filled to at least eight characters, counted after quotes are doubled: O'NEIL becomes
  // O''NEIL, seven characters, and gets one blank. Keys longer than eight characters are cut. The
  // table forms place the value directly after the equals sign and blank, with no slash.
  const Case cases[] = {
      {Value("BITPIX", -32), "BITPIX  =                  -32 /"},
      {Value("SIMPLE", "T"), "SIMPLE  =                    T /"},
      {Value("PZERO5", FormatE(2459219.0, 11)), "PZERO5  =    2.45921900000E+06 /"},
      {String("CTYPE2", "RA"), "CTYPE2  = 'RA      '           /"},
      {String("OBJECT", "ABCDEFGHIJKL"), "OBJECT  = 'ABCDEFGHIJKL'       /"},
      {String("OBSERVER", "O'NEIL"), "OBSERVER= 'O''NEIL '           /"},
      {String("LONGLONGKEY", ""), "LONGLONG= '        '           /"},
      {TableValue("NO_IF", "2"), "NO_IF   = 2"},
      {TableString("VELTYP", "GEOCENTR"), "VELTYP  = 'GEOCENTR'"},
      {History("AIPS CLINT = 9"), "HISTORY   AIPS CLINT = 9"},
      {End(), "END"},
  };
  for (const Case& c : cases) {
    std::string s = c.card.str();
    ASSERT_EQ(s.size(), 80u) << c.want;
    std::string want = c.want;
    want.resize(80, ' ');
    EXPECT_EQ(s, want);
  }
  // A string of 3 characters closes in column 20, one of 12 in column 24.
  EXPECT_EQ(String("A", "ABC").str()[19], '\'');
  EXPECT_EQ(String("A", "ABCDEFGHIJKL").str()[23], '\'');
  // A long text is cut so that the closing quote is the card's last character.
  std::string longText(100, 'x');
  std::string s = String("A", longText.c_str()).str();
  EXPECT_EQ(s[79], '\'');
  // The opening quote sits at index 10 and the closing one at 79, which leaves 79 - 11 = 68
  // characters of the 100.
  EXPECT_EQ(s.substr(11, 68), std::string(68, 'x'));
  // Exponents.
  EXPECT_EQ(FormatE(5e5, 9), "5.000000000E+05");
  EXPECT_EQ(FormatE(-2.5e5, 9), "-2.500000000E+05");
  // The exponent has at least two digits and widens to three when the value needs it, so the text
  // becomes one character longer here.
  EXPECT_EQ(FormatE(1e-100, 11), "1.00000000000E-100");
  EXPECT_EQ(FormatE(0.0, 11), "0.00000000000E+00");
}

// The lengths lie on both sides of a block boundary: 0 stays 0, 1 and 2879 grow to 2880, 2880
// stays as it is, and 2881 grows to 5760. Pad must report 1 even when there is nothing to add.
TEST(FitsCards, PaddingToBlocks) {
  TempDir dir;
  for (int written : {0, 1, 2879, 2880, 2881}) {
    int r = 0;
    std::string bytes = writeTo(dir.path("p"), [&](AFile& f) {
      std::string head((size_t)written, 'x');
      if (written) f.Write(head.data(), written);
      return fitscard::Pad(f, '\0');
    }, &r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(bytes.size() % 2880, 0u) << written;
    EXPECT_EQ(bytes.size(), (size_t)((written + 2879) / 2880 * 2880));
    // The head consists of 'x', so the search starts behind it and must find nothing but the fill
    // byte. When no padding was added the search starts at the end and also gives npos.
    EXPECT_EQ(bytes.find_first_not_of('\0', (size_t)written), std::string::npos);
  }
}

// A group is written as six big-endian floats, U, V, W, baseline and the two date parts, or as
// eight when source and frequency selection are asked for: 24 or 32 bytes.
TEST(UvFitsWriter, RandomParameters) {
  struct Case {
    double time;
    int ant1, ant2, extra;
    float date1;
    float baseline;
  };
  // The baseline is 256 * ant1 + ant2, so antennas 3 and 12 give 780. The first date part is the
  // time truncated toward zero to hundredths of a day: 1.999999 gives 1.99, and -0.005 gives zero,
  // which leaves the whole negative value to the second part.
  const Case cases[] = {
      {0.123456, 3, 12, 0, 0.12f, 780},
      {-0.005, 1, 2, 1, 0.0f, 258},
      {1.999999, 200, 255, 1, 1.99f, 256 * 200 + 255},  // antennas above 127 as unsigned bytes
      {0.0, 7, 12, 0, 0.0f, 1804},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    AUVXGroup g;
    g.U = 1.5e-3f;
    g.V = -2.5e-4f;
    g.W = 3e-6f;
    g.time = c.time;
    // Antenna 200 is stored as -56 in the signed byte and 255 as -1. The writer has to read them
    // back as unsigned to reach 256 * 200 + 255 = 51455.
    g.ant1 = (int8_t)c.ant1;
    g.ant2 = (int8_t)c.ant2;
    g.source = 2;
    g.fqSel = 3;
    int r = 0;
    std::string b = writeTo(dir.path("g"), [&](AFile& f) { return g.ToFITS(f, c.extra); }, &r);
    EXPECT_EQ(r, 1);
    ASSERT_EQ(b.size(), c.extra ? 32u : 24u);
    EXPECT_EQ(beFloat(b, 0), 1.5e-3f);
    EXPECT_EQ(beFloat(b, 4), -2.5e-4f);
    EXPECT_EQ(beFloat(b, 8), 3e-6f);
    EXPECT_EQ(beFloat(b, 12), c.baseline);
    EXPECT_EQ(beFloat(b, 16), c.date1);
    // The remainder is taken in double against the first part as already rounded to float, then
    // narrowed. It therefore carries the rounding error of the first part as well, which lets the
    // two parts add up to the time again.
    EXPECT_EQ(beFloat(b, 20), (float)(c.time - (double)c.date1));
    if (c.extra) {
      EXPECT_EQ(beFloat(b, 24), 2.0f);
      EXPECT_EQ(beFloat(b, 28), 3.0f);
    }
    // The conversion leaves the antenna bytes exchanged.
    EXPECT_EQ((uint8_t)g.ant1, (uint8_t)c.ant2);
    EXPECT_EQ((uint8_t)g.ant2, (uint8_t)c.ant1);
  }
  // Ties the literal 0.12f in the table to the rule: trunc(12.3456) / 100 is 0.12.
  EXPECT_EQ(0.12f, (float)(std::trunc(100 * 0.123456) / 100));
}

// The two date parts keep any time of a few days to 1e-9 day.
TEST(UvFitsWriter, DatePartsKeepTheTime) {
  // The fixed seed makes a failure repeatable with the same standard library.
  std::mt19937 rng(20240601);
  std::uniform_real_distribution<double> days(-0.02, 3.0);
  TempDir dir;
  double worst = 0;
  for (int k = 0; k < 2000; ++k) {
    AUVXGroup g;
    g.time = days(rng);
    // The time is saved before the call because ToFITS modifies the group it writes.
    double t = g.time;
    std::string b = writeTo(dir.path("g"), [&](AFile& f) { return g.ToFITS(f, 0); });
    ASSERT_EQ(b.size(), 24u);
    // The parts are added in double. A float sum between 2 and 4 has steps of about 2.4e-7 and
    // would hide the precision being measured.
    double sum = (double)beFloat(b, 16) + (double)beFloat(b, 20);
    worst = std::max(worst, std::fabs(sum - t));
  }
  // The second part stays around 0.01 day or less, where neighbouring floats lie about 9.3e-10
  // apart. Rounding thus costs at most about 4.7e-10, which fits under the limit, though with
  // little to spare.
  EXPECT_LT(worst, 1e-9);
}

TEST(UvFitsWriter, ValuesBigEndian) {
  AUVXVisibility vis(2, 3, 2);
  // Halves, quarters and small integers are exact in float, so the comparisons below can be exact.
  // The weights run through -1, 0 and 1, which shows that values of zero or negative weight are
  // written unchanged.
  for (int k = 0; k < vis.count(); ++k) vis.lpArray()[k] = AUVXComplex(k + 0.5, -k * 0.25, k % 3 - 1);
  // The reference copy must be taken before the export, which converts the values in their own
  // storage.
  AUVXVisibility copy(vis);
  TempDir dir;
  int r = 0;
  std::string b = writeTo(dir.path("v"), [&](AFile& f) { return vis.ToFITS(f); }, &r);
  EXPECT_EQ(r, 1);
  ASSERT_EQ(b.size(), (size_t)copy.count() * 12);
  for (int k = 0; k < copy.count(); ++k) {
    EXPECT_EQ(beFloat(b, 12 * (size_t)k), copy.lpArray()[k].re);
    EXPECT_EQ(beFloat(b, 12 * (size_t)k + 4), copy.lpArray()[k].im);
    EXPECT_EQ(beFloat(b, 12 * (size_t)k + 8), copy.lpArray()[k].weight);
  }
  // In place: the object holds the big-endian bytes afterwards.
  EXPECT_EQ(std::memcmp(vis.lpArray(), b.data(), b.size()), 0);
}

TEST(UvFitsWriter, TableAsBinaryExtension) {
  std::unique_ptr<AUVXTable> t(fitsTable("SU", 3));
  // Keeps the rows in native byte order, to check later that the export restored them and that the
  // reader delivers the same bytes.
  std::string rows(t->data(), (size_t)t->rows() * t->rowSize());
  TempDir dir;
  // Behind a minimal primary header, so that the FITS reader can read the extension back.
  std::string path = dir.path("t.fits");
  int r = 0;
  std::string b = writeTo(path, [&](AFile& f) {
    std::string prim = FitsBuilder::primaryEmpty();
    f.Write(prim.data(), (int)prim.size());
    return t->ToFITS(f);
  }, &r);
  EXPECT_EQ(r, 1);
  ASSERT_EQ(b.size() % 2880, 0u);
  // The table's own rows are as they were.
  EXPECT_EQ(std::string(t->data(), rows.size()), rows);

  // The primary header fills one block, so the extension's cards begin at 2880.
  std::vector<std::string> c = cardsOf(b, 2880);
  std::vector<std::string> want = {
      "XTENSION= 'BINTABLE'           /", "BITPIX  =                    8 /", "NAXIS   =                    2 /",
      "NAXIS1  =                   32 /", "NAXIS2  =                    3 /", "PCOUNT  =                    0 /",
      "GCOUNT  =                    1 /", "TFIELDS =                    6 /", "EXTNAME = 'AIPS SU '",
      "EXTVER  = 1",                      "TFORM1  = '1J      '",             "TTYPE1  = 'ID. NO. '",
      "TUNIT1  = '        '",             "TFORM2  = '8A      '",             "TTYPE2  = 'SOURCE  '",
      "TUNIT2  = '        '",             "TFORM3  = '2E      '",             "TTYPE3  = 'FLUX    '",
      "TUNIT3  = 'JY      '",             "TFORM4  = '1D      '",             "TTYPE4  = 'RAEPO   '",
      "TUNIT4  = 'DEGREES '",             "TFORM5  = '1I      '",             "TTYPE5  = 'CHAN    '",
      "TUNIT5  = '        '",             "TFORM6  = '12X     '",             "TTYPE6  = 'BITS    '",
      "TUNIT6  = '        '",             "NO_IF   = 2",                      "VELTYP  = 'GEOCENTR'",
      "ARRNAM  = 'IT''S   '",            "END"};
  ASSERT_EQ(c.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    want[k].resize(80, ' ');
    EXPECT_EQ(c[k], want[k]) << k;
  }
  // Data: big-endian rows from the next block on, then zeros.
  size_t data = 2 * 2880;
  // Data_PC_UNIX swaps the rows in place. The first call gives the big-endian form to compare with
  // the file, and the second swaps the same bytes back to native order.
  ASSERT_TRUE(t->Data_PC_UNIX());
  EXPECT_EQ(b.substr(data, rows.size()), std::string(t->data(), rows.size()));
  ASSERT_TRUE(t->Data_PC_UNIX());
  EXPECT_EQ(b.find_first_not_of('\0', data + rows.size()), std::string::npos);

  // Read back by the FITS reader: the same table.
  AFITS fits;
  ASSERT_TRUE(fits.Open(path.c_str()));
  ASSERT_TRUE(fits.ReadHeaders());
  ASSERT_EQ(fits.GetExtCount(), 1);
  // The table built from the extension belongs to the caller.
  std::unique_ptr<AUVXTable> back(fits.GetExt(0)->ToZIDTable());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->id(), t->id());
  ASSERT_EQ(back->columns(), t->columns());
  for (int k = 0; k < t->columns(); ++k) {
    EXPECT_EQ(back->ColumnName(k), t->ColumnName(k));
    EXPECT_EQ(back->ColumnFormat(k), t->ColumnFormat(k));
  }
  ASSERT_EQ(back->keyWords(), 3);
  EXPECT_EQ(back->KeyWordValue(1), "GEOCENTR");
  // The kind of a keyword survives the round trip: the unquoted NO_IF returns as type 1 and the
  // quoted VELTYP as type 0.
  EXPECT_EQ(cp(back->keyWord(0).type), 1);
  EXPECT_EQ(cp(back->keyWord(1).type), 0);
  ASSERT_EQ(back->rows(), 3);
  EXPECT_EQ(std::string(back->data(), rows.size()), rows);
}

// Separates a table that is skipped from one that fails. Both leave the file empty, but a skip
// returns 1, so that an export of several tables can go on, while a failure returns 0.
TEST(UvFitsWriter, TablesLeftOut) {
  TempDir dir;
  struct Case {
    const char* what;
    std::function<AUVXTable*()> make;
    int result;
  };
  const Case cases[] = {
      {"suite table", [] { return zidtest::sampleTable("NX", 4); }, 1},
      {"no rows", [] { return fitsTable("FG", 0); }, 1},
      {"columns wider than the rows", [] {
         AUVXTable* t = fitsTable("CL", 2);
         // The row storage is replaced by one too narrow for the 32 bytes that the columns
         // describe, and ToFITS must refuse before it writes a card.
         t->SetData(2, 10, nullptr);
         return t;
       }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<AUVXTable> t(c.make());
    int r = -1;
    std::string b = writeTo(dir.path("t"), [&](AFile& f) { return t->ToFITS(f); }, &r);
    EXPECT_EQ(r, c.result);
    EXPECT_TRUE(b.empty());
  }
}

// Tables that end on a block boundary are followed directly by the next one; suite tables
// and empty tables are left out; the export goes on after them.
TEST(UvFitsWriter, AllTablesOfAFile) {
  TempDir dir;
  // 8 structural cards, EXTNAME, EXTVER, 3 x 6 column cards, 7 keywords and END: 36 cards.
  // 90 rows of 32 bytes: exactly one block of data.
  std::unique_ptr<AUVXTable> exact(fitsTable("AN", 90));
  // Four more keywords raise the header from 32 to 36 cards, exactly 2880 bytes, so neither header
  // nor data of this table needs padding.
  for (int k = 0; k < 4; ++k) exact->AddKeyWord(("EXTRA" + std::to_string(k)).c_str(), "1.5", 1);
  std::unique_ptr<AUVXTable> suite(zidtest::sampleTable("NX", 4));
  std::unique_ptr<AUVXTable> empty(fitsTable("FG", 0));
  std::unique_ptr<AUVXTable> su(fitsTable("SU", 2));
  // The two tables to be skipped stand between the two to be written, so SU appears only if the
  // export continues past them.
  AUVXTable* tables[] = {exact.get(), suite.get(), empty.get(), su.get()};
  std::string zid = dir.path("in.zid");
  ASSERT_TRUE(zidtest::writeSample(zid, {2, 1, 4, 3}, tables, 4));

  AUVXFile in;
  ASSERT_TRUE(in.Open(zid.c_str(), 0));
  int r = 0;
  std::string b = writeTo(dir.path("t.fits"), [&](AFile& f) { return in.ToFITSTables(f); }, &r);
  EXPECT_EQ(r, 1);
  // AN takes one header and one data block. SU takes a header block and its 64 bytes of rows
  // padded to a second one, so it starts at 5760.
  ASSERT_EQ(b.size(), 2 * 2880u + 2 * 2880u);
  EXPECT_EQ(b.substr(0, 20), "XTENSION= 'BINTABLE'");
  EXPECT_EQ(cardsOf(b).size(), 36u);
  EXPECT_EQ(b.substr(5760, 20), "XTENSION= 'BINTABLE'");
  EXPECT_NE(b.find("EXTNAME = 'AIPS AN '"), std::string::npos);
  EXPECT_NE(b.find("EXTNAME = 'AIPS SU '"), std::string::npos);
  EXPECT_EQ(b.find("AIPS FG"), std::string::npos);
  EXPECT_EQ(b.find("AIPS NX"), std::string::npos);

  // A full disk: the export fails at the first table that cannot be written.
  for (int64_t budget : {0, 100, 2880 + 100, 6000}) {
    plat::setWriteBudget(budget);
    int failed = 1;
    writeTo(dir.path("t2.fits"), [&](AFile& f) { return in.ToFITSTables(f); }, &failed);
    // The budget applies beyond this one file, so it is lifted before anything else is written.
    plat::setWriteBudget(-1);
    EXPECT_EQ(failed, 0) << budget;
  }
}

TEST(UvFitsWriter, TablesOfADamagedDirectory) {
  TempDir dir;
  std::unique_ptr<AUVXTable> su(fitsTable("SU", 2));
  AUVXTable* tables[] = {su.get()};
  std::string zid = dir.path("in.zid");
  ASSERT_TRUE(zidtest::writeSample(zid, {1, 0, 2, 2}, tables, 1));
  // The block's row count made larger than the block after the file was opened (such a file
  // is refused when it is opened).
  AUVXFile in;
  ASSERT_TRUE(in.Open(zid.c_str(), 0));
  std::string bytes = readAll(zid);
  // Follows the stored layout by hand: the directory position is read at byte 8, the block
  // position six bytes into the directory, and the row count lies 6 + 138 = 144 bytes into the
  // block. A change of the file layout has to be carried over here.
  int64_t dirAt = zidtest::at<int64_t>(bytes, 8);
  int64_t block = zidtest::at<int64_t>(bytes, (size_t)dirAt + 2 + 4);
  size_t rowsAt = (size_t)block + 6 + 46 * 3;
  zidtest::put<int32_t>(bytes, rowsAt, 1000);
  // The file is rewritten while the reader has it open, so the larger count is met during the
  // export, after the checks made on opening.
  writeAll(zid, bytes);
  int r = 1;
  writeTo(dir.path("t.fits"), [&](AFile& f) { return in.ToFITSTables(f); }, &r);
  EXPECT_EQ(r, 0);
  // A file not open has no tables to write.
  AUVXFile closed;
  r = 1;
  writeTo(dir.path("t.fits"), [&](AFile& f) { return closed.ToFITSTables(f); }, &r);
  EXPECT_EQ(r, 0);
}

TEST(UvFitsWriter, IdiFrequencyTableNames) {
  AFITS fits;
  ASSERT_TRUE(fits.Open(fitsFixture("idi_small.fits").c_str()));
  ASSERT_TRUE(fits.ReadHeaders());
  AFITSxtbl* x = fits.HasExtTable("FREQUENCY");
  ASSERT_NE(x, nullptr);
  std::unique_ptr<AUVXTable> t(x->ToZIDTable());
  ASSERT_NE(t, nullptr);
  // The index is taken before the renaming, so that the same keyword can be checked under its new
  // name afterwards.
  int noBand = t->FindKeyWord("NO_BAND");
  ASSERT_GE(noBand, 0);
  std::vector<std::string> units, formats;
  for (int c = 0; c < t->columns(); ++c) {
    units.push_back(t->ColumnUnit(c).str());
    formats.push_back(t->ColumnFormat(c).str());
  }
  // Units, formats and row bytes are saved as well, because the correction may change names and
  // nothing else.
  std::string data(t->data(), (size_t)t->rows() * t->rowSize());
  EXPECT_EQ(t->CorrectIDI_FTS(), 1);
  std::vector<std::string> names;
  for (int c = 0; c < t->columns(); ++c) names.push_back(t->ColumnName(c).str());
  EXPECT_EQ(names, (std::vector<std::string>{"FRQSEL", "IF FREQ", "CH WIDTH", "TOTAL BANDWIDTH", "SIDEBAND", "BB_CHAN"}));
  EXPECT_EQ(t->KeyWordName(noBand), "NO_IF");
  EXPECT_LT(t->FindKeyWord("NO_BAND"), 0);
  for (int c = 0; c < t->columns(); ++c) {
    EXPECT_EQ(t->ColumnUnit(c).str(), units[(size_t)c]);
    EXPECT_EQ(t->ColumnFormat(c).str(), formats[(size_t)c]);
  }
  EXPECT_EQ(std::string(t->data(), data.size()), data);
}

namespace {

AUVXSourceItem sourceItem(int id, const char* name, double ra, double dec) {
  AUVXSourceItem s;
  // The structure is cleared first, so unset fields are zero and the text copied below stays
  // terminated: strncpy fills at most all but the last byte, and a longer name is cut.
  std::memset((void*)&s, 0, sizeof(s));
  s.ID = id;
  std::strncpy(s.name, name, sizeof(s.name) - 1);
  s.epoch = 2000;
  // Both pairs of coordinates get the same values, so the expected cards do not depend on which
  // pair is read.
  s.RAApp = s.RAEpo = ra;
  s.DECApp = s.DECEpo = dec;
  return s;
}

// A frequency table of one setup: per IF its offset from the reference and its channel width.
AUVXTable* fqTable(const std::vector<double>& offsets, const std::vector<double>& widths) {
  // The number of offsets sets the repeat count of both columns, so four offsets give "4D" and
  // "4E". The widths are indexed unchecked and must be at least as many. The caller owns the table
  // returned.
  int n = (int)offsets.size();
  AUVXTable* t = new AUVXTable;
  t->SetID(AUVXTable::toHash("FQ", 1) | zid::kBinTable);
  t->AddColumn("FRQSEL", "", "1J");
  t->AddColumn("IF FREQ", "HZ", (std::to_string(n) + "D").c_str());
  t->AddColumn("CH WIDTH", "HZ", (std::to_string(n) + "E").c_str());
  t->SetRows(1);
  t->SetNumber(0, 0, 0, 1);
  for (int i = 0; i < n; ++i) {
    t->SetNumber(0, 1, i, offsets[(size_t)i]);
    t->SetNumber(0, 2, i, widths[(size_t)i]);
  }
  return t;
}

// Writes the header, then the sample groups, then the tables, and returns 0 on failure. The number
// of groups comes from the file once its header is written, so a header with no groups gives a
// file of header and tables.
int writeZid(const std::string& path, const AUVXHeader& h, const std::vector<AUVXTable*>& tables) {
  AUVXFile f;
  if (!f.Open(path.c_str(), 1)) return 0;
  // Works on a copy, so the caller's header stays unchanged whatever Write does to its argument.
  AUVXHeader w = h;
  if (!f.Write(w)) return 0;
  AUVXVisibility vis(f);
  for (int n = 0; n < f.count(); ++n) {
    AUVXGroup g = zidtest::sampleGroup(n);
    zidtest::fillSample(vis, n);
    if (!f.SeekUVGroup(n) || !g.store(f) || !vis.store(f)) return 0;
  }
  for (AUVXTable* t : tables) f.AddTable(*t);
  // The results of AddTable are not looked at one by one; Failed is asked here, before closing, to
  // catch an error among them.
  return f.Failed() ? 0 : f.Close();
}

// The cards of a header: key order and the value field (columns 11 to 30, or the quoted text
// with its quotes, trimmed).
struct Cards {
  std::vector<std::string> keys;
  std::map<std::string, std::string> value;
  // A quoted value ends at the first quote after the opening one, so text holding a doubled quote
  // would be cut there. Other values are the 20 characters up to column 30, without the slash.
  explicit Cards(const std::string& bytes) {
    for (const std::string& c : cardsOf(bytes)) {
      std::string key = c.substr(0, 8);
      key.erase(key.find_last_not_of(' ') + 1);
      keys.push_back(key);
      std::string v = c.size() > 10 ? c.substr(10) : "";
      if (!v.empty() && v[0] == '\'') v = v.substr(0, v.find('\'', 1) + 1);
      else v = v.substr(0, 20);
      v.erase(0, v.find_first_not_of(' '));
      v.erase(v.find_last_not_of(' ') + 1);
      // HISTORY repeats, and the map would keep just the last one. Its cards are still entered in
      // the key list, in order.
      if (key != "HISTORY") value[key] = v;
    }
  }
  // A missing card yields a marker text, so an expectation can also state that a card must not
  // exist, as with NAXIS7.
  std::string operator[](const std::string& k) const {
    auto it = value.find(k);
    return it == value.end() ? "<absent>" : it->second;
  }
};

}  // namespace

TEST(UvFitsWriter, PrimaryHeaderCards) {
  struct Case {
    const char* what;
    std::vector<int> stokes;
    int IFs, channels, extra;
    std::vector<AUVXSourceItem> sources;  // none: no "SU" table
    std::vector<double> offsets, widths;  // the frequency table of setup 1
    std::map<std::string, std::string> want;
  };
  const AUVXSourceItem crab = sourceItem(1, "CRAB", 83.63308333, 22.01447222);
  const AUVXSourceItem cal = sourceItem(2, "CAL", 80.29, 16.64);
  // With zero IFs there is no IF axis, and RA and DEC move up to axes 5 and 6; from one IF on
  // there are seven axes. PCOUNT is 8 when the extra parameters are requested or when there is
  // more than one source, else 6.
  const Case cases[] = {
      {"two Stokes, no IFs, one source", {-1, -2}, 0, 8, 0, {crab}, {0}, {5e5},
       {{"NAXIS", "6"}, {"NAXIS3", "2"}, {"NAXIS4", "8"}, {"NAXIS5", "1"}, {"NAXIS6", "1"}, {"NAXIS7", "<absent>"},
        {"CRVAL3", "-1.00000000000E+00"}, {"CDELT3", "-1.000000000E+00"}, {"CTYPE5", "'RA      '"},
        {"CTYPE6", "'DEC     '"}, {"CRVAL5", "8.36330833300E+01"}, {"CRVAL6", "2.20144722200E+01"},
        {"PCOUNT", "6"}, {"PTYPE6", "'DATE    '"}, {"PTYPE7", "<absent>"}, {"OBJECT", "'CRAB    '"},
        {"CDELT4", "5.000000000E+05"}, {"CRVAL4", "1.40000000000E+09"}, {"CRPIX4", "1.000000000E+00"}}},
      {"four IFs", {-1, -2}, 4, 8, 0, {crab}, {0, 4e6, 8e6, 12e6}, {5e5, 5e5, 5e5, 5e5},
       {{"NAXIS", "7"}, {"NAXIS5", "4"}, {"CTYPE5", "'IF      '"}, {"CTYPE6", "'RA      '"}, {"CTYPE7", "'DEC     '"},
        {"CRVAL5", "1.00000000000E+00"}, {"CDELT4", "5.000000000E+05"}}},
      {"one Stokes product", {1}, 1, 8, 0, {crab}, {0}, {5e5},
       {{"NAXIS3", "1"}, {"CRVAL3", "1.00000000000E+00"}, {"CDELT3", "-1.000000000E+00"}}},
      {"four Stokes products", {-1, -2, -3, -4}, 1, 8, 0, {crab}, {0}, {5e5},
       {{"NAXIS3", "4"}, {"CDELT3", "-1.000000000E+00"}}},
      {"extra parameters with one source", {-1}, 1, 8, 1, {crab}, {0}, {5e5},
       {{"PCOUNT", "8"}, {"PTYPE7", "'SOURCE  '"}, {"PTYPE8", "'FREQSEL '"}}},
      {"two sources", {-1}, 1, 8, 0, {crab, cal}, {0}, {5e5}, {{"PCOUNT", "8"}, {"OBJECT", "'CRAB    '"}}},
      {"no source table", {-1}, 1, 8, 0, {}, {0}, {5e5},
       {{"OBJECT", "'        '"}, {"CRVAL6", "0.00000000000E+00"}, {"CRVAL7", "0.00000000000E+00"}, {"PCOUNT", "6"}}},
      {"lower sideband keeps its sign", {-1}, 1, 8, 0, {crab}, {0}, {-2.5e5}, {{"CDELT4", "-2.500000000E+05"}}},
      {"one channel: the table's width, not the IF spacing", {-1}, 2, 1, 0, {crab}, {0, 16e6}, {2e6, 2e6},
       {{"CDELT4", "2.000000000E+06"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    AUVXHeader h = zidtest::makeHeader({(int)c.stokes.size(), c.IFs, c.channels, 12});
    // The slots beyond the case's products are set to zero, so no code from the sample header is
    // left over.
    for (size_t k = 0; k < 8; ++k) h.stokes.codes[k] = (int16_t)(k < c.stokes.size() ? c.stokes[k] : 0);
    std::vector<std::unique_ptr<AUVXTable>> own;
    if (!c.sources.empty()) {
      AUVXSources list;
      for (const AUVXSourceItem& s : c.sources) list.Add(s);
      own.emplace_back(list.ToZIDTable());
    }
    own.emplace_back(fqTable(c.offsets, c.widths));
    // The plain pointers are borrowed from the list of owners, which has to live until writeZid
    // returns.
    std::vector<AUVXTable*> tables;
    for (auto& t : own) tables.push_back(t.get());
    std::string zid = dir.path("in.zid");
    ASSERT_TRUE(writeZid(zid, h, tables));
    AUVXFile in;
    ASSERT_TRUE(in.Open(zid.c_str(), 0));
    int64_t gcount = 0;
    CString history[2] = {"FIRST", "SECOND"};
    std::string b = writeTo(dir.path("h.fits"), [&](AFile& f) {
      // The return value is the byte position of the GCOUNT card in the output, or 0 on failure;
      // the substring taken there below must be that card.
      gcount = in.ToFITSHeader(f, history, 2, c.extra);
      return 1;
    });
    ASSERT_GT(gcount, 0);
    ASSERT_EQ(b.size() % 2880, 0u);
    Cards cards(b);
    for (const auto& [k, v] : c.want) EXPECT_EQ(cards[k], v) << k;

    // Fixed cards, the place of GCOUNT, history and padding.
    EXPECT_EQ(cards["SIMPLE"], "T");
    EXPECT_EQ(cards["BITPIX"], "-32");
    EXPECT_EQ(cards["NAXIS1"], "0");
    EXPECT_EQ(cards["NAXIS2"], "3");
    EXPECT_EQ(cards["GROUPS"], "T");
    EXPECT_EQ(cards["TELESCOP"], "'ARRAY   '");
    EXPECT_EQ(cards["INSTRUME"], "'ARRAY   '");
    EXPECT_EQ(cards["OBSERVER"], "'OBSERVER1'");
    EXPECT_EQ(cards["BUNIT"], "'JY      '");
    EXPECT_EQ(cards["EPOCH"], "2.00000000000E+03");
    EXPECT_EQ(cards["DATE-OBS"], "'2000-01-01'");
    std::string map = cards["DATE-MAP"];
    // The map date varies, so its form alone is checked: ten characters and two quotes make 12,
    // with the dashes at 5 and 8 because the opening quote is at 0.
    ASSERT_EQ(map.size(), 12u);
    EXPECT_TRUE(map[5] == '-' && map[8] == '-') << map;
    // 2451545 is the Julian date belonging to 2000-01-01. The full offset sits on the first date
    // parameter and the second has zero, so the two stored parts simply add to it.
    EXPECT_EQ(cards["PZERO5"], "2.45154500000E+06");
    EXPECT_EQ(cards["PZERO6"], "0.00000000000E+00");
    EXPECT_EQ(cards["PTYPE1"], "'UU--    '");
    EXPECT_EQ(cards["PTYPE4"], "'BASELINE'");
    EXPECT_EQ(b.substr((size_t)gcount, 80), fitscard::Value("GCOUNT", 12).str());
    EXPECT_EQ(cards.keys.back(), "END");
    // The header is filled up with blanks, unlike the table data, which is filled with zero bytes.
    EXPECT_EQ(b.substr(b.size() - 1), " ");
    size_t hist = b.find("HISTORY   FIRST");
    ASSERT_NE(hist, std::string::npos);
    EXPECT_EQ(b.substr(hist + 80, 16), "HISTORY   SECOND");
    EXPECT_EQ(b.substr(hist + 160, 3), "END");
  }
}

TEST(UvFitsWriter, PrimaryHeaderCardOrder) {
  TempDir dir;
  AUVXHeader h = zidtest::makeHeader({2, 1, 8, 4});
  std::unique_ptr<AUVXTable> fq(fqTable({0}, {5e5}));
  std::string zid = dir.path("in.zid");
  ASSERT_TRUE(writeZid(zid, h, {fq.get()}));
  AUVXFile in;
  ASSERT_TRUE(in.Open(zid.c_str(), 0));
  std::string b = writeTo(dir.path("h.fits"), [&](AFile& f) { return (int)(in.ToFITSHeader(f, nullptr, 0, 0) > 0); });
  std::vector<std::string> want = {"SIMPLE", "BITPIX", "NAXIS", "NAXIS1", "NAXIS2", "NAXIS3", "NAXIS4", "NAXIS5",
                                   "NAXIS6", "NAXIS7", "EXTEND", "BLOCKED", "OBJECT", "TELESCOP", "INSTRUME",
                                   "OBSERVER", "DATE-OBS", "DATE-MAP", "BSCALE", "BZERO", "BUNIT", "EPOCH"};
  // Axis 1 has length zero and gets no description cards, so the numbering starts at 2.
  for (int n = 2; n <= 7; ++n)
    for (const char* k : {"CTYPE", "CRVAL", "CDELT", "CRPIX", "CROTA"}) want.push_back(k + std::to_string(n));
  want.insert(want.end(), {"GROUPS", "GCOUNT", "PCOUNT"});
  for (int p = 1; p <= 6; ++p)
    for (const char* k : {"PTYPE", "PSCAL", "PZERO"}) want.push_back(k + std::to_string(p));
  want.push_back("END");
  // The whole key list is compared, so a missing, doubled or misplaced card fails: 22 + 30 + 3 +
  // 18 + 1 = 74 cards.
  EXPECT_EQ(Cards(b).keys, want);
  // Every card in the value form: "=" in column 9, "/" in column 32.
  for (const std::string& c : cardsOf(b)) {
    if (c.compare(0, 3, "END") == 0) continue;
    EXPECT_EQ(c[8], '=') << c;
    EXPECT_EQ(c[31], '/') << c;
  }
}

TEST(UvFitsWriter, PrimaryHeaderRefused) {
  TempDir dir;
  std::unique_ptr<AUVXTable> fq(fqTable({0}, {5e5}));
  struct Case {
    const char* what;
    std::function<void(AUVXHeader&)> change;
  };
  // Both files can be written and opened; the refusal must come from ToFITSHeader. The Julian date
  // 2400000.5 falls in 1858.
  const Case cases[] = {
      {"observation before 1900", [](AUVXHeader& h) { h.info.obsDate = 2400000.5; }},
      {"no channels", [](AUVXHeader& h) { h.channels = 0; }},
  };
  // A file without Stokes products cannot be written, nor opened.
  AUVXHeader none = zidtest::makeHeader({2, 1, 8, 0});
  none.stokes.nStokes = 0;
  EXPECT_FALSE(writeZid(dir.path("none.zid"), none, {fq.get()}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AUVXHeader h = zidtest::makeHeader({2, 1, 8, 0});
    c.change(h);
    std::string zid = dir.path("in.zid");
    ASSERT_TRUE(writeZid(zid, h, {fq.get()}));
    AUVXFile in;
    ASSERT_TRUE(in.Open(zid.c_str(), 0));
    int64_t pos = -1;
    // The callback returns an int, so the 64-bit position is kept in the captured variable. It
    // starts at -1, which means a 0 afterwards was really returned by the call.
    std::string b = writeTo(dir.path("h.fits"), [&](AFile& f) { return (int)(pos = in.ToFITSHeader(f, nullptr, 0, 0)); });
    EXPECT_EQ(pos, 0);
    // The checks must come before the first card, as a refused header leaves no bytes behind.
    EXPECT_TRUE(b.empty());
  }
  // A file that is not open, and a full disk.
  AUVXFile closed;
  int64_t pos = -1;
  writeTo(dir.path("h.fits"), [&](AFile& f) { return (int)(pos = closed.ToFITSHeader(f, nullptr, 0, 0)); });
  EXPECT_EQ(pos, 0);
  AUVXHeader h = zidtest::makeHeader({2, 1, 8, 3});
  std::string zid = dir.path("ok.zid");
  ASSERT_TRUE(writeZid(zid, h, {fq.get()}));
  AUVXFile in;
  ASSERT_TRUE(in.Open(zid.c_str(), 0));
  // This header has 74 cards, 5920 bytes before padding. The budgets stop it at the start, after
  // 10 cards and after 25, and a position must not be reported for a header that is incomplete.
  for (int64_t budget : {0, 800, 2000}) {
    plat::setWriteBudget(budget);
    writeTo(dir.path("h.fits"), [&](AFile& f) { return (int)(pos = in.ToFITSHeader(f, nullptr, 0, 0)); });
    plat::setWriteBudget(-1);
    EXPECT_EQ(pos, 0) << budget;
  }
}

}  // namespace fits_uvfits_writer_test
