// The time editor's points: the flag operations and the loader that bins the records of one source and setup.
#include <gtest/gtest.h>

#include <cmath>

#include "time_fixture.h"
#include "time/AETimePoints.h"
#include "time/AETimeSelection.h"

namespace time_time_points_test {

using namespace timefix;

using TimePoints = TimeFileTest;

TEST(TimePointFlags, TheFourOperationsMoveTheStateBits) {
  struct Case {
    uint16_t before;
    void (*op)(uint16_t&);
    uint16_t after;
  } cases[] = {
      {0x0000, FlagPoint, 0x8001},       {0x8001, UnflagPoint, 0x0000},
      {0x0001, UnflagPoint, 0x8000},     {0x0001, FlagPoint, 0x0001},
      {0x2002, FlagPoint, 0x8001},       {0x1004, UnflagPoint, 0x8000},
      // Ending a pending flag-all or unflag-all writes the used value whatever its toggle was.
      {0x1004, FlagPoint, 0x8001},       {0xA002, UnflagPoint, 0x8000},     {0x9004, FlagPoint, 0x8001},
      {0x8001, FlagAllValues, 0xA002},   {0x0000, UnflagAllValues, 0x1004},
      {0x2002, UnflagAllValues, 0x1004}, {0x4000, FlagPoint, 0xC001},
  };
  for (const Case& c : cases) {
    uint16_t f = c.before;
    c.op(f);
    EXPECT_EQ(f, c.after) << std::hex << "from 0x" << c.before;
  }
  uint16_t f = 0;
  FlagPoint(f);
  UnflagPoint(f);
  EXPECT_FALSE(NeedsWrite(f)) << "flag then unflag leaves nothing to write";
  FlagAllValues(f);
  EXPECT_TRUE(NeedsWrite(f));
}

TEST_F(TimePoints, AtTheNativeIntervalEveryRecordIsOnePoint) {
  // Record 17 is flagged as a whole, record 20 has a negative weight at the used value only.
  Open([](int n, AUVXGroup& g, AUVXVisibility& v) {
    if (n == 17) g.flags = 1;
    if (n == 20) v(2 * kChannels + 5, 0).weight = -1;
  });
  ASSERT_EQ(sel->interval, sel->native);
  AEBFXYArray points;
  ASSERT_EQ(Load(points), kLoadOK);
  EXPECT_EQ(last, 225) << "the last record of the file is setup 1's";
  ASSERT_EQ(points.count(), 180 - 1) << "setup 2 and the flagged record give no point";
  for (int k = 0; k < points.count(); ++k) {
    const AEBFXYRec& p = points(k);
    const int n = (int)(p.time / 10) * kPairs + Slot(p.ant1, p.ant2);
    ASSERT_NE(n, 17);
    EXPECT_EQ((uint32_t)p.first, (uint32_t)(n / kPairs * kPairs + 1)) << "the first record of its time";
    EXPECT_EQ((uint32_t)p.count, 1u);
    EXPECT_EQ((double)p.time, 10.0 * (n / kPairs)) << "the record time";
    EXPECT_FLOAT_EQ((float)p.re, (float)(n + 37 / 100.0));
    EXPECT_FLOAT_EQ((float)p.im, -37.0f);
    EXPECT_LT(p.ant1, p.ant2);
    EXPECT_EQ((int)p.flags, n == 20 ? kPointFlagged : 0) << "record " << n;
  }
}

TEST_F(TimePoints, BinsAverageTheirRecordsBaselineByBaseline) {
  // Bin 1 (times 30..50) of baseline slot 4: its middle record has a negative weight.
  Open([](int n, AUVXGroup&, AUVXVisibility& v) {
    if (n == RecordAt(4, 4)) v(2 * kChannels + 5, 0).weight = -1;
  });
  sel->interval = 30;
  AEBFXYArray points;
  ASSERT_EQ(Load(points), kLoadOK);
  // Bins start at 0, 30, 90 (60 holds setup 2 only), 120; times on a bin's end belong to it.
  ASSERT_EQ(points.count(), 4 * kPairs);
  const double starts[] = {0, 30, 90, 120};
  for (int b = 0; b < 4; ++b)
    for (int slot = 0; slot < kPairs; ++slot) {
      const AEBFXYRec& p = points(b * kPairs + slot);
      EXPECT_EQ((double)p.time, starts[b]);
      EXPECT_EQ((uint32_t)p.first, (uint32_t)RecordAt(b == 0 ? 0 : (b == 1 ? 4 : b == 2 ? 6 : 10), 0) + 1);
    }
  // Bin 0 takes steps 0..3 (0, 10, 20, 30), bin 1 steps 4, 5; the 30 s of step 3 is the first bin's end.
  const AEBFXYRec& a = points(4);
  EXPECT_EQ((uint32_t)a.count, 4u);
  EXPECT_FLOAT_EQ((float)a.re, (float)((RecordAt(0, 4) + RecordAt(1, 4) + RecordAt(2, 4) + RecordAt(3, 4)) / 4.0 + 0.37));
  const AEBFXYRec& b = points(kPairs + 4);
  EXPECT_EQ((uint32_t)b.count, 2u);
  EXPECT_EQ((uint16_t)b.flags, kPointFlagged) << "one negative weight flags the bin";
  EXPECT_FLOAT_EQ((float)b.re, (float)((RecordAt(4, 4) + RecordAt(5, 4)) / 2.0 + 0.37)) << "the mean of all its records";
}

TEST_F(TimePoints, TheWeightPartAveragesAbsoluteWeights) {
  Open([](int n, AUVXGroup&, AUVXVisibility& v) {
    if (n == 3) v(2 * kChannels + 5, 0).weight = -4;
  });
  AEBFXYArray points;
  ASSERT_EQ(Load(points, kPartWeight), kLoadOK);
  ASSERT_EQ(points.count(), 180);
  EXPECT_FLOAT_EQ((float)points(3).re, 4.0f);
  EXPECT_EQ((uint16_t)points(3).flags, kPointFlagged);
  EXPECT_FLOAT_EQ((float)points(4).re, 1.0f);
  EXPECT_FLOAT_EQ((float)points(4).im, 0.0f);
}

TEST_F(TimePoints, OnlyTheSelectedBaselinesInTheWindowAreLoaded) {
  Open();
  *sel->matrix = 0;
  (*sel->matrix)(3, 1, 1);  // the lower triangle names baseline 2-4 as well
  sel->start = 20;
  sel->stop = 110;
  AEBFXYArray points;
  ASSERT_EQ(Load(points), kLoadOK);
  ASSERT_EQ(points.count(), 4 + 3) << "times 20..50 and 90..110";
  for (int k = 0; k < points.count(); ++k) {
    const AEBFXYRec p = points(k);
    EXPECT_EQ(p.ant1, 2);
    EXPECT_EQ(p.ant2, 4);
    EXPECT_GE((double)p.time, 20);
    EXPECT_LE((double)p.time, 110);
  }
}

namespace {
// Points whose blocks are never given.
class NoRoom : public AEBFXYArray {
public:
  AEBFXYRec* AMALLOC(int) override { return nullptr; }
};
}  // namespace

TEST_F(TimePoints, APointSetTooLargeForMemoryIsRefused) {
  Open();
  NoRoom points;
  EXPECT_EQ(Load(points), kLoadNoMemory);
  EXPECT_EQ(points.count(), 0);
  EXPECT_STREQ(kNotEnoughMemory, "Not enough memory");
}

}  // namespace time_time_points_test
