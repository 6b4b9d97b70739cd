// The averaging rule, the delay table's text, the gain items of one cross-hand product, and the corrected copy
// passing what it cannot correct.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

#include <gains/AGainArray.h>
#include <zid/AUVXStokes.h>

#include "DelayfitCorrectZIDWork.h"
#include "DelayfitResults.h"
#include "delayfit_run_util.h"

namespace results_test {

namespace {

constexpr double kPi = std::numbers::pi;

AArray<AStokesMix> Mixes(std::initializer_list<int> codes) {
  AUVXStokes st;
  st.nStokes = 0;
  for (int c : codes) st.codes[st.nStokes++] = (int16_t)c;
  AArray<AStokesMix> m(0, 0, 8);
  toListMixRL_LR(st, m);
  return m;
}

// A record of C antennas, one IF, B products, every item NaN until set.
DelayfitCorrectItemArray* Record(int B, int C) {
  auto* r = new DelayfitCorrectItemArray(1, B, C);
  r->start = 0;
  r->end = 100;
  r->refFreq(0) = 5e9;
  return r;
}
void Set(DelayfitCorrectItemArray& r, int m, int k, double delay, double ratio) {
  r.Item(m, 0, k).Set(0);
  r.Item(m, 0, k)[2] = delay;
  r.Item(m, 0, k)[5] = ratio;
}

TEST(AverageRL, RatiosDecideWhoCountsAndTheMeanGoesToHandOne) {
  const struct {
    double a, b;
    bool counts;
  } rule[] = {{10, 10, true}, {10.5, 9, false}, {10.5, 10, true}, {11, 0, true}, {0, 12, false}};
  for (const auto& k : rule) EXPECT_EQ(DelayfitRatiosCount(k.a, k.b), k.counts) << k.a << "," << k.b;

  // Two products: antenna 1 the reference, 2 and 3 count (ratios 20/30 and 11/0), 4 does not (10.5, 9),
  // 5 has no solution.
  DelayfitCorrectArray store;
  store.Add(Record(2, 5));
  DelayfitCorrectItemArray& r = *store(0);
  Set(r, 0, 0, 0, 0), Set(r, 1, 0, 0, 0);
  Set(r, 0, 1, 2.0, 20), Set(r, 1, 1, -1.0, 30);
  Set(r, 0, 2, 4.0, 11), Set(r, 1, 2, -9.0, 0);
  Set(r, 0, 3, 100.0, 10.5), Set(r, 1, 3, 100.0, 9);
  ASSERT_TRUE(AverageRL(store, Mixes({-1, -2, -3, -4})));
  const double mean = (-20 * 2.0 + 30 * -1.0 - 11 * 4.0) / (20 + 30 + 11);
  for (int k = 0; k < 5; ++k) {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.Item(0, 0, k)[i], 0) << k;
    EXPECT_DOUBLE_EQ(r.Item(1, 0, k)[2], -mean) << k;
    EXPECT_EQ(r.Item(1, 0, k)[5], 0);
  }

  // One product: its own ratio from 11 on; the record gets both hand slots.
  for (int code : {-3, -4}) {
    DelayfitCorrectArray one;
    one.Add(Record(1, 3));
    Set(*one(0), 0, 0, 0, 0);
    Set(*one(0), 0, 1, 3.0, 12);
    Set(*one(0), 0, 2, 50.0, 10.5);
    ASSERT_TRUE(AverageRL(one, Mixes({-1, -2, code})));
    ASSERT_EQ(one(0)->B, 2);
    const double m1 = code == -3 ? -3.0 : 3.0;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(one(0)->Item(0, 0, k)[2], 0);
      EXPECT_DOUBLE_EQ(one(0)->Item(1, 0, k)[2], -m1) << code;
    }
    // The gain items of the one product take hand 0 = 0 and hand 1 = -mean, as with two.
    AUVXFile closed;
    fringesim::Params p;
    p.antennas = 3;
    AUVXStokes st;
    st.nStokes = 2;
    st.codes[0] = -1;
    st.codes[1] = -2;
    AArray<AStokesMix> hands(0, 0, 8);
    toListMixRL(st, hands);
    std::unique_ptr<AGainArray> g(BuildGains(one, closed, hands, fringesim::stations(p)));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->count(), 3);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ((*g)(k).antenna, k + 1);
      EXPECT_EQ((*g)(k).pars(g->Index(0, 0)).c[4], 0);
      EXPECT_EQ((*g)(k).pars(g->Index(0, 1)).c[4], (float)-m1);
    }
  }
}

TEST(WriteDelayTable, RawAndAveragedBlocks) {
  fringesim::Params p;
  p.antennas = 3;
  const AUVXAntenns an = fringesim::stations(p);
  DelayfitCorrectArray store;
  store.Add(Record(2, 3));
  DelayfitCorrectItemArray& r = *store(0);
  Set(r, 0, 0, 0, 0), Set(r, 1, 0, 0, 0);
  Set(r, 0, 1, 2 * kPi * 37e-9, 45.5), Set(r, 1, 1, -2 * kPi * 36e-9, 44);
  // Antenna 3 without a solution is left out; a record without any continues the line.
  store.Add(Record(2, 3));
  store(1)->start = 100;
  store(1)->end = 200;
  const AArray<AStokesMix> mixes = Mixes({-3, -4});
  std::ostringstream s;
  WriteDelayTable(store, s, an, mixes);
  EXPECT_EQ(s.str(),
            "# time range\t\tTLSC\tIF1 RL_delay(SNR)\tIF1 LR_delay(SNR)\t\n"
            "0:00:00-0:01:40\tANT-1\t0(0)\t0(0)\t\n"
            "\t\t\tANT-2\t3.7e-08(45.5)\t-3.6e-08(44)\t\n"
            "0:01:40-0:03:20\t");
  std::ostringstream empty;
  WriteDelayTable(DelayfitCorrectArray(), empty, an, mixes);
  EXPECT_EQ(empty.str(), "");
}

// I, Q, U, V products and antennas missing from "AN" pass unchanged and are counted.
TEST(DelayfitCorrectZIDWork, WhatItCannotCorrectPassesUnchanged) {
  zidsim::TempDir dir;
  fringesim::Params p;
  p.antennas = 3;
  p.channels = 4;
  p.stamps = 2;
  p.stokes = {-1, -2, -3, 1};  // RR LL RL I
  p.tweak = [](int stamp, int a1, int a2, AUVXGroup& g, AUVXVisibility&) {
    if (stamp == 1 && a1 == 2 && a2 == 3) g.ant2 = 7;  // not in "AN"
  };
  ASSERT_TRUE(fringesim::write(dir.path("in.zid"), p));
  const AUVXAntenns an = fringesim::stations(p);
  DelayfitCorrectArray store;
  auto* r = new DelayfitCorrectItemArray(1, 2, 3);
  r->source = 1;
  r->setup = 1;
  r->start = -5;
  r->end = 100;
  r->refFreq(0) = p.freq0;
  for (int k = 0; k < 3; ++k) Set(*r, 0, k, 0, 0), Set(*r, 1, k, 2 * kPi * 40e-9, 0);
  store.Add(r);
  AUVXFile in, out;
  ASSERT_TRUE(in.Open(dir.path("in.zid").c_str(), 0));
  ASSERT_TRUE(out.Open(dir.path("out.zid").c_str(), 1));
  AUVXStokes hands;
  hands.nStokes = 2;
  hands.codes[0] = -1;
  hands.codes[1] = -2;
  int stop = 0;
  DelayfitCorrectZIDWork work(&in, &out, nullptr, &stop, hands, an, store, false, false, 1);
  ASSERT_EQ(work.Run(), 1);
  ASSERT_TRUE(out.Close());
  EXPECT_EQ(work.otherProducts, 5);  // the I product of the five records with antennas in "AN"
  EXPECT_EQ(work.otherCode, 1);
  EXPECT_EQ(work.missingAntennas, 1);
  auto before = dfrun::Records(dir.path("in.zid")), after = dfrun::Records(dir.path("out.zid"));
  ASSERT_EQ(before.size(), 6u);
  ASSERT_EQ(after.size(), 6u);
  for (size_t n = 0; n < 6; ++n)
    for (int c = 0; c < p.channels; ++c)
      for (int k : {0, 1, 2, 3}) {
        const bool same = std::memcmp(&before[n].values(c, 0, k), &after[n].values(c, 0, k), sizeof(AUVXComplex)) == 0;
        // Only RL of records with both antennas known and a channel away from the reference frequency turns.
        const bool turns = k == 2 && after[n].group.ant2 != 7 && c > 0;
        EXPECT_EQ(same, !turns) << n << " " << c << " " << k;
      }
}

}  // namespace

}  // namespace results_test
