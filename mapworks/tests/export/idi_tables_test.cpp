// Antenna, source and frequency tables of the AIPS and the suite's layouts rebuilt in the FITS-IDI layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "export/IDITables.h"
#include "zid/AUVXTable.h"

namespace export_idi_tables_test {

namespace {

struct Column {
  const char *name, *format;
};

std::unique_ptr<AUVXTable> table(const char* code, std::initializer_list<Column> cols, int rows) {
  auto t = std::make_unique<AUVXTable>();
  t->SetID(AUVXTable::toHash(code, 0) | zid::kBinTable);
  for (const Column& c : cols) EXPECT_GE(t->AddColumn(c.name, "", c.format), 0) << c.name;
  EXPECT_TRUE(t->SetRows(rows));
  return t;
}

// "NAME:FORMAT ..." of every column.
std::string layout(const AUVXTable& t) {
  std::string s;
  for (int c = 0; c < t.columns(); ++c) {
    CString name = t.ColumnName(c), format = t.ColumnFormat(c);
    name.Trim();
    s += (c ? " " : "") + name.str() + ":" + format.str();
  }
  return s;
}

std::string key(const AUVXTable& t, const char* name) {
  int k = t.FindKeyWord(name);
  if (k < 0) return "-";
  CString v = t.KeyWordValue(k);
  v.Trim();
  return v.str();
}

IDITableShape shape(int bands) {
  IDITableShape s;
  s.bands = bands;
  s.refFreq = 8.4e9;
  s.arrayName = "TESTNET";
  s.date = "2021-01-05";
  s.timeCentre = 0.25;
  s.timeSpan = 0.5;
  return s;
}

}  // namespace

// An AIPS antenna table: its stations go to ARRAY_GEOMETRY (left-handed y negated, the axis offset as the
// first of three), its feeds to a new ANTENNA table.
TEST(IdiTables, AipsAntennaTableGivesArrayGeometryAndAntenna) {
  auto an = table("AN", {{"ANNAME  ", "8A"}, {"STABXYZ", "3D"}, {"ORBPARM", "0D"}, {"NOSTA", "1J"}, {"MNTSTA", "1J"},
                         {"STAXOF", "1E"}, {"POLTYA", "1A"}, {"POLAA", "1E"}, {"POLCALA", "2E"}, {"POLTYB", "1A"},
                         {"POLAB", "1E"}, {"POLCALB", "2E"}},
                    2);
  an->AddKeyWord("XYZHAND", "LEFT", 0);
  an->AddKeyWord("NOPCAL", "2", 1);
  an->AddKeyWord("FRAME", "ITRF", 0);
  for (int r = 0; r < 2; ++r) {
    an->SetText(r, 0, r ? "BB" : "AA");
    for (int k = 0; k < 3; ++k) an->SetNumber(r, 1, k, 1000.0 * (r + 1) + k);
    an->SetNumber(r, 3, 0, r + 5);
    an->SetNumber(r, 5, 0, 2.5);
    an->SetText(r, 6, "R");
    an->SetNumber(r, 8, 1, 0.25);
    an->SetText(r, 9, "L");
    an->SetNumber(r, 10, 0, 90);
  }
  std::unique_ptr<AUVXTable> ag = IDIArrayGeometry(*an, shape(1));
  ASSERT_NE(ag, nullptr);
  EXPECT_EQ(layout(*ag), "ANNAME:8A STABXYZ:3D DERXYZ:3E ORBPARM:0D NOSTA:1J MNTSTA:1J STAXOF:3E");
  EXPECT_EQ(ag->GetText(1, 0).Left(2), "BB");
  EXPECT_EQ(ag->Number(1, 1, 0), 2000.0);
  EXPECT_EQ(ag->Number(1, 1, 1), -2001.0);
  EXPECT_EQ(ag->Number(1, 1, 2), 2002.0);
  EXPECT_EQ(ag->Number(0, 6, 0), 2.5f);
  EXPECT_EQ(ag->Number(0, 6, 1), 0.0);
  EXPECT_EQ(key(*ag, "XYZHAND"), "RIGHT");
  EXPECT_EQ(key(*ag, "ARRNAM"), "TESTNET");
  EXPECT_EQ(key(*ag, "NUMORB"), "0");
  EXPECT_EQ(key(*ag, "FRAME"), "GEOCENTRIC");
  // What already is in the layout stays as it is.
  EXPECT_EQ(IDIArrayGeometry(*ag, shape(1)), nullptr);

  std::unique_ptr<AUVXTable> ai = IDIAntennaFrom(*an, shape(1));
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(layout(*ai),
            "TIME:1D TIME_INTERVAL:1E ANNAME:8A ANTENNA_NO:1J ARRAY:1J FREQID:1J NO_LEVELS:1J POLTYA:1A POLAA:1E "
            "POLCALA:2E POLTYB:1A POLAB:1E POLCALB:2E");
  EXPECT_EQ(ai->Number(1, 0), 0.25);
  EXPECT_EQ(ai->Number(1, 1), 0.5);
  EXPECT_EQ(ai->Number(1, 3), 6.0);
  EXPECT_EQ(ai->GetText(1, 7).Left(1), "R");
  EXPECT_EQ(ai->Number(1, 9, 1), 0.25);
  EXPECT_EQ(ai->Number(1, 11), 90.0);
  EXPECT_EQ(key(*ai, "NOPCAL"), "2");
  EXPECT_EQ(key(*ai, "XYZHAND"), "-");
}

// The suite's own source table with two bands: the number and coordinates are taken over, the rest
// made: per-band fluxes, the equinox from the epoch (whose sign only marks unconverted coordinates).
TEST(IdiTables, SuiteSourceTableGetsTheLayoutsColumns) {
  auto su = table("SU", {{"ID. NO. ", "1J"}, {"SOURCE  ", "16A"}, {"EPOCH   ", "1D"}, {"RAAPP   ", "1D"},
                         {"DECAPP  ", "1D"}},
                    1);
  su->SetNumber(0, 0, 0, 3);
  su->SetText(0, 1, "SRC3");
  su->SetNumber(0, 2, 0, -2000);
  su->SetNumber(0, 3, 0, 181.5);
  su->SetNumber(0, 4, 0, 44.25);
  std::unique_ptr<AUVXTable> t = IDISource(*su, shape(2));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(layout(*t),
            "SOURCE_ID:1J SOURCE:16A QUAL:1J CALCODE:4A FREQID:1J IFLUX:2E QFLUX:2E UFLUX:2E VFLUX:2E ALPHA:2E "
            "FREQOFF:2D RAEPO:1D DECEPO:1D EQUINOX:8A RAAPP:1D DECAPP:1D SYSVEL:2D VELTYP:8A VELDEF:8A RESTFREQ:2D "
            "PMRA:1D PMDEC:1D PARALLAX:1E EPOCH:1D");
  EXPECT_EQ(t->Number(0, 0), 3.0);
  EXPECT_EQ(t->Number(0, 4), 1.0);
  EXPECT_EQ(t->Number(0, 11), 181.5);
  EXPECT_EQ(t->Number(0, 12), 44.25);
  EXPECT_EQ(t->GetText(0, 13).Left(5), "J2000");
  EXPECT_EQ(t->Number(0, 23), 2000.0);
  EXPECT_EQ(t->GetText(0, 17).Left(8), "GEOCENTR");
  EXPECT_EQ(key(*t, "NO_BAND"), "2");
}

// An AIPS frequency table: FRQSEL, IF FREQ, CH WIDTH and TOTAL BANDWIDTH under their FITS-IDI names; a
// single value serves every band; NO_IF becomes NO_BAND.
TEST(IdiTables, AipsFrequencyTableGetsTheLayoutsNames) {
  auto fq = table("FQ", {{"FRQSEL", "1J"}, {"IF FREQ", "2D"}, {"CH WIDTH", "1E"}, {"TOTAL BANDWIDTH", "2E"},
                         {"SIDEBAND", "2J"}},
                    1);
  fq->AddKeyWord("NO_IF", "2", 1);
  fq->SetNumber(0, 0, 0, 1);
  fq->SetNumber(0, 1, 1, 1.6e7);
  fq->SetNumber(0, 2, 0, -5e5);
  fq->SetNumber(0, 3, 0, 8e6);
  fq->SetNumber(0, 3, 1, 8e6);
  fq->SetNumber(0, 4, 0, -1);
  fq->SetNumber(0, 4, 1, 1);
  std::unique_ptr<AUVXTable> t = IDIFrequency(*fq, shape(2));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(layout(*t), "FREQID:1J BANDFREQ:2D CH_WIDTH:2E TOTAL_BANDWIDTH:2E SIDEBAND:2J");
  EXPECT_EQ(t->Number(0, 1, 1), 1.6e7);
  EXPECT_EQ(t->Number(0, 2, 0), -5e5);
  EXPECT_EQ(t->Number(0, 2, 1), -5e5);
  EXPECT_EQ(t->Number(0, 4, 0), -1.0);
  EXPECT_EQ(key(*t, "NO_BAND"), "2");
  EXPECT_EQ(key(*t, "NO_IF"), "-");
}

}  // namespace export_idi_tables_test
