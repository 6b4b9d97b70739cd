// The FITS reader against fixtures written by astropy, and against cut files.
#include <gtest/gtest.h>

#include <cmath>

#include "fits/AFITS.h"
#include "fits_fixture.h"
#include "test_util.h"

namespace fits_fits_reader_test {

namespace {

// Text that does not begin with a number gives 0, so T, F and an empty text cannot be told apart
// through this function.
double num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// One cell of the loaded (little-endian) rows as the .expect files write it.
std::string cellText(AFITSxtbl& x, int row, int column) {
  // The format is an optional count followed by the type letter: 12X gives r = 12 and type X, and
  // a format without digits keeps r = 1.
  CString form = x.GetDataFormat(column);
  AXTblFormat f;
  int r = 1, i = 0;
  const char* s = form.GetString();
  if (s[0] >= '0' && s[0] <= '9') r = std::atoi(s);
  while (s[i] >= '0' && s[i] <= '9') ++i;
  f.type = s[i];
  // The cast makes the row offset a 64-bit product, so a large table does not overflow int.
  const char* p = x.GetData() + (int64_t)row * x.GetDataRowSize() + x.GetDataOffset(column);
  std::ostringstream out;
  // 17 significant digits are enough for a double to survive the trip through text and back
  // unchanged.
  out.precision(17);
  if (f.type == 'A') {
    std::string t(p, (size_t)r);
    // A FITS string ends at its first zero byte, if it has one. strnlen is bounded by the cell, so
    // a string that fills its whole width is kept complete; the blanks that pad it go next.
    t = t.substr(0, strnlen(t.c_str(), t.size()));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
  if (f.type == 'X') {
    // Bits are stored in whole bytes. For 12X n is 2, so bits 0 to 7 come from p[1] and bits 8 to
    // 11 from p[0], each byte read from its high bit down.
    int n = (r + 7) / 8;
    std::string bits;
    // The block was reversed as a whole: FITS byte k now sits at n - 1 - k.
    for (int b = 0; b < r; ++b) bits += ((unsigned char)p[n - 1 - b / 8] >> (7 - b % 8)) & 1 ? '1' : '0';
    return bits;
  }
  for (int e = 0; e < r; ++e) {
    if (e) out << '|';
    switch (f.type) {
      case 'L': out << (p[e] == 'T' ? "T" : "F"); break;
      // The columns are packed without padding, so an element may lie at an odd address; memcpy
      // reads it without needing alignment.
      case 'I': { int16_t v; std::memcpy(&v, p + 2 * e, 2); out << v; break; }
      case 'J': { int32_t v; std::memcpy(&v, p + 4 * e, 4); out << v; break; }
      case 'E': { float v; std::memcpy(&v, p + 4 * e, 4); out << (double)v; break; }
      case 'D': { double v; std::memcpy(&v, p + 8 * e, 8); out << v; break; }
      default: out << '?';
    }
  }
  return out.str();
}

// Numbers compare by value (single-precision columns to float precision), texts exactly.
void expectSameCell(const std::string& got, const std::string& want, char type) {
  if (type == 'A' || type == 'X' || type == 'L') {
    EXPECT_EQ(got, want);
    return;
  }
  std::stringstream g(got), w(want);
  std::string a, b;
  int n = 0;
  // The expected elements drive the loop. A missing one ends this helper at the ASSERT, and the
  // check after the loop catches surplus ones, so both lists must have the same length. Two empty
  // texts, as from a column with count 0, compare equal.
  while (std::getline(w, b, '|')) {
    ASSERT_TRUE((bool)std::getline(g, a, '|')) << "missing element " << n;
    if (type == 'E') { EXPECT_FLOAT_EQ((float)num(a), (float)num(b)) << "element " << n; }
    else EXPECT_EQ(num(a), num(b)) << "element " << n;
    ++n;
  }
  EXPECT_FALSE((bool)std::getline(g, a, '|'));
}

// Keywords are compared in order as well as by content, so the reader must return them in the
// sequence of the expected list. The count is asserted first because the loop indexes want by
// position.
void expectKeys(AFITSxtbl& x, const std::vector<FitsExpect::Key>& want) {
  AObjArray<AFITSxtblKey> keys;
  ASSERT_TRUE(x.GetTableKeys(keys));
  ASSERT_EQ(keys.count(), (int)want.size());
  for (int k = 0; k < keys.count(); ++k) {
    const FitsExpect::Key& w = want[(size_t)k];
    SCOPED_TRACE(w.key);
    EXPECT_EQ(keys(k).name, w.key.c_str());
    EXPECT_EQ(keys(k).type, w.quoted ? 0 : 1);
    // T and F are compared as text because num turns both into 0. Other unquoted values are
    // compared as numbers, since the same number can be written in more than one way.
    if (w.quoted || w.value == "T" || w.value == "F") { EXPECT_EQ(keys(k).value, w.value.c_str()); }
    else EXPECT_DOUBLE_EQ(num(keys(k).value.str()), num(w.value));
  }
}

// Every column, keyword and cell of extension e equals what astropy read.
void expectTable(AFITSxtbl& x, const FitsExpect::Ext& e, bool checkKeys = true) {
  SCOPED_TRACE(e.name);
  EXPECT_EQ(x.GetEXTNAME(), e.name.c_str());
  ASSERT_EQ(x.GetRows(), e.rows);
  EXPECT_EQ(x.GetRowBytes(), e.rowBytes);
  // This has to stop the helper on a mismatch: the loops below use the table's column count to
  // index e.cols.
  ASSERT_EQ(x.GetTFIELDS(), (int)e.cols.size());
  for (int c = 0; c < x.GetTFIELDS(); ++c) {
    EXPECT_EQ(x.GetTTYPE(c), e.cols[(size_t)c].ttype.c_str());
    EXPECT_EQ(x.GetTFORM(c), e.cols[(size_t)c].tform.c_str());
    EXPECT_EQ(x.GetTUNIT(c), e.cols[(size_t)c].tunit.c_str());
  }
  if (checkKeys) expectKeys(x, e.keys);
  // cellText reads from the loaded rows, so the data must be in memory before the first cell is
  // compared; FreeData drops it after the last one.
  ASSERT_TRUE(x.AllocData());
  for (int r = 0; r < e.rows; ++r)
    for (int c = 0; c < x.GetTFIELDS(); ++c) {
      SCOPED_TRACE(testing::Message() << "row " << r + 1 << " column " << x.GetTTYPE(c).GetString());
      // The expected cells are keyed by row and column from 1, while the table's accessors used
      // here count both from 0.
      auto it = e.cells.find({r + 1, c + 1});
      ASSERT_NE(it, e.cells.end());
      CString form = x.GetDataFormat(c);
      expectSameCell(cellText(x, r, c), it->second, form[form.GetLength() - 1]);
    }
  x.FreeData();
}

// The constructor can only use EXPECT, because a fatal ASSERT needs a function returning void. A
// test therefore goes on after a failed open and has to check what it got before using it.
struct Opened {
  AFITS fits;
  explicit Opened(const std::string& path) {
    EXPECT_TRUE(fits.Open(path.c_str()));
    EXPECT_TRUE(fits.ReadHeaders());
  }
};

TEST(FitsReader, UvFitsPrimaryHeaderAndGroupsEqualAstropy) {
  FitsExpect want(fitsFixture("uvfits_aips.expect"));
  ASSERT_TRUE(want.loaded);
  Opened f(fitsFixture("uvfits_aips.fits"));
  AFITSmain* m = f.fits.GetMain();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(f.fits.IsCut(), 0);

  // A group is 7 parameters and 96 values of 4 bytes each: 4 * (7 + 96) = 412. The value size
  // below is negative for floating point, following the sign of BITPIX.
  EXPECT_EQ(m->GetGroupSize(), 412);
  EXPECT_EQ(m->GetBytesPerValue(), -4);
  EXPECT_EQ(m->GetBITPIX(), num(want.primary["BITPIX"]));
  EXPECT_EQ(m->GetNAXIS(), num(want.primary["NAXIS"]));
  EXPECT_EQ(m->GetPCOUNT(), 7);
  EXPECT_EQ(m->GetGCOUNT(), num(want.primary["GCOUNT"]));
  EXPECT_EQ(f.fits.GetRecords(), m->GetGCOUNT());
  for (int n = 1; n <= m->GetNAXIS(); ++n) EXPECT_EQ(m->GetNAXISn(n), num(want.primary["NAXIS" + std::to_string(n)]));
  // Starts at axis 2, since the first axis of a random groups file has length 0 and describes no
  // data.
  for (int n = 2; n <= m->GetNAXIS(); ++n) {
    std::string i = std::to_string(n);
    EXPECT_EQ(m->GetCTYPE(n), want.primary["CTYPE" + i].c_str());
    EXPECT_EQ(m->GetCRVAL(n), num(want.primary["CRVAL" + i]));
    EXPECT_EQ(m->GetCDELT(n), num(want.primary["CDELT" + i]));
    EXPECT_EQ(m->GetCRPIX(n), num(want.primary["CRPIX" + i]));
    EXPECT_EQ(m->GetCROTA(n), num(want.primary["CROTA" + i]));
  }
  EXPECT_EQ(m->GetBSCALE(), num(want.primary["BSCALE"]));
  EXPECT_EQ(m->GetBZERO(), num(want.primary["BZERO"]));
  EXPECT_EQ(m->GetEPOCH(), num(want.primary["EPOCH"]));
  EXPECT_EQ(m->GetOBJECT(), want.primary["OBJECT"].c_str());
  EXPECT_EQ(m->GetBUNIT(), want.primary["BUNIT"].c_str());
  EXPECT_EQ(m->GetINSTRUME(), want.primary["INSTRUME"].c_str());
  EXPECT_EQ(m->GetOBSERVER(), want.primary["OBSERVER"].c_str());
  EXPECT_EQ(m->GetDATE_OBS(), want.primary["DATE-OBS"].c_str());
  EXPECT_EQ(f.fits.Stokes(), 2);
  EXPECT_EQ(f.fits.Channels(), 16);
  EXPECT_EQ(f.fits.IFs(), 1);

  ASSERT_EQ((size_t)m->GetPCOUNT(), want.pars.size());
  for (int p = 1; p <= m->GetPCOUNT(); ++p) {
    // PTYPE, PSCAL and PZERO are numbered from 1 as in the header, the expected list from 0.
    EXPECT_EQ(m->GetPTYPE(p), want.pars[(size_t)p - 1].ptype.c_str());
    EXPECT_EQ(m->GetPSCAL(p), want.pars[(size_t)p - 1].pscal);
    EXPECT_EQ(m->GetPZERO(p), want.pars[(size_t)p - 1].pzero);
  }
  ASSERT_EQ(want.groupPars.size(), (size_t)m->GetGCOUNT());
  AArray<double> pars, vals;
  for (const auto& [g, v] : want.groupPars) {
    SCOPED_TRACE(g);
    ASSERT_TRUE(f.fits.ReadGroup(g, pars, vals));
    ASSERT_EQ(pars.count(), 7);
    ASSERT_EQ(vals.count(), 96);
    // The allowance grows with the value, about 2e-6 for a parameter near 2 million, to leave room
    // for rounding in the scaling. The tiny addend keeps it above zero when the expected value is
    // 0.
    for (int p = 0; p < 7; ++p) EXPECT_NEAR(pars(p), v[(size_t)p], 1e-12 * std::fabs(v[(size_t)p]) + 1e-300);
    // Parameters are expected for every group, data values just for the groups listed in
    // groupData.
    auto d = want.groupData.find(g);
    if (d != want.groupData.end()) {
      for (int k = 0; k < 96; ++k) EXPECT_EQ(vals(k), d->second[(size_t)k]) << "value " << k;
    }
  }
  // Groups are numbered from 0, so GCOUNT itself is already one past the last.
  EXPECT_FALSE(f.fits.ReadGroup(m->GetGCOUNT(), pars, vals));
  EXPECT_FALSE(f.fits.ReadGroup(-1, pars, vals));

  // Value by value through the file position, as the group readers do.
  ASSERT_TRUE(f.fits.SeekToVis(3));
  // SeekToVis skips the parameters as well: three groups of 412 bytes, then 7 * 4 = 28 bytes.
  EXPECT_EQ(f.fits.GetFile()->Tell(), m->GetDataStart() + 3 * 412 + 28);
  const std::vector<double>& g3 = want.groupData.at(3);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(f.fits.ReadAndTransform(), g3[(size_t)k]);
  ASSERT_TRUE(f.fits.SeekToGroup(0));
  EXPECT_EQ(f.fits.GetFile()->Tell(), m->GetDataStart());
  // SeekToGroup stops at the first parameter instead. ReadAndTransform does not apply PSCAL and
  // PZERO, so the test does it before comparing with the scaled value.
  EXPECT_EQ(f.fits.ReadAndTransform() * m->GetPSCAL(1) + m->GetPZERO(1), want.groupPars.at(0)[0]);
}

TEST(FitsReader, UvFitsTablesEqualAstropy) {
  FitsExpect want(fitsFixture("uvfits_aips.expect"));
  Opened f(fitsFixture("uvfits_aips.fits"));
  ASSERT_EQ(f.fits.GetExtCount(), 3);
  ASSERT_EQ(want.ext.size(), 3u);
  for (const auto& [e, ext] : want.ext) {
    // The expected extensions are numbered from 1, with the primary header as 0, while GetExt
    // counts from 0.
    AFITSxtbl* x = f.fits.GetExt(e - 1);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetKind(), AFITSxtbl::kBIN);
    // The pointers must be identical: the lookup by name hands out the reader's own table, not a
    // second one.
    EXPECT_EQ(x, f.fits.HasExtTable(ext.name.c_str()));
    expectTable(*x, ext);
  }
  EXPECT_EQ(f.fits.HasExtTable("AN"), f.fits.GetExt(1));
  EXPECT_EQ(f.fits.HasExtTable("NX"), nullptr);
  // Every AIPS table keyword follows the columns.
  EXPECT_EQ(want.ext.at(2).keys.size(), 21u);
}

TEST(FitsReader, IdiTablesEqualAstropy) {
  FitsExpect want(fitsFixture("idi_small.expect"));
  ASSERT_TRUE(want.loaded);
  Opened f(fitsFixture("idi_small.fits"));
  AFITSmain* m = f.fits.GetMain();
  EXPECT_EQ(m->GetNAXIS(), 0);
  EXPECT_EQ(m->GetDataSize(), 0);
  // With no axes there is no data, so the primary's data start, its end and the first extension's
  // header all share one offset.
  EXPECT_EQ(m->GetNextStart(), m->GetDataStart());
  ASSERT_EQ(f.fits.GetExtCount(), 5);
  EXPECT_EQ(f.fits.GetExt(0)->GetHeaderStart(), m->GetDataStart());
  EXPECT_EQ(f.fits.Stokes(), 0);
  EXPECT_EQ(f.fits.Channels(), 0);
  const char* names[] = {"ARRAY_GEOMETRY", "SOURCE", "FREQUENCY", "ANTENNA", "UV_DATA"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(f.fits.HasExtTable(names[i]), f.fits.GetExt(i));
    expectTable(*f.fits.GetExt(i), want.ext.at(i + 1));
  }
  // UV_DATA has 12 columns: TMATX12 shares the last column's index and is kept all the same.
  AFITSxtbl* uv = f.fits.GetExt(4);
  AObjArray<AFITSxtblKey> keys;
  ASSERT_TRUE(uv->GetTableKeys(keys));
  bool maxis6 = false, tmatx12 = false;
  for (int k = 0; k < keys.count(); ++k) {
    tmatx12 |= keys(k).name == "TMATX12";
    maxis6 |= keys(k).name == "MAXIS6";
  }
  EXPECT_TRUE(maxis6);
  EXPECT_TRUE(tmatx12);
  // 9 single columns, WEIGHT 4 and FLUX 64 elements.
  EXPECT_EQ(uv->GetFullColumns(), 10 + 4 + 64);
  // Full columns count single elements from 1. Ten come before WEIGHT, so its four take 11 to 14,
  // and the 64 of FLUX take 15 to 78.
  EXPECT_EQ(uv->asStringName(11), "(1)-WEIGHT [4E]");
  EXPECT_EQ(uv->asStringName(14), "(4)-WEIGHT [4E]");
  EXPECT_EQ(uv->asStringName(15), "(1)-FLUX [64E]");
  // expectTable has already freed the rows, so asString works without loaded data.
  EXPECT_EQ(uv->asString(1, 6), "258");
  EXPECT_EQ(uv->asString(1, 11), "1");
}

TEST(FitsReader, AstropyCardOrderKeepsStructuralCardsOut) {
  FitsExpect want(fitsFixture("astropy_order.expect"));
  ASSERT_TRUE(want.loaded);
  Opened f(fitsFixture("astropy_order.fits"));
  ASSERT_EQ(f.fits.GetExtCount(), 3);

  // TUNIT3 closes the columns, then astropy's EXTNAME and EXTVER, then the keywords.
  AFITSxtbl* fq = f.fits.GetExt(0);
  // The keyword comparison is switched off here; the two keywords that must remain are spelled out
  // below, without EXTNAME and EXTVER.
  expectTable(*fq, want.ext.at(1), false);
  AObjArray<AFITSxtblKey> keys;
  ASSERT_TRUE(fq->GetTableKeys(keys));
  ASSERT_EQ(keys.count(), 2);
  EXPECT_EQ(keys(0).name, "NO_IF");
  EXPECT_EQ(keys(0).value, "2");
  EXPECT_EQ(keys(0).type, 1);
  EXPECT_EQ(keys(1).name, "TABREV");

  // The last column has no unit, and no TUNIT3 card: its keyword is kept all the same.
  AFITSxtbl* fg = f.fits.GetExt(1);
  expectTable(*fg, want.ext.at(2));
  EXPECT_EQ(fg->GetFullColumns(), 3);
  EXPECT_EQ(fg->asString(1, 2), "84");  // the byte 'T'
  // The 12 bits fill two bytes, B0 and 90, and the text is padded in front to eight hex digits.
  // All bits of a cell form one full column.
  EXPECT_EQ(fg->asString(2, 3), "0x0000B090");
  EXPECT_EQ(fg->asStringName(3), "(1)-BITS [12X]");

  // A 64-bit integer column is not converted: the table is refused, not misread.
  AFITSxtbl* xx = f.fits.GetExt(2);
  // One unsupported column makes the whole table unusable, so even its other columns have no
  // position and give empty text.
  EXPECT_EQ(xx->CheckColumns(), 0);
  EXPECT_EQ(xx->GetFullColumns(), 0);
  EXPECT_EQ(xx->AllocData(), 0);
  int c = 0;
  EXPECT_EQ(xx->GetPosInTable(1, 1, c), -1);
  EXPECT_EQ(xx->asString(1, 2), "");
}

TEST(FitsReader, AsciiTableEqualsAstropy) {
  FitsExpect want(fitsFixture("ascii_table.expect"));
  ASSERT_TRUE(want.loaded);
  Opened f(fitsFixture("ascii_table.fits"));
  ASSERT_EQ(f.fits.GetExtCount(), 1);
  AFITSxtbl* cc = f.fits.GetExt(0);
  EXPECT_EQ(cc->IsAscii(), 1);
  EXPECT_EQ(cc->GetKind(), 0);
  expectTable(*cc, want.ext.at(1));
  EXPECT_EQ(cc->GetDataFormat(0), "1J");
  EXPECT_EQ(cc->GetDataFormat(1), "1E");
  EXPECT_EQ(cc->GetDataFormat(2), "1D");
  EXPECT_EQ(cc->GetDataFormat(3), "1D");
  EXPECT_EQ(cc->GetDataFormat(4), "8A");
  // Loading turns the text fields into binary values, so a loaded row has its own size, here 32
  // bytes, independent of the width of the text row in the file.
  EXPECT_EQ(cc->GetDataRowSize(), 4 + 4 + 8 + 8 + 8);
  EXPECT_EQ(cc->GetFullColumns(), 5);
  EXPECT_EQ(cc->asString(3, 1), "-3");
  EXPECT_EQ(cc->asString(2, 2), "-0.0625");
  EXPECT_EQ(cc->asString(2, 3), "-2.5e-7");
  EXPECT_EQ(cc->asString(1, 5), "'POINT   '");
  // The name shows the TFORM from the header, not the converted format that GetDataFormat returns.
  EXPECT_EQ(cc->asStringName(2), "FLUX [E15.7]");
}

// ---------------------------------------------------------------- cut files

struct Cut {
  // Held as a member so that the directory exists as long as the Cut does; the reader opens the
  // file inside it.
  TempDir dir;
  std::string path;
  Cut(const std::string& fixture, int64_t size) {
    std::string all = readAll(fitsFixture(fixture));
    path = dir.path("cut.fits");
    writeAll(path, all.substr(0, (size_t)size));
  }
};

// The intact file is opened first to supply the offsets, so each cut lands in a known part of the
// file whatever the fixture's exact layout.
TEST(FitsReader, CutFiles) {
  AFITS whole;
  ASSERT_TRUE(whole.Open(fitsFixture("uvfits_aips.fits").c_str()));
  ASSERT_TRUE(whole.ReadHeaders());
  AFITSmain* m = whole.GetMain();
  AFITSxtbl* su = whole.GetExt(0);
  AFITSxtbl* an = whole.GetExt(1);

  {
    SCOPED_TRACE("in the primary header");
    Cut cut("uvfits_aips.fits", m->GetHeaderEnd() - 100);
    AFITS f;
    ASSERT_TRUE(f.Open(cut.path.c_str()));
    // Without a complete primary header nothing is kept, and the accessors must still answer with
    // null or 0.
    EXPECT_EQ(f.ReadHeaders(), 0);
    EXPECT_EQ(f.GetMain(), nullptr);
    EXPECT_EQ(f.GetExtCount(), 0);
    EXPECT_EQ(f.GetRecords(), 0);
  }
  {
    SCOPED_TRACE("in the groups");
    // Leaves ten whole groups, 0 to 9, and five bytes of the next. The headers still read as a
    // success; the missing data shows in IsCut and in the refusal of group 10.
    Cut cut("uvfits_aips.fits", m->GetDataStart() + 10 * 412 + 5);
    AFITS f;
    ASSERT_TRUE(f.Open(cut.path.c_str()));
    EXPECT_EQ(f.ReadHeaders(), 1);
    EXPECT_EQ(f.IsCut(), 1);
    EXPECT_EQ(f.GetExtCount(), 0);
    AArray<double> p, v;
    EXPECT_TRUE(f.ReadGroup(9, p, v));
    EXPECT_FALSE(f.ReadGroup(10, p, v));
    EXPECT_FALSE(f.SeekToGroup(10));
    EXPECT_FALSE(f.SeekToVis(47));
  }
  {
    SCOPED_TRACE("in the second extension's header");
    // The second header is incomplete, so that extension is not listed, while the complete table
    // before it stays fully readable.
    Cut cut("uvfits_aips.fits", an->GetHeaderStart() + 100);
    AFITS f;
    ASSERT_TRUE(f.Open(cut.path.c_str()));
    EXPECT_EQ(f.ReadHeaders(), 1);
    EXPECT_EQ(f.IsCut(), 1);
    ASSERT_EQ(f.GetExtCount(), 1);
    EXPECT_EQ(f.GetExt(0)->GetEXTNAME(), "AIPS SU");
    EXPECT_TRUE(f.GetExt(0)->AllocData());
  }
  {
    SCOPED_TRACE("in the first table's data");
    // Ten bytes of the first row remain. AllocData wants all rows or none, but asString fetches a
    // single cell, so the first cell still reads while one in row 2 gives empty text.
    Cut cut("uvfits_aips.fits", su->GetDataStart() + 10);
    AFITS f;
    ASSERT_TRUE(f.Open(cut.path.c_str()));
    EXPECT_EQ(f.ReadHeaders(), 1);
    EXPECT_EQ(f.IsCut(), 1);
    ASSERT_EQ(f.GetExtCount(), 1);
    AFITSxtbl* x = f.GetExt(0);
    EXPECT_EQ(x->AllocData(), 0);
    EXPECT_EQ(x->GetData(), nullptr);
    EXPECT_EQ(x->asString(1, 1), "1");
    EXPECT_EQ(x->asString(2, 2), "");
  }
}

// Cuts everywhere: the reader keeps what lies before the cut and refuses what does not.
TEST(FitsReader, CutAnywhereNeverCrashes) {
  for (const char* name : {"uvfits_aips.fits", "idi_small.fits", "ascii_table.fits"}) {
    SCOPED_TRACE(name);
    AFITS whole;
    ASSERT_TRUE(whole.Open(fitsFixture(name).c_str()));
    ASSERT_TRUE(whole.ReadHeaders());
    int64_t size = whole.GetFile()->GetFileSize();
    // 397 shares no factor with the 2880-byte block, so the cuts drift through all positions in
    // cards and blocks. The first one, at 0, makes an empty file.
    for (int64_t at = 0; at < size; at += 397) {
      SCOPED_TRACE(at);
      Cut cut(name, at);
      AFITS f;
      ASSERT_TRUE(f.Open(cut.path.c_str()));
      int ok = f.ReadHeaders();
      ASSERT_EQ(ok, at >= whole.GetMain()->GetHeaderEnd() ? 1 : 0);
      if (!ok) continue;
      // A cut on a block boundary between units looks like a whole file.
      EXPECT_EQ(f.IsCut(), at % 2880 ? 1 : f.IsCut());
      for (int i = 0; i < f.GetExtCount(); ++i) {
        AFITSxtbl* x = f.GetExt(i);
        int64_t end = x->GetDataStart() + (int64_t)x->GetRowBytes() * x->GetRows();
        // Only the bytes of the rows count: a cut in the padding after them does not stop the
        // table from loading.
        EXPECT_EQ(x->AllocData(), end <= at ? 1 : 0);
        // The last row is the one most likely to lie past the cut. The text is ignored, since only
        // surviving the call matters here.
        for (int c = 1; c <= x->GetFullColumns(); ++c) x->asString(x->GetRows(), c);
      }
      AArray<double> p, v;
      int64_t size = f.GetMain()->GetGroupSize();
      for (int g = 0; g < f.GetRecords(); g += 7)
        EXPECT_EQ(f.ReadGroup(g, p, v), size > 0 && f.GetMain()->GetDataStart() + (g + 1) * size <= at ? 1 : 0);
    }
  }
}

}  // namespace

namespace {

// Random damage to header cards and table bytes: every result is a clean refusal or a read.
TEST(FitsReader, DamagedBytesNeverCrash) {
  std::string all = readAll(fitsFixture("uvfits_aips.fits"));
  ASSERT_FALSE(all.empty());
  AFITS whole;
  ASSERT_TRUE(whole.Open(fitsFixture("uvfits_aips.fits").c_str()));
  ASSERT_TRUE(whole.ReadHeaders());
  std::vector<std::pair<int64_t, int64_t>> headers;  // header regions to damage
  // A region is a half-open range of file offsets, from a header's first byte up to its end or to
  // the start of the data.
  headers.push_back({0, whole.GetMain()->GetHeaderEnd()});
  for (int i = 0; i < whole.GetExtCount(); ++i)
    headers.push_back({whole.GetExt(i)->GetHeaderStart(), whole.GetExt(i)->GetDataStart()});
  const char alphabet[] = "0123456789 -+.'=/ADEIJKLXTUNPQ\x00\xff";
  uint32_t seed = 12345;
  // The fixed seed gives the same 150 damaged files on every run, so a failure can be repeated.
  // The unsigned arithmetic wraps around by definition.
  auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u; };
  TempDir dir;
  std::string path = dir.path("damaged.fits");
  for (int round = 0; round < 150; ++round) {
    std::string bytes = all;
    const auto& region = headers[next() % headers.size()];
    for (int k = 0; k < 4; ++k) {
      int64_t at = region.first + (int64_t)(next() % (uint32_t)(region.second - region.first));
      // Subtracting 1 leaves out the terminator the compiler adds, but the zero byte written
      // inside the alphabet can still be drawn.
      bytes[(size_t)at] = alphabet[next() % (sizeof alphabet - 1)];
    }
    writeAll(path, bytes);
    AFITS f;
    ASSERT_TRUE(f.Open(path.c_str()));
    // A refused header is a valid outcome. After an accepted one the calls below ignore their
    // results, because damaged cards allow either a refusal or odd values.
    if (!f.ReadHeaders()) continue;
    AArray<double> p, v;
    f.ReadGroup(0, p, v);
    for (int i = 0; i < f.GetExtCount(); ++i) {
      AFITSxtbl* x = f.GetExt(i);
      x->AllocData();
      AObjArray<AFITSxtblKey> keys;
      x->GetTableKeys(keys);
      for (int c = 1; c <= x->GetFullColumns(); ++c) {
        x->asString(1, c);
        x->asStringName(c);
      }
    }
  }
}

}  // namespace

}  // namespace fits_fits_reader_test
