// FITS extension tables turned into ZID tables.
#include <gtest/gtest.h>

#include <memory>

#include "fits/AFITS.h"
#include "fits_fixture.h"
#include "test_util.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXTable.h"

namespace fits_fits_zid_test {

namespace {

using C = FitsBuilder;

// Text that does not begin with a number gives 0.
double num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// The packed record's type, copied out.
int keyType(const AUVXTable& t, int k) {
  // The gtest macros take their arguments by reference, and no reference may bind to a field of a
  // packed record. Handing the value back by copy lets callers use it inside EXPECT_EQ.
  int32_t type = t.keyWord(k).type;
  return type;
}

// Every cell of the ZID table equals what astropy read from the FITS file.
void expectCells(const AUVXTable& t, const FitsExpect::Ext& e) {
  // The keys of the expectation count rows and columns from 1, the table from 0, so both are
  // lowered by one. The trace keeps the file's row number.
  for (const auto& [rc, want] : e.cells) {
    int r = rc.first - 1, c = rc.second - 1;
    SCOPED_TRACE(testing::Message() << e.name << " row " << rc.first << " " << t.ColumnName(c).GetString());
    AXTblFormat f = t.ParseFormat(c);
    if (f.type == 'A') {
      // The table keeps text padded to the column width. Trailing blanks are dropped on this side
      // alone, so the expectation must hold the text without them.
      CString s = t.GetText(r, c);
      s.TrimRight();
      EXPECT_EQ(s, want.c_str());
      continue;
    }
    if (f.type == 'L' || f.type == 'X') continue;  // compared byte-wise below
    std::stringstream w(want);
    std::string item;
    int k = 0;
    // The elements of an array cell are joined by '|' in the expectation, and k is the index of
    // the element in the table. An empty text gives no pass at all, so a column of format 0D ends
    // with k equal to its repeat count 0.
    while (std::getline(w, item, '|')) {
      double v = 0;
      ASSERT_TRUE(t.GetNumber(r, c, k, v)) << "element " << k;
      // Single-precision cells are narrowed on both sides and may differ by a few units in the
      // last place. The other numeric formats must match exactly.
      if (f.type == 'E') { EXPECT_FLOAT_EQ((float)v, (float)num(item)); }
      else EXPECT_EQ(v, num(item));
      ++k;
    }
    EXPECT_EQ(k, f.repeat);
  }
}

// Big-endian again, the rows equal the bytes of the FITS file.
void expectRawRows(AUVXTable& t, AFITSxtbl& x, const std::string& file) {
  // The product is formed in 64 bits, so a large table does not overflow before the two sizes are
  // compared.
  int64_t n = (int64_t)t.rows() * t.rowSize();
  ASSERT_EQ(n, (int64_t)x.GetRows() * x.GetRowBytes());
  // This turns the byte order of the rows in place, which is why the table is not const. Until the
  // second call turns them back, numbers read from the table would be wrong, so nothing that reads
  // cells may stand between the two.
  ASSERT_TRUE(t.Data_PC_UNIX());
  EXPECT_EQ(std::string(t.data(), (size_t)n), file.substr((size_t)x.GetDataStart(), (size_t)n));
  ASSERT_TRUE(t.Data_PC_UNIX());
}

// Loads the .fits file, its .expect companion and the raw bytes under one name. The constructor
// uses EXPECT because a fatal assertion returns from its function, which a constructor does not
// allow. A failed load therefore does not stop the test here; the tests assert the extension count
// before they go on.
struct Fixture {
  AFITS fits;
  FitsExpect want;
  std::string bytes;
  explicit Fixture(const char* name) : want(fitsFixture(std::string(name) + ".expect")) {
    std::string path = fitsFixture(std::string(name) + ".fits");
    bytes = readAll(path);
    EXPECT_TRUE(fits.Open(path.c_str()));
    EXPECT_TRUE(fits.ReadHeaders());
  }
};

// Converts extension e, counted from 1 as in the expectation while GetExt counts from 0, and
// compares identity, columns, keywords and then cells. A fatal assertion leaves this function
// alone, so the calling test goes on with its next table.
void expectTable(Fixture& f, int e, const char* code, int kind) {
  AFITSxtbl* x = f.fits.GetExt(e - 1);
  ASSERT_NE(x, nullptr);
  const FitsExpect::Ext& want = f.want.ext.at(e);
  SCOPED_TRACE(want.name);
  std::unique_ptr<AUVXTable> t(x->ToZIDTable());
  ASSERT_NE(t, nullptr);
  // The id is the hash of the two-letter code with the kind ORed in. A kind of 0, as for the ASCII
  // table, leaves the plain hash.
  EXPECT_EQ(t->id(), AUVXTable::toHash(code, 0) | kind);
  EXPECT_EQ(t->IDtoStr(), CString("FITS ") + code);
  EXPECT_EQ(t->isSuiteTable(), 0);
  ASSERT_EQ(t->rows(), want.rows);
  // Has to be fatal: the loop below indexes the expected columns by the table's own count.
  ASSERT_EQ(t->columns(), (int)want.cols.size());
  for (int c = 0; c < t->columns(); ++c) {
    // Cut to their fields of 18 and 10 characters; a text that fills its field stays whole.
    EXPECT_EQ(t->ColumnName(c), want.cols[(size_t)c].ttype.substr(0, 18).c_str());
    EXPECT_EQ(t->ColumnUnit(c), want.cols[(size_t)c].tunit.substr(0, 10).c_str());
  }
  AObjArray<AFITSxtblKey> keys;
  ASSERT_TRUE(x->GetTableKeys(keys));
  // The converted table must hold the same keywords in the same order as the extension lists them.
  // A differing count stops here, before the loop reads past the shorter list.
  ASSERT_EQ(t->keyWords(), keys.count());
  for (int k = 0; k < keys.count(); ++k) {
    EXPECT_EQ(t->KeyWordName(k), keys(k).name);
    EXPECT_EQ(t->KeyWordValue(k), keys(k).value);
    EXPECT_EQ(keyType(*t, k), keys(k).type);
  }
  EXPECT_EQ(t->CheckLayout(), 1);
  expectCells(*t, want);
  // Rows of a binary extension are taken over as they are, so length and bytes can be compared
  // with the file. An ASCII table is rebuilt with binary columns, and its rows match the file in
  // neither.
  if (!x->IsAscii()) {
    EXPECT_EQ(t->rowSize(), x->GetRowBytes());
    expectRawRows(*t, *x, f.bytes);
  }
  EXPECT_EQ(x->GetData(), nullptr);  // the extension's copy is released
}

TEST(FitsToZID, UvFitsTables) {
  Fixture f("uvfits_aips");
  ASSERT_EQ(f.fits.GetExtCount(), 3);
  expectTable(f, 1, "SU", AFITSxtbl::kBIN);
  expectTable(f, 2, "AN", AFITSxtbl::kBIN);
  expectTable(f, 3, "FQ", AFITSxtbl::kBIN);

  // expectTable has already converted this extension once and seen its data released, so this
  // second conversion also shows that the rows can be loaded again.
  std::unique_ptr<AUVXTable> su(f.fits.HasExtTable("SU")->ToZIDTable());
  ASSERT_NE(su, nullptr);
  EXPECT_EQ(su->ColumnFormat(su->FindColumn("SOURCE")), "16A");
  // Rows count from 0, so this is the second source, and its number in the next check is 2.
  EXPECT_EQ(su->GetText(1, su->FindColumn("SOURCE")).Left(8), "TESTCAL2");
  EXPECT_EQ(su->Number(1, su->FindColumn("ID. NO.")), 2);
  EXPECT_EQ(su->KeyWordValue(su->FindKeyWord("VELTYP")), "GEOCENTR");
  EXPECT_EQ(su->ColumnUnit(su->FindColumn("PMRA")), "DEG/DAY");

  std::unique_ptr<AUVXTable> an(f.fits.HasExtTable("AN")->ToZIDTable());
  ASSERT_NE(an, nullptr);
  // A column of zero elements takes no bytes in the row but stays in the table as a column.
  EXPECT_EQ(an->ColumnFormat(an->FindColumn("ORBPARM")), "0D");
  // The last argument picks the element inside the cell: 2 is the third coordinate of the station
  // in the third row.
  EXPECT_EQ(an->Number(2, an->FindColumn("STABXYZ"), 2), 5529969.1368);
  EXPECT_EQ(an->KeyWordValue(an->FindKeyWord("ARRNAM")), "TESTNET");
  EXPECT_EQ(keyType(*an, an->FindKeyWord("ARRNAM")), 0);
  EXPECT_EQ(keyType(*an, an->FindKeyWord("FREQ")), 1);

  std::unique_ptr<AUVXTable> fq(f.fits.HasExtTable("FQ")->ToZIDTable());
  ASSERT_NE(fq, nullptr);
  EXPECT_EQ(fq->Number(0, fq->FindColumn("CH WIDTH")), 5e5);
  EXPECT_EQ(fq->Number(0, fq->FindColumn("TOTAL BANDWIDTH")), 8e6);
  EXPECT_EQ(fq->Number(0, fq->FindColumn("FRQSEL")), 1);
}

TEST(FitsToZID, IdiTablesKeepTheirColumnNames) {
  Fixture f("idi_small");
  ASSERT_EQ(f.fits.GetExtCount(), 5);
  // The codes stand in the order of the extensions in the file. They are derived from long names,
  // such as AR for ARRAY_GEOMETRY and SO for SOURCE.
  const char* codes[] = {"AR", "SO", "FR", "AN", "UV"};
  for (int e = 1; e <= 5; ++e) expectTable(f, e, codes[e - 1], AFITSxtbl::kBIN);

  std::unique_ptr<AUVXTable> so(f.fits.HasExtTable("SOURCE")->ToZIDTable());
  ASSERT_NE(so, nullptr);
  // The number column is found by "SOURCE" here, as "SOURCE ID" is in the AIPS forms.
  EXPECT_EQ(so->FindColumn("SOURCE"), 0);
  // With 1 as second argument the search must arrive at the column whose name is exactly SOURCE,
  // not at column 0 as above.
  EXPECT_EQ(so->ColumnName(so->FindColumn("SOURCE", 1)), "SOURCE");
  std::unique_ptr<AUVXTable> fr(f.fits.HasExtTable("FREQUENCY")->ToZIDTable());
  ASSERT_NE(fr, nullptr);
  EXPECT_EQ(fr->Number(0, fr->FindColumn("BANDFREQ"), 1), 1.6e7);
  EXPECT_EQ(fr->Number(0, fr->FindColumn("FREQID")), 1);
  EXPECT_EQ(fr->KeyWordValue(fr->FindKeyWord("NO_BAND")), "2");
  std::unique_ptr<AUVXTable> uv(f.fits.HasExtTable("UV_DATA")->ToZIDTable());
  ASSERT_NE(uv, nullptr);
  // TMATX12 begins with T and ends in a number as the column cards TTYPEn and TFORMn do, yet it
  // describes no column and has to come through as a keyword.
  EXPECT_EQ(uv->KeyWordValue(uv->FindKeyWord("TMATX12")), "T") << "an index equal to TFIELDS is no reason to drop it";
  EXPECT_EQ(uv->KeyWordValue(uv->FindKeyWord("CTYPE3")), "FREQ");
  EXPECT_EQ(uv->ColumnFormat(uv->FindColumn("FLUX")), "64E");
  std::unique_ptr<AUVXTable> ag(f.fits.HasExtTable("ARRAY_GEOMETRY")->ToZIDTable());
  ASSERT_NE(ag, nullptr);
  EXPECT_EQ(ag->ColumnUnit(ag->FindColumn("DERXYZ")), "METERS/SEC");
}

TEST(FitsToZID, AstropyOrderAndRefusedTables) {
  Fixture f("astropy_order");
  ASSERT_EQ(f.fits.GetExtCount(), 3);
  std::unique_ptr<AUVXTable> fq(f.fits.GetExt(0)->ToZIDTable());
  ASSERT_NE(fq, nullptr);
  ASSERT_EQ(fq->keyWords(), 2);
  EXPECT_EQ(fq->KeyWordName(0), "NO_IF");
  EXPECT_EQ(fq->KeyWordName(1), "TABREV");
  // -1 is the answer for a keyword that is not found; the cards that describe the extension itself
  // do not become keywords of the table.
  EXPECT_EQ(fq->FindKeyWord("EXT"), -1);
  expectCells(*fq, f.want.ext.at(1));

  std::unique_ptr<AUVXTable> fg(f.fits.GetExt(1)->ToZIDTable());
  ASSERT_NE(fg, nullptr);
  ASSERT_EQ(fg->keyWords(), 1) << "the last column without TUNIT drops nothing";
  EXPECT_EQ(fg->KeyWordName(0), "NO_IF");
  expectRawRows(*fg, *f.fits.GetExt(1), f.bytes);
  EXPECT_EQ(fg->ColumnUnit(2), "");

  EXPECT_EQ(f.fits.GetExt(2)->ToZIDTable(), nullptr);  // 64-bit integers
  // ToZIDTable can refuse with a null pointer, a constructor cannot. Built directly from the same
  // extension, the table is left empty, with neither columns nor rows.
  AUVXTable refused(*f.fits.GetExt(2));
  EXPECT_EQ(refused.columns(), 0);
  EXPECT_EQ(refused.rows(), 0);
}

TEST(FitsToZID, AsciiTableBecomesBinary) {
  Fixture f("ascii_table");
  expectTable(f, 1, "CC", 0);
  std::unique_ptr<AUVXTable> cc(f.fits.GetExt(0)->ToZIDTable());
  ASSERT_NE(cc, nullptr);
  // The text columns of the file become these binary formats. Their widths 4 + 4 + 8 + 8 + 8 add
  // up to the row size of 32 checked below.
  const char* forms[] = {"1J", "1E", "1D", "1D", "8A"};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(cc->ColumnFormat(c), forms[c]);
  EXPECT_EQ(cc->rowSize(), 32);
  EXPECT_EQ(cc->Number(2, 0), -3);
  EXPECT_EQ(cc->Number(2, 3), 12.125);
  EXPECT_EQ(cc->KeyWordName(0), "NO_COMP");
}

// The code comes from EXTNAME, either from the letters after "AIPS " or from a long name such as
// GAIN_CURVE, while XTENSION decides the kind. A table of one row is written for each case.
TEST(FitsToZID, CodesFromNamesAndKinds) {
  struct {
    const char* xtension;
    const char* extname;
    const char* code;
    int kind;
  } cases[] = {
      {"BINTABLE", "AIPS NX", "NX", AFITSxtbl::kBIN}, {"A3DTABLE", "AIPS CL", "CL", AFITSxtbl::kA3D},
      {"BINTABLE", "ANTENNA", "AN", AFITSxtbl::kBIN}, {"BINTABLE", "SYSTEM_TEMPERATURE", "TY", AFITSxtbl::kBIN},
      {"BINTABLE", "GAIN_CURVE", "GC", AFITSxtbl::kBIN}, {"BINTABLE", "FREQUENCY", "FR", AFITSxtbl::kBIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extname);
    FitsBuilder x;
    x.header({C::card("XTENSION", C::str(c.xtension)), C::card("BITPIX", "8"), C::card("NAXIS", "2"), C::card("NAXIS1", "6"),
              C::card("NAXIS2", "1"), C::card("PCOUNT", "0"), C::card("GCOUNT", "1"), C::card("TFIELDS", "2"),
              C::card("EXTNAME", C::str(c.extname)), C::card("TTYPE1", C::str("SOURCE ID")), C::card("TFORM1", C::str("1J")),
              C::card("TUNIT1", C::str(" ")), C::card("TTYPE2", C::str("FLAG")), C::card("TFORM2", C::str("1I")),
              C::card("TUNIT2", C::str(" ")), C::card("NO_IF", "1")});
    std::string d;
    // FITS data are big-endian. The 4 bytes of the 1J column and the 2 of the 1I column make up
    // the 6 of NAXIS1, and -1 shows that the sign survives the conversion.
    putBE<int32_t>(d, 7);
    putBE<int16_t>(d, -1);
    x.data(d);
    TempDir dir;
    writeAll(dir.path("t.fits"), C::primaryEmpty() + x.bytes);
    AFITS fits;
    ASSERT_TRUE(fits.Open(dir.path("t.fits").c_str()));
    ASSERT_TRUE(fits.ReadHeaders());
    AFITSxtbl* t = fits.GetExt(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetZIDCode(), c.code);
    AUVXTable z(*t);
    EXPECT_EQ(z.id(), AUVXTable::toHash(c.code, 0) | c.kind);
    EXPECT_EQ(z.Number(0, 0), 7);
    EXPECT_EQ(z.Number(0, 1), -1);
    // Of the sixteen cards NO_IF alone describes neither the extension's layout and name nor a
    // column, so it is the single keyword left.
    EXPECT_EQ(z.keyWords(), 1);
  }
}

TEST(FitsToZID, TableCutInItsDataIsRefused) {
  std::string all = readAll(fitsFixture("uvfits_aips.fits"));
  AFITS whole;
  ASSERT_TRUE(whole.Open(fitsFixture("uvfits_aips.fits").c_str()));
  ASSERT_TRUE(whole.ReadHeaders());
  TempDir dir;
  // Keeps 50 bytes of the second table's data. Both headers before the cut are complete, so two
  // extensions are still counted, the first converts and the second is refused.
  writeAll(dir.path("cut.fits"), all.substr(0, (size_t)whole.GetExt(1)->GetDataStart() + 50));
  AFITS f;
  ASSERT_TRUE(f.Open(dir.path("cut.fits").c_str()));
  ASSERT_TRUE(f.ReadHeaders());
  ASSERT_EQ(f.GetExtCount(), 2);
  std::unique_ptr<AUVXTable> su(f.GetExt(0)->ToZIDTable());
  EXPECT_NE(su, nullptr);
  EXPECT_EQ(f.GetExt(1)->ToZIDTable(), nullptr);
}

// An antenna table as astropy writes one built keywords first: its keywords stand before the
// column cards and its last column has no TUNIT. Every keyword arrives, the left hand with them,
// and a unit that fills its field is stored whole.
TEST(FitsToZID, KeywordsBeforeTheColumnsAndAFullLengthUnit) {
  // value is the text written to the card, with quotes where it is a string; text is what the
  // table must give back for it.
  const struct {
    const char* key;
    std::string value;
    const char* text;
  } keys[] = {{"ARRAYX", "4075539.5", "4075539.5"},   {"ARRAYY", "-931735.25", "-931735.25"},
              {"ARRAYZ", "4801629.0", "4801629.0"},   {"FRAME", C::str("ITRF"), "ITRF"},
              {"XYZHAND", C::str("LEFT"), "LEFT"},     {"FREQ", "1.4E+09", "1.4E+09"},
              {"RDATE", C::str("2021-05-01"), "2021-05-01"}, {"GSTIA0", "218.25", "218.25"},
              {"DEGPDY", "360.9856", "360.9856"},      {"TIMSYS", C::str("UTC"), "UTC"}};
  std::vector<std::string> h = {C::card("XTENSION", C::str("BINTABLE")), C::card("BITPIX", "8"), C::card("NAXIS", "2"),
                                C::card("NAXIS1", "48"),   C::card("NAXIS2", "1"),  C::card("PCOUNT", "0"),
                                C::card("GCOUNT", "1"),    C::card("TFIELDS", "4"), C::card("EXTNAME", C::str("AIPS AN")),
                                C::card("EXTVER", "1")};
  for (const auto& k : keys) h.push_back(C::card(k.key, k.value));
  for (const std::string& c :
       {C::card("TTYPE1", C::str("ANNAME")), C::card("TFORM1", C::str("8A")), C::card("TTYPE2", C::str("STABXYZ")),
        C::card("TFORM2", C::str("3D")), C::card("TUNIT2", C::str("METERS")), C::card("TTYPE3", C::str("DERXYZ")),
        C::card("TFORM3", C::str("3E")), C::card("TUNIT3", C::str("METERS/SEC")), C::card("TTYPE4", C::str("NOSTA")),
        C::card("TFORM4", C::str("1J"))})
    h.push_back(c);
  // The row must fill the 48 bytes of NAXIS1: 8 characters, three doubles, three floats and one
  // 32-bit integer, 8 + 24 + 12 + 4. The type of v decides how many bytes putBE appends, hence the
  // separate loops.
  std::string row = "EF      ";
  for (double v : {4033947.2, 486990.5, 4900430.8}) putBE(row, v);
  for (float v : {0.0f, 0.0f, 0.0f}) putBE(row, v);
  putBE<int32_t>(row, 1);
  FitsBuilder x;
  x.header(h).data(row);
  TempDir dir;
  writeAll(dir.path("an.fits"), C::primaryEmpty() + x.bytes);
  AFITS fits;
  ASSERT_TRUE(fits.Open(dir.path("an.fits").c_str()));
  ASSERT_TRUE(fits.ReadHeaders());
  std::unique_ptr<AUVXTable> an(fits.GetExt(0)->ToZIDTable());
  ASSERT_NE(an, nullptr);
  ASSERT_EQ(an->keyWords(), 10);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(an->KeyWordName(k), keys[k].key);
    EXPECT_EQ(an->KeyWordValue(k), keys[k].text);
  }
  AUVXAntenns antennas(*an);
  ASSERT_EQ(antennas.count(), 1);
  EXPECT_FALSE(antennas.IsRight()) << "XYZHAND 'LEFT' arrives";
  EXPECT_EQ(an->ColumnUnit(2), "METERS/SEC");
  EXPECT_EQ(an->ColumnUnit(3), "");

  // The unit fills its field in the file; read back, it is whole again.
  AFile out;
  ASSERT_TRUE(out.Open(dir.path("an.tbl").c_str(), 0x8101));
  ASSERT_TRUE(an->store(out));
  // Storing leaves the position behind the table; it has to return to the start before the same
  // file object can be read.
  ASSERT_TRUE(out.Seek(0));
  AUVXTable back(out);
  EXPECT_EQ(back.ColumnUnit(2), "METERS/SEC");
  std::string block = readAll(dir.path("an.tbl"));
  // Place of the third column's unit in the stored table: 18 bytes in front, ten keywords of 46,
  // two column records of 36 and the 18 characters of the third name, 568 in all. The count of
  // keywords is part of it, so a change to keys moves it.
  const size_t unit = 18 + 46 * 10 + 2 * 36 + 18;
  EXPECT_EQ(block.substr(unit, 10), "METERS/SEC");
}

TEST(FitsToZID, StoredTableReadsBackTheSame) {
  Fixture f("uvfits_aips");
  std::unique_ptr<AUVXTable> an(f.fits.HasExtTable("AN")->ToZIDTable());
  ASSERT_NE(an, nullptr);
  TempDir dir;
  AFile out;
  ASSERT_TRUE(out.Open(dir.path("an.tbl").c_str(), 0x8101));
  ASSERT_TRUE(an->store(out));
  ASSERT_TRUE(out.Seek(0));
  AUVXTable back(out);
  EXPECT_EQ(back.id(), an->id());
  EXPECT_EQ(back.GetSize(), an->GetSize());
  ASSERT_EQ(back.rows() * back.rowSize(), an->rows() * an->rowSize());
  // Compares the rows as they lie in memory after loading, so storing and reading must cancel out
  // in byte order as well. The cell check below then shows that the column formats came back too.
  EXPECT_EQ(std::string(back.data(), (size_t)(back.rows() * back.rowSize())),
            std::string(an->data(), (size_t)(an->rows() * an->rowSize())));
  expectCells(back, f.want.ext.at(2));
}

}  // namespace

}  // namespace fits_fits_zid_test
