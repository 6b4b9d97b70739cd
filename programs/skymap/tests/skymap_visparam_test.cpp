// The visibility display parameters: their stored form and how they follow the file, source and setup.
#include <gtest/gtest.h>

#include <cstring>

#include <foundation/AMemFile.h>
#include <zid/AUVXFile.h>

#include "workspace/AIVisParam.h"
#include "zid_sim.h"

namespace skymap_visparam_test {

namespace {

// Gives each test a temporary folder, a small simulated observation and two helpers. Write puts an
// observation into the folder as a ZID file, and Update runs AIVisParam::Update on such a file.
// Tests change the observation from Obs to vary one property of the file at a time.
class VisParamTest : public ::testing::Test {
protected:
  // A failed write is reported with EXPECT because the ASSERT macros return without a value and
  // cannot be used in a function that returns a string. The path comes back even then.
  std::string Write(const char* name, const zidsim::Observation& obs) {
    std::string p = dir.folder() + name;
    EXPECT_EQ(zidsim::writeZID(p, obs), 1);
    return p;
  }
  // 4 antennas (6 baselines), 2 IFs of 3 channels, RR and LL, records every 10 s from 0 to 290 s.
  static zidsim::Observation Obs() {
    zidsim::Observation o;
    o.antennas = 4;
    o.IFs = 2;
    o.channels = 3;
    o.stokes = {-1, -2};
    o.runs = {{1, 1, 30}};
    return o;
  }
  // The file lives only for this call, so the tests afterwards see just what Update left in p.
  int Update(AIVisParam& p, const std::string& path, int source = 1, int setup = 1) {
    AUVXFile f;
    EXPECT_TRUE(f.Open(path.c_str(), 0));
    return p.Update(f, source, setup);
  }
  zidsim::TempDir dir;
};

TEST_F(VisParamTest, TheDefaultsAndTheStoredFormByteForByte) {
  AIVisParam p;
  EXPECT_EQ(p.mix.code, -100);
  EXPECT_EQ(p.mix.A.pos, -1);
  EXPECT_EQ(p.mix.B.pos, -1);
  EXPECT_EQ(p.snrWeight, 1);
  EXPECT_EQ(p.uvUnit, 1);
  EXPECT_EQ(p.fileStart, -1);

  p.baselines.Add(ABaseLineItem(1, 2, false));
  p.baselines.Add(ABaseLineItem(1, 3, true));
  p.freqMask.reSize(10);
  p.freqMask(0, 1);
  p.freqMask(9, 1);
  p.showStep = 4;
  p.fileStart = 10;
  p.fileEnd = 300;
  p.timeStart = 20;
  p.timeStop = 250;
  p.uvUnit = 0;
  TMemFile<> out;
  ASSERT_EQ(p.Store(out), 1);
  const std::string& b = out.bytes();
  // 66 bytes in order: the mix in 0 to 5, a 4-byte field, the baseline count at 10 with 3 bytes
  // for each baseline from 14, the bit count at 20 with the mask bits at 24 and 25, showStep at
  // 26, four doubles from 30 and uvUnit at 62.
  ASSERT_EQ(b.size(), 6u + 4 + (4 + 6) + (4 + 2) + 4 + 32 + 4);
  int16_t code;
  memcpy(&code, b.data(), 2);
  EXPECT_EQ(code, -100);
  EXPECT_EQ((unsigned char)b[2], 0xFF);
  EXPECT_EQ((unsigned char)b[3], 0x00);
  int32_t n;
  memcpy(&n, b.data() + 10, 4);
  EXPECT_EQ(n, 2) << "baseline count";
  EXPECT_EQ(b[14], 1);
  EXPECT_EQ(b[15], 2);
  EXPECT_EQ(b[19], 1) << "the mark byte of the second";
  memcpy(&n, b.data() + 20, 4);
  EXPECT_EQ(n, 10) << "bit count";
  // Bits fill each byte from the lowest: channel 0 is bit 0 of the first byte (0x01), and channel
  // 9 is bit 1 of the second (0x02).
  EXPECT_EQ((unsigned char)b[24], 0x01);
  EXPECT_EQ((unsigned char)b[25], 0x02);
  double t;
  // The doubles are stored as fileStart, fileEnd, timeStart, timeStop, so the third begins 16
  // bytes after the first.
  memcpy(&t, b.data() + 30 + 16, 8);
  EXPECT_EQ(t, 20);

  TMemFile<> in(b);
  AIVisParam q;
  ASSERT_EQ(q.Load(in), 1);
  EXPECT_EQ(q.baselines.count(), 2);
  EXPECT_EQ(q.baselines(1).flag, 1);
  EXPECT_EQ(q.freqMask.count(), 10);
  EXPECT_EQ(q.freqMask(9), 1);
  EXPECT_EQ(q.freqMask(8), 0);
  EXPECT_EQ(q.showStep, 4);
  EXPECT_EQ(q.timeStop, 250);
  EXPECT_EQ(q.uvUnit, 0);

  // copies are deep
  AIVisParam c = q;
  c.baselines(0).flag = 1;
  c.freqMask(0, 0);
  EXPECT_EQ(q.baselines(0).flag, 0);
  EXPECT_EQ(q.freqMask(0), 1);
}

TEST_F(VisParamTest, AnyNonZeroUnitReadsAsWavelengthsAndAShortRecordStops) {
  AIVisParam p;
  p.showStep = 3;
  TMemFile<> out;
  ASSERT_EQ(p.Store(out), 1);
  std::string b = out.bytes();
  const int32_t five = 5, bad = 77;
  memcpy(&b[b.size() - 4], &five, 4);
  // Counted back from the end, past uvUnit (4 bytes) and the four times (32), this is the showStep
  // field. The position holds whatever the lengths of the two lists before it.
  memcpy(&b[b.size() - 4 - 32 - 4], &bad, 4);
  TMemFile<> in(b);
  AIVisParam q;
  q.uvUnit = 0;
  ASSERT_EQ(q.Load(in), 1);
  EXPECT_EQ(q.uvUnit, 1);
  EXPECT_EQ(q.showStep, 0) << "a step outside the table";

  // Ten bytes less removes uvUnit and the last 6 bytes of timeStop. Load then returns 0, and both
  // fields keep their defaults.
  TMemFile<> shortIn(b.substr(0, b.size() - 10));
  AIVisParam r;
  EXPECT_EQ(r.Load(shortIn), 0);
  EXPECT_EQ(r.fileStart, -1) << "read";
  EXPECT_EQ(r.timeStop, -1) << "not reached";
  EXPECT_EQ(r.uvUnit, 1);
}

TEST_F(VisParamTest, UpdateFollowsTheFileAndKeepsWhatStillFits) {
  zidsim::Observation o = Obs();
  const std::string a = Write("a.zid", o);
  AIVisParam p;
  ASSERT_EQ(Update(p, a), 1);
  EXPECT_EQ(p.baselines.count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p.baselines(i).flag, 0);
  EXPECT_EQ(p.freqMask.count(), 6);
  EXPECT_EQ(p.freqMask.GetMarks(), 6);
  EXPECT_EQ(p.mix.code, 0) << "the first combination of the file";
  EXPECT_EQ(p.mix.A.code, -1);
  EXPECT_EQ(p.fileStart, 0);
  EXPECT_EQ(p.fileEnd, 290);
  EXPECT_EQ(p.timeStart, 0);
  EXPECT_EQ(p.timeStop, 290);

  // the user's choices survive a file of the same shape and range
  p.baselines(2).flag = 1;
  p.freqMask(4, 0);
  p.timeStart = 100;
  p.timeStop = 200;
  AStokesMix chosen = p.mix;
  // Differs from the file's first combination in A, so a mix that Update had reset would not
  // compare equal.
  chosen.A = AStokesItem(1, -2);
  p.mix = chosen;
  const std::string same = Write("same.zid", o);
  ASSERT_EQ(Update(p, same), 1);
  EXPECT_EQ(p.baselines(2).flag, 1);
  EXPECT_EQ(p.freqMask.GetMarks(), 5);
  EXPECT_EQ(p.timeStart, 100);
  EXPECT_EQ(p.timeStop, 200);
  EXPECT_EQ(p.mix, chosen);

  // another range resets the times; fractions are cut, the end rounded up by 0.9999
  zidsim::Observation shifted = o;
  shifted.tweak = [](int, AUVXGroup& g, AUVXVisibility&) { g.time += 5.5; };
  ASSERT_EQ(Update(p, Write("shifted.zid", shifted)), 1);
  EXPECT_EQ(p.fileStart, 5);
  // The last record is at 290 + 5.5 = 295.5; adding 0.9999 gives 296.4999, cut to 296. A whole 290
  // becomes 290.9999 and stays 290.
  EXPECT_EQ(p.fileEnd, 296);
  EXPECT_EQ(p.timeStart, 5);
  EXPECT_EQ(p.timeStop, 296);
  EXPECT_EQ(p.baselines(2).flag, 1) << "same baseline count";

  // another channel count sets every channel; another baseline count marks them all
  zidsim::Observation wider = o;
  wider.channels = 4;
  wider.antennas = 5;
  ASSERT_EQ(Update(p, Write("wider.zid", wider)), 1);
  // 2 IFs of 4 channels make 8 mask bits, and 5 antennas make 5 * 4 / 2 = 10 baselines.
  EXPECT_EQ(p.freqMask.count(), 8);
  EXPECT_EQ(p.freqMask.GetMarks(), 8);
  EXPECT_EQ(p.baselines.count(), 10);
  EXPECT_EQ(p.baselines.GetMarkItem(), 10);
}

TEST_F(VisParamTest, FlaggedBaselinesAreDroppedAndWithoutIFsTheMaskHasTheChannels) {
  zidsim::Observation o = Obs();
  o.IFs = 0;
  o.channels = 5;
  o.stokes = {1};
  // Flags every record of baseline 1-2, which leaves 5 of the 6 baselines.
  o.tweak = [](int, AUVXGroup& g, AUVXVisibility&) {
    if (g.ant1 == 1 && g.ant2 == 2) g.flags = 1;
  };
  AIVisParam p;
  ASSERT_EQ(Update(p, Write("flagged.zid", o)), 1);
  EXPECT_EQ(p.baselines.count(), 5);
  for (int i = 0; i < p.baselines.count(); ++i)
    EXPECT_FALSE(p.baselines(i).ant1 == 1 && p.baselines(i).ant2 == 2);
  EXPECT_EQ(p.freqMask.count(), 5);
  EXPECT_EQ(p.mix.code, 0);
  EXPECT_EQ(p.mix.A.code, 1) << "I, the only product";

  // a source without records in the BL table: no baselines
  AIVisParam q;
  // Source 9 has no records here. Update still succeeds and leaves the baseline list empty.
  ASSERT_EQ(Update(q, Write("other.zid", o), 9, 1), 1);
  EXPECT_EQ(q.baselines.count(), 0);
}

}  // namespace

}  // namespace skymap_visparam_test
