// The "AI" table in memory (level codes, ranges, the check and the correction of codes) and the two per-interval
// corrections on records made by hand: the digitiser levels from the autocorrelations and the Van Vleck factors.
#include <gtest/gtest.h>

#include <digitiser/AAIShortTbl.h>
#include <digitiser/ADigErrCorrect.h>
#include <digitiser/AVanFlakeCorrect.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <zid/AUVXAntenns.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXTable.h>
#include <zid/ZIDTransform.h>

namespace digitiser_digitiser_test {

namespace {

struct AIRow {
  double time, interval;  // days
  int antenna, fqId;
  double levels;
};

// An "AI" table with its columns in another order than the usual and a text column among them.
std::unique_ptr<AUVXTable> AITable(const std::vector<AIRow>& rows) {
  auto t = std::make_unique<AUVXTable>();
  t->SetID(AUVXTable::toHash("AI", 0) | zid::kBinTable);
  t->AddColumn("NO_LEVELS", "", "1E");
  t->AddColumn("REMARK", "", "4A");
  t->AddColumn("ANTENNA_NO", "", "1I");
  t->AddColumn("TIME_INTERVAL", "DAYS", "1E");
  t->AddColumn("FREQID", "", "1J");
  t->AddColumn("TIME", "DAYS", "2D");
  t->SetRows((int)rows.size());
  for (int r = 0; r < (int)rows.size(); ++r) {
    t->SetNumber(r, 0, 0, rows[(size_t)r].levels);
    t->SetText(r, 1, "ok");
    t->SetNumber(r, 2, 0, rows[(size_t)r].antenna);
    t->SetNumber(r, 3, 0, rows[(size_t)r].interval);
    t->SetNumber(r, 4, 0, rows[(size_t)r].fqId);
    t->SetNumber(r, 5, 0, rows[(size_t)r].time);
    t->SetNumber(r, 5, 1, 99);
  }
  return t;
}

std::unique_ptr<AUVXTable> ANTable(const std::vector<std::string>& names) {
  AUVXAntenns list;
  for (size_t k = 0; k < names.size(); ++k) {
    AUVXTlscItem a{};
    std::snprintf(a.name, sizeof a.name, "%s", names[k].c_str());
    a.number = (int32_t)k + 1;
    list.Add(a);
  }
  return std::unique_ptr<AUVXTable>(list.ToZIDTable());
}

AUVXGroup Group(int a1, int a2, double t, int fq = 1) {
  AUVXGroup g;
  g.ant1 = (int8_t)a1, g.ant2 = (int8_t)a2, g.time = t, g.fqSel = (int8_t)fq, g.source = 1;
  return g;
}

// An interval of records, each value (1 + k, 0.5) with weight 1.
struct Interval {
  APtrArray<AUVXVisibility*> vis;
  AArray<AUVXGroup> groups;
  void Add(const AUVXGroup& g, int IFs, int chans, int stokes, double autoLevel = 0) {
    auto* v = new AUVXVisibility(IFs, chans, stokes);
    for (int k = 0; k < v->count(); ++k) v->lpArray()[k] = AUVXComplex(autoLevel > 0 ? autoLevel : 1 + k, 0.5, 1);
    vis.Add(v);
    groups.Add(g);
  }
};

}  // namespace

TEST(AAIShortTbl, RowsCodesRangesAndTheCheck) {
  auto ai = AITable({{0.5, 0.25, 1, 1, 4}, {0.75, 0.25, 1, 1, 2}, {0.5, 1.0, 2, 1, 16}, {0.5, 1.0, 2, 2, 3}});
  AAIShortTbl tbl(ai.get());
  ASSERT_EQ(tbl.count(), 4);
  EXPECT_EQ(tbl(0).code, 2);
  EXPECT_EQ(tbl(1).code, 1);
  EXPECT_EQ(tbl(2).code, 4);
  EXPECT_EQ(tbl(3).code, 2);  // (int)(log2 3 + 0.5)
  EXPECT_DOUBLE_EQ(tbl(0).start, 0.375 * 86400);
  EXPECT_DOUBLE_EQ(tbl(0).end, 0.625 * 86400);
  EXPECT_EQ(tbl(3).fqId, 2);
  EXPECT_EQ(QuantisationEfficiency(tbl(0).code), 0.88);
  EXPECT_EQ(QuantisationEfficiency(tbl(1).code), 0.63662);
  for (int code : {0, -3, 9, 1000}) EXPECT_EQ(QuantisationEfficiency(code), 1.0) << code;

  // Before the first range of an antenna: the first; after the last: the last; another setup: none.
  const struct {
    int ant;
    double day;
    int fq, item;
  } finds[] = {{1, 0.1, 1, 0}, {1, 0.6, 1, 0}, {1, 0.7, 1, 1}, {1, 0.95, 1, 1}, {2, 0.5, 2, 3}, {1, 0.5, 2, -1}, {3, 0.5, 1, -1}};
  for (const auto& f : finds) {
    AUVXGroup g = Group(f.ant, f.ant, f.day * 86400, f.fq);
    AAIShortTblItem* it = tbl.FindItem(g, true);
    EXPECT_EQ(it ? (int)(it - &tbl(0)) : -1, f.item) << f.ant << " " << f.day;
  }

  // RA antennas pass with code 1, others need 4.
  const struct {
    std::vector<AIRow> rows;
    bool ok;
  } checks[] = {{{{0.5, 1, 1, 1, 2}, {0.5, 1, 2, 1, 16}}, true},
                {{{0.5, 1, 2, 1, 4}}, false},
                {{{0.5, 1, 2, 1, 16}, {0.5, 1, 2, 1, 0.5}}, false}};
  auto an = ANTable({"RA", "EF"});
  for (const auto& c : checks) {
    auto t = AITable(c.rows);
    AAIShortTbl k(t.get());
    EXPECT_EQ(k.IsOK(an.get()), c.ok);
  }

  AAIShortTbl codes;
  for (int c : {1, 2, 3, 4}) codes.Add({1, 1, c, 0, 0});
  codes.Correct();
  const int want[] = {2, 4, 8, 8};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(codes(k).code, want[k]);
}

TEST(AVanFlakeCorrect, CrossValuesDividedByTheEfficienciesFlaggedOnesToo) {
  auto ai = AITable({{0.5, 1, 1, 1, 4}, {0.5, 1, 2, 1, 4}, {0.5, 1, 3, 1, 16}});
  AAIShortTbl tbl(ai.get());
  AVanFlakeCorrect vv;
  vv.Init(tbl);
  Interval in;
  in.Add(Group(1, 2, 43200), 2, 3, 4);
  in.Add(Group(1, 3, 43200), 2, 3, 4);
  in.Add(Group(1, 4, 43200), 2, 3, 4);  // antenna 4 has no row
  in.Add(Group(2, 2, 43200), 2, 3, 4);
  in.vis(0)->lpArray()[5].weight = -1;
  ASSERT_TRUE(vv.Calculate(in.vis, in.groups, 0, 0));
  const double f[] = {1 / 0.88, 1 / std::sqrt(0.88 * 0.96), 1 / std::sqrt(0.88), 1};
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < in.vis(r)->count(); ++k) {
      const AUVXComplex& x = in.vis(r)->lpArray()[k];
      EXPECT_NEAR(x.re, (1 + k) * f[r], 1e-5 * (1 + k)) << r << " " << k;
      EXPECT_NEAR(x.im, 0.5 * f[r], 1e-6) << r << " " << k;
      EXPECT_EQ(x.weight, r == 0 && k == 5 ? -1.0f : 1.0f);
    }
}

TEST(ADigErrCorrect, LevelsFromTheAutocorrelationsOfTheInterval) {
  AUVXHeader h;
  h.stokes.nStokes = 4;
  const int16_t codes[4] = {-1, -2, -3, -4};
  for (int k = 0; k < 4; ++k) h.stokes.codes[k] = codes[k];
  h.IFs = 2, h.channels = 2;
  auto an = ANTable({"A1", "A2", "A3"});
  AUVXAntenns antennas(*an);
  ADigErrCorrect dig;
  dig.Init(h, antennas);
  // Antenna 1's autocorrelation level 4 in R and 9 in L (one flagged channel left out of the mean), antenna 2's
  // 16 in both; antenna 3 has none in this interval.
  Interval in;
  in.Add(Group(1, 1, 10), 2, 2, 4, 4);
  for (int i = 0; i < 2; ++i)
    for (int c = 0; c < 2; ++c) (*in.vis(0))(c, i, 1).re = 9;
  (*in.vis(0))(1, 1, 1) = AUVXComplex(1000, 0, 0);
  in.Add(Group(2, 2, 10), 2, 2, 4, 16);
  in.Add(Group(1, 2, 10), 2, 2, 4);
  in.Add(Group(1, 3, 10), 2, 2, 4);
  (*in.vis(2))(0, 1, 0).weight = -2;
  ASSERT_TRUE(dig.Calculate(in.vis, in.groups, 0, 0));
  EXPECT_DOUBLE_EQ(dig.Level(0, 1, 1), 9);
  const double lev1[2] = {4, 9}, lev2 = 16;
  for (int i = 0; i < 2; ++i)
    for (int c = 0; c < 2; ++c)
      for (int s = 0; s < 4; ++s) {
        const int s1 = s == 2 ? 0 : s == 3 ? 1 : s;  // antenna 2's level is 16 in both hands
        const double k = (2 * i + c) * 4 + s + 1;  // the value's position + 1
        const AUVXComplex& x12 = (*in.vis(2))(c, i, s);
        const AUVXComplex& x13 = (*in.vis(3))(c, i, s);
        if (s < 2) {  // only the parallel hands have levels
          if (i == 1 && c == 0 && s == 0) {
            EXPECT_EQ(x12.re, (float)k);  // flagged: untouched
            EXPECT_EQ(x12.weight, -2.0f);
          } else {
            const double L = lev1[s1] * lev2;
            EXPECT_NEAR(x12.re, k / std::sqrt(L), 1e-5) << i << c << s;
            EXPECT_NEAR(x12.weight, L, 1e-4);
          }
          EXPECT_NEAR(x13.re, k / std::sqrt(lev1[s1]), 1e-5) << i << c << s;  // antenna 3 at level 1
        } else {
          EXPECT_NEAR(x12.re, k / std::sqrt(lev1[s1] * lev2), 1e-5) << i << c << s;
          EXPECT_NEAR(x13.re, k / std::sqrt(lev1[s1]), 1e-5) << i << c << s;
        }
      }
  // The autocorrelations come to level 1.
  EXPECT_NEAR((*in.vis(0))(0, 0, 0).re, 1, 1e-6);
  EXPECT_NEAR((*in.vis(0))(0, 0, 1).re, 1, 1e-6);
  EXPECT_NEAR((*in.vis(1))(1, 1, 1).re, 1, 1e-6);

  // One parallel hand and a cross hand: the missing slot counts as level 1.
  h.stokes.nStokes = 2;
  h.stokes.codes[0] = -1, h.stokes.codes[1] = -3;
  dig.Init(h, antennas);
  Interval one;
  one.Add(Group(1, 1, 10), 1, 1, 2, 4);
  one.Add(Group(2, 2, 10), 1, 1, 2, 16);
  one.Add(Group(1, 2, 10), 1, 1, 2);
  ASSERT_TRUE(dig.Calculate(one.vis, one.groups, 0, 0));
  EXPECT_NEAR((*one.vis(2))(0, 0, 0).re, 1 / 8.0, 1e-6);
  EXPECT_NEAR((*one.vis(2))(0, 0, 1).re, 2 / 2.0, 1e-6);  // RL: antenna 1's R (4) and a missing L of antenna 2
}

}  // namespace digitiser_digitiser_test
