// Weak-pulse dropping on a pulse fixture: the mean amplitude per record, the marks against mean + k sigma,
// the in-place negation of the chosen weights (nothing else changes but the header ranges), a second pass
// without the dropped records, and stops at random points.
#include <gtest/gtest.h>

#include <complex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <platcore/files.h>
#include <zid/AUVXFile.h>
#include <zid/ZIDLayout.h>

#include "fringesim.h"
#include "pulsar/ACorrscopeP4data.h"
#include "pulse_fixture.h"
#include "test_util.h"

namespace pulsar_test {

namespace {

using pulse_fixture::bytes;
using pulse_fixture::isPulse;
using pulse_fixture::kChannels;
using pulse_fixture::kIFs;
using pulse_fixture::kRecords;

// Channel 5 of IF 2 has weight 0 in every record.
std::string writePulses(const std::string& path) {
  EXPECT_TRUE(fringesim::write(path, pulse_fixture::pulses(1, 5)));
  return path;
}

// The file offsets of the weights of product s in IF i of record n.
std::set<long long> weightBytes(AUVXFile& f, int n, int i, int s) {
  std::set<long long> at;
  for (int c = 0; c < kChannels; ++c) {
    EXPECT_TRUE(f.SeekZIDComplex(n, i, c, s));
    const long long w = f.GetPos() + 8;
    for (int b = 0; b < 4; ++b) at.insert(w + b);
  }
  return at;
}

}  // namespace

// k = 1: mean + sigma = 0.19 + 0.27 = 0.46 marks exactly the off-pulse records. The write negates the LL
// weights of IF 2 of those records and changes no other byte but the header ranges; a second pass finds
// only the pulses.
TEST(WeakPulses, MarksWriteAndSecondPass) {
  TempDir dir;
  const std::string path = writePulses(dir.path("pulses.zid"));
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  AP4Items items;
  ASSERT_EQ(P4MeanPass(f, 1, 1, 1, 1, 2, items), 0);
  ASSERT_EQ(items.count(), kRecords);
  double mean = 0, sigma = 0;
  P4Marks(items, 1.0, &mean, &sigma);
  EXPECT_NEAR(mean + sigma, 0.46, 1e-6);
  for (int k = 0; k < items.count(); ++k) {
    EXPECT_EQ(items(k).record, k);
    EXPECT_EQ(items(k).mark, isPulse(k) ? 0 : 1) << k;
  }
  // with k = 3 the line lies above every pulse
  AP4Items three = items;
  P4Marks(three, 3.0);
  for (int k = 0; k < three.count(); ++k) EXPECT_EQ(three(k).mark, 1);

  std::set<long long> allowed;
  for (int k = 0; k < kRecords; ++k)
    if (!isPulse(k)) {
      std::set<long long> w = weightBytes(f, k, 1, 1);
      allowed.insert(w.begin(), w.end());
    }
  f.Close();
  const std::vector<char> before = bytes(path);
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  int done = 0;
  ASSERT_EQ(P4NegateWeights(f, 1, 1, items, done), 0);
  EXPECT_EQ(done, kRecords / 10 * 9);
  ASSERT_TRUE(f.Close());
  const std::vector<char> after = bytes(path);
  ASSERT_EQ(after.size(), before.size());
  const long long ranges = zid::kOfsMinMax;
  int changed = 0;
  for (size_t b = 0; b < after.size(); ++b) {
    if (after[b] == before[b]) continue;
    const bool inRanges = (long long)b >= ranges && (long long)b < ranges + 112;
    EXPECT_TRUE(inRanges || allowed.count((long long)b)) << "byte " << b;
    changed += allowed.count((long long)b) ? 1 : 0;
  }
  EXPECT_GT(changed, 0);

  ASSERT_TRUE(f.Open(path.c_str(), 0));
  for (int k = 0; k < kRecords; ++k) {
    ASSERT_TRUE(f.SeekUVVis(k));
    AUVXVisibility vis(f);
    ASSERT_TRUE(vis.load(f));
    for (int c = 0; c < kChannels; ++c) {
      const float want = c == 5 ? 0.f : isPulse(k) ? 1.f : -1.f;
      EXPECT_EQ(vis(c, 1, 1).weight, want) << k << " " << c;
      EXPECT_EQ(vis(c, 1, 0).weight, c == 5 ? 0.f : 1.f);  // RR stays
      EXPECT_EQ(vis(c, 0, 1).weight, 1.f);                 // IF 1 stays
    }
  }
  AP4Items again;
  ASSERT_EQ(P4MeanPass(f, 1, 1, 1, 1, 2, again), 0);
  ASSERT_EQ(again.count(), kRecords / 10);
  for (int k = 0; k < again.count(); ++k) EXPECT_TRUE(isPulse(again(k).record));
  // the header's weight range now reaches the negated weights
  AUVXMinMax mm(f);
  EXPECT_EQ(mm.weight().min, -1.f);
}

// A file that takes no write: the pass fails at the first marked record and nothing changes.
TEST(WeakPulses, FailedWriteChangesNothing) {
  TempDir dir;
  const std::string path = writePulses(dir.path("pulses.zid"));
  const std::vector<char> before = bytes(path);
  {
    AUVXFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0));
    AP4Items items;
    ASSERT_EQ(P4MeanPass(f, 1, 1, 1, 1, 2, items), 0);
    P4Marks(items, 1.0);
    plat::setWriteBudget(0);
    int done = -1;
    EXPECT_EQ(P4NegateWeights(f, 1, 1, items, done), -1);
    plat::setWriteBudget(-1);
    EXPECT_EQ(done, 0);
    f.Close();
  }
  EXPECT_EQ(bytes(path), before);
}

// A stop at a random item: the records done stay negated, the others keep their weights, and the count says
// how many were done.
TEST(WeakPulses, StopAtRandomPoints) {
  TempDir dir;
  const std::string path = writePulses(dir.path("pulses.zid"));
  const std::vector<char> original = bytes(path);
  std::mt19937 gen(123);
  std::uniform_int_distribution<int> at(1, 99);
  for (int trial = 0; trial < 5; ++trial) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(original.data(), (std::streamsize)original.size());
    AUVXFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0));
    AP4Items items;
    ASSERT_EQ(P4MeanPass(f, 1, 1, 1, 1, 2, items), 0);
    P4Marks(items, 1.0);
    const int stopAt = at(gen);
    SCOPED_TRACE(stopAt);
    int32_t stop = 0;
    int done = 0;
    ASSERT_EQ(P4NegateWeights(f, 1, 1, items, done, &stop, [&](int pc) { if (pc >= stopAt) stop = 1; }), 1);
    int negated = 0;
    for (int k = 0; k < kRecords; ++k) {
      ASSERT_TRUE(f.SeekUVVis(k));
      AUVXVisibility vis(f);
      ASSERT_TRUE(vis.load(f));
      if (vis(0, 1, 1).weight < 0) {
        ++negated;
        EXPECT_FALSE(isPulse(k));
      }
    }
    EXPECT_EQ(negated, done);
    EXPECT_LT(done, kRecords / 10 * 9);
    ASSERT_TRUE(f.Close());
  }
}

}  // namespace pulsar_test
