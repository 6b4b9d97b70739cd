// The FITS reader on hand-made headers and tables: geometry, damaged headers, column layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fits/AFITS.h"
#include "fits_fixture.h"
#include "test_util.h"

namespace fits_fits_table_test {

namespace {

using C = FitsBuilder;

// Writes the bytes to a file and reads its headers at once. The result is kept in headers rather
// than expected to be 1, so tests of refused files can use this too. dir comes before fits, which
// makes fits the first of the two to be destroyed.
struct FitsFile {
  TempDir dir;
  std::string path;
  AFITS fits;
  int headers = -1;
  explicit FitsFile(const std::string& bytes) {
    path = dir.path("t.fits");
    writeAll(path, bytes);
    EXPECT_TRUE(fits.Open(path.c_str()));
    headers = fits.ReadHeaders();
  }
};

// The order of the first cards is relied on by other tests: TFIELDS is at index 7, where it gets
// replaced or has a card put before it. rowBytes is not checked against the forms, which allows
// rows that do not fit, and an empty form leaves the TFORM card out.
std::vector<std::string> binTable(int rowBytes, int rows, const std::vector<std::string>& forms) {
  std::vector<std::string> h = {C::card("XTENSION", C::str("BINTABLE")), C::card("BITPIX", "8"), C::card("NAXIS", "2"),
                                C::card("NAXIS1", std::to_string(rowBytes)), C::card("NAXIS2", std::to_string(rows)),
                                C::card("PCOUNT", "0"), C::card("GCOUNT", "1"),
                                C::card("TFIELDS", std::to_string(forms.size())), C::card("EXTNAME", C::str("TEST"))};
  for (size_t i = 0; i < forms.size(); ++i) {
    std::string n = std::to_string(i + 1);
    h.push_back(C::card("TTYPE" + n, C::str("COL" + n)));
    if (!forms[i].empty()) h.push_back(C::card("TFORM" + n, C::str(forms[i])));
    h.push_back(C::card("TUNIT" + n, C::str(" ")));
  }
  return h;
}

TEST(FitsGeometry, ExtensionEndsOnTheBlockAfterItsData) {
  std::string bytes = C::primaryEmpty();
  FitsBuilder x;
  x.header(binTable(40, 100, {"10E"})).data(std::string(4000, '\0'));
  FitsFile f(bytes + x.bytes);
  ASSERT_EQ(f.headers, 1);
  ASSERT_EQ(f.fits.GetExtCount(), 1);
  AFITSxtbl* t = f.fits.GetExt(0);
  EXPECT_EQ(t->GetHeaderStart(), 2880);
  EXPECT_EQ(t->GetDataStart(), 2 * 2880);
  // 40 * 100 = 4000 bytes of rows need two blocks of 2880, so the next header would start 5760
  // bytes after the data does, while the group size stays at the unrounded 4000.
  EXPECT_EQ(t->GetNextStart() - t->GetDataStart(), 5760);
  EXPECT_EQ(t->GetGroupSize(), 4000);
  EXPECT_EQ(f.fits.IsCut(), 0);
}

TEST(FitsGeometry, RandomGroupsLeaveTheFirstAxisOut) {
  FitsBuilder b;
  b.header({C::card("SIMPLE", "T"), C::card("BITPIX", "-32"), C::card("NAXIS", "6"), C::card("NAXIS1", "0"),
            C::card("NAXIS2", "3"), C::card("NAXIS3", "2"), C::card("NAXIS4", "16"), C::card("NAXIS5", "1"),
            C::card("NAXIS6", "1"), C::card("GROUPS", "T"), C::card("PCOUNT", "7"), C::card("GCOUNT", "2"),
            C::card("CTYPE3", C::str("STOKES")), C::card("CRVAL3", "-1.0"), C::card("CTYPE4", C::str("FREQ")),
            C::card("CTYPE5", C::str("IF"))});
  b.data(std::string(824, '\0'));
  FitsFile f(b.bytes);
  ASSERT_EQ(f.headers, 1);
  AFITSmain* m = f.fits.GetMain();
  // Axis 1 has length 0 and is left out of the product, which would otherwise be 0: 3 * 2 * 16 * 1
  // * 1 = 96 values plus 7 parameters, 4 bytes each, make 412. Two groups fill the 824 bytes.
  EXPECT_EQ(m->GetGroupSize(), 4 * (7 + 96));
  EXPECT_EQ(m->GetDataSize(), 824);
  EXPECT_EQ(f.fits.Stokes(), 2);
  EXPECT_EQ(f.fits.Channels(), 16);
  EXPECT_EQ(f.fits.IFs(), 1);
  EXPECT_EQ(m->GetCRVAL(3), -1.0);
  // Axes are numbered from 1, so 0 means that no axis has this name.
  EXPECT_EQ(m->FindAxis("RA"), 0);
  // The header has no PSCAL or PZERO cards, so the defaults apply, which leave a parameter
  // unchanged.
  EXPECT_EQ(m->GetPSCAL(7), 1.0);
  EXPECT_EQ(m->GetPZERO(7), 0.0);
  EXPECT_TRUE(f.fits.SeekToGroup(1));
  EXPECT_FALSE(f.fits.SeekToGroup(2));
}

// Both runs store the same 24 bytes, 8 * (1 + 2), because -64 and 64 have the same width. The
// header and the group position are therefore accepted both times; the difference appears when
// values are read.
TEST(FitsGeometry, DoublesAreReadAndOtherBitpixAreNotConverted) {
  for (const char* bitpix : {"-64", "64"}) {
    SCOPED_TRACE(bitpix);
    FitsBuilder b;
    b.header({C::card("SIMPLE", "T"), C::card("BITPIX", bitpix), C::card("NAXIS", "2"), C::card("NAXIS1", "0"),
              C::card("NAXIS2", "2"), C::card("GROUPS", "T"), C::card("PCOUNT", "1"), C::card("GCOUNT", "1")});
    std::string d;
    for (double v : {2459000.25, 1.5, -0.75}) putBE(d, v);
    b.data(d);
    FitsFile f(b.bytes);
    ASSERT_EQ(f.headers, 1);
    EXPECT_EQ(f.fits.GetMain()->GetGroupSize(), 24);
    ASSERT_TRUE(f.fits.SeekToGroup(0));
    AArray<double> p, v;
    if (std::string(bitpix) == "-64") {
      EXPECT_EQ(f.fits.ReadAndTransform(), 2459000.25);
      ASSERT_TRUE(f.fits.ReadGroup(0, p, v));
      EXPECT_EQ(p(0), 2459000.25);
      EXPECT_EQ(v(1), -0.75);
    } else {
      // 1e38 is what ReadAndTransform returns when it cannot deliver a value; ReadGroup reports
      // the same situation by returning 0.
      EXPECT_EQ(f.fits.ReadAndTransform(), 1e38);
      EXPECT_FALSE(f.fits.ReadGroup(0, p, v));
    }
  }
}

// result is what ReadHeaders returns. An empty extension list means that the file consists of the
// primary header alone.
struct HeaderCase {
  const char* name;
  std::vector<std::string> primary;  // without END
  std::vector<std::string> extension;
  int result, extensions, cut;
};

std::vector<std::string> simple(std::vector<std::string> more) {
  std::vector<std::string> h = {C::card("SIMPLE", "T"), C::card("BITPIX", "8"), C::card("NAXIS", "0")};
  h.insert(h.end(), more.begin(), more.end());
  return h;
}

TEST(FitsHeaders, DamagedHeadersAreRefused) {
  const std::vector<std::string> goodExt = binTable(4, 1, {"1J"});
  std::vector<std::string> bigTfields = goodExt;
  // Index 7 is the TFIELDS card in the list that binTable builds.
  bigTfields[7] = C::card("TFIELDS", "1000");
  std::vector<std::string> notXtension = goodExt;
  notXtension[0] = C::card("SIMPLE", "T");
  // Damage in the primary header refuses the file. Damage in an extension header keeps the
  // primary, drops that extension and sets the cut flag, as if the file ended there. The axes that
  // are too large multiply to 10,000,000,000, more than 32 bits hold. Cards whose index lies
  // outside the declared range are skipped without refusing the header.
  const HeaderCase cases[] = {
      {"good file", simple({}), goodExt, 1, 1, 0},
      {"BITPIX 12", {C::card("SIMPLE", "T"), C::card("BITPIX", "12"), C::card("NAXIS", "0")}, {}, 0, 0, 0},
      {"no BITPIX", {C::card("SIMPLE", "T"), C::card("NAXIS", "0")}, {}, 0, 0, 0},
      {"first card not SIMPLE", {C::card("BITPIX", "8"), C::card("NAXIS", "0")}, {}, 0, 0, 0},
      {"negative NAXIS", {C::card("SIMPLE", "T"), C::card("BITPIX", "8"), C::card("NAXIS", "-1")}, {}, 0, 0, 0},
      {"NAXIS above 999", {C::card("SIMPLE", "T"), C::card("BITPIX", "8"), C::card("NAXIS", "1000")}, {}, 0, 0, 0},
      {"negative axis", {C::card("SIMPLE", "T"), C::card("BITPIX", "8"), C::card("NAXIS", "1"), C::card("NAXIS1", "-5")}, {}, 0, 0, 0},
      {"axes too large",
       {C::card("SIMPLE", "T"), C::card("BITPIX", "8"), C::card("NAXIS", "2"), C::card("NAXIS1", "100000"), C::card("NAXIS2", "100000")},
       {}, 0, 0, 0},
      {"negative PCOUNT", simple({C::card("PCOUNT", "-1")}), {}, 0, 0, 0},
      {"negative GCOUNT", simple({C::card("GCOUNT", "-2")}), {}, 0, 0, 0},
      {"indexes out of range are ignored",
       {C::card("SIMPLE", "T"), C::card("BITPIX", "8"), C::card("NAXIS", "0"), C::card("NAXIS3", "5"), C::card("CTYPE2", C::str("X")),
        C::card("PTYPE1", C::str("UU")), C::card("PCOUNT", "1"), C::card("PTYPE2", C::str("VV")), C::card("PSCAL0", "3")},
       {}, 1, 0, 0},
      {"TFIELDS above 999", simple({}), bigTfields, 1, 0, 1},
      {"extension not starting with XTENSION", simple({}), notXtension, 1, 0, 1},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    FitsBuilder b;
    b.header(c.primary);
    // Four bytes are exactly the one row of a single 1J column that goodExt declares.
    if (!c.extension.empty()) b.header(c.extension).data(std::string(4, '\0'));
    FitsFile f(b.bytes);
    EXPECT_EQ(f.headers, c.result);
    EXPECT_EQ(f.fits.GetExtCount(), c.extensions);
    EXPECT_EQ(f.fits.IsCut(), c.cut);
  }
}

TEST(FitsHeaders, HeaderWithoutEndFails) {
  std::string bytes;
  // Built by hand rather than with header(), so that no END card gets in. The blank padding
  // completes the block, which leaves the missing END as the reason to fail.
  for (const std::string& c : simple({})) bytes += c;
  while (bytes.size() % 2880) bytes += ' ';
  FitsFile f(bytes);
  EXPECT_EQ(f.headers, 0);
}

TEST(FitsHeaders, ColumnCardsOutsideTheTableAreIgnored) {
  std::vector<std::string> h = binTable(4, 1, {"1J"});
  // This card comes before the number of columns is known; the two added below name columns 2 and
  // 0 of a table that has just one.
  h.insert(h.begin() + 7, C::card("TTYPE1", C::str("EARLY")));  // before TFIELDS
  h.push_back(C::card("TFORM2", C::str("1D")));
  h.push_back(C::card("TTYPE0", C::str("ZERO")));
  FitsBuilder x;
  x.header(h).data(std::string(4, '\0'));
  FitsFile f(C::primaryEmpty() + x.bytes);
  ASSERT_EQ(f.fits.GetExtCount(), 1);
  AFITSxtbl* t = f.fits.GetExt(0);
  EXPECT_EQ(t->GetTFIELDS(), 1);
  EXPECT_EQ(t->GetTTYPE(0), "COL1");
  // The getter counts from 0, so this asks for the second column, which does not exist, and must
  // give empty text.
  EXPECT_EQ(t->GetTFORM(1), "");
  EXPECT_EQ(t->CheckColumns(), 1);
}

// valid is the expected result of both CheckColumns and AllocData. fullColumns counts elements
// rather than TFORM entries and is 0 for a refused table.
struct LayoutCase {
  const char* name;
  int rowBytes;
  std::vector<std::string> forms;
  int valid, fullColumns;
};

TEST(FitsColumns, LayoutsAreCheckedAgainstTheRow) {
  // The columns may use less than the row, as 2J does with 8 of 12 bytes, but never more, as 10D
  // would with 80 of 40. An array counts one full column per element, a string or a bit field
  // counts as one altogether, and a column with count 0 adds none. 1K and 1B fit their rows
  // exactly and are refused for their type.
  const LayoutCase cases[] = {
      {"E and 1E are one float each", 8, {"E", "1E"}, 1, 2},
      {"string with width", 16, {"16A8"}, 1, 1},
      {"empty column", 4, {"0D", "1J"}, 1, 1},
      {"bits", 2, {"12X"}, 1, 1},
      {"columns shorter than the row", 12, {"2J"}, 1, 2},
      {"64-bit integers", 8, {"1K"}, 0, 0},
      {"bytes", 1, {"1B"}, 0, 0},
      {"complex", 8, {"1C"}, 0, 0},
      {"variable-length array", 8, {"1PE(10)"}, 0, 0},
      {"columns longer than the row", 40, {"10D"}, 0, 0},
      {"count too large", 32767, {"40000A"}, 0, 0},
      {"malformed", 4, {"E5x"}, 0, 0},
      {"missing TFORM", 4, {""}, 0, 0},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    FitsBuilder x;
    x.header(binTable(c.rowBytes, 2, c.forms)).data(std::string((size_t)c.rowBytes * 2, '\0'));
    FitsFile f(C::primaryEmpty() + x.bytes);
    ASSERT_EQ(f.fits.GetExtCount(), 1);
    AFITSxtbl* t = f.fits.GetExt(0);
    EXPECT_EQ(t->CheckColumns(), c.valid);
    EXPECT_EQ(t->GetFullColumns(), c.fullColumns);
    EXPECT_EQ(t->AllocData(), c.valid);
    int col = 0;
    // A position exists exactly when the table has at least one full column; otherwise the call
    // gives -1.
    EXPECT_EQ(t->GetPosInTable(1, 1, col) >= 0, c.fullColumns > 0);
    if (!c.valid) {
      EXPECT_EQ(t->asString(1, 1), "");
      EXPECT_EQ(t->asStringName(1), "");
    }
  }
}

// TBCOL counts from 1. An I6 field at column 1 covers 1 to 6 of the 30 characters, while at 26 it
// would need 26 to 31 and run one past the row.
TEST(FitsColumns, AsciiLayoutsAreChecked) {
  struct {
    const char* name;
    const char* form;
    int tbcol, valid;
  } cases[] = {
      {"integer", "I6", 1, 1},      {"fixed without decimals", "F10", 1, 1}, {"double", "D25.17", 1, 1},
      {"past the row", "I6", 26, 0}, {"column 0", "I6", 0, 0},                 {"binary letter", "J4", 1, 0},
      {"no width", "E", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FitsBuilder x;
    x.header({C::card("XTENSION", C::str("TABLE")), C::card("BITPIX", "8"), C::card("NAXIS", "2"), C::card("NAXIS1", "30"),
              C::card("NAXIS2", "1"), C::card("PCOUNT", "0"), C::card("GCOUNT", "1"), C::card("TFIELDS", "1"),
              C::card("TTYPE1", C::str("V")), C::card("TBCOL1", std::to_string(c.tbcol)), C::card("TFORM1", C::str(c.form))});
    x.data(std::string(30, ' '));
    FitsFile f(C::primaryEmpty() + x.bytes);
    ASSERT_EQ(f.fits.GetExtCount(), 1);
    EXPECT_EQ(f.fits.GetExt(0)->CheckColumns(), c.valid);
    EXPECT_EQ(f.fits.GetExt(0)->AllocData(), c.valid);
  }
}

TEST(FitsColumns, AsciiFieldThatIsNoNumberRefusesTheData) {
  FitsBuilder x;
  x.header({C::card("XTENSION", C::str("TABLE")), C::card("BITPIX", "8"), C::card("NAXIS", "2"), C::card("NAXIS1", "6"),
            C::card("NAXIS2", "2"), C::card("PCOUNT", "0"), C::card("GCOUNT", "1"), C::card("TFIELDS", "1"),
            C::card("TTYPE1", C::str("N")), C::card("TBCOL1", "1"), C::card("TFORM1", C::str("I6"))});
  // Two rows of six characters, the second holding x3 in its number field.
  x.data("    12  x3  ");
  FitsFile f(C::primaryEmpty() + x.bytes);
  AFITSxtbl* t = f.fits.GetExt(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->asString(1, 1), "12");
  // asString returns the field's text with the blanks removed and does not need a number, whereas
  // AllocData has to convert each field and gives up the whole table when one fails.
  EXPECT_EQ(t->asString(2, 1), "x3");
  EXPECT_EQ(t->AllocData(), 0);
}

// Two rows of every supported type, written big-endian by hand.
struct AllTypes {
  static std::vector<std::string> forms() { return {"200A", "1L", "12X", "2I", "1J", "1E", "1D", "40X"}; }
  static constexpr int kRow = 200 + 1 + 2 + 4 + 4 + 4 + 8 + 5;
  static std::string rows() {
    std::string d;
    // The rows differ on purpose in the text, the logical, the second short and the double, so
    // that reading the wrong row shows up. Row 1 carries the NaN, row 2 the plain 0.5.
    for (int r = 0; r < 2; ++r) {
      for (int i = 0; i < 200; ++i) d += (char)('a' + (i + r) % 26);
      d += r ? 'F' : 'T';
      // The 12 bits take two bytes, with the last four bits of the second one as filler.
      d += (char)0xB0;
      d += (char)0x90;
      putBE<int16_t>(d, -2);
      putBE<int16_t>(d, (int16_t)(300 + r));
      putBE<int32_t>(d, 70000);
      putBE<float>(d, 123456.7f);
      putBE<double>(d, r ? 0.5 : std::numeric_limits<double>::quiet_NaN());
      d += std::string("\x01\x02\x03\x04\x05", 5);
    }
    return d;
  }
};

TEST(FitsColumns, ElementsAsText) {
  std::vector<std::string> h = binTable(AllTypes::kRow, 2, AllTypes::forms());
  FitsBuilder x;
  x.header(h).data(AllTypes::rows());
  FitsFile f(C::primaryEmpty() + x.bytes);
  AFITSxtbl* t = f.fits.GetExt(0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->CheckColumns(), 1);
  // Eight columns give nine elements, because 2I counts twice while 200A, 12X and 40X count once
  // each.
  EXPECT_EQ(t->GetFullColumns(), 9);

  // asString shortens a long string to 127 characters inside its quotes. The null text in the
  // first cell below stands for this expectation.
  std::string first127;
  for (int i = 0; i < 127; ++i) first127 += (char)('a' + i % 26);
  const struct {
    int row, column;
    const char* text;
  } cells[] = {
      {1, 1, nullptr}, {1, 2, "84"}, {2, 2, "70"}, {1, 3, "0x0000B090"}, {1, 4, "-2"}, {2, 5, "301"},
      {1, 6, "70000"}, {1, 7, "1.234567E+5"}, {1, 8, "NaN"}, {2, 8, "0.5"}, {1, 9, "0x0102030405"},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    // A logical shows as its character code, so T is 84 and F is 70. The string built here is a
    // temporary, but it lives until the comparison is done.
    EXPECT_EQ(t->asString(c.row, c.column), c.text ? c.text : ("'" + first127 + "'").c_str());
  }
  // The element number is put in front when the form's count is above 1, even for a string; a
  // count of 1 gives the bare column name.
  EXPECT_EQ(t->asStringName(1), "(1)-COL1 [200A]");
  EXPECT_EQ(t->asStringName(2), "COL2 [1L]");
  EXPECT_EQ(t->asStringName(4), "(1)-COL4 [2I]");
  EXPECT_EQ(t->asStringName(5), "(2)-COL4 [2I]");
  EXPECT_EQ(t->asStringName(10), "");

  // Starts at a value no call returns, so the checks also prove that col gets written.
  int col = -2;
  // Element 5 is the second short of column 4. One whole row is skipped, then the text, the
  // logical, the bits and the first short: 228 + 205 bytes. The column comes back counted from 0,
  // hence 3.
  EXPECT_EQ(t->GetPosInTable(2, 5, col), t->GetDataStart() + AllTypes::kRow + 200 + 1 + 2 + 2);
  EXPECT_EQ(col, 3);
  // One step outside on each side: row 0 and row 3 of two, column 0 and column 10 of nine.
  for (auto rc : {std::pair{0, 1}, std::pair{3, 1}, std::pair{1, 0}, std::pair{1, 10}}) {
    EXPECT_EQ(t->GetPosInTable(rc.first, rc.second, col), -1);
    EXPECT_EQ(col, -1);
    EXPECT_EQ(t->asString(rc.first, rc.second), "");
  }
}

TEST(FitsColumns, LoadedRowsAreLittleEndian) {
  FitsBuilder x;
  x.header(binTable(AllTypes::kRow, 2, AllTypes::forms())).data(AllTypes::rows());
  FitsFile f(C::primaryEmpty() + x.bytes);
  AFITSxtbl* t = f.fits.GetExt(0);
  ASSERT_TRUE(t->AllocData());
  ASSERT_TRUE(t->AllocData());  // already loaded
  // Looks at the second row, so the offset of a later row is tested along with the byte order.
  const char* row = t->GetData() + AllTypes::kRow;
  int16_t i[2];
  int32_t j;
  float e;
  double d;
  // Each short is reversed by itself, so the two keep their order: -2 first, then 301.
  std::memcpy(i, row + t->GetDataOffset(3), 4);
  std::memcpy(&j, row + t->GetDataOffset(4), 4);
  std::memcpy(&e, row + t->GetDataOffset(5), 4);
  std::memcpy(&d, row + t->GetDataOffset(6), 8);
  EXPECT_EQ(i[0], -2);
  EXPECT_EQ(i[1], 301);
  EXPECT_EQ(j, 70000);
  EXPECT_EQ(e, 123456.7f);
  EXPECT_EQ(d, 0.5);
  EXPECT_EQ(row[t->GetDataOffset(0)], 'b');
  EXPECT_EQ(row[t->GetDataOffset(1)], 'F');
  EXPECT_EQ((unsigned char)row[t->GetDataOffset(2)], 0x90);  // the bit block reversed as one unit
  EXPECT_EQ(std::string(row + t->GetDataOffset(7), 5), std::string("\x05\x04\x03\x02\x01", 5));
  t->FreeData();
  EXPECT_EQ(t->GetData(), nullptr);
  // Still 0 after FreeData, so this does not tell whether rows are in memory; the null from
  // GetData does.
  EXPECT_EQ(t->IsEmptyData(), 0);
}

TEST(FitsKeys, EveryCardWithAValueThatIsNotStructure) {
  std::vector<std::string> h = binTable(8, 1, {"1J", "1E"});
  std::string longText(40, 'x');
  // Of these eleven cards five must disappear: TDIM1, COMMENT, HISTORY, the blank card and EXTVER.
  // The other six keep their order in the file, which is why MAXIS2 is put before MAXIS1.
  for (const std::string& c : {C::card("NO_IF", "2"), C::card("LONGVAL", C::str(longText)), C::card("P_DIFF01", "0.5"),
                               C::card("TDIM1", C::str("(1,1)")), C::card("COMMENT", " a comment", false),
                               C::card("HISTORY", " a history", false), std::string(80, ' '), C::card("MAXIS2", "4"),
                               C::card("MAXIS1", "3"), C::card("EXTVER", "1"), C::card("RDATE", C::str("05/01/21"))})
    h.push_back(c);
  FitsBuilder x;
  x.header(h).data(std::string(8, '\0'));
  FitsFile f(C::primaryEmpty() + x.bytes);
  AObjArray<AFITSxtblKey> keys;
  ASSERT_TRUE(f.fits.GetExt(0)->GetTableKeys(keys));
  const struct {
    const char* name;
    const char* value;
    // type is 0 for a quoted value and 1 for any other. The 40-character text comes back
    // shortened, P_DIFF01 loses the zero of its index, and the slashes of the date become dashes.
    int type;
  } want[] = {{"NO_IF", "2", 1},  {"LONGVAL", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 0}, {"P_DIFF1", "0.5", 1},
              {"MAXIS2", "4", 1}, {"MAXIS1", "3", 1}, {"RDATE", "05-01-21", 0}};
  ASSERT_EQ(keys.count(), 6);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(keys(k).name, want[k].name);
    EXPECT_EQ(keys(k).value, want[k].value);
    EXPECT_EQ(keys(k).type, want[k].type);
  }
}

}  // namespace

namespace {

// After a failed Open the object must still answer each call with its failure value, and it must
// accept another Open. An empty file does open; it is ReadHeaders that refuses it.
TEST(FitsHeaders, MissingFileFailsToOpen) {
  TempDir dir;
  AFITS f;
  EXPECT_EQ(f.Open(dir.path("absent.fits").c_str()), 0);
  EXPECT_EQ(f.GetFile(), nullptr);
  EXPECT_EQ(f.ReadHeaders(), 0);
  EXPECT_EQ(f.Stokes(), 0);
  EXPECT_EQ(f.SeekToGroup(0), 0);
  EXPECT_EQ(f.ReadAndTransform(), 1e38);
  writeAll(dir.path("empty.fits"), "");
  ASSERT_EQ(f.Open(dir.path("empty.fits").c_str()), 1);
  EXPECT_EQ(f.ReadHeaders(), 0);
}

}  // namespace

}  // namespace fits_fits_table_test
