// The pattern search of type 2: the pair list, the two slots and the nearest time stamp.
#include <gtest/gtest.h>

#include <complex>

#include "engine_test_util.h"

namespace pattern_search_test {
namespace {

using namespace onoff;

struct SearchCase {
  const char* name;
  std::vector<double> stamps;  // of the pattern
  // Pairs left out of a stamp: (stamp, a, b).
  std::vector<std::tuple<double, int, int>> missing;
  int a, b;
  std::vector<std::pair<double, double>> queries;  // (record time, pattern stamp found; -1 none)
};

const SearchCase kSearches[] = {
    // Halfway takes the earlier; before the first and after the last the end stamps.
    {"Halfway", {10, 20, 30}, {}, 1, 2, {{0, 10}, {14, 10}, {15, 10}, {16, 20}, {25, 20}, {26, 30}, {99, 30}}},
    {"SingleStamp", {10}, {}, 2, 3, {{0, 10}, {10, 10}, {50, 10}}},
    // A pair missing from a later stamp keeps its older record, and that is taken where it is nearest.
    {"MissingFromLaterStamp", {10, 20, 30, 40}, {{30, 1, 2}, {40, 1, 2}}, 1, 2, {{12, 10}, {29, 20}, {31, 20}, {45, 20}}},
    {"MissingFromFirstStamp", {10, 20}, {{10, 3, 4}}, 3, 4, {{0, 20}, {10, 20}, {30, 20}}},
    {"AutocorrelationPair", {10, 20}, {}, 4, 4, {{12, 10}, {18, 20}}},
    {"PairNotInTheList", {10, 20}, {}, 2, 9, {{10, -1}}},
    {"PairInTheOtherOrder", {10, 20}, {}, 2, 1, {{10, -1}}},
};

class PatternSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PatternSearch, FindsTheNearestStamp) {
  const SearchCase& k = GetParam();
  zidsim::TempDir dir;
  Sim off;
  off.times = k.stamps;
  const auto missing = k.missing;
  off.skip = [missing](double t, int a, int b) {
    for (auto& m : missing)
      if (std::get<0>(m) == t && std::get<1>(m) == a && std::get<2>(m) == b) return true;
    return false;
  };
  // Every value of a record holds its time stamp.
  off.tweak = [](AUVXGroup& g, AUVXVisibility& v) {
    for (int n = 0; n < v.count(); ++n) v.lpArray()[n].re = (float)g.time;
  };
  ASSERT_TRUE(write(dir.path("off.zid"), off, true));
  AUVXFile pat;
  ASSERT_TRUE(pat.Open(dir.path("off.zid").c_str(), 0));
  ABPWork work;
  work.patternFile = &pat;
  AUVXAntenns an = antennaList(4);
  work.ResetPatternSearch(an);
  EXPECT_EQ(work.slotGroupsA.count(), 4 * 5 / 2);
  for (auto [t, want] : k.queries) {
    AUVXGroup g;
    g.time = t;
    g.ant1 = (int8_t)k.a;
    g.ant2 = (int8_t)k.b;
    const AUVXVisibility* v = work.FindPatternVis(g);
    if (want < 0) {
      EXPECT_EQ(v, nullptr) << "t " << t;
      continue;
    }
    ASSERT_NE(v, nullptr) << "t " << t;
    EXPECT_EQ(v->lpArray()[0].re, (float)want) << "t " << t;
  }
  // Each pattern record was read once at most.
  EXPECT_LE(work.patternCursor, pat.count());
  EXPECT_EQ(work.unknownPatternPairs, 0);
}

INSTANTIATE_TEST_SUITE_P(Bandpass, PatternSearch, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.name); });

// Pattern records of a pair outside the list are told once, with the first case's numbers.
TEST(PatternSearchReport, PairsOutsideTheListAreCountedOnce) {
  zidsim::TempDir dir;
  Sim on, off;
  on.times = stamps(0, 10, 4);
  off.times = stamps(5, 10, 4);
  off.antennas = 5;  // antenna 5 is not in the input's table
  on.antennas = 4;
  ASSERT_TRUE(writePair(dir, on, off));
  RunResult r = run(dir.path("on.zid"), dir.path("off.zid"), dir.path("on_bp.zid"), 2, {{0, 1000}});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.boxes.size(), 1u);
  // The first stamp's five pairs with antenna 5, read from record 0; then the next stamps' (as far as read).
  EXPECT_EQ(r.boxes[0].rfind("Error search Index ???\n10 1-5 0\n(", 0), 0u) << r.boxes[0];
}

}  // namespace
}  // namespace pattern_search_test
