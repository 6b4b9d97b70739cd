// GND gain files: records, items, header, merging, sorting, search and averaging.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "alloc_watch.h"
#include "zid/ZIDLayout.h"
#include "gains/AGainArray.h"
#include "gains/AGainFileHdr.h"
#include "progress_spy.h"
#include "test_util.h"
#include "zid/AUVXGroup.h"
#include "zid_test_util.h"

namespace gains_gain_file_test {

using zidtest::at;

namespace {

const double kPi = std::acos(-1.0);

AGainParItem par(double t0, double f0, float c0, float c1 = 0) {
  AGainParItem p;
  p.t0 = t0;
  p.f0 = f0;
  p.c[0] = c0;
  p.c[1] = c1;
  return p;
}

// Builds an item whose records all differ, so that a swapped or shifted record shows up. Record k
// has f0 = 1e9 + k, c[0] = c0 + k, c[1] = -k and c[j] = j/2 + k from j = 2 on. Record 0 therefore
// has the rate term c[2] = 1, which the averaging tests below rely on.
AGainArrayItem item(double t, double len, int src, int fq, int ant, int model, int records, float c0 = 1) {
  AGainArrayItem it;
  it.time = t;
  it.length = len;
  it.source = (int16_t)src;
  it.freqSel = (int16_t)fq;
  it.antenna = (int16_t)ant;
  it.model = (int16_t)model;
  it.refAnt = 3;
  for (int k = 0; k < records; ++k) {
    AGainParItem p = par(t, 1e9 + k, c0 + (float)k, -(float)k);
    for (int j = 2; j < 12; ++j) p.c[j] = 0.5f * (float)j + (float)k;
    it.pars.Add(p);
  }
  return it;
}

// One solution for a single Stokes index with one record per IF; IF i gets c[0] = c0 + i, so the
// tests can tell where each record went.
AGainItem solution(double t, int src, int fq, int ant, int stokes, int IFs, float c0) {
  AGainItem s;
  s.time = t;
  s.length = 60;
  s.source = src;
  s.freqSel = fq;
  s.antenna = ant;
  s.refAnt = 2;
  s.stokes = stokes;
  for (int i = 0; i < IFs; ++i) s.pars.Add(par(t, 5e9 + i, c0 + (float)i, 0.25f));
  return s;
}

// Fills only the time and the keys that the look-ups use. Antennas and setup are narrowed to 8
// bits, so they must stay below 128.
AUVXGroup group(double t, int src, int fq, int a1, int a2) {
  AUVXGroup g;
  g.time = t;
  g.source = (int16_t)src;
  g.fqSel = (int8_t)fq;
  g.ant1 = (int8_t)a1;
  g.ant2 = (int8_t)a2;
  return g;
}

// Compares bytes, so a NaN equals the same NaN, while 0 and -0 differ.
bool samePar(const AGainParItem& a, const AGainParItem& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Opens the protected look-ups for the tests.
class GainLookup : public AGainArray {
public:
  using AGainArray::AGainArray;
  using AGainArray::GetGainForTlscLinear;
  using AGainArray::SearchForTlsc;
};

}  // namespace

TEST(AGainArrayItem, RoundTripIsByteIdentical) {
  TempDir dir;
  std::string p = dir.path("item.bin");
  AGainArrayItem it = item(120.5, 30, 2, -1, 7, 1, 3);
  {
    AFile f;
    ASSERT_TRUE(f.Open(p.c_str(), 0x8101));
    ASSERT_TRUE(it.Store(f));
  }
  std::string b = readAll(p);
  // The head takes 2 x 8 bytes for time and length, 5 x 2 for the keys and 4 for the record count,
  // 30 in all, with no padding: the count sits at the unaligned offset 26. Three records of 64
  // bytes make 222.
  ASSERT_EQ(b.size(), 30u + 64u * 3u);
  EXPECT_EQ(at<double>(b, 0), 120.5);
  EXPECT_EQ(at<double>(b, 8), 30);
  EXPECT_EQ(at<int16_t>(b, 16), 2);
  EXPECT_EQ(at<int16_t>(b, 18), -1);
  EXPECT_EQ(at<int16_t>(b, 20), 7);
  EXPECT_EQ(at<int16_t>(b, 22), 1);
  EXPECT_EQ(at<int16_t>(b, 24), 3);
  EXPECT_EQ(at<int32_t>(b, 26), 3);
  // Record 1 starts at 30 + 64 = 94. Inside a record t0 is at 0, f0 at 8 and the coefficients
  // start at 16.
  EXPECT_EQ(at<double>(b, 30 + 64 + 8), 1e9 + 1);
  EXPECT_EQ(at<float>(b, 30 + 64 * 2 + 16), 3.0f);

  AGainArrayItem back;
  // If the load appended instead, the item would have four records and the second file 286 bytes
  // rather than 222.
  back.pars.Add(par(0, 0, 9));  // replaced by the load
  {
    AFile f;
    ASSERT_TRUE(f.Open(p.c_str(), 0x8000));
    ASSERT_TRUE(back.Load(f));
  }
  std::string again = dir.path("again.bin");
  {
    AFile f;
    ASSERT_TRUE(f.Open(again.c_str(), 0x8101));
    ASSERT_TRUE(back.Store(f));
  }
  EXPECT_EQ(readAll(again), b);

  // Cut short, or with a count the file cannot hold: refused.
  for (size_t len : {size_t(20), size_t(30 + 64 * 2)}) {
    writeAll(p, b.substr(0, len));
    AFile f;
    ASSERT_TRUE(f.Open(p.c_str(), 0x8000));
    AGainArrayItem r;
    EXPECT_FALSE(r.Load(f)) << len;
  }

  AGainArrayItem d;
  EXPECT_EQ(d.time, -1.0);
  EXPECT_EQ(d.length, -1.0);
  EXPECT_EQ(d.source, -1);
  EXPECT_EQ(d.refAnt, -1);
  EXPECT_EQ(d.pars.count(), 0);
}

TEST(AGainArrayItem, GainModels) {
  // Each coefficient used is c[0] + c[2] x (t - t0) + c[4] x (f - f0). Model 0 takes the result as
  // the real part, model 1 as a phase in radians. In the model 2 row, c[0] = 1e9 at a frequency of
  // 1e9 gives a phase of -1 rad.
  struct Case {
    int model;
    float c0, c2, c4;
    double t, f, re, im;
  } cases[] = {
      {0, 1, 0, 0, 1234, 8e9, 1, 0},
      {1, (float)(kPi / 2), 0, 0, 50, 1e9, 0, 1},
      {2, 1e9f, 0, 0, 0, 1e9, std::cos(1.0), -std::sin(1.0)},
      {0, 1, 0.5f, 0, 14, 1e9, 3, 0},          // rate term: 1 + 0.5 x (14 - 10)
      {1, 0, 0.25f, 1e-6f, 12, 1e9 + 1e6, std::cos(1.5), std::sin(1.5)},  // 0.25 x 2 + 1e-6 x 1e6
  };
  for (const Case& c : cases) {
    AGainArrayItem it;
    it.model = (int16_t)c.model;
    AGainParItem p = par(10, 1e9, c.c0);
    p.c[2] = c.c2;
    p.c[4] = c.c4;
    it.pars.Add(p);
    std::complex<double> g = it.Gain(0, c.t, c.f);
    EXPECT_NEAR(g.real(), c.re, 1e-6) << c.model << " " << c.c0;
    EXPECT_NEAR(g.imag(), c.im, 1e-6) << c.model << " " << c.c0;
  }
  AGainArrayItem it = item(0, 10, 1, 1, 1, 0, 1, 2);
  // Where no gain can be worked out the answer is 1 + 0i, which changes nothing when data are
  // multiplied by it.
  EXPECT_EQ(it.Gain(1, 0, 1e9), std::complex<double>(1, 0)) << "no such record";
  it.model = 2;
  EXPECT_EQ(it.Gain(0, 0, 0), std::complex<double>(1, 0)) << "no frequency";
}

TEST(AGainItem, WorkFileForm) {
  TempDir dir;
  std::string p = dir.path("sol.bin");
  AGainItem s = solution(300, 4, 2, 9, 1, 3, 0.5f);
  {
    AFile f;
    ASSERT_TRUE(f.Open(p.c_str(), 0x8101));
    ASSERT_TRUE(s.Store(f));
  }
  std::string b = readAll(p);
  // Here the keys are 32-bit: 2 x 8 bytes for the times and 6 x 4 for source, setup, antenna,
  // reference antenna, Stokes and record count give 40, against 30 in the gain file.
  ASSERT_EQ(b.size(), 40u + 64u * 3u);
  EXPECT_EQ(at<int32_t>(b, 16), 4);
  EXPECT_EQ(at<int32_t>(b, 20), 2);
  EXPECT_EQ(at<int32_t>(b, 24), 9);
  EXPECT_EQ(at<int32_t>(b, 28), 2);
  EXPECT_EQ(at<int32_t>(b, 32), 1);
  EXPECT_EQ(at<int32_t>(b, 36), 3);
  AGainItem r;
  {
    AFile f;
    ASSERT_TRUE(f.Open(p.c_str(), 0x8000));
    ASSERT_TRUE(r.Load(f));
  }
  EXPECT_EQ(r.K, 3);
  ASSERT_EQ(r.count(), 3);
  EXPECT_TRUE(samePar(r.pars(2), s.pars(2)));
  EXPECT_EQ(r.stokes, 1);
  // A single missing byte in the last record is enough for the load to fail, even into an item
  // that already holds data.
  writeAll(p, b.substr(0, b.size() - 1));
  AFile f;
  ASSERT_TRUE(f.Open(p.c_str(), 0x8000));
  EXPECT_FALSE(r.Load(f));
}

TEST(GainFile, LayoutAndRoundTrip) {
  TempDir dir;
  std::string p = dir.path("sol.gnd");
  AGainArray gains(2, 1);
  // The sources come as 5, 2, 5; the header must list each once in rising order, 2 and then 5.
  gains.Add(item(0, 60, 5, 1, 3, 1, 2));
  gains.Add(item(60, 60, 2, 1, 4, 1, 2));
  gains.Add(item(60, 60, 5, 1, 4, 1, 2));
  AGainFileHdr hdr;
  hdr.stokes.nStokes = 2;
  hdr.stokes.codes[0] = -1;
  hdr.stokes.codes[1] = -2;
  hdr.date = 2459000.5;
  hdr.SetSrcs(gains);
  {
    AFile f;
    ASSERT_TRUE(f.Open(p.c_str(), 0x8101));
    // The header goes first and the array straight after it, in one open file; loading must keep
    // the same order, because the array has no position of its own.
    ASSERT_TRUE(hdr.Store(f));
    ASSERT_TRUE(gains.Store(f));
  }
  std::string b = readAll(p);
  const size_t m = 2, itemBytes = 30 + 64 * 2;
  // The header takes 30 bytes plus 2 for each source, and the array's IF count, Stokes count and
  // item count take 12. With two sources and three items of 158 bytes that is 42 + 4 + 474 = 520.
  ASSERT_EQ(b.size(), 42 + 2 * m + 3 * itemBytes);
  EXPECT_EQ(at<int16_t>(b, 0), 2);
  EXPECT_EQ(at<int16_t>(b, 2), -1);
  EXPECT_EQ(at<int16_t>(b, 4), -2);
  // The Stokes block always has room for eight 16-bit codes after its count, 18 bytes in all, so
  // the date follows at 18. Codes not in use are written as 0.
  EXPECT_EQ(at<int16_t>(b, 6), 0);
  EXPECT_EQ(at<double>(b, 18), 2459000.5);
  EXPECT_EQ(at<int32_t>(b, 26), 2);
  EXPECT_EQ(at<int16_t>(b, 30), 2);
  EXPECT_EQ(at<int16_t>(b, 32), 5);
  EXPECT_EQ(at<int32_t>(b, 34), 2);
  EXPECT_EQ(at<int32_t>(b, 38), 1);
  EXPECT_EQ(at<int32_t>(b, 42), 3);
  // The first item starts at 46, after the two sources and the three counts; the second is 158
  // bytes on, at 204.
  EXPECT_EQ(at<double>(b, 46 + itemBytes), 60);

  AGainFileHdr h2;
  AGainArray g2;
  {
    AFile f;
    ASSERT_TRUE(f.Open(p.c_str(), 0x8000));
    ASSERT_TRUE(h2.Load(f));
    ASSERT_TRUE(g2.Load(f));
  }
  AArray<int> srcs;
  EXPECT_EQ(h2.GetSrcs(srcs), 2);
  EXPECT_EQ(srcs(0), 2);
  EXPECT_EQ(srcs(1), 5);
  EXPECT_EQ(h2.date, 2459000.5);
  EXPECT_EQ(g2.GetIFs(), 2);
  EXPECT_EQ(g2.GetStokes(), 1);
  ASSERT_EQ(g2.count(), 3);
  EXPECT_EQ(g2(2).source, 5);
  EXPECT_TRUE(samePar(g2(1).pars(1), gains(1).pars(1)));

  // No sources: the source count 0, then at once the IF count.
  AGainFileHdr empty;
  AGainArray none(4, 2);
  {
    AFile f;
    ASSERT_TRUE(f.Open(p.c_str(), 0x8101));
    ASSERT_TRUE(empty.Store(f));
    ASSERT_TRUE(none.Store(f));
  }
  b = readAll(p);
  ASSERT_EQ(b.size(), 42u);
  EXPECT_EQ(at<int32_t>(b, 26), 0);
  // With an empty source list the array's counts move forward by the four bytes the two sources
  // took above.
  EXPECT_EQ(at<int32_t>(b, 30), 4);
  EXPECT_EQ(at<int32_t>(b, 34), 2);
  EXPECT_EQ(at<int32_t>(b, 38), 0);
}

TEST(GainFile, BadFilesAreRefused) {
  TempDir dir;
  std::string p = dir.path("bad.gnd");
  AGainArray gains(1, 1);
  gains.Add(item(0, 60, 1, 1, 1, 0, 1));
  AGainFileHdr hdr;
  hdr.SetSrcs(gains);
  {
    AFile f;
    ASSERT_TRUE(f.Open(p.c_str(), 0x8101));
    ASSERT_TRUE(hdr.Store(f));
    ASSERT_TRUE(gains.Store(f));
  }
  const std::string good = readAll(p);
  // With one source the header is 32 bytes, so the IF count is at 32, the Stokes count at 36, the
  // item count at 40 and the first item at 44, its own record count 26 further on. A nonzero cut
  // removes that many bytes from the end and leaves the rest alone; otherwise value overwrites 2
  // or 4 bytes at offset.
  struct Case { const char* what; size_t offset; int32_t value; bool asShort; size_t cut; } cases[] = {
      {"Stokes count 9", 0, 9, true, 0},
      {"negative source count", 26, -1, false, 0},
      {"negative IF count", 32, -2, false, 0},
      {"IF count beyond 16 bits", 32, 40000, false, 0},
      {"IF count other than the records'", 32, 2, false, 0},
      {"Stokes count of the array 9", 36, 9, false, 0},
      {"item count beyond the file", 40, 1000, false, 0},
      {"negative item count", 40, -1, false, 0},
      {"item parameters beyond the file", 44 + 26, 50, false, 0},
      {"cut in the last record", 0, 0, false, 1},
      {"cut in the header", 0, 0, false, good.size() - 20},
  };
  for (const Case& c : cases) {
    std::string b = good;
    if (c.cut) {
      b.resize(b.size() - c.cut);
    } else if (c.asShort) {
      zidtest::put<int16_t>(b, c.offset, (int16_t)c.value);
    } else {
      zidtest::put<int32_t>(b, c.offset, c.value);
    }
    writeAll(p, b);
    AFile f;
    ASSERT_TRUE(f.Open(p.c_str(), 0x8000));
    AGainFileHdr h;
    AGainArray g;
    // Either load may be the one to refuse. The array is not read once the header has failed,
    // since the file position would mean nothing.
    EXPECT_FALSE(h.Load(f) && g.Load(f)) << c.what;
  }
  // Found by fuzzing: 2^31 - 1 IFs made every averaging bin ask for gigabytes.
  AllocWatch watch;
  AFile f;
  ASSERT_TRUE(f.Open((std::string(SUITE_TESTDATA) + "/fuzz/gnd_gains/fault_huge_if_count.gnd").c_str(), 0x8000));
  AGainFileHdr h;
  AGainArray g;
  EXPECT_FALSE(h.Load(f) && g.Load(f));
  // Planning and averaging are run on the array even though its load was refused: whatever a
  // failed load leaves behind must not lead to large allocations.
  std::unique_ptr<AArray<AGainMeanInfo>> plan(GetGainMeanInfo(g));
  std::unique_ptr<AGainArray>(GainAverrage(*plan, g, nullptr));
  if (AllocWatch::Works()) {
    EXPECT_LT(watch.Largest(), 1u << 20);
  }
}

TEST(AGainFileHdr, StokesCodesOfTheMixes) {
  AArray<AStokesMix> mixes;
  // An item with index -1 is absent, and the code is then that of the other item, here -1. The
  // next mix uses both items and gets 1, which is neither of their codes.
  mixes.Add(AStokesMix(0, AStokesItem(0, -1), AStokesItem(-1, 0)));
  mixes.Add(AStokesMix(1, AStokesItem(1, -2), AStokesItem(0, -1)));
  AGainFileHdr h;
  // A stale code beyond the new count; SetStokes has to clear it to 0.
  h.stokes.codes[5] = 7;
  h.SetStokes(mixes);
  EXPECT_EQ(h.stokes.nStokes, 2);
  EXPECT_EQ(h.stokes.codes[0], -1);
  EXPECT_EQ(h.stokes.codes[1], 1);
  for (int k = 2; k < 8; ++k) EXPECT_EQ(h.stokes.codes[k], 0);

  // Brings the list to ten mixes. Code 7 comes from one of the added ones, whose only present item
  // has code -3.
  for (int k = 0; k < 8; ++k) mixes.Add(AStokesMix(0, AStokesItem(-1, 0), AStokesItem(k, -3)));
  h.SetStokes(mixes);
  EXPECT_EQ(h.stokes.nStokes, 8) << "cut to the eight codes of the block";
  EXPECT_EQ(h.stokes.codes[7], -3);
}

TEST(AGainArray, MergingSolutions) {
  AGainArray gains(2, 2);
  EXPECT_EQ(gains.Index(1, 1), 3);
  // Add returns the position of the item that was merged into or inserted, or -1 if it refuses the
  // solution.
  EXPECT_EQ(gains.Add(solution(100, 1, 1, 5, 0, 2, 2.0f)), 0);
  EXPECT_EQ(gains.Add(solution(100, 1, 1, 5, 1, 2, 3.0f)), 0) << "same time and keys, other Stokes";
  ASSERT_EQ(gains.count(), 1);
  const AGainArrayItem& it = gains(0);
  EXPECT_EQ(it.model, 0);
  EXPECT_EQ(it.refAnt, 2);
  EXPECT_EQ(it.length, 60);
  // Two IFs times two Stokes products: the item has a place for every combination, and each
  // solution fills only those of its own Stokes index. Stokes 0 brought 2 and 3, Stokes 1 brought
  // 3 and 4.
  ASSERT_EQ(it.pars.count(), 4);
  EXPECT_EQ(it.pars(gains.Index(0, 0)).c[0], 2.0f);
  EXPECT_EQ(it.pars(gains.Index(1, 0)).c[0], 3.0f);
  EXPECT_EQ(it.pars(gains.Index(0, 1)).c[0], 3.0f);
  EXPECT_EQ(it.pars(gains.Index(1, 1)).c[0], 4.0f);

  // A NaN first coefficient keeps what was there; a new item starts at the unit gain.
  AGainItem nan = solution(100, 1, 1, 5, 0, 2, 9.0f);
  // Only IF 1 is marked as having no solution, so IF 0 takes the new 9 while IF 1 keeps its
  // earlier 3.
  nan.pars(1).c[0] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(gains.Add(nan), 0);
  EXPECT_EQ(gains(0).pars(gains.Index(0, 0)).c[0], 9.0f);
  EXPECT_EQ(gains(0).pars(gains.Index(1, 0)).c[0], 3.0f);

  AGainItem later = solution(200, 1, 1, 5, 1, 1, 6.0f);  // one IF only
  EXPECT_EQ(gains.Add(later), 1);
  EXPECT_EQ(gains(1).pars(gains.Index(0, 1)).c[0], 6.0f);
  // The solution had no record for IF 1, so that place holds c[0] = 1 and a rate of 0 and stays
  // neutral.
  EXPECT_EQ(gains(1).pars(gains.Index(1, 1)).c[0], 1.0f);
  EXPECT_EQ(gains(1).pars(gains.Index(1, 1)).c[2], 0.0f);

  // Kept in time order: an earlier solution goes before the later items.
  EXPECT_EQ(gains.Add(solution(50, 1, 1, 5, 0, 2, 1.0f)), 0);
  // The times are now 50, 100 and 200; the new item goes behind the one of equal time, at position
  // 2.
  EXPECT_EQ(gains.Add(solution(100, 1, 1, 6, 0, 2, 1.0f)), 2) << "other antenna, same time";
  EXPECT_EQ(gains(0).time, 50);
  EXPECT_EQ(gains(3).time, 200);
  // Two Stokes products allow the indices 0 and 1. The refused solution must leave the count at 4.
  EXPECT_EQ(gains.Add(solution(100, 1, 1, 6, 2, 2, 1.0f)), -1) << "no such Stokes index";
  EXPECT_EQ(gains.count(), 4);

  AGainArray copy(0, 0);
  copy = gains;
  EXPECT_EQ(copy.GetIFs(), 2);
  EXPECT_EQ(copy.GetStokes(), 2);
  EXPECT_EQ(copy.count(), 4);
  // The copy needs records of its own; with shared storage, a change in one array would show in
  // the other.
  EXPECT_NE(copy(0).pars.lpArray(), gains(0).pars.lpArray());
}

TEST(AGainArray, SortsAndMaps) {
  AGainArray gains(1, 1);
  gains.Add(item(60, 60, 2, 1, 9, 0, 1));
  gains.Add(item(0, 60, 2, 1, 9, 0, 1));
  gains.Add(item(0, 60, 1, 1, 12, 0, 1));
  gains.Add(item(0, 60, 1, 1, 3, 0, 1));
  gains.Add(item(60, 60, 1, 0, 3, 0, 1));
  AArray<int> map;
  // The maps list each number once in rising order and return how many there are; they do not need
  // sorted items. Reusing map shows that the earlier content is replaced.
  EXPECT_EQ(gains.GetTelescopeMap(map), 3);
  EXPECT_EQ(map(0), 3);
  EXPECT_EQ(map(1), 9);
  EXPECT_EQ(map(2), 12);
  EXPECT_EQ(gains.GetSourceMap(map), 2);
  EXPECT_EQ(map(0), 1);
  EXPECT_EQ(map(1), 2);

  gains.SortByTime();
  // Columns are time, source, setup, antenna, which is also the order of the sort keys: the two
  // items alike in the first three are ordered by antenna, 3 before 12.
  int expTime[][4] = {{0, 1, 1, 3}, {0, 1, 1, 12}, {0, 2, 1, 9}, {60, 1, 0, 3}, {60, 2, 1, 9}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(gains(k).time, expTime[k][0]) << k;
    EXPECT_EQ(gains(k).source, expTime[k][1]) << k;
    EXPECT_EQ(gains(k).freqSel, expTime[k][2]) << k;
    EXPECT_EQ(gains(k).antenna, expTime[k][3]) << k;
  }
  gains.SortByTlsc();
  // Columns are antenna, source, setup, time. Time counts last: for antenna 3, setup 0 at 60 s
  // comes before setup 1 at 0 s.
  int expTlsc[][4] = {{3, 1, 0, 60}, {3, 1, 1, 0}, {9, 2, 1, 0}, {9, 2, 1, 60}, {12, 1, 1, 0}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(gains(k).antenna, expTlsc[k][0]) << k;
    EXPECT_EQ(gains(k).source, expTlsc[k][1]) << k;
    EXPECT_EQ(gains(k).freqSel, expTlsc[k][2]) << k;
    EXPECT_EQ(gains(k).time, expTlsc[k][3]) << k;
  }
}

TEST(AGainArray, SolutionForARecordTime) {
  GainLookup gains(1, 1);
  gains.Add(item(0, 60, 1, 2, 4, 1, 1, 0.5f));
  gains.Add(item(60, 60, 1, -1, 4, 1, 1, 0.7f));  // valid for every setup
  gains.Add(item(0, 60, 1, 2, 5, 1, 1, 0.9f));
  gains.Add(item(0, 60, 3, 2, 4, 1, 1, 0.1f));

  // search is the expected result of SearchForTlsc: the position plus one for a hit, 0 for
  // nothing, and the complement of the plain position when the time is past the last solution. So
  // the item at position 1 is reported as 2 inside its interval and as ~1 after it.
  struct Case {
    double t;
    int src, fq, antenna, search;
    double start, t0;
  } cases[] = {
      {30, 1, 2, 4, 1, 0, 0},        // inside the first interval
      {59.9, 1, 2, 4, 1, 0, 0},
      {60, 1, 2, 4, 2, 60, 60},      // the second begins where the first ends
      {119, 1, 7, 4, 2, 60, 60},     // any setup
      {-10, 1, 2, 5, 3, 0, 0},       // before the only solution: that one
      {120, 1, 2, 4, ~1, 60, 60},    // exactly at the end of the last: unchanged
      {250, 1, 2, 4, ~1, 240, 240},  // after it: aligned on its grid
      {30, 3, 2, 4, 4, 0, 0},
  };
  for (const Case& c : cases) {
    AUVXGroup g = group(c.t, c.src, c.fq, c.antenna, 0);
    EXPECT_EQ(gains.SearchForTlsc(g, c.antenna, 0, -1), c.search) << c.t;
    // The caller owns the returned item, here and in the other look-ups.
    std::unique_ptr<AGainArrayItem> sol(gains.GetGainForTlscLinear(g, c.antenna, -1));
    ASSERT_TRUE(sol) << c.t;
    EXPECT_EQ(sol->time, c.start) << c.t;
    EXPECT_EQ(sol->pars(0).t0, c.t0) << c.t;
    EXPECT_EQ(sol->length, 60);
  }
  // The given source replaces the record's; nothing for an unknown antenna, source or setup.
  AUVXGroup g = group(30, 9, 2, 4, 0);
  // The last argument, when not negative, is the source to search for: source 9 has no solutions,
  // source 3 has the fourth item.
  EXPECT_EQ(gains.SearchForTlsc(g, 4, 0, 3), 4);
  EXPECT_EQ(gains.SearchForTlsc(g, 4, 0, -1), 0);
  EXPECT_EQ(gains.GetGainForTlscLinear(g, 4, -1), nullptr);
  EXPECT_EQ(gains.SearchForTlsc(g, 8, 0, 1), 0);
  AUVXGroup other = group(30, 1, 3, 5, 0);
  // Antenna 5 has only a solution for setup 2 and none that fits every setup, so setup 3 finds
  // nothing.
  EXPECT_EQ(gains.SearchForTlsc(other, 5, 0, -1), 0);
}

// The lists by source and antenna find what the pass over every item finds: items in time order and shuffled,
// setups of their own and for any setup, record times on the items' ends, in gaps, outside them and NaN; an
// item added afterwards is found without another index.
TEST(AGainArray, IndexFindsWhatThePassOverAllFinds) {
  std::mt19937 gen(5);
  for (bool shuffled : {false, true}) {
    GainLookup plain(1, 1);
    for (int k = 0; k < 300; ++k) {
      // The integer division puts six items in each slot of 7.5 s. Every third starts 2.5 s late
      // and every fifth lasts only 3 s, which gives gaps as well as intervals that overlap or
      // touch.
      const double t = 7.5 * (k / 6) + (k % 3 == 0 ? 2.5 : 0);
      plain.Add(item(t, k % 5 == 0 ? 3.0 : 7.5, 1 + k % 2, k % 4 == 0 ? -1 : 1 + k % 3, 1 + k % 3, 1, 1));
    }
    // Add keeps time order, so a disordered array has to be made by swapping. The fixed seed keeps
    // the swaps the same in each run.
    if (shuffled)
      for (int k = plain.count() - 1; k > 0; --k) std::swap(plain(k), plain((int)(gen() % (unsigned)(k + 1))));
    // Copied after the shuffle, so both arrays hold the items in the same places and the returned
    // positions can be compared directly.
    GainLookup indexed(plain);
    indexed.BuildIndex();
    std::vector<double> times = {-5, 0, 2.5, 3, 7.5, 374.9, 375, 400, std::nan("")};
    for (int k = 0; k < 300; ++k) times.push_back(std::uniform_real_distribution<double>(-10, 400)(gen));
    // The exact end of each interval is where a slightly different comparison in the index would
    // first disagree.
    for (int k = 0; k < plain.count(); ++k) times.push_back(plain(k).time + plain(k).length);
    // Takes times by reference, so the value added further down is part of the second run. Source
    // 3 and antenna 4 have no items, which also covers the empty lists.
    auto compare = [&](const char* when) {
      for (double t : times)
        for (int src : {1, 2, 3})
          for (int fq : {1, 2, 3})
            for (int ant : {1, 2, 3, 4}) {
              AUVXGroup g = group(t, src, fq, ant, ant);
              ASSERT_EQ(indexed.SearchForTlsc(g, ant, 0, -1), plain.SearchForTlsc(g, ant, 0, -1))
                  << when << " " << shuffled << " t " << t << " src " << src << " fq " << fq << " ant " << ant;
            }
    };
    compare("indexed");
    // The same item goes into both arrays, and 505 falls inside its interval from 500 to 510.
    // BuildIndex is not called again, so Add must keep the index up to date.
    plain.Add(item(500, 10, 1, 1, 1, 1, 1));
    indexed.Add(item(500, 10, 1, 1, 1, 1, 1));
    times.push_back(505);
    compare("after Add");
  }
}

// In a gap between two solutions of an antenna the gain moves linearly in amplitude and phase (the shorter arc)
// from the earlier at its end to the later at its start; the rate term of the earlier one counts up to its end.
TEST(AGainArray, GapBetweenSolutionsIsInterpolated) {
  auto complexItem = [](double t, double len, std::complex<double> g, double rate) {
    AGainArrayItem it;
    it.time = t, it.length = len, it.source = 1, it.freqSel = 2, it.antenna = 4, it.model = 0;
    AGainParItem p = par(t, 1e9, (float)g.real(), (float)g.imag());
    // In model 0 this rate adds to the real part only: the third solution grows from 1.0 to 1.0 +
    // 0.001 x 100 = 1.1 at its end.
    p.c[2] = (float)rate;  // real part per second
    it.pars.Add(p);
    return it;
  };
  const double deg = 3.14159265358979 / 180;
  GainLookup gains(1, 1);
  gains.Add(complexItem(0, 100, std::polar(2.0, 170 * deg), 0.0));
  gains.Add(complexItem(300, 100, std::polar(1.0, -170 * deg), 0.0));
  gains.Add(complexItem(500, 100, {1.0, 0.0}, 0.001));  // ends at 1.1 + 0i
  gains.Add(complexItem(900, 100, {0.0, 1.1}, 0.0));
  // In the first gap, from 100 to 300, t = 250 is three quarters of the way: the amplitude is 2 -
  // 0.75 = 1.25 and the phase 170 + 15 = 185, that is -175 degrees. In the gap from 600 to 900, t
  // = 750 is half way, so the phase is 45 between 0 and 90.
  struct Case {
    double t, amp, phaseDeg;
  } cases[] = {
      {50, 2.0, 170},        // inside: that solution
      {100, 2.0, 170},       // the gap's start
      {200, 1.5, 180},       // half way, across the wrap: 170 -> 190 is 20 degrees, not 340
      {250, 1.25, -175},
      {299.999, 1.0, -170},  // the later one's start
      {750, 1.1, 45},        // from 1.1 at the end of the third to 1.1i at the start of the fourth
      {-50, 2.0, 170},       // before the first: the first
  };
  for (const Case& c : cases) {
    AUVXGroup g = group(c.t, 1, 2, 4, 0);
    std::unique_ptr<AGainArrayItem> sol(gains.GetGainForTlscLinear(g, 4, -1));
    ASSERT_TRUE(sol) << c.t;
    // Evaluated at the record's own time, so a rate term left in the interpolated item would show
    // as a wrong amplitude.
    const std::complex<double> v = sol->Gain(0, c.t, 1e9);
    EXPECT_NEAR(std::abs(v), c.amp, 1e-5) << c.t;
    EXPECT_NEAR(std::remainder(std::arg(v) - c.phaseDeg * deg, 2 * 3.14159265358979), 0, 1e-5) << c.t;
  }
  // The same time asked again, and again after the later solution was changed in place: each answer from the
  // solutions as they are then.
  AUVXGroup mid = group(200, 1, 2, 4, 0);
  // An amplitude of 1 leaves the later solution as it was and gives 1.5; with 3 the answer must
  // become 2.5. An interpolation remembered from the first round would still give 1.5.
  for (double amp : {1.0, 3.0}) {
    AGainParItem& p = gains(1).pars(0);
    p.c[0] = (float)(amp * std::cos(-170 * deg)), p.c[1] = (float)(amp * std::sin(-170 * deg));
    for (int again = 0; again < 2; ++again) {
      std::unique_ptr<AGainArrayItem> sol(gains.GetGainForTlscLinear(mid, 4, -1));
      ASSERT_TRUE(sol);
      EXPECT_NEAR(std::abs(sol->Gain(0, 200, 1e9)), (2.0 + amp) / 2, 1e-5) << amp << " " << again;
    }
  }
  // After the last: the last one, as before.
  AUVXGroup late = group(1000, 1, 2, 4, 0);
  std::unique_ptr<AGainArrayItem> last(gains.GetGainForTlscLinear(late, 4, -1));
  ASSERT_TRUE(last);
  EXPECT_NEAR(std::abs(last->Gain(0, 1000, 1e9) - std::complex<double>(0, 1.1)), 0, 1e-6);
}

TEST(GainAverrage, PairsOfSolutions) {
  AGainArray gains(1, 1);
  // Solutions start at 10, 70, 130 and 190 s. Antenna 2 gets the values 0 to 3 with reference
  // frequencies 100 apart, antenna 5 gets 0 to 30 in tens.
  for (int k = 0; k < 4; ++k) {
    AGainArrayItem a = item(10 + 60 * k, 60, 1, 1, 2, 0, 1, (float)k);
    a.pars(0).f0 = 1e9 + 100 * k;
    gains.Add(a);
    gains.Add(item(10 + 60 * k, 60, 1, 1, 5, 0, 1, 10.0f * (float)k));
  }
  gains.Add(item(0, 30, 2, 1, 2, 0, 1, 4));
  std::unique_ptr<AArray<AGainMeanInfo>> plan(GetGainMeanInfo(gains));
  // The plan has one line for each source. Source 2 has a single solution, so its shortest
  // interval is that solution's length, 30.
  ASSERT_EQ(plan->count(), 2);
  EXPECT_EQ((*plan)(0).source, 1);
  EXPECT_EQ((*plan)(0).minInterval, 60);
  EXPECT_EQ((*plan)(0).interval, 60);
  EXPECT_EQ((*plan)(0).start, 10);
  EXPECT_EQ((*plan)(1).source, 2);
  EXPECT_EQ((*plan)(1).minInterval, 30);

  (*plan)(0).interval = 120;
  std::unique_ptr<AGainArray> mean(GainAverrage(*plan, gains, nullptr));
  ASSERT_TRUE(mean);
  EXPECT_EQ(mean->GetIFs(), 1);
  EXPECT_EQ(mean->GetStokes(), 1);
  ASSERT_EQ(mean->count(), 5);
  // Sorted by time: (0, src 2), then the bins at 10 and 130 of antennas 2 and 5.
  EXPECT_EQ((*mean)(0).source, 2);
  EXPECT_EQ((*mean)(0).pars(0).c[0], 4.0f);
  // c0 and f0 are plain means: antenna 5 has (20 + 30) / 2 = 25 in its second bin, and antenna 2
  // has 1e9 + (0 + 100) / 2 in its first. The rate c2 stays 1, as item() gives every first record
  // a c[2] of 1.
  struct Bin { double start; int antenna; float c0, c2; double f0; } bins[] = {
      {10, 2, 0.5f, 1.0f, 1e9 + 50}, {10, 5, 5.0f, 1.0f, 1e9}, {130, 2, 2.5f, 1.0f, 1e9 + 250}, {130, 5, 25.0f, 1.0f, 1e9},
  };
  for (int k = 0; k < 4; ++k) {
    const AGainArrayItem& it = (*mean)(k + 1);
    EXPECT_EQ(it.time, bins[k].start) << k;
    EXPECT_EQ(it.length, 120) << k;
    EXPECT_EQ(it.antenna, bins[k].antenna) << k;
    EXPECT_EQ(it.pars(0).t0, bins[k].start) << k;
    EXPECT_FLOAT_EQ(it.pars(0).c[0], bins[k].c0) << k;
    EXPECT_FLOAT_EQ(it.pars(0).c[2], bins[k].c2) << k;
    EXPECT_DOUBLE_EQ(it.pars(0).f0, bins[k].f0) << k;
    EXPECT_EQ(it.refAnt, 3);
  }

  // A plan line without a usable interval keeps its solutions as they are.
  (*plan)(0).interval = 0;
  std::unique_ptr<AGainArray> kept(GainAverrage(*plan, gains, nullptr));
  EXPECT_EQ(kept->count(), gains.count());
}

// A header of the most IFs and Stokes products with no solutions (a damaged file can say anything there): the
// averaging sizes nothing by the header's count.
TEST(GainAverrage, AWideHeaderWithoutSolutionsSizesNothing) {
  AGainArray gains(zid::kMaxIFs, zid::kMaxStokes);
  std::unique_ptr<AArray<AGainMeanInfo>> plan(GetGainMeanInfo(gains));
  // Started after the plan is made, so only the averaging is measured, against a limit of 64 KiB.
  AllocWatch watch;
  std::unique_ptr<AGainArray> mean(GainAverrage(*plan, gains, nullptr));
  ASSERT_TRUE(mean);
  EXPECT_EQ(mean->count(), 0);
  if (AllocWatch::Works()) { EXPECT_LT(watch.Largest(), (size_t)1 << 16); }
}

TEST(GainAverrage, PhasesAcrossTheWrap) {
  // Phase-model solutions just either side of +-pi, and a pair near 0 for comparison.
  struct Case { float a, b; double mean; } cases[] = {
      {(float)(kPi - 0.1), (float)(-kPi + 0.1), kPi},
      {(float)(-kPi + 0.05), (float)(kPi - 0.15), -kPi - 0.05},
      {0.2f, 0.4f, 0.3},
      {6.0f, 6.2f, 6.1},
  };
  for (const Case& c : cases) {
    AGainArray gains(1, 1);
    gains.Add(item(0, 60, 1, 1, 2, 1, 1, c.a));
    gains.Add(item(60, 60, 1, 1, 2, 1, 1, c.b));
    std::unique_ptr<AArray<AGainMeanInfo>> plan(GetGainMeanInfo(gains));
    (*plan)(0).interval = 120;
    std::unique_ptr<AGainArray> mean(GainAverrage(*plan, gains, nullptr));
    ASSERT_EQ(mean->count(), 1);
    double phase = (*mean)(0).pars(0).c[0];
    // Any whole number of turns is accepted, so the average may report either pi or -pi.
    EXPECT_NEAR(std::remainder(phase - c.mean, 2 * kPi), 0, 1e-5) << c.a << " " << c.b;
    // Time 0 is the start of the bin and 1e9 its reference frequency, so the rate term that item()
    // sets adds nothing and the gain shows the mean phase alone.
    std::complex<double> g = (*mean)(0).Gain(0, 0, 1e9);
    EXPECT_NEAR(std::arg(g * std::polar(1.0, -c.mean)), 0, 1e-5);
  }
}

TEST(GainAverrage, ProgressOnlyWhenThePercentageChanges) {
  AGainArray gains(1, 1);
  // Each antenna has one solution, so nothing is merged and 250 items come out. Each is 0.4 % of
  // the work, so many steps leave the whole percentage as it was.
  for (int a = 0; a < 250; ++a) gains.Add(item(0, 60, 1, 1, a, 0, 1));
  std::unique_ptr<AArray<AGainMeanInfo>> plan(GetGainMeanInfo(gains));
  spy::Bar bar;
  ASSERT_NE(bar.GetSafeHwnd(), nullptr);
  std::unique_ptr<AGainArray> mean(GainAverrage(*plan, gains, &bar));
  EXPECT_EQ(mean->count(), 250);
  const std::vector<int> pos = bar.positions();
  // 101 positions, each from 0 to 100 exactly once and in order: a repeated percentage must not be
  // sent to the bar.
  ASSERT_EQ(pos.size(), 101u);
  for (int k = 0; k <= 100; ++k) EXPECT_EQ(pos[(size_t)k], k);
  const std::vector<std::string> texts = bar.texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Sorting...");
}

}  // namespace gains_gain_file_test
