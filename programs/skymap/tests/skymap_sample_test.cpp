// The sample observation of testdata/sample: what it holds, and that its generator makes it again byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>

#include "zid_sim.h"

namespace skymap_sample_test {

namespace {

// Guards the sample observation that other tests and users work on. One test runs the generator
// again and compares its output with the stored file, so a change to either shows up. The other
// opens the stored file and checks its channels, polarisations, station positions, time span and
// baselines.
const std::string kSample = std::string(SUITE_TESTDATA) + "/sample/sample.zid";

TEST(Sample, GeneratorMakesTheSameBytes) {
  zidsim::TempDir dir;
  const std::string again = dir.path("again.zid");
  const std::string cmd = std::string(MAKE_SAMPLE_PROGRAM) + " '" + again + "' > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string a = readAll(kSample), b = readAll(again);
  // Two files that could not be read might compare equal as empty strings; the size check rules
  // that out.
  ASSERT_GT(a.size(), 100000u);
  EXPECT_LE(a.size(), 2u * 1024 * 1024);
  // Compared inside EXPECT_TRUE so that a difference does not print the whole binary content.
  EXPECT_TRUE(a == b) << "the generator and testdata/sample/sample.zid differ; run it and commit the file";
}

TEST(Sample, EightStationsSixHoursEightChannelsTwoHands) {
  AUVXFile f;
  ASSERT_TRUE(f.Open(kSample.c_str(), 0));
  EXPECT_EQ(f.channels(), 8);
  EXPECT_EQ(f.freqs(), 8);
  AUVXStokes st(f);
  ASSERT_EQ(st.count(), 2);
  EXPECT_EQ(st(0), -1);
  EXPECT_EQ(st(1), -2);

  std::unique_ptr<AUVXTable> an(f.GetTable("AN"));
  ASSERT_TRUE(an);
  AUVXAntenns ants(*an);
  ASSERT_EQ(ants.count(), 8);
  std::set<int> hemispheres;
  for (int i = 0; i < ants.count(); ++i) {
    const double* x = ants(i).XYZ;
    EXPECT_NEAR(std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]), 6371000.0, 1.0);
    // Packs two signs into a number from 0 to 3: z > 0 adds 2 and y > 0 adds 1. Four different
    // values mean that every quadrant has a station.
    hemispheres.insert((x[2] > 0) * 2 + (x[1] > 0));
  }
  EXPECT_EQ(hemispheres.size(), 4u) << "north and south, east and west";

  double first = 1e300, last = -1e300;
  std::set<std::pair<int, int>> baselines;
  for (int n = 0; n < f.count(); ++n) {
    AUVXGroup g;
    ASSERT_TRUE(f.SeekUVGroup(n));
    ASSERT_TRUE(g.load(f));
    first = std::min(first, g.uvTime());
    last = std::max(last, g.uvTime());
    baselines.insert({g.ant1, g.ant2});
  }
  EXPECT_NEAR(last - first, 6 * 3600.0, 120.0);
  // Eight stations can form 8 * 7 / 2 = 28 pairs, of which at least 15 must occur.
  EXPECT_GE(baselines.size(), 15u) << "stations far apart see the source together on most baselines";
}

}  // namespace

}  // namespace skymap_sample_test
