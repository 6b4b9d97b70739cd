// The per-baseline mean of an interval: the filter flags on a zero-width interval (the records themselves), the
// 0.25 weight rule, the means of values, (u, v, w) and source, the baselines' order, and a baseline without a
// record that counts.
#include <gtest/gtest.h>

#include <intervals/AMeanCalc.h>

#include <vector>

namespace intervals_mean_calc_test {

namespace {

struct Interval {
  APtrArray<AUVXVisibility*> vis;
  AArray<AUVXGroup> groups;
  // A record of one IF, 2 channels and 1 product, every value (re, im, weight).
  void Add(int a, int b, float re, float weight, int source = 1, float u = 0) {
    auto* v = new AUVXVisibility(1, 2, 1);
    for (int k = 0; k < v->count(); ++k) v->lpArray()[k] = AUVXComplex(re + k, -re, weight);
    AUVXGroup g;
    g.ant1 = (int8_t)a, g.ant2 = (int8_t)b, g.source = (int16_t)source, g.U = u, g.V = 2 * u, g.W = -u;
    g.fqSel = 1, g.time = 100;
    vis.Add(v);
    groups.Add(g);
  }
};

TEST(AMeanCalc, AZeroWidthIntervalGivesTheFilteredRecords) {
  Interval in;
  in.Add(2, 3, 1, 1);
  in.Add(1, 1, 2, 1);
  in.Add(1, 2, 3, 1);
  const struct {
    int flags;
    std::vector<int> records;
  } cases[] = {{0, {0, 1, 2}}, {1, {0, 2}}, {2, {1}}, {3, {}}};
  AMeanCalc mean;
  for (const auto& c : cases) {
    APtrArray<AUVXVisibility*> outVis;
    AArray<AUVXGroup> outGroups;
    EXPECT_TRUE(mean.Calculate(in.vis, in.groups, 50, 50, outVis, outGroups, c.flags));
    ASSERT_EQ(outVis.count(), (int)c.records.size()) << c.flags;
    EXPECT_EQ(outVis.GetItemAutoDelete(), 0) << "the records themselves, not owned";
    for (size_t k = 0; k < c.records.size(); ++k) {
      EXPECT_EQ(outVis((int)k), in.vis(c.records[k]));
      EXPECT_EQ((int)outGroups((int)k).ant1, (int)in.groups(c.records[k]).ant1);
    }
  }
}

TEST(AMeanCalc, MeansPerBaselineWithTheWeightRule) {
  Interval in;
  in.Add(2, 3, 1, 0.2f);             // first weight below 0.25: not counted
  in.Add(1, 2, 2, 1, 1, 10);
  in.Add(2, 3, 5, 0.25f, 2, 4);      // exactly 0.25 counts
  in.Add(1, 2, 4, 0.5f, 2, 20);
  in.Add(1, 1, 9, 1);                // an autocorrelation, filtered out
  in.Add(3, 4, 7, 0.1f, 5, 8);       // no record of this baseline counts
  AMeanCalc mean;
  APtrArray<AUVXVisibility*> outVis;
  AArray<AUVXGroup> outGroups;
  ASSERT_TRUE(mean.Calculate(in.vis, in.groups, 100, 160, outVis, outGroups, 1));
  EXPECT_EQ(outVis.GetItemAutoDelete(), 1);
  ASSERT_EQ(outGroups.count(), 3);
  const int pairs[3][2] = {{1, 2}, {2, 3}, {3, 4}};
  // Fields of the packed record header are read into values of their own.
  struct Header {
    double ant1, ant2, time, flags, fqSel, U, V, W, source;
  };
  auto header = [&](int b) {
    const AUVXGroup& g = outGroups(b);
    return Header{(double)g.ant1, (double)g.ant2, g.time, (double)g.flags, (double)g.fqSel, g.U, g.V, g.W,
                  (double)g.source};
  };
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(header(b).ant1, pairs[b][0]);
    EXPECT_EQ(header(b).ant2, pairs[b][1]);
    EXPECT_EQ(header(b).time, 130);
    EXPECT_EQ(header(b).flags, 0);
    EXPECT_EQ(header(b).fqSel, 0);
  }
  const AUVXComplex* m = outVis(0)->lpArray();
  EXPECT_FLOAT_EQ(m[0].re, 3);
  EXPECT_FLOAT_EQ(m[1].re, 4);
  EXPECT_FLOAT_EQ(m[0].im, -3);
  EXPECT_FLOAT_EQ(m[0].weight, 0.75f);
  EXPECT_EQ(header(0).U, 15);
  EXPECT_EQ(header(0).V, 30);
  EXPECT_EQ(header(0).W, -15);
  EXPECT_EQ(header(0).source, 1) << "the integer mean of 1 and 2";
  EXPECT_FLOAT_EQ(outVis(1)->lpArray()[0].re, 5) << "only the 0.25 record";
  EXPECT_EQ(header(1).source, 2);
  for (int k = 0; k < outVis(2)->count(); ++k) {
    const AUVXComplex z = outVis(2)->lpArray()[k];
    EXPECT_EQ(z.re, 0);
    EXPECT_EQ(z.im, 0);
    EXPECT_EQ(z.weight, 0);
  }
  EXPECT_EQ(header(2).source, 0);
  EXPECT_EQ(header(2).U, 0);
}

}  // namespace

}  // namespace intervals_mean_calc_test
