// The table editor's data: elements per matrix cell and time bin from the file, and their write-back into the
// records of their bins.
#include <gtest/gtest.h>

#include <cmath>

#include "datadesk_test_util.h"
#include "foundation/ABitArray.h"
#include "time/AEBFLRTable.h"
#include "time/AETablePoints.h"
#include "time/AETimeSelection.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

namespace time_table_points_test {

namespace {

// Four telescopes, records every 10 s cycling over the six baselines; 2 IFs x 3 channels, RR and LL. Every
// value of record n is (n + 1, 0) for RR and (n + 1, 1) for LL; record 7's RR of IF 2 channel 2 (flat index 4)
// is flagged and record 13 carries a group flag.
zidsim::Observation Fixture(std::vector<zidsim::Run> runs = {{1, 1, 60}}) {
  zidsim::Observation obs;
  obs.IFs = 2;
  obs.channels = 3;
  obs.stokes = {-1, -2};
  obs.antennas = 4;
  obs.setups = 2;
  obs.runs = std::move(runs);
  obs.tweak = [](int n, AUVXGroup& g, AUVXVisibility& vis) {
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < 3; ++c) {
        vis(c, i, 0) = AUVXComplex(n + 1, 0, 2);
        vis(c, i, 1) = AUVXComplex(n + 1, 1, 2);
      }
    if (n == 7) vis(1, 1, 0).weight = -2;
    if (n == 13) g.flags = 1;
  };
  return obs;
}

class TablePointsTest : public ddtest::EditorTest {
protected:
  void Open(const zidsim::Observation& obs) {
    path = Path("t.zid");
    ASSERT_EQ(zidsim::writeZID(path, obs), 1);
    ASSERT_TRUE(file.Open(path.c_str(), 0));
    sel = std::make_unique<AETimeSelection>(file, 1, 1, AETimeSelection::kTable);
    RefreshSelection(*sel, file, 1, 1);
    ASSERT_EQ(sel->polarisations.count, 1);
    sel->polarisation = sel->polarisations.items[0];  // LL in A, RR in B
    sel->matrix = new ABitMatrix(4, 4);
    *sel->matrix = 1;
    sel->antennaTable = new uint8_t[4]{1, 2, 3, 4};
    sel->frequencyIndex = 4;
    sel->part = kTablePartRe;
  }
  int Load() { return LoadTablePoints(*sel, file, 1, 1, nullptr, elements, rows, last); }
  AUVXComplex Value(int record, int stokes) {
    AUVXGroup g;
    AUVXVisibility vis(file);
    EXPECT_TRUE(file.SeekUVGroup(record) && g.load(file) && vis.load(file));
    return vis(1, 1, stokes);
  }
  std::string path;
  AUVXFile file;
  std::unique_ptr<AETimeSelection> sel;
  AESBFXYArray elements;
  AERangeArray rows{0, 0, 256};
  int last = 0;
};

}  // namespace

TEST_F(TablePointsTest, WithoutAveragingEachRecordGivesOneElementPerPolarisation) {
  Open(Fixture());
  ASSERT_EQ(sel->interval, sel->native);
  ASSERT_EQ(Load(), kLoadOK);
  EXPECT_EQ(last, 60);
  ASSERT_EQ(rows.count(), 59) << "record 13 is not loaded";
  ASSERT_EQ(elements.count(), 2 * 59);
  // Record 0 is baseline 1-2: RR in the stored order (above), LL swapped (below).
  EXPECT_EQ(rows(0).first, 0);
  EXPECT_EQ(rows(0).last, 1);
  EXPECT_EQ(rows(1).time, 10);
  const AESBFXYRec& a = elements(0);
  const AESBFXYRec& b = elements(1);
  EXPECT_EQ(a.baseline, 1 | 2 << 8);
  EXPECT_EQ(b.baseline, 2 | 1 << 8);
  EXPECT_EQ(a.first, 1u);
  EXPECT_EQ(a.count, 1u);
  EXPECT_EQ((float)a.value, 1.0f);
  EXPECT_EQ((float)b.value, 1.0f);
  // Record 7: its RR flagged, its LL not.
  const AESBFXYRec& f = elements(2 * 7);
  EXPECT_EQ(f.flags, kPointFlagged);
  EXPECT_EQ(elements(2 * 7 + 1).flags, 0);
}

TEST_F(TablePointsTest, BinsAverageTheirRecordsAndAmplitudeAndPhaseAreTheParts) {
  Open(Fixture());
  sel->interval = 120;  // each baseline at least twice per bin
  sel->part = kTablePartPhase;
  ASSERT_EQ(Load(), kLoadOK);
  ASSERT_EQ(rows.count(), 5);
  EXPECT_EQ(rows(1).time, 120);
  EXPECT_EQ(rows(0).last - rows(0).first + 1, 12);
  for (int k = rows(0).first; k <= rows(0).last; ++k) {
    const uint16_t b = elements(k).baseline;
    // Record 12, at the bin's end time, is baseline 1-2 again.
    EXPECT_EQ(elements(k).count, b == (1 | 2 << 8) || b == (2 | 1 << 8) ? 3u : 2u) << k;
    EXPECT_EQ(elements(k).first, 1u);
    bool below = (b & 0xFF) > (b >> 8);
    // RR (above) has phase 0; LL of records n and n + 6 has the mean phase of atan(1 / (n + 1)).
    if (!below) { EXPECT_EQ((float)elements(k).value, 0.0f); }
  }
  sel->part = kTablePartAmplitude;
  ASSERT_EQ(Load(), kLoadOK);
  // 1-2 RR: records 0, 6 and 12 (a record at the bin's end time still belongs to it).
  const AESBFXYRec& e = elements(0);
  EXPECT_EQ(e.count, 3u);
  EXPECT_NEAR(e.value, (1 + 7 + 13) / 3.0, 1e-5);
  EXPECT_EQ(rows(0).last - rows(0).first + 1, 12);
}

TEST_F(TablePointsTest, EditsReachEveryRecordOfTheBinAndOnlyTheEditedProducts) {
  Open(Fixture());
  sel->interval = 120;
  ASSERT_EQ(Load(), kLoadOK);
  // Bin 0 holds records 0..12: 1-2 RR (records 0, 6, 12) gets a value, 2-1 LL is flagged without one.
  int rr = -1, ll = -1;
  for (int k = rows(0).first; k <= rows(0).last; ++k) {
    if (elements(k).baseline == (1 | 2 << 8)) rr = k;
    if (elements(k).baseline == (2 | 1 << 8)) ll = k;
  }
  ASSERT_GE(rr, 0);
  ASSERT_GE(ll, 0);
  elements(rr).value = 42;
  elements(rr).flags |= kCellValueEdited;
  elements(ll).flags |= int(kPointFlagged) | kCellFlagChanged;
  ASSERT_FALSE(HasTableEdits(AArray<AESBFXYRec>()));
  ASSERT_TRUE(HasTableEdits(elements));
  CString error;
  ASSERT_EQ(StoreTableEdits(elements, last, *sel, file, 1, 1, nullptr, error), 1) << error.str();
  EXPECT_FALSE(HasTableEdits(elements)) << "written elements lose their edit bits";
  for (int n : {0, 6, 12}) {
    EXPECT_EQ((float)Value(n, 0).re, 42.0f) << n;
    EXPECT_EQ((float)Value(n, 0).im, 0.0f) << n;
    EXPECT_EQ((float)Value(n, 0).weight, 2.0f) << "a typed value keeps the record's flag";
    EXPECT_EQ((float)Value(n, 1).re, (float)(n + 1)) << "a flag change keeps the record's own value";
    EXPECT_EQ((float)Value(n, 1).weight, -2.0f) << n;
  }
  EXPECT_EQ((float)Value(18, 0).re, 19.0f) << "the next bin";
  EXPECT_EQ((float)Value(1, 0).re, 2.0f) << "another baseline";
  EXPECT_EQ((float)Value(1, 1).weight, 2.0f);
}

TEST_F(TablePointsTest, AValueTypedIntoAFlaggedBinKeepsEachRecordsFlag) {
  Open(Fixture());
  sel->interval = 120;
  sel->part = kTablePartAmplitude;
  ASSERT_EQ(Load(), kLoadOK);
  // The RR element of records 1 and 7 (the second baseline): record 7 is flagged, so the element is.
  int k = rows(0).first;
  while (k <= rows(0).last && elements(k).flags != kPointFlagged) ++k;
  ASSERT_LE(k, rows(0).last);
  EXPECT_EQ(elements(k).count, 2u);
  EXPECT_LT(elements(k).baseline & 0xFF, elements(k).baseline >> 8) << "above the diagonal";
  elements(k).value = 5;
  elements(k).flags |= kCellValueEdited;
  CString error;
  ASSERT_EQ(StoreTableEdits(elements, last, *sel, file, 1, 1, nullptr, error), 1) << error.str();
  EXPECT_EQ(Value(1, 0).weight, 2.0f);
  EXPECT_EQ(Value(7, 0).weight, -2.0f);
  EXPECT_NEAR(Value(7, 0).re, 5.0f, 1e-5);
}

TEST_F(TablePointsTest, InvalidThenValidInTheCellTableLeavesTheFileByteIdentical) {
  Open(Fixture());
  sel->interval = 120;
  ASSERT_EQ(Load(), kLoadOK);
  file.Close();
  const std::string before = ddtest::FileBytes(path);
  ASSERT_TRUE(file.Open(path.c_str(), 0));
  AEBFLRTable cells;
  const uint8_t map[4] = {1, 2, 3, 4};
  cells.SetUp(&elements, &rows, map, 4, nullptr);
  cells.SetSelectOneCell(1, 2);
  cells.SetCellsValid(0);
  cells.SetCellsValid(1);
  cells.SelectSlot(1);
  EXPECT_FALSE(HasTableEdits(elements));
  CString error;
  ASSERT_EQ(StoreTableEdits(elements, last, *sel, file, 1, 1, nullptr, error), 1) << error.str();
  // Invalid alone flags the cell's records.
  cells.SelectSlot(0);
  cells.SetSelectOneCell(1, 2);
  cells.SetCellsValid(0);
  cells.SelectSlot(1);
  ASSERT_TRUE(HasTableEdits(elements));
  file.Close();
  EXPECT_TRUE(ddtest::FileBytes(path) == before);
  ASSERT_TRUE(file.Open(path.c_str(), 0));
  ASSERT_EQ(StoreTableEdits(elements, last, *sel, file, 1, 1, nullptr, error), 1) << error.str();
  for (int n : {0, 6, 12}) EXPECT_EQ(Value(n, 0).weight, -2.0f) << n;
  EXPECT_EQ(Value(0, 1).weight, 2.0f) << "below the diagonal stays";
}

TEST_F(TablePointsTest, RecordsOfTheOtherSetupInsideABinKeepTheirBytes) {
  Open(Fixture({{1, 1, 12}, {1, 2, 12}, {1, 1, 12}}));
  sel->interval = 1000;  // one bin over the whole file
  ASSERT_EQ(Load(), kLoadOK);
  ASSERT_EQ(rows.count(), 1);
  for (int k = 0; k < elements.count(); ++k) elements(k).flags = int(kPointFlagged) | kCellFlagChanged;
  file.Close();
  const std::string before = ddtest::FileBytes(path);
  ASSERT_TRUE(file.Open(path.c_str(), 0));
  CString error;
  ASSERT_EQ(StoreTableEdits(elements, last, *sel, file, 1, 1, nullptr, error), 1) << error.str();
  file.Close();
  const std::string after = ddtest::FileBytes(path);
  ASSERT_EQ(before.size(), after.size());
  ASSERT_TRUE(file.Open(path.c_str(), 0));
  // Records 12..23 belong to setup 2 and keep their bytes; every record of the first setup is flagged.
  const size_t size = (size_t)file.recSize();
  for (int n = 0; n < 36; ++n) {
    const size_t at = (size_t)file.dataStart() + (size_t)n * size;
    const bool same = after.compare(at, size, before, at, size) == 0;
    EXPECT_EQ(same, n >= 12 && n < 24) << n;
    if (n < 12 || n >= 24) { EXPECT_TRUE(Value(n, 0).weight < 0 && Value(n, 1).weight < 0) << n; }
  }
}

namespace {
class NoRoom : public AESBFXYArray {
public:
  AESBFXYRec* AMALLOC(int) override { return nullptr; }
};
}  // namespace

TEST_F(TablePointsTest, AnElementSetTooLargeForMemoryIsRefused) {
  Open(Fixture());
  NoRoom none;
  EXPECT_EQ(LoadTablePoints(*sel, file, 1, 1, nullptr, none, rows, last), kLoadNoMemory);
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(rows.count(), 0);
}

}  // namespace time_table_points_test
