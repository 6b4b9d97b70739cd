// ZID files exported as UV-FITS, checked by fitsverify and astropy and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <platcore/files.h>

#include "fits/AFITS.h"
#include "fits/AIPSTables.h"
#include "fits/AFITSRead.h"
#include "fits/FITSCard.h"
#include "../../basecore/tests/fits_fixture.h"
#include "../../basecore/tests/test_util.h"
#include "../../basecore/tests/zid_test_util.h"
#include "export/AUFWrite.h"
#include "export_test_util.h"
#include "casacore_read.h"
#include "foundation/TimeFunc.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXTableHeader.h"
#include "zid/AUVXVisibility.h"

namespace export_uvfits_export_test {

namespace {

// Returns a copy of a field. gtest takes its arguments by const reference, so passing cp(field)
// binds that reference to a temporary and not to the field itself, which a member of a packed
// struct would not allow.
template <class T>
T cp(T v) {
  return v;
}

// Text that does not begin with a number, the empty string included, gives 0.
double num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// Takes at most n characters, since a header field that fills its whole width has no terminating
// zero.
std::string cstr(const char* field, size_t n) { return std::string(field, strnlen(field, n)); }

// A ZID file made from a UV-FITS file through the FITS reader: the header, the records with
// times in seconds from 0h of the first record's day, and the extension tables as FITS tables.
int importFits(const std::string& fitsPath, const std::string& zidPath, std::vector<AUVXTable*> extra = {}) {
  AFITS fits;
  if (!fits.Open(fitsPath.c_str()) || !fits.ReadHeaders()) return 0;
  AUVXHeader h(fits);
  // All records are held in memory first: the header is written ahead of them, but its obsDate
  // comes from the first record and its mnmx is passed to every record's check.
  std::vector<AUVXGroup> groups;
  std::vector<AUVXVisibility> values;
  {
    AFITSRead reader(&fits, nullptr);
    AUVXGroup g;
    AUVXVisibility vis(fits);
    int n = 0;
    while (reader.GetUVGVis(g, vis, n)) {
      groups.push_back(g);
      values.push_back(vis);
    }
    // The loop above also ends when the reader fails, so Failed() tells that from the end of the
    // data. An empty file is refused because groups[0] is read next.
    if (reader.Failed() || groups.empty()) return 0;
  }
  // Julian days begin at noon, so 0h has the fraction .5. A first time of 2460000.75 gives
  // floor(2460000.25) + 0.5 = 2460000.5, and its record time becomes 0.25 * 86400 = 21600 s.
  double obsDate = std::floor(groups[0].time - 0.5) + 0.5;
  h.info.obsDate = obsDate;
  for (size_t k = 0; k < groups.size(); ++k) {
    groups[k].time = (groups[k].time - obsDate) * 86400.0;
    // Runs after the conversion, so that check sees times in seconds, and before the header is
    // written.
    groups[k].check(h.mnmx);
    values[k].check(h.mnmx);
  }
  AUVXFile f;
  if (!f.Open(zidPath.c_str(), 1) || !f.Write(h)) return 0;
  // A record is its group followed directly by its values; loadZid reads them in the same order
  // after one seek.
  for (size_t k = 0; k < groups.size(); ++k)
    if (!f.SeekUVGroup((int)k) || !groups[k].store(f) || !values[k].store(f)) return 0;
  for (int e = 0; e < fits.GetExtCount(); ++e) {
    std::unique_ptr<AUVXTable> t(fits.GetExt(e)->ToZIDTable());
    if (!t) return 0;
    f.AddTable(*t);
  }
  // The extra tables stay the caller's; they are added last, behind the tables of the FITS file.
  for (AUVXTable* t : extra) f.AddTable(*t);
  return f.Failed() ? 0 : f.Close();
}

// Flags the records keep(n) refuses, then exports: flagged records are left out, GCOUNT is
// rewritten with the groups written.
int exportUvFits(const std::string& zidPath, const std::string& fitsPath, const std::function<bool(int)>& keep = {}) {
  // Without a keep function the ZID file is not touched.
  if (keep) {
    AUVXFile f;
    if (!f.Open(zidPath.c_str(), 0)) return 0;
    AUVXGroup g;
    for (int n = 0; n < f.count(); ++n) {
      if (keep(n)) continue;
      if (!f.SeekUVGroup(n) || !g.load(f)) return 0;
      g.flags = 1;
      // Loading moved the file position, so the record is sought again before its group is stored
      // over the old one. The values behind it are not rewritten.
      if (!f.SeekUVGroup(n) || !g.store(f)) return 0;
    }
    // The flags have to be in the file before it is opened again for the export.
    if (!f.Close()) return 0;
  }
  AUVXFile in;
  if (!in.Open(zidPath.c_str(), 0)) return 0;
  CString history[2] = {"ZID EXPORT TEST", "SECOND HISTORY LINE"};
  // Only the result 1 counts as success; any other value makes this function return 0.
  return AUFWriteUVFits(in, fitsPath.c_str(), history, 2, 0, AFWorkLink()) == 1;
}

// What astropy reads: the .expect lines plus the HDU classes and the parameters by name.
struct Astropy {
  std::unique_ptr<FitsExpect> expect;
  std::vector<std::string> hdus, history;
  std::vector<std::map<std::string, double>> params;
  bool ok = false;
};

Astropy astropyRead(const TempDir& dir, const std::string& file) {
  Astropy a;
  std::string out = dir.path("astropy.txt");
  // Error output goes to a file of its own, so that Python's messages cannot mix with the lines
  // parsed below.
  std::string cmd = "/usr/bin/python3 '" + std::string(SUITE_TESTDATA) + "/fits/dump_uvfits.py' '" + file + "' > '" + out +
                    "' 2>'" + dir.path("astropy.err") + "'";
  a.ok = std::system(cmd.c_str()) == 0;
  // The dump is parsed twice: FitsExpect takes its own line kinds, and the loop below picks out
  // the HDU, H and GN lines.
  a.expect = std::make_unique<FitsExpect>(out);
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f = FitsExpect::split(line);
    if (f[0] == "HDU") a.hdus.push_back(f[2]);
    if (f[0] == "H") a.history.push_back(f[1]);
    if (f[0] == "GN") {
      std::map<std::string, double> p;
      // From the third field on, a GN line holds name=value pairs: BASELINE=780 becomes
      // p["BASELINE"] = 780. A name that comes twice keeps its last value.
      for (size_t k = 2; k < f.size(); ++k) {
        size_t eq = f[k].find('=');
        p[f[k].substr(0, eq)] = num(f[k].substr(eq + 1));
      }
      a.params.push_back(p);
    }
  }
  // This failure does not end the test; the caller has to look at ok before it uses the rest.
  if (!a.ok) ADD_FAILURE() << readAll(dir.path("astropy.err"));
  return a;
}

// A whole ZID file in memory, the expected side of the comparisons. The index in groups and values
// is the record number that keep functions receive.
struct Source {
  AUVXHeader header;
  std::vector<AUVXGroup> groups;
  std::vector<AUVXVisibility> values;
  std::vector<std::unique_ptr<AUVXTable>> tables;  // every table of the directory
};

Source loadZid(const std::string& path) {
  Source s;
  AUVXFile f;
  EXPECT_TRUE(f.Open(path.c_str(), 0));
  s.header = AUVXHeader(f);
  // One buffer shaped from the file serves all records; push_back stores a copy of it each time.
  AUVXVisibility vis(f);
  for (int n = 0; n < f.count(); ++n) {
    AUVXGroup g;
    EXPECT_TRUE(f.SeekUVGroup(n) && g.load(f) && vis.load(f));
    s.groups.push_back(g);
    s.values.push_back(vis);
  }
  AUVXTableHeader dir(f);
  for (int k = 0; k < dir.count(); ++k) {
    // Reading by directory offset and not by table code also brings in the tables the export
    // leaves out, and keeps the directory order that checkExport relies on.
    EXPECT_TRUE(f.Seek(dir(k).offset()));
    s.tables.push_back(std::make_unique<AUVXTable>(*f.GetFile()));
  }
  return s;
}

// The export keeps record times to 0.01 s.
double julian(const Source& s, const AUVXGroup& g) {
  // The whole part of obsDate is what the export writes as PZERO5. For an obsDate of 2460000.5
  // that is 2460000, so the half day has to come from AUFGroupTime along with the record's own
  // time.
  return std::trunc(s.header.info.obsDate) + AUFGroupTime(s.header.info.obsDate, g.time);
}

// An astropy table dump equals a ZID table: columns, keywords and every cell.
void expectTableEquals(const FitsExpect::Ext& e, const AUVXTable& t) {
  SCOPED_TRACE(e.name);
  EXPECT_EQ(e.rows, t.rows());
  EXPECT_EQ(e.rowBytes, t.rowSize());
  // Must be an assertion that ends the function, as the loop indexes e.cols by the table's column
  // number.
  ASSERT_EQ(e.cols.size(), (size_t)t.columns());
  for (int c = 0; c < t.columns(); ++c) {
    EXPECT_EQ(e.cols[(size_t)c].ttype, t.ColumnName(c).str());
    EXPECT_EQ(e.cols[(size_t)c].tform, t.ColumnFormat(c).str());
    CString unit = t.ColumnUnit(c);
    unit.Trim();
    EXPECT_EQ(e.cols[(size_t)c].tunit, unit.str());
  }
  ASSERT_EQ(e.keys.size(), (size_t)t.keyWords());
  for (int k = 0; k < t.keyWords(); ++k) {
    EXPECT_EQ(e.keys[(size_t)k].key, t.KeyWordName(k).str());
    // Type 0 is a text keyword, which FITS puts in quotes. The others are compared as numbers, so
    // 1 and 1.0 count as equal.
    EXPECT_EQ(e.keys[(size_t)k].quoted, cp(t.keyWord(k).type) == 0) << e.keys[(size_t)k].key;
    if (e.keys[(size_t)k].quoted) { EXPECT_EQ(e.keys[(size_t)k].value, t.KeyWordValue(k).str()); }
    else EXPECT_EQ(num(e.keys[(size_t)k].value), num(t.KeyWordValue(k).str())) << e.keys[(size_t)k].key;
  }
  for (const auto& [rc, want] : e.cells) {
    // The dump counts rows and columns from 1, the ZID table from 0.
    int r = rc.first - 1, c = rc.second - 1;
    AXTblFormat f = t.ParseFormat(c);
    SCOPED_TRACE(testing::Message() << "row " << rc.first << " " << t.ColumnName(c).GetString());
    if (f.type == 'A') {
      CString s = t.GetText(r, c);
      // FITS pads text cells with blanks, so trailing ones do not count as a difference.
      s.TrimRight();
      EXPECT_EQ(want, s.str());
      continue;
    }
    // Columns without elements, such as 0D, and logical and bit columns are not compared cell by
    // cell.
    if (f.repeat == 0 || f.type == 'L' || f.type == 'X') continue;
    std::stringstream w(want);
    std::string item;
    int k = 0;
    while (std::getline(w, item, '|')) {
      double v = 0;
      ASSERT_TRUE(t.GetNumber(r, c, k++, v));
      // A dumped 0.1 read as a double differs from the float 0.1 widened to double. Rounding the
      // text's value to float first makes the two exactly equal for E columns.
      EXPECT_EQ(f.type == 'E' ? (double)(float)num(item) : num(item), v);
    }
    // k has counted the dumped items, so a cell with too few values is noticed as well.
    EXPECT_EQ(k, f.repeat);
  }
}

// The random-groups reader gives back every record of the ZID source.
void expectReadBack(const std::string& fitsPath, const Source& s, size_t groups, const std::function<bool(int)>& keep) {
  AFITS fits;
  ASSERT_TRUE(fits.Open(fitsPath.c_str()));
  ASSERT_TRUE(fits.ReadHeaders());
  AUVXHeader h(fits);
  EXPECT_EQ(cp(h.count), (int)groups);
  EXPECT_EQ(cp(h.info.epoch), cp(s.header.info.epoch));
  EXPECT_EQ(cstr(h.info.bunit, 10), cstr(s.header.info.bunit, 10));
  EXPECT_EQ(cstr(h.info.observer, 16), cstr(s.header.info.observer, 16));
  EXPECT_EQ(cstr(h.info.telescop, 16), cstr(s.header.info.telescop, 16));
  EXPECT_EQ(std::memcmp(&h.stokes, &s.header.stokes, sizeof(h.stokes)), 0);
  EXPECT_EQ(cp(h.IFs), cp(s.header.IFs));
  EXPECT_EQ(cp(h.channels), cp(s.header.channels));
  EXPECT_EQ(cp(h.freq0), cp(s.header.freq0));
  AFITSRead reader(&fits, nullptr);
  AUVXGroup g;
  AUVXVisibility vis(fits);
  int n = 0;
  // src runs over the ZID records and skips those keep refused, so it can run ahead of the groups
  // read: if record 1 was left out, the second group is compared with record 2.
  size_t src = 0;
  while (reader.GetUVGVis(g, vis, n)) {
    while (keep && !keep((int)src)) ++src;
    ASSERT_LT(src, s.groups.size());
    SCOPED_TRACE(src);
    const AUVXGroup& z = s.groups[src];
    EXPECT_EQ(cp(g.U), cp(z.U));
    EXPECT_EQ(cp(g.V), cp(z.V));
    EXPECT_EQ(cp(g.W), cp(z.W));
    EXPECT_EQ(g.tlsc1(), z.tlsc1());
    EXPECT_EQ(g.tlsc2(), z.tlsc2());
    EXPECT_EQ(g.sourceNo(), z.sourceNo());
    EXPECT_EQ(g.freqSel(), z.freqSel());
    // The reader gives days, so 1e-9 allows about 0.09 ms.
    EXPECT_NEAR(cp(g.time), julian(s, z), 1e-9);
    ASSERT_EQ(vis.count(), s.values[src].count());
    // A value is three floats, re, im and weight, hence 12 bytes. Comparing bytes also accepts
    // equal NaNs and tells -0 from 0.
    EXPECT_EQ(std::memcmp(vis.lpArray(), s.values[src].lpArray(), (size_t)vis.count() * 12), 0);
    ++src;
  }
  // The loop would also stop early on a failure, so the state and the number of groups delivered
  // are checked after it.
  EXPECT_EQ(reader.Failed(), 0);
  EXPECT_EQ(reader.Delivered(), (int)groups);
}

// Imports the fixture, exports it and compares the result with the ZID source three ways: by
// fitsverify, by astropy's dump and by the suite's own reader. GTEST_SKIP and the assertions
// return only from this function, so the tests call it as their last statement.
void checkExport(const char* fixture, const std::function<bool(int)>& keep = {}) {
  SCOPED_TRACE(fixture);
  if (!haveFitsverify()) GTEST_SKIP() << "fitsverify is not installed (/usr/bin/fitsverify)";
  if (!haveAstropy()) GTEST_SKIP() << "/usr/bin/python3 with astropy and numpy is not installed";
  TempDir dir;
  // A suite table and an empty FITS table beside the file's own tables: both are left out.
  std::unique_ptr<AUVXTable> suite(zidtest::sampleTable("NX", 3));
  AUVXTable empty;
  // The table has a column but no rows, and that is what keeps it out of the export.
  empty.SetID(AUVXTable::toHash("FG", 0) | zid::kBinTable);
  empty.AddColumn("SOURCE", "", "1J");
  std::string zid = dir.path("src.zid"), out = dir.path("out.fits");
  ASSERT_TRUE(importFits(fitsFixture(std::string(fixture) + ".fits"), zid, {suite.get(), &empty}));
  Source s = loadZid(zid);
  ASSERT_TRUE(exportUvFits(zid, out, keep));
  std::vector<int> kept;
  // kept[k] is the ZID record expected as group k of the export.
  for (int n = 0; n < (int)s.groups.size(); ++n)
    if (!keep || keep(n)) kept.push_back(n);

  Verified v = fitsverify(dir.path("fitsverify.txt"), out);
  EXPECT_EQ(v.errors, 0) << v.text;
  for (const std::string& w : v.warningLines) EXPECT_TRUE(knownWarning(w)) << w;
  // Matches fitsverify's own count with the lines collected, so that no warning escapes the check
  // above.
  EXPECT_EQ(v.warnings, (int)v.warningLines.size());

  Astropy a = astropyRead(dir, out);
  ASSERT_TRUE(a.ok);
  FitsExpect& x = *a.expect;
  size_t fitsTables = 0;
  for (const auto& t : s.tables) fitsTables += !t->isSuiteTable() && t->rows() > 0;
  // Just the two added tables may drop out; every table of the fixture itself must have rows.
  EXPECT_EQ(fitsTables + 2, s.tables.size());
  ASSERT_EQ(a.hdus.size(), 1 + fitsTables);
  EXPECT_EQ(a.hdus[0], "GroupsHDU");
  for (size_t e = 1; e < a.hdus.size(); ++e) EXPECT_EQ(a.hdus[e], "BinTableHDU");

  // The primary header.
  const AUVXHeader& h = s.header;
  int IFs = h.IFs;
  EXPECT_EQ(x.primary["NAXIS"], IFs ? "7" : "6");
  EXPECT_EQ(x.primary["NAXIS3"], std::to_string(h.stokes.count()));
  EXPECT_EQ(num(x.primary["CRVAL3"]), cp(h.stokes.codes[0]));
  EXPECT_EQ(x.primary["CTYPE4"], "FREQ");
  EXPECT_EQ(num(x.primary["CRVAL4"]), cp(h.freq0));
  AUVXFile in;
  ASSERT_TRUE(in.Open(zid.c_str(), 0));
  AUVXFreqs fq(in, 1);
  EXPECT_EQ(num(x.primary["CDELT4"]), fq(1) - fq(0));  // negative for a lower sideband
  std::unique_ptr<AUVXTable> su(in.GetTable("SU"));
  ASSERT_NE(su, nullptr);
  AUVXSources sources(*su);
  EXPECT_EQ(x.primary["OBJECT"], sources(0).Name().str());
  // An IF axis takes number 5 and moves RA from 5 to 6; declination follows RA in both cases.
  int ra = IFs ? 6 : 5;
  EXPECT_EQ(x.primary["CTYPE" + std::to_string(ra)], "RA");
  EXPECT_NEAR(num(x.primary["CRVAL" + std::to_string(ra)]), sources(0).RAApp, 1e-9);
  EXPECT_NEAR(num(x.primary["CRVAL" + std::to_string(ra + 1)]), sources(0).DECApp, 1e-9);
  EXPECT_EQ(x.primary["DATE-OBS"], jdToDateStrFmt(cp(h.info.obsDate), "%Y-%m-%d").str());
  // Only the length is checked, 10 characters as in 2021-01-05.
  EXPECT_EQ(x.primary["DATE-MAP"].size(), 10u);
  EXPECT_EQ(x.primary["TELESCOP"], cstr(h.info.telescop, 16));
  EXPECT_EQ(x.primary["INSTRUME"], cstr(h.info.telescop, 16));
  EXPECT_EQ(x.primary["OBSERVER"], cstr(h.info.observer, 16));
  EXPECT_EQ(x.primary["BUNIT"], cstr(h.info.bunit, 10));
  EXPECT_EQ(num(x.primary["EPOCH"]), cp(h.info.epoch));
  EXPECT_EQ(x.primary["GCOUNT"], std::to_string(kept.size()));
  EXPECT_EQ(x.primary["PCOUNT"], "8");
  EXPECT_EQ(num(x.primary["PZERO5"]), std::trunc(cp(h.info.obsDate)));
  // HISTORY texts start in column 11, two blanks into astropy's value.
  EXPECT_EQ(a.history, (std::vector<std::string>{"  ZID EXPORT TEST", "  SECOND HISTORY LINE"}));

  // Groups: parameters by name, values.
  ASSERT_EQ(a.params.size(), kept.size());
  for (size_t k = 0; k < kept.size(); ++k) {
    SCOPED_TRACE(kept[k]);
    const AUVXGroup& z = s.groups[(size_t)kept[k]];
    const AUVXVisibility& zv = s.values[(size_t)kept[k]];
    std::map<std::string, double>& p = a.params[k];
    // PCOUNT is 8, yet the map has seven entries: DATE may occur twice in UV-FITS, and a repeated
    // name takes one entry.
    EXPECT_EQ(p.size(), 7u);  // UU, VV, WW, BASELINE, DATE, SOURCE, FREQSEL
    EXPECT_EQ(p["UU--"], cp(z.U));
    EXPECT_EQ(p["VV--"], cp(z.V));
    EXPECT_EQ(p["WW--"], cp(z.W));
    // Antennas 3 and 12 give 256 * 3 + 12 = 780.
    EXPECT_EQ(p["BASELINE"], 256 * z.tlsc1() + z.tlsc2());
    EXPECT_NEAR(p["DATE"], julian(s, z), 1e-9);
    EXPECT_EQ(p["SOURCE"], z.sourceNo());
    EXPECT_EQ(p["FREQSEL"], z.freqSel());
    const std::vector<double>& d = x.groupData.at((int)k);
    ASSERT_EQ(d.size(), (size_t)zv.count() * 3);
    for (int e = 0; e < zv.count(); ++e) {
      EXPECT_EQ(d[3 * (size_t)e], zv.lpArray()[e].re);
      EXPECT_EQ(d[3 * (size_t)e + 1], zv.lpArray()[e].im);
      EXPECT_EQ(d[3 * (size_t)e + 2], zv.lpArray()[e].weight);
    }
  }
  // Tables: every FITS table with rows, in directory order; the source, antenna and frequency tables in
  // their standard layouts, the others as they are.
  AIPSTableInfo info;
  ASSERT_TRUE(AIPSTableInfoOf(in, info));
  // Entry 0 is the primary HDU. e advances only for tables that were exported, which keeps it in
  // step with the directory.
  int e = 1, standards = 0;
  for (const auto& t : s.tables) {
    if (t->isSuiteTable() || t->rows() == 0) continue;
    ASSERT_TRUE(x.ext.count(e));
    CString code = t->IDtoStr().Mid(5);
    EXPECT_EQ(x.ext[e].name, "AIPS " + code.str());
    // A null result means that the table is exported unchanged.
    std::unique_ptr<AUVXTable> standard = AIPSStandardTable(in, *t, info);
    standards += standard != nullptr;
    expectTableEquals(x.ext[e], standard ? *standard : *t);
    ++e;
  }
  // The fixture must bring all three of these tables, or the comparison with the standard layouts
  // would not be exercised.
  EXPECT_EQ(standards, 3);

  expectReadBack(out, s, kept.size(), keep);
}

}  // namespace

TEST(UvFitsExport, TwoSourcesTwoSetupsPassTheValidators) { checkExport("uvfits_multi"); }

TEST(UvFitsExport, AipsFixturePassesTheValidators) { checkExport("uvfits_aips"); }

// Records left out: GCOUNT is rewritten at the position the header writer returned.
TEST(UvFitsExport, SomeRecordsLeftOut) {
  // Leaves out records 1, 5, 9 and so on, so gaps fall between kept records and three of every
  // four remain.
  checkExport("uvfits_multi", [](int n) { return n % 4 != 1; });
}

// Antennas 3 and 12 give the BASELINE parameter 780.
TEST(UvFitsExport, BaselineOfAntennas3And12) {
  TempDir dir;
  std::string zid = dir.path("src.zid"), out = dir.path("out.fits");
  ASSERT_TRUE(importFits(fitsFixture("uvfits_multi.fits"), zid));
  ASSERT_TRUE(exportUvFits(zid, out));
  Source s = loadZid(zid);
  AFITS fits;
  ASSERT_TRUE(fits.Open(out.c_str()));
  ASSERT_TRUE(fits.ReadHeaders());
  int found = 0;
  for (size_t k = 0; k < s.groups.size(); ++k) {
    if (s.groups[k].tlsc1() != 3 || s.groups[k].tlsc2() != 12) continue;
    AArray<double> par, val;
    ASSERT_TRUE(fits.ReadGroup((int)k, par, val));
    // Parameters count from 0 and BASELINE follows U, V and W. Nothing was left out here, so group
    // k is record k.
    EXPECT_EQ(par(3), 780.0);
    ++found;
  }
  // Keeps the test from passing without having met this baseline.
  EXPECT_EQ(found, 8);
}

// casacore's UV-FITS reader takes the export: a MeasurementSet row per record and IF, the first
// record's (u, v, w) in metres and its values.
TEST(UvFitsExport, CasacoreReadsTheExport) {
  TempDir dir;
  std::string zid = dir.path("src.zid"), out = dir.path("out.uvf");
  ASSERT_TRUE(importFits(fitsFixture("uvfits_aips.fits"), zid));
  ASSERT_TRUE(exportUvFits(zid, out));
  MSView ms = readThroughCasacore("uvfits", out, dir.dir());
  // A skip text means the reader could not be used here; a negative row count below is a failed
  // read.
  if (!ms.skip.empty()) GTEST_SKIP() << ms.skip;
  ASSERT_GE(ms.rows, 0) << ms.log;
  Source s = loadZid(zid);
  SCOPED_TRACE(ms.log);
  // An IF count of 0 means no IF axis and still gives one row per record.
  EXPECT_EQ(ms.rows, (int)s.groups.size() * std::max(1, (int)s.header.IFs));
  const AUVXGroup& g = s.groups[0];
  // The file keeps u, v, w in seconds of light travel, so the speed of light turns them into
  // metres. Magnitudes are compared, which leaves the sign convention open, within one part in a
  // million plus 1 mm.
  const double c = 299792458.0, uvw[3] = {g.U * c, g.V * c, g.W * c};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::fabs(ms.uvw[k]), std::fabs(uvw[k]), 1e-6 * std::fabs(uvw[k]) + 1e-3) << k;
  ASSERT_GE(ms.data.size(), 2u);
  AUVXVisibility& v = s.values[0];
  EXPECT_NEAR(ms.data[0], v(0, 0, 0).re, 1e-6);
  // The sign of the imaginary part is left open in the same way as that of u, v, w.
  EXPECT_NEAR(std::fabs(ms.data[1]), std::fabs(v(0, 0, 0).im), 1e-6);
}

}  // namespace export_uvfits_export_test
