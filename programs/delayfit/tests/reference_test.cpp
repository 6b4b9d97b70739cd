// Antenna statistics, the excluded antenna, both reference rules, the stamp reader and the fixture generator.
#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>

#include "DelayfitTlscMapArray.h"
#include "delayfit_test_util.h"

namespace reference_test {

namespace {

TEST(DelayfitTlscMapArray, BestAntennaPerSourceAndSetup) {
  DelayfitTlscMapArray m;
  EXPECT_EQ(m.BestAntenna(1, 1), -1);
  const struct {
    int source, setup, a1, a2;
  } records[] = {{1, 1, 2, 5}, {1, 1, 5, 7}, {1, 1, 3, 7}, {2, 1, 70, 200}, {2, 1, 200, 3}, {1, 2, 4, 9}, {1, 2, 9, 4}};
  for (const auto& r : records) m.CountRecord(r.source, r.setup, r.a1, r.a2);
  const struct {
    int source, setup, best;
  } cases[] = {{1, 1, 5}, {2, 1, 200}, {1, 2, 4}, {3, 1, -1}};
  for (const auto& k : cases) EXPECT_EQ(m.BestAntenna(k.source, k.setup), k.best) << k.source << "/" << k.setup;
  EXPECT_EQ(m.count(), 3);
}

DelayfitBLVisArray* stamp(std::initializer_list<std::pair<int, int>> pairs) {
  auto* s = new DelayfitBLVisArray;
  for (auto [a, b] : pairs) {
    DelayfitBLVisItem it;
    it.baseline = ABaseLineItem(a, b, false);
    it.values.GrowBy(1, 1, 1);
    s->Insert(it);
  }
  return s;
}

TEST(DelayfitReference, RulesWhileReadingAndForTheLastInterval) {
  DelayfitStamps stamps;
  stamps.Add(stamp({{1, 2}, {2, 3}, {2, 4}, {3, 4}}));
  stamps.Add(stamp({{1, 3}, {3, 4}, {2, 3}, {3, 90}}));
  // Distinct baselines: 2 in 3 of them... 3 in 5 with 90, 4 without it.
  EXPECT_EQ(DelayfitReferenceWhileReading(stamps, -1, -1, 4), 3);
  EXPECT_EQ(DelayfitReferenceWhileReading(stamps, 3, -1, 4), 2);  // 3 excluded
  EXPECT_EQ(DelayfitReferenceWhileReading(stamps, -1, 2, 3), 2);  // named antenna with enough baselines
  EXPECT_EQ(DelayfitReferenceWhileReading(stamps, -1, 1, 3), 3);  // named antenna with too few
  EXPECT_EQ(DelayfitReferenceWhileReading(DelayfitStamps(), -1, -1, 4), 0);
  // Record counts: 3 has 5, 2 has 4.
  EXPECT_EQ(DelayfitReferenceLast(stamps, -1, 2, 4), 2);   // keeps the current one with enough records
  EXPECT_EQ(DelayfitReferenceLast(stamps, -1, 1, 4), 3);   // else the most
  EXPECT_EQ(DelayfitReferenceLast(stamps, 3, 1, 4), 2);
  EXPECT_EQ(DelayfitReferenceLast(stamps, -1, 90, 4), 3);
}

TEST(DelayfitExcludedAntenna, FirstRowNamedRA) {
  fringesim::Params p;
  p.antennas = 4;
  p.names = {"EF", "XRA", "RADIO-1", "RA"};
  EXPECT_EQ(DelayfitExcludedAntenna(fringesim::stations(p)), 3);
  p.names = {"EF", "R", "Ra"};
  EXPECT_EQ(DelayfitExcludedAntenna(fringesim::stations(p)), -1);
}

TEST(DelayfitTIRead, OneStampPerCallFirstRecordOfABaselineWins) {
  zidsim::TempDir dir;
  fringesim::Params p;
  p.antennas = 3;
  p.IFs = 2;
  p.channels = 4;
  p.stamps = 3;
  // Stamp 1 gets baseline 1-3 twice: the second copy is moved onto 1-2's time with another value.
  p.tweak = [](int stamp, int a1, int a2, AUVXGroup& g, AUVXVisibility& v) {
    if (stamp == 1 && a1 == 2 && a2 == 3) {
      g.ant1 = 1;
      g.ant2 = 3;
      v.lpArray()[0].re = 1234;
    }
  };
  ASSERT_TRUE(fringesim::write(dir.path("s.zid"), p));
  dftest::Fixture fx;
  ASSERT_TRUE(fx.Open(dir.path("s.zid")));
  ASSERT_EQ(fx.stamps.count(), 3);
  EXPECT_EQ(fx.stamps(0)->count(), 3);
  EXPECT_EQ(fx.stamps(1)->count(), 2);
  const DelayfitBLVisItem& it = (*fx.stamps(1))(fx.stamps(1)->Find(1, 3));
  EXPECT_NE(it.values.lpArray()[0].re, 1234);
  EXPECT_EQ(it.values.count(), 2 * 4 * 2);  // IFs x channels x cross hands
  EXPECT_EQ(fx.stamps(2)->time, 2 * p.timeStep);
}

}  // namespace

namespace {

// The generator as a program, started with an argument vector.
TEST(Fringesim, ProgramWritesTheObservationItIsAskedFor) {
  zidsim::TempDir dir;
  const std::string out = dir.path("cli.zid");
  QProcess p;
  p.start(FRINGESIM_PROGRAM, {QString::fromStdString(out), "antennas=3", "ifs=2", "channels=4", "stamps=5", "rl=37"});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0);
  dftest::Fixture fx;
  ASSERT_TRUE(fx.Open(out));
  EXPECT_EQ(fx.stamps.count(), 5);
  EXPECT_EQ(fx.antennas.count(), 3);
  EXPECT_EQ(fx.mixes.count(), 2);
  QProcess bad;
  bad.start(FRINGESIM_PROGRAM, {QString::fromStdString(dir.path("x.zid")), "antennas"});
  ASSERT_TRUE(bad.waitForFinished(60000));
  EXPECT_EQ(bad.exitCode(), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.path("x.zid")));
}

}  // namespace

}  // namespace reference_test
