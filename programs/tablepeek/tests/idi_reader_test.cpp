// The table viewer's FITS-IDI reader: every cell of the fixtures against astropy, the place of every unit behind
// heaps and images, the card rules, values from their bytes, headers cut short and rows beyond the file.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include <foundation/AMemFile.h>
#include <plattest/GuiTest.h>

#include "../../../basecore/tests/test_util.h"
#include "AIDIpieFile.h"
#include "AIDIpieRows.h"
#include "idi_fits.h"

namespace idi_reader_test {

namespace {

using idi::Fits;

// Only the viewer's text passes through this; the expected text of a character column is compared
// as it stands in the .expect file.
std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The text the viewer must show for one element of a cell astropy read.
std::string shown(char code, const std::string& value) {
  char buf[64];
  // E keeps six decimals and D nine, so 1 reads 1.000000e+00 as E and pi reads 3.141592654e+00 as
  // D. A logical value is shown as the number of its byte: 84 is 'T' and 70 is 'F'.
  switch (code) {
    case 'E': std::snprintf(buf, sizeof buf, "%.6e", std::strtod(value.c_str(), nullptr)); return buf;
    case 'D': std::snprintf(buf, sizeof buf, "%.9e", std::strtod(value.c_str(), nullptr)); return buf;
    case 'L': return value == "T" ? "84" : "70";
    default: return value;
  }
}

// Carries the tests that open fixture files or expect a message box; the IdiCards and IdiRows
// tests work on memory files without it.
class IdiReader : public plat::test::GuiTest {};

// Every display field of every row of the fixture, as astropy read it (the .expect files).
TEST_F(IdiReader, EveryCellOfTheFixturesIsWhatAstropyReads) {
  for (const char* name : {"idi_small", "idi_heap"}) {
    SCOPED_TRACE(name);
    AIDIpieFile f;
    ASSERT_TRUE(f.file.Open(idi::fixture(std::string(name) + ".fits").c_str(), 0x8000));
    ASSERT_TRUE(CheckFITSIDI(f.file));
    EXPECT_EQ(f.file.Tell(), 0);
    f.ReadHDUs();
    // cells[unit][row][column] = texts of its elements; unit names; checked cells
    std::map<int, std::map<int, std::map<int, std::vector<std::string>>>> cells;
    std::map<int, std::string> names;
    const bool small = std::string(name) == "idi_small";
    for (const auto& l : idi::expectLines(idi::fixture(std::string(name) + ".expect"))) {
      // The names of idi_small come from its X lines, those of idi_heap from its U lines. The X
      // lines leave out the primary unit, which is why the count below adds one for idi_small.
      if ((small && l[0] == "X") || (!small && l[0] == "U")) names[std::stoi(l[1])] = l[2];
      // An R line holds unit, row, column and the element values joined by '|'. Rows and columns
      // count from 1 there but from 0 in the reader, hence the + 1 at the lookup below.
      if (l[0] == "R") cells[std::stoi(l[1])][std::stoi(l[2])][std::stoi(l[3])] = idi::split(l[4], '|');
    }
    ASSERT_EQ(f.hdus.count(), small ? (int)names.size() + 1 : (int)names.size());
    int checked = 0;
    for (int u = 1; u < f.hdus.count(); ++u) {
      const AIDIpie& hdu = *f.hdus(u);
      EXPECT_STREQ(hdu.extName, names[u].c_str()) << u;
      AIDIpieRows rows(f.file, hdu);
      const int fields = hdu.FieldCount();
      for (int r = 0; r < hdu.RowCount(); ++r) {
        ASSERT_TRUE(rows.LoadRow(r)) << u << " " << r;
        for (int k = 0; k < fields; ++k) {
          AIDIpieField where;
          // Display fields are not columns: a 2B column gives one field per element, a text column
          // a single one. FindField turns the field number back into a column and an element.
          ASSERT_TRUE(hdu.FindField(k, where));
          const char code = hdu.columns(where.column).code;
          // A cell without an R line becomes an empty vector here. A text column then expects "",
          // while at() throws for a numeric element that is absent, so the gap cannot pass
          // unnoticed.
          const std::vector<std::string>& values = cells[u][r + 1][where.column + 1];
          // Stays empty for the codes C, M, X and P, whose fields show no text.
          std::string expected;
          if (code == 'A') expected = values.empty() ? "" : values[0];
          else if (strchr("DEIJLBK", code)) expected = shown(code, values.at((size_t)where.element));
          const std::string text = rows.FieldText(k).str();
          EXPECT_EQ(code == 'A' ? rtrim(text) : text, expected) << u << " row " << r << " field " << k;
          ++checked;
        }
      }
    }
    // Without a lower bound the test would also pass if the loops had compared nothing, for
    // example with no rows reported.
    EXPECT_GT(checked, small ? 1000 : 30);
  }
}

TEST_F(IdiReader, UnitsFollowHeapsAndImagesWhereAstropyFindsThem) {
  AIDIpieFile f;
  ASSERT_TRUE(f.file.Open(idi::fixture("idi_heap.fits").c_str(), 0x8000));
  f.ReadHDUs();
  std::vector<std::pair<int64_t, int64_t>> places;  // header and data offsets of each unit
  for (const auto& l : idi::expectLines(idi::fixture("idi_heap.expect")))
    if (l[0] == "U") places.emplace_back(std::stoll(l[3]), std::stoll(l[4]));
  ASSERT_EQ(f.hdus.count(), (int)places.size());
  for (int u = 0; u < f.hdus.count(); ++u) {
    EXPECT_EQ(f.hdus(u)->dataStart, places[(size_t)u].second) << u;
    if (u + 1 < f.hdus.count()) { EXPECT_EQ(f.hdus(u)->NextHDUOffset(), places[(size_t)u + 1].first) << u; }
  }
  EXPECT_STREQ(f.hdus(1)->extName, "SOURCE_HEAP");
  // PCOUNT is the length of the heap behind the table's rows. Left out of the sum, these 7200
  // bytes would put the next header two or three blocks of 2880 too early.
  EXPECT_EQ(f.hdus(1)->pcount, 7200);
  // The odd columns: B and K as numbers, the others empty, everything after them in place.
  const AIDIpie& odd = *f.hdus(3);
  AIDIpieRows rows(f.file, odd);
  ASSERT_TRUE(rows.LoadRow(0));
  std::vector<std::string> titles, texts;
  for (int k = 0; k < odd.FieldCount(); ++k) {
    titles.push_back(rows.FieldTitle(k).str());
    texts.push_back(rows.FieldText(k).str());
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"1_FLAGS(2B)", "2_FLAGS(2B)", "BIG(1K)", "VIS(1C)", "VIS2(1M)",
                                              "BITS(12X)", "TAIL(1P)", "NUMBER(1J)", "LABEL(40A)"}));
  // NUMBER reads 41 only if the columns before it are stepped over at their true width, although
  // they show no text: in FITS 12X takes two bytes and a 1P descriptor eight. LABEL fills all its
  // 40 characters, so no zero byte ends it.
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "255", "-1099511627776", "", "", "", "", "41",
                                             "a label longer than thirty-two character"}));
}

TEST(IdiCards, ValuesNamesAndFormsFromTheirCards) {
  const std::string longName(40, 'N');
  Fits fits;
  fits.primary().end();
  // Covers a large repeat count, one left out (which counts as 1), text, an array descriptor of
  // which only the P is kept, and an empty form, which gives repeat 1 and code 0.
  fits.table("UV_DATA ", 20, 1, {{"FLUX", "1536E"}, {"T", "E"}, {"SOURCE", "8A"}, {"VAR", "1PE(12)"}, {longName, ""}});
  // Cards the reader has to ignore: an axis beyond NAXIS = 2, a column beyond TFIELDS = 5, and a
  // column 0, since columns count from 1.
  fits.card("NAXIS3  =                    9").card("TTYPE6  = 'BEYOND'").card("TFORM0  = '3J'").end();
  fits.data(std::string(20, 'x'));
  AMemFile mem(fits.bytes.data(), fits.bytes.size());
  AIDIpieFile f(mem);
  f.ReadHDUs();
  ASSERT_EQ(f.hdus.count(), 2);
  const AIDIpie& primary = *f.hdus(0);
  EXPECT_EQ(primary.dataStart, 2880);
  // NAXIS = 0 means no data at all; a plain product over no axes would give 1 and round the next
  // unit up to 5760.
  EXPECT_EQ(primary.NextHDUOffset(), 2880);  // the first extension right behind the primary header
  EXPECT_EQ(primary.FieldCount(), 0);
  EXPECT_EQ(primary.cards.count(), 4);  // END included
  const AIDIpie& t = *f.hdus(1);
  EXPECT_STREQ(t.extName, "UV_DATA");
  ASSERT_EQ(t.axes.count(), 2);
  EXPECT_EQ(t.axes(0), 20);
  ASSERT_EQ(t.columns.count(), 5);
  const std::pair<int, char> forms[5] = {{1536, 'E'}, {1, 'E'}, {8, 'A'}, {1, 'P'}, {1, 0}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(t.columns(k).repeat, forms[k].first) << k;
    EXPECT_EQ(t.columns(k).code, forms[k].second) << k;
  }
  EXPECT_EQ(std::string(t.columns(4).name), longName.substr(0, 29));
  // Only what fits in the 20-byte row: the 1536 elements do not, so no field follows them either.
  EXPECT_EQ(t.FieldCount(), 5);

  Fits other;
  other.primary().end();
  other.table("X", 100, 30, {{"A", "25J"}}).end();
  AMemFile mem2(other.bytes.data(), other.bytes.size());
  AIDIpie p, table;
  ASSERT_TRUE(p.ReadHeader(mem2));
  // No position is passed: the second header is read from where the first call left the file, at
  // 2880.
  table.ReadHeader(mem2);  // no data behind it: the seek still succeeds
  EXPECT_EQ(table.dataStart, 5760);
  EXPECT_EQ(table.NextHDUOffset(), 5760 + 5760);  // 3000 bytes of rows in two blocks
}

TEST(IdiCards, ExtensionNamesWithCommentsAndQuotes) {
  // A slash begins a comment only outside the quotes, a doubled quote stands for one, and trailing
  // blanks are no part of the name.
  const std::pair<const char*, const char*> cases[] = {
      {"EXTNAME = 'UV_DATA '           / the visibilities", "UV_DATA"},
      {"EXTNAME = 'UV_DATA '", "UV_DATA"},
      {"EXTNAME = 'A/B'  / with a slash", "A/B"},
      {"EXTNAME = 'IT''S'", "IT'S"},
      {"EXTNAME = PLAIN / no quotes", "PLAIN"},
  };
  for (const auto& [card, name] : cases) {
    Fits fits;
    fits.card("XTENSION= 'BINTABLE'").card(card).end();
    AMemFile mem(fits.bytes.data(), fits.bytes.size());
    AIDIpie h;
    EXPECT_TRUE(h.ReadHeader(mem));
    EXPECT_STREQ(h.extName, name) << card;
  }
}

TEST(IdiCards, ValuesFromTheirBytes) {
  struct Case {
    const char* form;
    std::string bytes;
    const char* text;
  };
  // Lengths are given because a zero byte would end a plain literal. Numbers are stored high byte
  // first: FF FF FF FE is -2, while the reverse order would give -16777217. The zero byte closing
  // the 36A text is not shown.
  const Case cases[] = {
      {"1E", std::string("\x3F\x80\x00\x00", 4), "1.000000e+00"},
      {"1D", std::string("\x40\x09\x21\xFB\x54\x44\x2D\x18", 8), "3.141592654e+00"},
      {"1J", std::string("\xFF\xFF\xFF\xFE", 4), "-2"},
      {"1I", std::string("\x80\x00", 2), "-32768"},
      {"1L", std::string("\x54", 1), "84"},
      {"1B", std::string("\xFF", 1), "255"},
      {"1K", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE", 8), "-2"},
      {"1C", std::string(8, '\x01'), ""},
      {"36A", std::string("thirty-six characters of text here.\0", 36), "thirty-six characters of text here."},
  };
  for (const Case& c : cases) {
    Fits fits;
    fits.primary().end();
    fits.table("T", (int)c.bytes.size(), 1, {{"V", c.form}}).end().data(c.bytes);
    AMemFile mem(fits.bytes.data(), fits.bytes.size());
    AIDIpieFile f(mem);
    f.ReadHDUs();
    ASSERT_EQ(f.hdus.count(), 2);
    AIDIpieRows rows(mem, *f.hdus(1));
    ASSERT_TRUE(rows.LoadRow(0)) << c.form;
    EXPECT_STREQ(rows.FieldText(0), c.text) << c.form;
  }
}

TEST(IdiCards, OnlyFilesThatStartLikeFitsIdiPass) {
  Fits good, image, junk, shortFile;
  good.primary().end();
  image.card("SIMPLE  =                    T").card("BITPIX  =                  -32").card("NAXIS   =                    2").end();
  junk.card("SIMPLE  =                    T").card("BITPIX  =                    8").card("NAXIS   = nothing").end();
  shortFile.card("SIMPLE  =                    T");
  const std::pair<const Fits*, bool> cases[] = {{&good, true}, {&image, false}, {&junk, false}, {&shortFile, false}};
  for (const auto& [fits, pass] : cases) {
    AMemFile mem(fits->bytes.data(), fits->bytes.size());
    // Starting away from 0 shows that the check finds the beginning itself and goes back there
    // when it passes.
    mem.Seek(100);
    EXPECT_EQ(CheckFITSIDI(mem), pass);
    if (pass) { EXPECT_EQ(mem.Tell(), 0); }
  }
}

TEST_F(IdiReader, AHeaderCutShortEndsTheWalk) {
  Fits fits;
  fits.primary().end();
  fits.table("CUT", 4, 1, {{"A", "1J"}});  // no END: the file ends inside the header
  fits.table("MORE", 4, 1, {{"B", "1J"}});
  AMemFile mem(fits.bytes.data(), fits.bytes.size());
  AIDIpieFile f(mem);
  ExpectBox(IDOK, "---err");
  EXPECT_EQ(f.ReadHDUs(), 1);
  // The unit cut short stays in the list. With no END between them, the cards of MORE belong to
  // the same header and make no third unit.
  EXPECT_EQ(f.hdus.count(), 2);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST(IdiRows, RowsBeyondTheFileAreNotRead) {
  Fits fits;
  fits.primary().end();
  fits.table("T", 4, 1000, {{"A", "1J"}}).end();
  // Appended without data(), whose padding to 2880 bytes would make 720 rows readable. The rows
  // start at 5760 and the file ends at 5768, so row 1 just fits and row 2 would need bytes up to
  // 5772.
  fits.bytes += std::string("\x00\x00\x00\x07\x00\x00\x00\x08", 8);  // two of the thousand rows
  AMemFile mem(fits.bytes.data(), fits.bytes.size());
  AIDIpieFile f(mem);
  f.ReadHDUs();
  ASSERT_EQ(f.hdus.count(), 2);
  AIDIpieRows rows(mem, *f.hdus(1));
  ASSERT_TRUE(rows.LoadRow(1));
  EXPECT_STREQ(rows.FieldText(0), "8");
  EXPECT_FALSE(rows.LoadRow(2));
  EXPECT_FALSE(rows.LoadRow(999));
  // Row numbers outside 0 to 999 are refused as well; row -1 would otherwise fall into the padding
  // of the header.
  EXPECT_FALSE(rows.LoadRow(1000));
  EXPECT_FALSE(rows.LoadRow(-1));
}

}  // namespace

}  // namespace idi_reader_test
