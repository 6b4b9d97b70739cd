// Typed tables built from FITS files: astropy-written UV-FITS and FITS-IDI, and hand-made files.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fits/AFITS.h"
#include "fits_fixture.h"
#include "test_util.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXAntennsEx.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXSources.h"
#include "zid_tables_test_util.h"

namespace fits_zid_typed_fits_test {

using namespace zidtest;

namespace {

using B = FitsBuilder;

// The result is 0 when the text holds no number. Parsing stops at the first character that cannot
// belong to one, so a cell of several values gives its first.
double num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// Cells with several values hold them separated by '|': "1.5|2|3" gives three numbers, a single
// value gives one, and an empty string gives an empty vector.
std::vector<double> nums(const std::string& s) {
  std::vector<double> v;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, '|')) v.push_back(num(item));
  return v;
}

// The result points into e.ext, so it is valid only while e lives. Callers check it before use
// because an unknown name gives nullptr.
const FitsExpect::Ext* extNamed(const FitsExpect& e, const std::string& name) {
  for (const auto& [k, x] : e.ext)
    if (x.name == name) return &x;
  return nullptr;
}

// Column c (1-based) of an extension by its TTYPE.
int colNamed(const FitsExpect::Ext& x, const std::string& ttype) {
  // Columns were appended in the order of their records, so index + 1 is the column number that
  // the keys of cells use.
  for (size_t c = 0; c < x.cols.size(); ++c)
    if (x.cols[c].ttype == ttype) return (int)c + 1;
  // Zero is no 1-based column, so looking it up with cells.at throws, and a misspelt column fails
  // the test instead of comparing against an empty text.
  return 0;
}

// An open file together with the outcome of reading its headers. The headers are read only if Open
// succeeded, and ok is 1 only if both calls did.
struct Opened {
  AFITS fits;
  int ok = 0;
  explicit Opened(const std::string& path) { ok = fits.Open(path.c_str()) && fits.ReadHeaders(); }
};

// A random-groups primary header without data: one Stokes, 4 channels on a FREQ axis whose
// reference pixel is 2, RA and DEC axes off their reference pixels.
std::vector<std::string> groupsHeader(const std::string& object) {
  // NAXIS1 = 0 with GROUPS = T is what marks random groups, and GCOUNT = 0 leaves them without
  // data, so an extension can follow this header directly. An axis value at pixel p is CRVAL + (p
  // - CRPIX) x CDELT; the reference pixels 2, 3 and 0 all differ from 1, so a reader that ignored
  // CRPIX would give wrong numbers in the tests below.
  return {B::card("SIMPLE", "T"), B::card("BITPIX", "-32"), B::card("NAXIS", "6"), B::card("NAXIS1", "0"),
          B::card("NAXIS2", "3"), B::card("NAXIS3", "1"), B::card("NAXIS4", "4"), B::card("NAXIS5", "1"),
          B::card("NAXIS6", "1"), B::card("EXTEND", "T"), B::card("GROUPS", "T"), B::card("PCOUNT", "0"),
          B::card("GCOUNT", "0"), B::card("OBJECT", B::str(object)), B::card("EPOCH", "1950.0"),
          B::card("CTYPE2", B::str("COMPLEX")), B::card("CTYPE3", B::str("STOKES")), B::card("CRVAL3", "-1.0"),
          B::card("CTYPE4", B::str("FREQ")), B::card("CRVAL4", "1.4E9"), B::card("CDELT4", "-2.0E6"),
          B::card("CRPIX4", "2.0"), B::card("CTYPE5", B::str("RA---SIN")), B::card("CRVAL5", "187.5"),
          B::card("CDELT5", "0.001"), B::card("CRPIX5", "3.0"), B::card("CTYPE6", B::str("DEC--SIN")),
          B::card("CRVAL6", "12.4"), B::card("CDELT6", "0.002"), B::card("CRPIX6", "0.0")};
}

// A binary table extension of the given columns and big-endian rows.
void binTable(B& b, const std::string& extname, const std::vector<std::pair<std::string, std::string>>& cols,
              int rowBytes, int rows, const std::string& data) {
  // The caller keeps the sizes consistent: rowBytes must be the sum of the TFORM widths and data
  // must hold rowBytes x rows bytes, as neither is checked here. PCOUNT = 0 says that nothing
  // follows the rows.
  std::vector<std::string> cards = {B::card("XTENSION", B::str("BINTABLE")), B::card("BITPIX", "8"),
                                    B::card("NAXIS", "2"), B::card("NAXIS1", std::to_string(rowBytes)),
                                    B::card("NAXIS2", std::to_string(rows)), B::card("PCOUNT", "0"),
                                    B::card("GCOUNT", "1"), B::card("TFIELDS", std::to_string(cols.size())),
                                    B::card("EXTNAME", B::str(extname))};
  for (size_t c = 0; c < cols.size(); ++c) {
    // FITS numbers the columns from 1, so cols[0] becomes TTYPE1, TFORM1 and TUNIT1.
    std::string n = std::to_string(c + 1);
    cards.push_back(B::card("TTYPE" + n, B::str(cols[c].first)));
    cards.push_back(B::card("TFORM" + n, B::str(cols[c].second)));
    cards.push_back(B::card("TUNIT" + n, B::str("        ")));
  }
  b.header(cards).data(data);
}

}  // namespace

// The values astropy read are compared twice over: first with typed tables made straight from the
// FITS file, then, through those, with the tables after a round trip through a ZID file.
TEST(TypedTablesFromFITS, AstropyUVFITS) {
  const std::string path = fitsFixture("uvfits_aips.fits");
  FitsExpect expect(fitsFixture("uvfits_aips.expect"));
  // Only the .expect file is looked for here. If it is present but the FITS file is not, the check
  // on in.ok fails the test instead of skipping it.
  if (!expect.loaded) GTEST_SKIP() << "fixture missing: " << path;
  Opened in(path);
  ASSERT_EQ(in.ok, 1);

  // Sources from the SU extension, as astropy reads them.
  const FitsExpect::Ext* su = extNamed(expect, "AIPS SU");
  ASSERT_TRUE(su);
  AUVXSources sources(in.fits);
  ASSERT_EQ(sources.count(), su->rows);
  // Rows count from 1 in the expected cells and from 0 in the typed tables, hence r beside r - 1.
  for (int r = 1; r <= su->rows; ++r) {
    const AUVXSourceItem& s = sources(r - 1);
    auto cell = [&](const char* name) { return su->cells.at({r, colNamed(*su, name)}); };
    EXPECT_EQ(s.ID, (int)num(cell("ID. NO.")));
    EXPECT_EQ(s.Name(), cell("SOURCE").c_str());
    EXPECT_EQ(s.epoch, num(cell("EPOCH"))) << "apparent coordinates given: the epoch stays positive";
    EXPECT_EQ(s.RAApp, num(cell("RAAPP")));
    EXPECT_EQ(s.DECApp, num(cell("DECAPP")));
    EXPECT_EQ(s.RAEpo, num(cell("RAEPO")));
    EXPECT_EQ(s.DECEpo, num(cell("DECEPO")));
  }

  // Antennas from the AN extension.
  const FitsExpect::Ext* an = extNamed(expect, "AIPS AN");
  ASSERT_TRUE(an);
  AFITSxtbl* anExt = in.fits.HasExtTable("AN");
  ASSERT_TRUE(anExt);
  // The table comes back as a raw pointer and the unique_ptr takes ownership. It is kept to the
  // end of the test because both antenna lists and the ZID file are made from it.
  std::unique_ptr<AUVXTable> anTable(anExt->ToZIDTable());
  ASSERT_TRUE(anTable);
  AUVXAntenns ants(*anTable);
  ASSERT_EQ(ants.count(), an->rows);
  EXPECT_TRUE(ants.IsRight()) << "XYZHAND 'RIGHT', FRAME 'ITRF'";
  for (int r = 1; r <= an->rows; ++r) {
    const AUVXTlscItem& a = ants(r - 1);
    EXPECT_EQ(a.Name(), an->cells.at({r, colNamed(*an, "ANNAME")}).c_str());
    EXPECT_EQ(a.number, (int)num(an->cells.at({r, colNamed(*an, "NOSTA")})));
    std::vector<double> xyz = nums(an->cells.at({r, colNamed(*an, "STABXYZ")}));
    // The size is asserted first, since the loop below indexes three coordinates without a check.
    ASSERT_EQ(xyz.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.XYZ[k], xyz[(size_t)k]);
  }
  AUVXAntennsEx ex(*anTable);
  ASSERT_EQ(ex.count(), an->rows);
  // Typed item 1 is row 2 of the extension. The expected text is narrowed to float before the
  // comparison, as a decimal such as 0.1 differs between float and double.
  EXPECT_EQ(ex(1).STAXOF[0], (float)num(an->cells.at({2, colNamed(*an, "STAXOF")})));
  EXPECT_EQ(ex(2).mount, (int)num(an->cells.at({3, colNamed(*an, "MNTSTA")})));

  // Frequencies: the FQ extension over pixel 1 of the FREQ axis.
  double ref = num(expect.primary.at("CRVAL4"));
  // CRVAL4 is taken as the frequency of channel 0 and CDELT4 as the step, so channel c is expected
  // at ref + c x width.
  double width = num(expect.primary.at("CDELT4"));
  AUVXFreqs freqs(in.fits, 1);
  ASSERT_EQ(freqs.channels(), 16);
  EXPECT_EQ(freqs.IFs(), 1);
  ASSERT_EQ(freqs.count(), 16);
  for (int c = 0; c < 16; ++c) EXPECT_DOUBLE_EQ(freqs(c), ref + c * width) << c;

  // The three tables in a ZID file, as the import puts them there, read back as typed tables.
  AFITSxtbl* suExt = in.fits.HasExtTable("SU");
  AFITSxtbl* fqExt = in.fits.HasExtTable("FQ");
  ASSERT_TRUE(suExt && fqExt);
  std::unique_ptr<AUVXTable> suTable(suExt->ToZIDTable()), fqTable(fqExt->ToZIDTable());
  ASSERT_TRUE(suTable && fqTable);
  // A table's code is the hash of its two-letter name and a number, 0 here. The extension's longer
  // name, such as "AIPS SU", does not enter into it.
  EXPECT_EQ(suTable->code(), AUVXTable::toHash("SU", 0));
  EXPECT_EQ(fqTable->code(), AUVXTable::toHash("FQ", 0));
  TempDir dir;
  ASSERT_EQ(writeWithTables(dir.path("imp.zid"), Shape{2, 1, 16, 2}, ref, {suTable.get(), anTable.get(), fqTable.get()}),
            1);
  AUVXFile zf;
  ASSERT_EQ(zf.Open(dir.path("imp.zid").c_str(), 0), 1);
  std::unique_ptr<AUVXTable> t(zf.GetTable("SU"));
  ASSERT_TRUE(t);
  AUVXSources su2(*t);
  ASSERT_EQ(su2.count(), sources.count());
  // memcmp compares whole items, with any padding or unused bytes after a name, so both ways of
  // building an item must fill every byte alike.
  for (int k = 0; k < su2.count(); ++k) EXPECT_EQ(std::memcmp(&su2(k), &sources(k), sizeof(AUVXSourceItem)), 0) << k;
  // The SU table is released here, so su2 is not to be relied on after this point unless it is
  // known to hold copies.
  t.reset(zf.GetTable("AN"));
  ASSERT_TRUE(t);
  AUVXAntenns an2(*t);
  ASSERT_EQ(an2.count(), ants.count());
  for (int k = 0; k < an2.count(); ++k) EXPECT_EQ(std::memcmp(&an2(k), &ants(k), sizeof(AUVXTlscItem)), 0) << k;
  EXPECT_TRUE(an2.IsRight());
  AUVXFreqs zfreqs(zf, 1);
  ASSERT_EQ(zfreqs.count(), 16);
  // Exact equality is meant: both lists must come from the same reference and step by the same
  // arithmetic, unlike the comparison with astropy's numbers above, which allows rounding.
  for (int c = 0; c < 16; ++c) EXPECT_EQ(zfreqs(c), freqs(c));
  AUVXFqTbl fq(zf);
  ASSERT_EQ(fq.GetFreqSels(), 1);
  // The setup is addressed by index 0 but carries the ID 1, which is the number given to AUVXFreqs
  // above.
  EXPECT_EQ(fq.GetFreqSelID(0), 1);
  EXPECT_EQ(fq.GetStartIFFq(0, 0), ref);
  EXPECT_EQ(fq.GetDeltaIFFq(0, 0), width);
}

// FITS-IDI names its tables and some columns differently, such as ARRAY_GEOMETRY and SOURCE_ID,
// yet the same typed classes must read them.
TEST(TypedTablesFromFITS, AstropyFITSIDITables) {
  const std::string path = fitsFixture("idi_small.fits");
  FitsExpect expect(fitsFixture("idi_small.expect"));
  if (!expect.loaded) GTEST_SKIP() << "fixture missing: " << path;
  Opened in(path);
  ASSERT_EQ(in.ok, 1);

  const FitsExpect::Ext* ag = extNamed(expect, "ARRAY_GEOMETRY");
  ASSERT_TRUE(ag);
  std::unique_ptr<AUVXTable> agTable(in.fits.HasExtTable("ARRAY_GEOMETRY")->ToZIDTable());
  ASSERT_TRUE(agTable);
  AUVXAntennsEx ex(*agTable);
  ASSERT_EQ(ex.count(), ag->rows);
  EXPECT_TRUE(ex.IsRight()) << "FRAME 'GEOCENTRIC'";
  for (int r = 1; r <= ag->rows; ++r) {
    EXPECT_EQ(ex(r - 1).Name(), ag->cells.at({r, colNamed(*ag, "ANNAME")}).c_str());
    EXPECT_EQ(ex(r - 1).number, (int)num(ag->cells.at({r, colNamed(*ag, "NOSTA")}))) << "NOSTA as int16";
    // The offsets are a vector of three here, whereas the AIPS antenna test above compares only
    // the first element.
    std::vector<double> off = nums(ag->cells.at({r, colNamed(*ag, "STAXOF")}));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ex(r - 1).STAXOF[k], off[(size_t)k]);
    std::vector<double> xyz = nums(ag->cells.at({r, colNamed(*ag, "STABXYZ")}));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ex(r - 1).XYZ[k], xyz[(size_t)k]);
  }

  const FitsExpect::Ext* so = extNamed(expect, "SOURCE");
  ASSERT_TRUE(so);
  std::unique_ptr<AUVXTable> soTable(in.fits.HasExtTable("SOURCE")->ToZIDTable());
  ASSERT_TRUE(soTable);
  AUVXSources su(*soTable);
  ASSERT_EQ(su.count(), so->rows);
  for (int r = 1; r <= so->rows; ++r) {
    EXPECT_EQ(su(r - 1).ID, (int)num(so->cells.at({r, colNamed(*so, "SOURCE_ID")})));
    EXPECT_EQ(su(r - 1).Name(), so->cells.at({r, colNamed(*so, "SOURCE")}).c_str());
    // Taking the first element suits a cell with one value as well as one with several.
    EXPECT_EQ(su(r - 1).RAApp, nums(so->cells.at({r, colNamed(*so, "RAAPP")}))[0]);
    EXPECT_EQ(su(r - 1).DECEpo, nums(so->cells.at({r, colNamed(*so, "DECEPO")}))[0]);
  }
}

// With no extensions in the file, the source and the frequencies must both be derived from the
// primary header alone.
TEST(TypedTablesFromFITS, SingleSourceAndFrequencyAxis) {
  TempDir dir;
  B b;
  b.header(groupsHeader("A SOURCE NAME OF 24 CHARS"));
  writeAll(dir.path("one.fits"), b.bytes);
  Opened in(dir.path("one.fits"));
  ASSERT_EQ(in.ok, 1);

  AUVXSources su(in.fits);
  ASSERT_EQ(su.count(), 1);
  EXPECT_EQ(su(0).ID, 1);
  // The 17 characters include the blank after "OF", so the cut name is not trimmed.
  EXPECT_EQ(std::string(su(0).name), "A SOURCE NAME OF ") << "OBJECT cut to 17 characters";
  // The reference pixel is 3, so pixel 1 lies two steps below CRVAL5: 187.5 - 0.002 = 187.498. For
  // DEC it is 0, so pixel 1 lies one step above: 12.402.
  EXPECT_DOUBLE_EQ(su(0).RAApp, 187.5 - 2 * 0.001) << "pixel 1 of the RA axis";
  EXPECT_DOUBLE_EQ(su(0).DECApp, 12.4 + 0.002);
  EXPECT_EQ(su(0).RAEpo, su(0).RAApp);
  EXPECT_EQ(su(0).DECEpo, su(0).DECApp);
  EXPECT_EQ(su(0).epoch, -1950.0) << "still to be brought to the date";

  // Without an FQ extension: the pixels of the FREQ axis.
  AUVXFreqs f(in.fits, 1);
  // Zero IFs tells a list made from the axis apart from one made from an FQ table, which has at
  // least one IF in these tests.
  EXPECT_EQ(f.IFs(), 0);
  ASSERT_EQ(f.count(), 4);
  // With k = 0 this is 1.402e9, with k = 1 the reference value 1.4e9, and with k = 3 it is
  // 1.396e9.
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(f(k), 1.4e9 + (k + 1 - 2) * -2e6) << k;
}

TEST(TypedTablesFromFITS, SUAndFQExtensions) {
  TempDir dir;
  B b;
  b.header(groupsHeader("MULTI"));
  // SU: a source with apparent coordinates 0, one with its own.
  std::string su;
  // One row is 4 + 16 + 5 x 8 = 60 bytes, the row length given to binTable. The doubles are
  // written in the order of the column list there, with the epoch 2000 between the two pairs of
  // coordinates.
  auto suRow = [&su](int id, const char* name, double raEpo, double decEpo, double raApp, double decApp) {
    putBE<int32_t>(su, id);
    std::string n = name;
    // The name must fill its 16A field exactly; a shorter or longer one would shift the numbers
    // after it.
    n.resize(16, ' ');
    su += n;
    for (double v : {raEpo, decEpo, 2000.0, raApp, decApp}) putBE<double>(su, v);
  };
  suRow(1, "3C273", 187.5, 12.4, 0, 0);
  suRow(2, "3C279", 194.0, -5.8, 194.3, -5.9);
  binTable(b, "AIPS SU",
           {{"ID. NO.", "1J"}, {"SOURCE", "16A"}, {"RAEPO", "1D"}, {"DECEPO", "1D"}, {"EPOCH", "1D"}, {"RAAPP", "1D"},
            {"DECAPP", "1D"}},
           60, 2, su);
  // FQ: two setups of one IF.
  std::string fq;
  // Each row takes 4 + 8 + 4 = 16 bytes: the setup ID, the IF offset and the channel width.
  for (int id : {1, 2}) {
    putBE<int32_t>(fq, id);
    putBE<double>(fq, id == 1 ? 0.0 : 5e6);
    putBE<float>(fq, -2e6f);
  }
  binTable(b, "AIPS FQ", {{"FRQSEL", "1J"}, {"IF FREQ", "1D"}, {"CH WIDTH", "1E"}}, 16, 2, fq);
  writeAll(dir.path("multi.fits"), b.bytes);
  Opened in(dir.path("multi.fits"));
  ASSERT_EQ(in.ok, 1);
  // The primary header is not counted as an extension.
  ASSERT_EQ(in.fits.GetExtCount(), 2);

  AUVXSources s(in.fits);
  ASSERT_EQ(s.count(), 2);
  EXPECT_EQ(s(0).Name(), "3C273");
  EXPECT_EQ(s(0).RAApp, 187.5) << "coordinates at the epoch copied";
  EXPECT_EQ(s(0).DECApp, 12.4);
  // A negative epoch marks apparent coordinates that are only a copy of those at the epoch. The
  // second source has its own, so its epoch stays positive.
  EXPECT_EQ(s(0).epoch, -2000.0);
  EXPECT_EQ(s(1).RAApp, 194.3);
  EXPECT_EQ(s(1).epoch, 2000.0);
  // The correction turns the marked epoch positive again. For this argument the coordinates must
  // come out exactly as they went in, so a tiny residue would already fail.
  s.CorrectRADEC(2451544.5);
  EXPECT_EQ(s(0).RAApp, 187.5);
  EXPECT_EQ(s(0).DECApp, 12.4);
  EXPECT_EQ(s(0).epoch, 2000.0);

  // The reference is pixel 1 of the FREQ axis: 1.4e9 + (1 - 2) x -2e6.
  AUVXFreqs f2(in.fits, 2);
  // Setup 2 adds its IF offset of 5e6 to the reference 1.402e9, so the channels run from 1.407e9
  // down to 1.401e9.
  ASSERT_EQ(f2.count(), 4);
  for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(f2(c), 1.402e9 + 5e6 - c * 2e6) << c;
  AUVXFreqs f9(in.fits, 9);
  // There is no setup 9, so the offset is the 0 of the first row and channel 3 lies at 1.396e9.
  EXPECT_DOUBLE_EQ(f9(3), 1.402e9 - 3 * 2e6) << "an absent setup: the first row";

  // A file whose headers were never read gives empty lists.
  AFITS unread;
  // This object was never opened either, so the constructors must cope with a file that has no
  // header to look at.
  EXPECT_EQ(AUVXSources(unread).count(), 0);
  EXPECT_EQ(AUVXFreqs(unread, 1).count(), 0);
}

}  // namespace fits_zid_typed_fits_test
