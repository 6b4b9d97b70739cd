// The AIPS source, antenna and frequency tables built from a file's lists, whatever layout its own tables
// have: the suite's short tables, the AIPS tables of an imported file, the FITS-IDI tables of a correlator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fits/AIPSTables.h"
#include "foundation/TimeFunc.h"
#include "test_util.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"
#include "zid/TableColumns.h"
#include "zid_test_util.h"

namespace fits_aips_tables_test {

namespace {

// Reads a keyword as a number. A missing keyword gives -999, which differs from each number
// expected here, including the real values 0 and -1 (FREQID is expected to be -1).
double key(const AUVXTable& t, const char* name) {
  const int k = AIPSKeyNamed(t, name);
  return k < 0 ? -999 : std::atof(t.KeyWordValue(k));
}

// Gives "(none)" for a missing keyword, so an expected "" (VELDEF in two of the source cases)
// proves that the keyword is there and blank.
std::string text(const AUVXTable& t, const char* name) {
  const int k = AIPSKeyNamed(t, name);
  return k < 0 ? "(none)" : t.KeyWordValue(k).Trim().str();
}

// Finds the column by name, so the check doesn't depend on column order; k is the zero-based
// element inside a vector cell, here mostly the IF.
double cell(const AUVXTable& t, int r, const char* column, int k = 0) {
  return t.Number(r, AIPSColumnNamed(t, column), k);
}

// Stands in for what AIPSTableInfoOf reads from a file. The default date lies 0.3 day after 0 h,
// since a Julian date ending in .5 is midnight. Callers pass one or two codes, and the copy loop
// relies on their fitting i.codes.
AIPSTableInfo info(int IFs, std::vector<int16_t> codes, double obsDate = 2459219.5 + 0.3) {
  AIPSTableInfo i;
  i.IFs = IFs;
  i.channels = 16;
  i.refFreq = 8.4e9;
  i.obsDate = obsDate;
  i.bandwidth = 32e6;
  i.stokes = (int)codes.size();
  for (size_t k = 0; k < codes.size(); ++k) i.codes[k] = codes[k];
  i.arrayName = "SIMARRAY";
  return i;
}

// The order matters as much as the names: entry k is compared with column k, and the source test
// also uses bare indexes from this list, such as 1 SOURCE, 3 CALCODE, 4 IFLUX, 10 RAEPO and 15
// LSRVEL.
const char* const kSourceColumns[] = {"ID. NO.", "SOURCE", "QUAL",    "CALCODE", "IFLUX",  "QFLUX", "UFLUX",
                                      "VFLUX",   "FREQOFF", "BANDWIDTH", "RAEPO", "DECEPO", "EPOCH", "RAAPP",
                                      "DECAPP",  "LSRVEL", "RESTFREQ", "PMRA",   "PMDEC"};

}  // namespace

// The IAU 1982 sidereal time of ERFA (eraGmst82 in degrees), at 0 h and with a UT1 offset in seconds.
TEST(AIPSTables, SiderealTimeIsErfas) {
  // The second argument shifts the angle by about 0.00418 degrees per second: -0.2658 s takes
  // 104.811348 down to 104.810238. The last case, -36.2 s, is the offset the antenna test needs
  // for an IAT table on the same day.
  const struct {
    double jd, seconds, erfa;
  } cases[] = {{2459219.5, 0, 104.81134806605048},  {2460000.5, 0, 154.60194479880766},
               {2451545.5, 0, 100.95344205814322},  {2461388.5, 0, 82.680496589785648},
               {2459219.5, -0.2658, 104.81023753381702}, {2457540.5, -36.2, 249.75816709594594}};
  for (const auto& c : cases) EXPECT_NEAR(AIPSSiderealDegrees(c.jd, c.seconds), c.erfa, 1e-9) << c.jd;
}

// Every layout of a source table gives the 19 AIPS columns: the list's numbers, names and positions, the
// stored values of the other columns where the table has them under their name or the FITS-IDI one.
TEST(AIPSTables, SourceTableOfEveryLayout) {
  AUVXSources list;
  // The braces zero the fields not set below. No RAEPO is given, and the suite case expects 188.5
  // for it, the same number as RAApp.
  AUVXSourceItem s{};
  s.ID = 3;
  // The name has 19 characters and the output is expected to hold the first 16,
  // "J1234+5678-LONGN", as the 16A columns of the other two tables do.
  zid::SetName(s.name, sizeof s.name, "J1234+5678-LONGNAME");
  s.epoch = 2000;
  s.RAApp = 188.5;
  s.DECApp = -12.25;
  list.Add(s);
  std::unique_ptr<AUVXTable> shortTable(list.ToZIDTable());

  auto aips = std::make_unique<AUVXTable>();
  aips->SetID(AUVXTable::toHash("SU", 0) | zid::kBinTable);
  aips->AddKeyWord("VELDEF", "OPTICAL", 0);
  // A keyword with no counterpart in the other tables, there to show that extra keywords of the
  // stored table are carried over.
  aips->AddKeyWord("P_EXTRA", "5", 1);
  aips->AddColumn("ID. NO.", "", "1J");
  aips->AddColumn("SOURCE", "", "16A");
  aips->AddColumn("CALCODE", "", "4A");
  aips->AddColumn("IFLUX", "JY", "2E");
  aips->AddColumn("RAEPO", "DEGREES", "1D");
  aips->AddColumn("DECEPO", "DEGREES", "1D");
  aips->AddColumn("EPOCH", "YEARS", "1D");
  aips->AddColumn("RAAPP", "DEGREES", "1D");
  aips->AddColumn("DECAPP", "DEGREES", "1D");
  // This column is never given a value, and the AIPS case expects 0 from it: a stored column wins
  // over the 8.4e9 of info(), which the two tables without a RESTFREQ column get.
  aips->AddColumn("RESTFREQ", "HZ", "2D");
  aips->SetRows(1);
  aips->SetNumber(0, 0, 0, 3);
  aips->SetText(0, 1, "J1234+5678-LONGN");
  aips->SetText(0, 2, "V");
  aips->SetNumber(0, 3, 0, 1.25);
  aips->SetNumber(0, 3, 1, 1.5);
  aips->SetNumber(0, 4, 0, 188.0);
  aips->SetNumber(0, 5, 0, -12.0);
  aips->SetNumber(0, 6, 0, 2000);
  aips->SetNumber(0, 7, 0, 188.5);
  aips->SetNumber(0, 8, 0, -12.25);

  // Here SOURCE_ID stands for ID. NO. and SYSVEL for LSRVEL, while FREQID and EQUINOX match none
  // of the 19 columns and are expected after them, at 19 and 20.
  auto idi = std::make_unique<AUVXTable>();
  idi->SetID(AUVXTable::toHash("SU", 0) | zid::kBinTable);
  idi->AddColumn("SOURCE_ID", "", "1J");
  idi->AddColumn("SOURCE", "", "16A");
  idi->AddColumn("FREQID", "", "1J");
  idi->AddColumn("RAEPO", "DEGREES", "1D");
  idi->AddColumn("DECEPO", "DEGREES", "1D");
  idi->AddColumn("EQUINOX", "", "8A");
  idi->AddColumn("RAAPP", "DEGREES", "1D");
  idi->AddColumn("DECAPP", "DEGREES", "1D");
  idi->AddColumn("SYSVEL", "M/SEC", "2D");
  idi->AddColumn("VELTYP", "", "8A");
  idi->AddColumn("EPOCH", "YEARS", "1D");
  idi->SetRows(1);
  idi->SetNumber(0, 0, 0, 3);
  idi->SetText(0, 1, "J1234+5678-LONGN");
  idi->SetNumber(0, 2, 0, 1);
  idi->SetNumber(0, 3, 0, 188.0);
  idi->SetNumber(0, 4, 0, -12.0);
  idi->SetText(0, 5, "J2000");
  idi->SetNumber(0, 6, 0, 188.5);
  idi->SetNumber(0, 7, 0, -12.25);
  idi->SetNumber(0, 8, 0, 120.0);
  idi->SetNumber(0, 8, 1, 121.0);
  // The velocity type is a column in this layout but a keyword in the result, so the row's text
  // has to move there; the other two cases expect TOPOCENT.
  idi->SetText(0, 9, "GEOCENTR");
  idi->SetNumber(0, 10, 0, 2000);

  // The fields ending in 1 are the values of the second IF, so copying only the first element of a
  // vector would show up. The others field lists the columns expected after the 19 standard ones,
  // in order.
  const struct {
    const char* layout;
    AUVXTable* stored;
    double raepo, iflux1, restfreq1, lsrvel1;
    const char *calcode, *veltyp, *veldef;
    std::vector<const char*> others;
  } cases[] = {
      {"suite", shortTable.get(), 188.5, 0, 8.4e9, 0, "", "TOPOCENT", "", {}},
      {"AIPS", aips.get(), 188.0, 1.5, 0, 0, "V", "TOPOCENT", "OPTICAL", {}},
      {"FITS-IDI", idi.get(), 188.0, 0, 8.4e9, 121.0, "", "GEOCENTR", "", {"FREQID", "EQUINOX"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    AUVXSources from(*c.stored);
    std::unique_ptr<AUVXTable> t = AIPSSourceTable(from, info(2, {-1, -2}), c.stored);
    ASSERT_TRUE(t);
    // Stops the case on a wrong count, because the loops below index columns by position.
    ASSERT_EQ(t->columns(), 19 + (int)c.others.size());
    for (int k = 0; k < 19; ++k) EXPECT_EQ(t->ColumnName(k).Trim().str(), kSourceColumns[k]);
    for (size_t k = 0; k < c.others.size(); ++k) EXPECT_EQ(t->ColumnName(19 + (int)k).Trim().str(), c.others[k]);
    // One value per IF: the width follows the two IFs of info(), even for the two tables that
    // store no IFLUX.
    EXPECT_EQ(t->ColumnFormat(4).Trim().str(), "2E");
    EXPECT_EQ(t->ColumnUnit(10).Trim().str(), "DEGREES");
    EXPECT_EQ(t->ColumnUnit(15).Trim().str(), "M/SEC");
    ASSERT_EQ(t->rows(), 1);
    EXPECT_EQ(cell(*t, 0, "ID. NO."), 3);
    EXPECT_EQ(t->GetText(0, 1).str(), "J1234+5678-LONGN");
    EXPECT_EQ(t->GetText(0, 3).Trim().str(), c.calcode);
    EXPECT_EQ(cell(*t, 0, "RAEPO"), c.raepo);
    EXPECT_EQ(cell(*t, 0, "RAAPP"), 188.5);
    EXPECT_EQ(cell(*t, 0, "DECAPP"), -12.25);
    EXPECT_EQ(cell(*t, 0, "EPOCH"), 2000);
    EXPECT_EQ(cell(*t, 0, "IFLUX", 1), c.iflux1);
    // None of the three tables stores a BANDWIDTH column, so this number can only come from
    // info().
    EXPECT_EQ(cell(*t, 0, "BANDWIDTH"), 32e6);
    EXPECT_EQ(cell(*t, 0, "RESTFREQ", 1), c.restfreq1);
    EXPECT_EQ(cell(*t, 0, "LSRVEL", 1), c.lsrvel1);
    EXPECT_EQ(key(*t, "NO_IF"), 2);
    EXPECT_EQ(text(*t, "VELTYP"), c.veltyp);
    EXPECT_EQ(text(*t, "VELDEF"), c.veldef);
    // The keyword is -1 even for the FITS-IDI table, whose FREQID column holds 1.
    EXPECT_EQ(key(*t, "FREQID"), -1);
    EXPECT_EQ(AIPSKeyNamed(*t, "P_EXTRA") >= 0, c.stored == aips.get());
  }
}

// Stations go out right-handed with FRAME and XYZHAND saying so; the feeds follow the products, feed terms
// are kept only as many as the table says; GSTIA0 is the sidereal time at 0 h of the reference date in the
// table's time system.
TEST(AIPSTables, AntennaTableKeywordsAndFeeds) {
  // A left-handed table in IAT with two feed terms per station, so that the handedness, the time
  // offsets and the NOPCAL handling all have something to change.
  auto stored = std::make_unique<AUVXTable>();
  stored->SetID(AUVXTable::toHash("AN", 0) | zid::kBinTable);
  stored->AddKeyWord("XYZHAND", "LEFT", 0);
  stored->AddKeyWord("TIMSYS", "IAT", 0);
  stored->AddKeyWord("UT1UTC", "-0.2", 1);
  stored->AddKeyWord("NOPCAL", "2", 1);
  stored->AddKeyWord("ARRNAM", "TESTNET", 0);
  stored->AddColumn("ANNAME", "", "8A");
  stored->AddColumn("STABXYZ", "METERS", "3D");
  stored->AddColumn("NOSTA", "", "1J");
  stored->AddColumn("MNTSTA", "", "1J");
  stored->AddColumn("STAXOF", "METERS", "3E");
  stored->AddColumn("POLTYA", "", "1A");
  stored->AddColumn("POLCALA", "", "2E");
  stored->AddColumn("POLTYB", "", "1A");
  stored->AddColumn("POLCALB", "", "2E");
  stored->SetRows(2);
  // The rows differ in each checked station value: X, Y, Z are 1.0e6, 1.1e6, 1.2e6 and then 2.0e6,
  // 2.1e6, 2.2e6. Stations are numbered 4 and 5, so a number made from the row index would fail.
  for (int r = 0; r < 2; ++r) {
    stored->SetText(r, 0, r ? "ST2" : "ST1");
    for (int k = 0; k < 3; ++k) stored->SetNumber(r, 1, k, 1e6 * (r + 1) + 1e5 * k);
    stored->SetNumber(r, 2, 0, 4 + r);
    stored->SetNumber(r, 3, 0, r);
    stored->SetNumber(r, 4, 2, 0.5 * r);
    stored->SetText(r, 5, "R");
    stored->SetNumber(r, 6, 1, 0.01 * (r + 1));
    stored->SetText(r, 7, "L");
    stored->SetNumber(r, 8, 0, -0.02);
  }
  std::unique_ptr<AUVXTable> shortTable(AUVXAntenns(*stored).ToZIDTable());  // XYZHAND LEFT alone

  const double day = 2457540.5;  // 2016-06-01, TAI - UTC 36 s
  const struct {
    const char* layout;
    AUVXTable* stored;
    int IFs;
    std::vector<int16_t> codes;
    char a, b;
    double polab, nopcal, datutc, ut1utc;
    const char *timsys, *arrnam;
  } cases[] = {
      {"AIPS, IAT, RR LL", stored.get(), 1, {-1, -2}, 'R', 'L', 0, 2, 36, -0.2, "IAT", "TESTNET"},
      {"AIPS, two IFs", stored.get(), 2, {-1, -2}, 'R', 'L', 0, 0, 36, -0.2, "IAT", "TESTNET"},
      {"suite, XX YY", shortTable.get(), 1, {-5, -6}, 'X', 'Y', 90, 0, 0, 0, "UTC", "SIMARRAY"},
      {"AIPS, Stokes I", stored.get(), 1, {1}, 'R', 'L', 0, 2, 36, -0.2, "IAT", "TESTNET"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    AUVXAntenns list(*c.stored);
    // The input must be left-handed, or the sign change checked below would prove nothing.
    ASSERT_FALSE(list.IsRight());
    std::unique_ptr<AUVXTable> t = AIPSAntennaTable(list, info(c.IFs, c.codes, day + 0.4), c.stored);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rows(), 2);
    EXPECT_TRUE(AUVXAntenns(*t).IsRight());
    for (int r = 0; r < 2; ++r) {
      EXPECT_EQ(t->GetText(r, 0).Trim().str(), r ? "ST2" : "ST1");
      EXPECT_EQ(cell(*t, r, "STABXYZ", 0), 1e6 * (r + 1));
      // Only Y changes sign between the two hands: 1.1e6 becomes -1.1e6 in the first row, while X
      // stays 1e6.
      EXPECT_EQ(cell(*t, r, "STABXYZ", 1), -(1e6 * (r + 1) + 1e5));
      EXPECT_EQ(cell(*t, r, "NOSTA"), 4 + r);
      EXPECT_EQ(t->GetText(r, AIPSColumnNamed(*t, "POLTYA")).str(), std::string(1, c.a));
      EXPECT_EQ(t->GetText(r, AIPSColumnNamed(*t, "POLTYB")).str(), std::string(1, c.b));
      EXPECT_EQ(cell(*t, r, "POLAB"), c.polab);
    }
    if (c.stored == stored.get()) {
      EXPECT_EQ(cell(*t, 1, "MNTSTA"), 1);
      EXPECT_EQ(cell(*t, 1, "STAXOF"), 0.5);  // the length of the vector
    }
    EXPECT_EQ(key(*t, "NOPCAL"), c.nopcal);
    // The repeat count is terms times IFs, 2 x 1 = 2. With no terms the column is still there,
    // with a repeat of 0.
    EXPECT_EQ(t->ParseFormat(AIPSColumnNamed(*t, "POLCALA")).repeat, c.nopcal * c.IFs);
    if (c.nopcal > 0) {
      EXPECT_FLOAT_EQ((float)cell(*t, 1, "POLCALA", 1), 0.02f);
    }
    EXPECT_EQ(text(*t, "RDATE"), "2016-06-01");
    EXPECT_EQ(text(*t, "TIMSYS"), c.timsys);
    // IATUTC is TAI - UTC on the date, the same in each case, while DATUTC is 36 only for the
    // table kept in IAT and 0 for the one in UTC.
    EXPECT_EQ(key(*t, "IATUTC"), 36);
    EXPECT_EQ(key(*t, "DATUTC"), c.datutc);
    EXPECT_EQ(key(*t, "UT1UTC"), c.ut1utc);
    // The offset is UT1 minus the table's own time: -0.2 - 36 = -36.2 s for IAT, 0 for UTC. The
    // date passed in was day + 0.4, so the fraction must be dropped first. As key() parses text,
    // the keyword needs about 15 digits to meet this tolerance.
    EXPECT_NEAR(key(*t, "GSTIA0"), AIPSSiderealDegrees(day, c.ut1utc - c.datutc), 1e-12);
    EXPECT_EQ(text(*t, "FRAME"), "ITRF");
    EXPECT_EQ(text(*t, "XYZHAND"), "RIGHT");
    EXPECT_EQ(text(*t, "ARRNAM"), c.arrnam);
    EXPECT_EQ(key(*t, "NO_IF"), c.IFs);
    EXPECT_EQ(key(*t, "NUMORB"), 0);
    EXPECT_EQ(key(*t, "FREQ"), 8.4e9);
  }
}

// A FITS-IDI frequency table gives the AIPS names; the file's setups give the offsets and widths, the stored
// bandwidths and sidebands stay, and without them a lower sideband reads -1.
TEST(AIPSTables, FrequencyTableOfTheFileSetups) {
  auto idi = std::make_unique<AUVXTable>();
  idi->SetID(AUVXTable::toHash("FQ", 0) | zid::kBinTable);
  idi->AddKeyWord("NO_BAND", "2", 1);
  idi->AddColumn("FREQID", "", "1J");
  idi->AddColumn("BANDFREQ", "HZ", "2D");
  idi->AddColumn("CH_WIDTH", "HZ", "2E");
  idi->AddColumn("TOTAL_BANDWIDTH", "HZ", "2E");
  idi->AddColumn("SIDEBAND", "", "2J");
  idi->SetRows(1);
  idi->SetNumber(0, 0, 0, 1);
  idi->SetNumber(0, 1, 1, 16e6);
  idi->SetNumber(0, 2, 0, 0.5e6);
  idi->SetNumber(0, 2, 1, -0.5e6);
  idi->SetNumber(0, 3, 0, 7e6);
  idi->SetNumber(0, 3, 1, 8e6);
  // Both sidebands are stored as 1 although the second channel width is negative, so the expected
  // 1 shows that the stored value wins over the sign of the width.
  idi->SetNumber(0, 4, 0, 1);
  idi->SetNumber(0, 4, 1, 1);
  // No total bandwidth or sideband is stored, so both must be derived: 16 channels x 0.5e6 = 8e6,
  // positive despite the negative width, and sideband -1 from its sign.
  auto bare = std::make_unique<AUVXTable>();
  bare->SetID(AUVXTable::toHash("FQ", 1) | zid::kBinTable);
  bare->AddColumn("FRQSEL", "", "1J");
  bare->AddColumn("IF FREQ", "HZ", "2D");
  bare->AddColumn("CH WIDTH", "HZ", "2E");
  bare->SetRows(1);
  bare->SetNumber(0, 0, 0, 1);
  bare->SetNumber(0, 1, 1, 16e6);
  bare->SetNumber(0, 2, 0, 0.5e6);
  bare->SetNumber(0, 2, 1, -0.5e6);

  const struct {
    const char* layout;
    AUVXTable* stored;
    double total1, side1;
  } cases[] = {{"FITS-IDI", idi.get(), 8e6, 1}, {"bare", bare.get(), 16 * 0.5e6, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    // Declared before the AUVXFile, so at the end of each pass the file object is destroyed first
    // and the directory after it.
    TempDir dir;
    const std::string path = dir.path("fq.zid");
    AUVXTable* tables[] = {c.stored};
    ASSERT_TRUE(zidtest::writeSample(path, {2, 2, 16, 3}, tables, 1));
    AUVXFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0));
    AIPSTableInfo i;
    ASSERT_TRUE(AIPSTableInfoOf(f, i));
    EXPECT_EQ(i.bandwidth, 16 * 0.5e6);
    // Goes through the general entry point, which must recognise the frequency table itself,
    // unlike the tests above that call the source and antenna builders directly.
    std::unique_ptr<AUVXTable> t = AIPSStandardTable(f, *c.stored, i);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->isSuiteTable(), c.stored->isSuiteTable());
    const char* names[] = {"FRQSEL", "IF FREQ", "CH WIDTH", "TOTAL BANDWIDTH", "SIDEBAND"};
    // Five columns are expected even from the bare table, which stores three.
    ASSERT_EQ(t->columns(), 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(t->ColumnName(k).Trim().str(), names[k]);
    EXPECT_EQ(cell(*t, 0, "FRQSEL"), 1);
    EXPECT_EQ(cell(*t, 0, "IF FREQ", 1), 16e6);
    EXPECT_EQ(cell(*t, 0, "CH WIDTH", 1), -0.5e6);
    EXPECT_EQ(cell(*t, 0, "TOTAL BANDWIDTH", 1), c.total1);
    EXPECT_EQ(cell(*t, 0, "SIDEBAND", 1), c.side1);
    EXPECT_EQ(key(*t, "NO_IF"), 2);
    // The band count now stands in NO_IF, so the FITS-IDI keyword must not be copied along with
    // it.
    EXPECT_EQ(AIPSKeyNamed(*t, "NO_BAND"), -1);
  }
}

}  // namespace fits_aips_tables_test
