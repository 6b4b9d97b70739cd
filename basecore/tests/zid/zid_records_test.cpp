// Ranges, record headers, values, visibilities, Stokes block, header defaults and baselines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "test_util.h"
#include "zid/ABL.h"
#include "zid_test_util.h"

namespace zid_zid_records_test {

using namespace zidtest;

TEST(TMnMx, WideningRule) {
  TMnMx r;
  EXPECT_TRUE(r.isEmpty());
  // The return value tells whether a bound moved. The first value sets both bounds.
  EXPECT_EQ(r.check(3), 1);
  EXPECT_EQ(r.min, 3);
  EXPECT_EQ(r.max, 3);
  EXPECT_EQ(r.check(3), 0) << "a value equal to a bound changes nothing";
  EXPECT_EQ(r.check(5), 1);
  EXPECT_EQ(r.min, 3);
  EXPECT_EQ(r.max, 5);
  EXPECT_EQ(r.check(4), 0);
  EXPECT_EQ(r.check(-1), 1);
  EXPECT_EQ(r.min, -1);

  // A NaN becomes the minimum, leaves the maximum, and the next value replaces it.
  TMnMx n;
  n.check(2);
  // Comparisons with a NaN are false, and the minimum is replaced whenever it is not known to be
  // at or below the new value. After 2, NaN and 7 the minimum is therefore 7: the earlier 2 is
  // lost.
  EXPECT_EQ(n.check(std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_TRUE(std::isnan(n.min));
  EXPECT_EQ(n.max, 2);
  n.check(7);
  EXPECT_EQ(n.min, 7);
  EXPECT_EQ(n.max, 7);

  r.init();
  EXPECT_TRUE(r.isEmpty());
  TMinMax m;
  EXPECT_TRUE(m.x.isEmpty() && m.y.isEmpty() && m.z.isEmpty());
  m.z.check(1);
  m.init();
  EXPECT_TRUE(m.z.isEmpty());
}

TEST(AUVXMinMax, ResetAndChecks) {
  AUVXMinMax mm;
  for (int i = 0; i < 7; ++i) {
    // An empty range is stored upside down, with a minimum above its maximum.
    EXPECT_EQ(mm[i].min, 1e38);
    EXPECT_EQ(mm[i].max, -1e38);
  }
  AUVXGroup g = sampleGroup(4);
  // A header feeds the ranges of u, v, w and time; the ranges of the values stay empty until a
  // visibility is checked.
  g.check(mm);
  EXPECT_EQ(mm.u().min, (double)g.U);
  EXPECT_EQ(mm.v().max, (double)g.V);
  EXPECT_EQ(mm.w().min, (double)g.W);
  EXPECT_EQ(mm.time().max, 40.0);
  EXPECT_TRUE(mm.re().isEmpty());

  AUVXVisibility vis(0, 2, 1);
  vis(0, 0, 0) = AUVXComplex(1, -2, -0.5);  // a flagged value counts too
  vis(1, 0, 0) = AUVXComplex(3, 4, 2);
  vis.check(mm);
  EXPECT_EQ(mm.re().min, 1);
  EXPECT_EQ(mm.re().max, 3);
  EXPECT_EQ(mm.im().min, -2);
  EXPECT_EQ(mm.weight().min, -0.5);
  EXPECT_EQ(mm.weight().max, 2);
  mm.init();
  EXPECT_TRUE(mm.weight().isEmpty());
}

TEST(AUVXVisibility, ShapesAndIndexes) {
  // No IF axis (0) counts as one IF, so 0 and 1 both give 8 * 2 = 16 values. Zero channels or
  // Stokes, or a negative number of IFs, give an empty object.
  struct Case { int ifs, channels, stokes, values; } cases[] = {
      {0, 8, 2, 16}, {4, 8, 2, 64}, {1, 8, 2, 16}, {3, 0, 2, 0}, {2, 8, 0, 0}, {-1, 8, 2, 0},
  };
  for (const Case& c : cases) {
    AUVXVisibility v;
    EXPECT_EQ(v.GrowBy(c.ifs, c.channels, c.stokes), c.values) << c.ifs << " " << c.channels << " " << c.stokes;
    EXPECT_EQ(v.count(), c.values);
    EXPECT_EQ(v.capacity(), c.values);
    if (c.values) {
      EXPECT_EQ(v(0, 0, 0).weight, 1.0f) << "values start as (0, 0, 1)";
      EXPECT_EQ(v.lpArray()[c.values - 1].re, 0.0f);
    } else {
      EXPECT_EQ(v.lpArray(), nullptr) << "storage released";
    }
  }
  AUVXVisibility v(2, 8, 2);
  EXPECT_EQ(v.freqs(), 16);
  // Stokes runs fastest, then channel, then IF: (1 * 8 + 3) * 2 + 0 = 22.
  EXPECT_EQ(v.index(3, 1, 0), 22);
  EXPECT_EQ(&v(3, 1, 0), v.lpArray() + 22);
  // The two-argument form counts channels through the IFs, so channel 3 of IF 1 is 1 * 8 + 3 = 11,
  // and Stokes 1 adds one element.
  EXPECT_EQ(&v(11, 1), v.lpArray() + 23);
  EXPECT_EQ(v(11), v.lpArray() + 22);

  for (int e = 0; e < v.count(); ++e) v.lpArray()[e] = AUVXComplex(e, -e, 1);
  AUVXVisibility copy(v);
  EXPECT_EQ(copy.count(), 32);
  EXPECT_EQ(copy.capacity(), 32);
  EXPECT_EQ(copy.IFs(), 2);
  EXPECT_EQ(copy(7, 1, 1).re, v(7, 1, 1).re);
  AUVXVisibility other(0, 1, 1);
  other = v;
  EXPECT_EQ(other.stokes(), 2);
  // A value takes 12 bytes, three floats, and 2 * 8 * 2 = 32 of them are compared.
  EXPECT_EQ(std::memcmp(other.lpArray(), v.lpArray(), 32 * 12), 0);
  AUVXVisibility shaped;
  EXPECT_EQ(shaped.GrowBy(v), 32);
  EXPECT_EQ(shaped.channels(), 8);

  // From and to a memory block.
  std::string block(32 * 12, '\0');
  std::memcpy(block.data(), v.lpArray(), block.size());
  AUVXVisibility back(2, 8, 2);
  // The pointer returned is the first byte behind the values, so a caller can go straight on to
  // the next record.
  EXPECT_EQ(back.load(block.data()), block.data() + block.size());
  EXPECT_EQ(back(5, 0, 1).im, v(5, 0, 1).im);
}

TEST(AUVXComplex, ValidityAmplitudePhase) {
  // A value is valid when its weight is above zero; zero itself and negative weights count as
  // flagged.
  EXPECT_EQ(AUVXComplex(1, 1, 0).isValid(), 0);
  EXPECT_EQ(AUVXComplex(1, 1, -0.5).isValid(), 0);
  EXPECT_EQ(AUVXComplex(1, 1, 1e-30).isValid(), 1);
  AUVXComplex c(3, 4, 2);
  EXPECT_DOUBLE_EQ(c.ampl(), 5.0);
  EXPECT_FLOAT_EQ((float)c.phase(), std::atan2(4.0f, 3.0f));
  EXPECT_EQ(c.FC(), std::complex<float>(3, 4));
  c = std::complex<float>(-1, 2);
  EXPECT_EQ(c.re, -1);
  EXPECT_EQ(c.weight, 2) << "the weight is kept";
  c(2) = 7;
  EXPECT_EQ(c.Weight(), 7);
  EXPECT_EQ(AUVXComplex().Weight(), 1);
}

TEST(AUVXGroup, FieldsAndSignedAntennas) {
  AUVXGroup g;
  // The header is 26 bytes without gaps, which is what lets it be compared with and loaded from
  // raw bytes.
  std::string zero(26, '\0');
  EXPECT_EQ(std::memcmp(&g, zero.data(), 26), 0);
  char raw[26] = {};
  raw[1] = 2;
  int16_t src = 300;
  std::memcpy(raw + 2, &src, 2);
  double t = 12.5;
  std::memcpy(raw + 16, &t, 8);
  raw[24] = (char)200;
  raw[25] = 3;
  EXPECT_EQ(g.load(raw), raw + 26);
  EXPECT_EQ(g.freqSel(), 2);
  EXPECT_EQ(g.sourceNo(), 300);
  EXPECT_EQ(g.uvTime(), 12.5);
  // The header keeps antennas in signed bytes, so 200 reads as 200 - 256 = -56, while ABL reads
  // the same number as 200.
  EXPECT_EQ(g.tlsc1(), -56);
  EXPECT_EQ(g.tlsc2(), 3);
  EXPECT_EQ(ABL(200, 3).tlsc1(), 200);
}

TEST(AUVXStokes, FindsTheFirstOfTheUsedCodes) {
  AUVXStokes s;
  EXPECT_EQ(s.count(), 0);
  s.nStokes = 3;
  // Code -1 stands at positions 0 and 2, and the search must report the first.
  s(0) = -1;
  s(1) = -2;
  s(2) = -1;
  s(3) = 4;  // beyond the count
  int pos = 99;
  EXPECT_EQ(s.FindStokes(-1, pos), 1);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(s.FindStokes(-2, pos), 1);
  EXPECT_EQ(pos, 1);
  pos = 99;
  EXPECT_EQ(s.FindStokes(4, pos), 0);
  EXPECT_EQ(pos, 99) << "untouched when absent";
  s.nStokes = 300;  // a damaged count never reads past the codes
  EXPECT_EQ(s.FindStokes(17, pos), 0);
}

TEST(AUVXHeader, NewHeaderIsAllZeroRangesToo) {
  TempDir dir;
  std::string p = dir.path("h.zid");
  AUVXHeader h;
  // The ranges inside a new header are plain zeros, unlike an AUVXMinMax on its own, which starts
  // out empty at 1e38 and -1e38.
  EXPECT_EQ(h.mnmx.u().min, 0);
  h.stokes.nStokes = 1;
  h.channels = 1;
  AUVXFile f;
  ASSERT_EQ(f.Open(p.c_str(), 1), 1);
  ASSERT_EQ(f.Write(h), 1);
  ASSERT_EQ(f.Close(), 1);
  std::string b = readAll(p);
  // These 112 bytes are the seven ranges, each with two 8-byte bounds.
  for (int o = 80; o < 192; ++o) ASSERT_EQ(b[o], 0) << o;

  AUVXInfoHeader info{};
  info.epoch = 1950;
  std::strcpy(info.observer, "ME");
  AUVXHeader g = makeHeader(Shape{1, 1, 1, 1});
  g = info;
  EXPECT_EQ(+g.info.epoch, 1950);
  EXPECT_EQ(std::string(g.info.observer), "ME");
  EXPECT_EQ(+g.channels, 1) << "only the block is assigned";
}

TEST(ABL, PairsAndText) {
  EXPECT_EQ(ABL(3, 12).Str(), "3-12");
  EXPECT_EQ(ABL(255, 0).Str(), "255-0");
  // The pair is copied from bytes in memory order, so the first byte is the first antenna whatever
  // the byte order of the machine.
  unsigned char bytes[2] = {7, 9};
  short pair;
  std::memcpy(&pair, bytes, 2);
  ABL b(pair);
  EXPECT_EQ(b.tlsc1(), 7);
  EXPECT_EQ(b.tlsc2(), 9);
}

}  // namespace zid_zid_records_test
