// The table editor's data: elements per matrix cell and time bin from the file, and their write-back into the
// records of their bins.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "datadesk_test_util.h"
#include "foundation/ABitArray.h"
#include "time/AEBFLRTable.h"
#include "time/AETablePoints.h"
#include "time/AETimeSelection.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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
    if (!below) EXPECT_EQ((float)elements(k).value, 0.0f);
  }
  sel->part = kTablePartAmplitude;
  ASSERT_EQ(Load(), kLoadOK);
  // 1-2 RR: records 0, 6 and 12 (a record at the bin's end time still belongs to it).
  const AESBFXYRec& e = elements(0);
  EXPECT_EQ(e.count, 3u);
  EXPECT_NEAR(e.value, (1 + 7 + 13) / 3.0, 1e-5);
  EXPECT_EQ(rows(0).last - rows(0).first + 1, 12);
}
