// Random files through the averaging: records out of time order, flags and weights anywhere,
// intervals cut short, odd and negative steps, unticked and unknown sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "RebinnerWork.h"
#include "rebinner_test_util.h"

namespace rebinner_cases_test {

using namespace zidtest;
using namespace rebintest;

namespace {

struct Case {
  Fixture fx;
  int vector = 1;
  std::vector<int> ticked;            // per source of the list
  std::vector<AUVXTIntervalPM> grids;  // per setup item, in list order
};

Case randomCase(unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
  Case c;
  c.vector = pick(2);
  c.fx.shape = Shape{1, 1, 5, 0};
  const int steps = 3 + pick(14), baselines = 1 + pick(3);
  const bool unknown = pick(4) == 0;
  for (int step = 0; step < steps; ++step)
    for (int src = 1; src <= (unknown ? 3 : 2); ++src)
      for (int fq = 1; fq <= 2; ++fq)
        for (int bl = 0; bl < baselines; ++bl) {
          if (pick(6) == 0) continue;
          const double t = 10.0 * step + (pick(5) == 0 ? 0.5 * pick(9) : 0);
          c.fx.recs.push_back(rec(t, src, 1, 2 + bl, fq, pick(5) == 0 ? 1 : 0));
          std::vector<AUVXComplex> v;
          for (int k = 0; k < 5; ++k) {
            const double w = pick(6) == 0 ? -1.0 : pick(7) == 0 ? 0.0 : 0.5 + pick(4);
            const double amp = 0.5 + pick(100) * 0.03, ph = (pick(720) - 360) * 0.5 * kPi / 180;
            v.push_back(AUVXComplex(amp * std::cos(ph), amp * std::sin(ph), w));
          }
          c.fx.vals.push_back(v);
        }
  if (pick(3) == 0)  // a few records out of time order
    for (int n = 0; n < 1 + pick(6) && c.fx.recs.size() > 1; ++n) {
      const size_t a = rng() % c.fx.recs.size(), b = rng() % c.fx.recs.size();
      std::swap(c.fx.recs[a], c.fx.recs[b]);
      std::swap(c.fx.vals[a], c.fx.vals[b]);
    }
  for (int s = 0; s < 2; ++s) c.ticked.push_back(pick(5) != 0);
  const double steps_[] = {50, 30, 7, 10, 20.5, -1, 25};
  for (int k = 0; k < 4; ++k) {
    AUVXTIntervalPM ti;
    ti.TD = steps_[pick(7)];
    ti.TS = pick(3) == 0 ? 10.0 * pick(5) : -5;
    ti.TE = pick(3) == 0 ? 10.0 * (2 + pick(steps)) : 10.0 * steps + 5;
    c.grids.push_back(ti);
  }
  return c;
}

// The output of a case, or "" when the run failed.
std::string runCase(const Case& c, const TempDir& dir, size_t keptBytes) {
  std::string in = dir.path("in.zid"), out = dir.path("out.zid");
  if (!std::filesystem::exists(in)) writeFixture(dir, c.fx);
  RebinnerSourceArray s = sourcesOf(in);
  int item = 0;
  for (int i = 0; i < s.count(); ++i) {
    s(i).ticked = c.ticked[(size_t)i % c.ticked.size()];
    for (int k = 0; k < s(i).items.count(); ++k) {
      const AUVXTIntervalPM& g = c.grids[(size_t)item++ % c.grids.size()];
      s(i).items(k).ti.TS = g.TS;
      s(i).items(k).ti.TE = g.TE;
      s(i).items(k).ti.TD = g.TD;
    }
  }
  int stop = 0;
  if (!RunRebinner(in.c_str(), out.c_str(), s, c.vector, &stop, {}, keptBytes)) return "";
  return readAll(out);
}

}  // namespace

// Whether the records wait for the write in memory or are read again from the file when the
// scan runs far ahead, the output is the same.
TEST(RebinnerCases, OutputDoesNotDependOnTheRecordsKeptInMemory) {
  int outOfOrder = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    Case c = randomCase(seed);
    TempDir dir;
    const std::string whole = runCase(c, dir, (size_t)64 << 20);
    ASSERT_FALSE(whole.empty()) << seed;
    for (size_t kept : {(size_t)1, (size_t)700, (size_t)2500})
      EXPECT_TRUE(runCase(c, dir, kept) == whole) << "seed " << seed << " kept " << kept;
    for (size_t r = 1; r < c.fx.recs.size(); ++r)
      if (c.fx.recs[r].time < c.fx.recs[r - 1].time) {
        ++outOfOrder;
        break;
      }
  }
  EXPECT_GT(outOfOrder, 5);
}

}  // namespace rebinner_cases_test
