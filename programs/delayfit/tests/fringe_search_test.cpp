// The fringe search: single maps, delays recovered from fixtures, the signal-to-noise ratio against
// theory, the cross hands against every reference, threads, failures and cancelling.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include <tbb/global_control.h>

#include "DelayfitTlscMapArray.h"
#include "delayfit_test_util.h"

namespace fringe_search_test {

using dftest::Fixture;
using dftest::SearchRun;

namespace {

// Tests the fringe search from a single transformed map up to whole intervals with closing paths.
// The first tests fill a map by hand and compare peak, delay and ratio with values worked out
// independently. The others write a synthetic file with known delays, read it into stamps, combine
// them into a temporary visibility file and search that file, so a wrong phase sign or antenna
// order anywhere along the way shows up in the stored items. Further tests cover the choice of
// reference, noise, thread counts, a missing antenna, failures and cancelling.
constexpr double kNs = 1e-9;

struct CellCase {
  const char* name;
  int F;
  int channels;        // filled columns
  double turn;         // phase step per channel, radians
  double timePhase;    // phase step per row, radians
  int count;
  double delay;        // expected c
};

// A quarter turn per 1 MHz channel is one turn per 4 MHz, or 250 ns. In 128 columns the peak lies
// 32 columns below the centre at 64, so the delay is (32 - 64) / (128 * 1 MHz) = -250 ns. A map
// without samples must give delay 0 and the fixed ratio 1e38 instead of dividing by zero.
TEST(TransformCell, PeakDelayAndEmptyMaps) {
  const CellCase cases[] = {
      {"quarter turn per channel", 128, 32, M_PI / 2, 0, 32 * 16, -250 * kNs},
      {"no sample", 128, 32, M_PI / 2, 0, 0, 0},
      {"one column", 1, 1, 0, 0.3, 16, 0},
  };
  // Only the first 16 of 64 rows are filled; the zeros left in the others refine the rate axis
  // without adding data.
  const int timeSize = 16, R = timeSize * 4;
  for (const CellCase& k : cases) {
    SCOPED_TRACE(k.name);
    DelayfitMap map(R, k.F);
    map.Zero();
    for (int r = 0; r < timeSize; ++r)
      for (int c = 0; c < k.channels; ++c) map(r, c) = std::polar(1.0f, (float)(k.turn * c + k.timePhase * r));
    plat::sig::Dft1D<float> rows(k.F), columns(R);
    std::vector<DelayfitCell> column(2 * R);
    double delay = 99, ratio = 0;
    TransformCell(map, k.count, 4, 4, 1e6, rows, columns, column.data(), delay, ratio);
    EXPECT_NEAR(delay, k.delay, 1e-15);
    if (k.count == 0) { EXPECT_EQ(ratio, 1e38); }
    else EXPECT_GT(ratio, 5);
    if (k.F == 128 && k.count > 0) {
      // Peak column 32 after the swap, at the centre row (no rate).
      const double want = std::abs(map(R / 2, 32));
      for (int r = 0; r < R; ++r)
        for (int c = 0; c < k.F; ++c) ASSERT_LE(std::abs(map(r, c)), want + 1e-3);
    }
  }
}

// The map after TransformCell is the row and column transforms with the quadrants exchanged.
TEST(TransformCell, MapIsTheSwappedTransform) {
  // The second size has a single column, where there is no frequency axis to transform into delays
  // and the columns must not be exchanged.
  for (auto [R, F] : {std::pair{16, 8}, std::pair{8, 1}}) {
    SCOPED_TRACE(F);
    std::mt19937 g(2);
    std::uniform_real_distribution<float> u(-1, 1);
    DelayfitMap map(R, F), ref(R, F);
    // Both maps get the same random values because TransformCell overwrites its input; the copy is
    // transformed step by step below.
    for (int i = 0; i < R; ++i)
      for (int j = 0; j < F; ++j) ref(i, j) = map(i, j) = DelayfitCell(u(g), u(g));
    plat::sig::Dft1D<float> rows(F), columns(R);
    std::vector<DelayfitCell> column(2 * R);
    double delay, ratio;
    TransformCell(map, 3, 1, 1, 1e6, rows, columns, column.data(), delay, ratio);
    // Rows go through the backward transform and columns through the forward one. Exchanging the
    // two directions would mirror the delay and the rate.
    for (int i = 0; i < R; ++i) rows.Backward(ref.row(i));
    for (int j = 0; j < F; ++j) {
      for (int i = 0; i < R; ++i) column[i] = ref(i, j);
      columns.Forward(column.data());
      for (int i = 0; i < R; ++i) ref(i, j) = column[i];
    }
    double best = 0;
    int bi = 0, bj = 0;
    for (int i = 0; i < R; ++i)
      for (int j = 0; j < F; ++j) {
        // The exchange moves index 0 to the middle: with 16 rows, row 8 takes the former row 0 and
        // row 0 the former row 8.
        const DelayfitCell want = ref((i + R / 2) % R, F > 1 ? (j + F / 2) % F : 0);
        ASSERT_NEAR(std::abs(map(i, j) - want), 0, 1e-4) << i << "," << j;
        if (std::abs(want) / 3 > best) best = std::abs(want) / 3, bi = i, bj = j;
      }
    (void)bi;
    // With 8 columns a peak in column 3 means (3 - 4) / (8 * 1 MHz) = -125 ns. With one column the
    // integer F / 2 is 0, so the delay is 0.
    EXPECT_NEAR(delay, (bj - F / 2) / (F * 1e6), 1e-15);
  }
}

// A fixture of a few antennas with delays and an R-L offset, searched with the reference given.
struct SearchCase {
  const char* name;
  int antennas;
  int IFs;
  std::vector<double> tauL;
  double rl;
  int freqOversampling;
  int maxClosings;
  double bound;
};

void expectCrossHands(Fixture& fx, const fringesim::Params& p, const DelayfitCorrectItemArray& rec, int ref,
                      double bound) {
  // Product codes are looked up in the list because the order of RL and LR is not assumed.
  const int rl = dftest::mixOf(fx.mixes, -3), lr = dftest::mixOf(fx.mixes, -4);
  ASSERT_GE(rl, 0);
  ASSERT_GE(lr, 0);
  // Items are addressed by product, IF and antenna, the antenna counted from 0 here while its
  // number starts at 1.
  for (int j = 0; j < rec.A; ++j)
    for (int k = 1; k <= p.antennas; ++k) {
      SCOPED_TRACE(::testing::Message() << "IF " << j << " antenna " << k << " reference " << ref);
      const DelayfitCorrectItem& a = rec.Item(rl, j, k - 1);
      const DelayfitCorrectItem& b = rec.Item(lr, j, k - 1);
      // The reference is compared with itself, so its slope is exactly 0 and the delay formula
      // below, which mixes its two hands, does not apply to it.
      if (k == ref) {
        EXPECT_EQ(a[2], 0);
        EXPECT_EQ(b[2], 0);
        continue;
      }
      // Item [2] is the phase slope of antenna k against the reference.
      EXPECT_NEAR(-a[2] / (2 * M_PI), p.tau(k, fringesim::L) - p.tau(ref, fringesim::R), bound);
      EXPECT_NEAR(-b[2] / (2 * M_PI), p.tau(k, fringesim::R) - p.tau(ref, fringesim::L), bound);
      EXPECT_GT(a[5], 5);
      EXPECT_EQ(a[0], 0);
      EXPECT_EQ(a[1], 0);
    }
}

TEST(SearchInterval, DelaysComeBackWithinTheCell) {
  // The bound follows the spacing of the delay cells, which doubles when the oversampling drops
  // from 8 to 4. The last two rows differ only in the path limit, so closing paths must not shift
  // the delays.
  const SearchCase cases[] = {
      {"37 and -81 ns, oversampling 8", 3, 4, {0, -37 * kNs, 81 * kNs}, 0, 8, 3, 3.1 * kNs},
      {"37 and -81 ns, oversampling 4", 3, 4, {0, -37 * kNs, 81 * kNs}, 0, 4, 3, 3.9 * kNs},
      {"common R-L delay of 37 ns, baselines alone", 5, 4, {0, 12 * kNs, -40 * kNs, 7 * kNs, 25 * kNs}, 37 * kNs, 8,
       1, 3.1 * kNs},
      {"common R-L delay of 37 ns, paths of 3", 5, 4, {0, 12 * kNs, -40 * kNs, 7 * kNs, 25 * kNs}, 37 * kNs, 8, 3,
       3.1 * kNs},
  };
  for (const SearchCase& k : cases) {
    SCOPED_TRACE(k.name);
    zidsim::TempDir dir;
    fringesim::Params p;
    p.antennas = k.antennas;
    p.IFs = k.IFs;
    p.stamps = 16;
    p.tauL = k.tauL;
    p.rlDelay = k.rl;
    p.sigma = 0.2;
    ASSERT_TRUE(fringesim::write(dir.path("f.zid"), p));
    // Reference 1 is the first antenna of all its baselines, while reference 3 is second in 1-3
    // and 2-3, which exercises the sign change for reversed baselines.
    for (int ref : {1, 3}) {
      if (ref > k.antennas) continue;
      Fixture fx;
      ASSERT_TRUE(fx.Open(dir.path("f.zid")));
      DelayfitSearchSetup s;
      s.timeSize = 16;
      s.freqOversampling = k.freqOversampling;
      SearchRun run;
      dftest::search(fx, dir.path("v" + std::to_string(ref) + ".tmp"), s, ref, k.maxClosings, run);
      ASSERT_EQ(run.combined, 1);
      ASSERT_EQ(run.searched, 1);
      ASSERT_EQ(run.store.count(), 1);
      EXPECT_EQ(run.store(0)->reference, ref);
      expectCrossHands(fx, p, *run.store(0), ref, k.bound);
    }
  }
}

// The automatic reference of a file where baseline 1-2 misses most stamps is a middle antenna, and the
// cross hands still hold one quantity per antenna.
TEST(SearchInterval, CrossHandsAgreeForTheAutomaticReference) {
  zidsim::TempDir dir;
  fringesim::Params p;
  p.antennas = 5;
  p.IFs = 2;
  p.stamps = 16;
  p.tauL = {0, 12 * kNs, -40 * kNs, 7 * kNs, 25 * kNs};
  p.rlDelay = 37 * kNs;
  p.tweak = [](int stamp, int a1, int a2, AUVXGroup& g, AUVXVisibility&) {
    // Every odd stamp is flagged on the baselines of antenna 1 and on 2-5, which leaves those with
    // 8 of 16 stamps.
    if ((a1 == 1 || a2 == 1 || (a1 == 2 && a2 == 5)) && stamp % 2) g.flags = 1;
  };
  ASSERT_TRUE(fringesim::write(dir.path("f.zid"), p));
  DelayfitTlscMapArray stats;
  {
    // The inner block closes this reader before the fixture opens the same file.
    AUVXFile f;
    ASSERT_TRUE(f.Open(dir.path("f.zid").c_str(), 0));
    AUVXRead_FqS reader(&f, 1, 1, nullptr);
    AUVXGroup g;
    AUVXVisibility vis(f);
    int n = -1;
    while (reader.GetUVGVis(g, vis, n))
      if (g.flags == 0) stats.CountRecord(g);
  }
  const int ref = stats.BestAntenna(1, 1);
  // Antennas 3 and 4 both keep 8 + 3 * 16 = 56 unflagged records, 2 and 5 keep 48 and antenna 1
  // keeps 32; of the two equal ones the lower number is expected.
  EXPECT_EQ(ref, 3);
  Fixture fx;
  ASSERT_TRUE(fx.Open(dir.path("f.zid")));
  DelayfitSearchSetup s;
  s.timeSize = 16;
  s.freqOversampling = 8;
  for (int maxClosings : {1, 3}) {
    SCOPED_TRACE(maxClosings);
    SearchRun run;
    dftest::search(fx, dir.path("v" + std::to_string(maxClosings) + ".tmp"), s, ref, maxClosings, run);
    ASSERT_EQ(run.searched, 1);
    expectCrossHands(fx, p, *run.store(0), ref, 3.1 * kNs);
  }
}

TEST(SearchInterval, QuarterTurnGivesThePhaseSlopeWithTheSignRule) {
  zidsim::TempDir dir;
  fringesim::Params p;
  p.antennas = 2;
  p.IFs = 0;
  p.stokes = {-3};
  p.stamps = 8;
  p.tauL = {-250 * kNs, 0};  // the phase grows by a quarter turn per 1 MHz channel
  ASSERT_TRUE(fringesim::write(dir.path("q.zid"), p));
  Fixture fx;
  ASSERT_TRUE(fx.Open(dir.path("q.zid")));
  DelayfitSearchSetup s;
  s.timeSize = 8;
  SearchRun run;
  dftest::search(fx, dir.path("v.tmp"), s, 2, 1, run);  // reference is antenna 2: t > 0
  ASSERT_EQ(run.searched, 1);
  const DelayfitCorrectItem& it = run.store(0)->Item(0, 0, 0);
  // The slope is (pi / 2) / 1 MHz = 1.57e-6. A quarter turn falls exactly on a column when the
  // width is a power of two of at least 4, so no cell rounding needs to be allowed for.
  EXPECT_NEAR(it[2], 2 * M_PI * 250 * kNs, 1e-12);
  EXPECT_EQ(run.store(0)->Item(0, 0, 1)[2], 0);  // the reference
}

// ratio = m sqrt(2n) / sqrt(2 - pi/2) for n phasors of mean resultant length m.
TEST(SearchInterval, RatioFollowsTheTheoryForNoisyPhasors) {
  zidsim::TempDir dir;
  fringesim::Params p;
  p.antennas = 2;
  p.IFs = 0;
  p.stamps = 128;
  p.channels = 32;
  // 32 channels of 1 MHz resolve 1 / 32 MHz = 31.25 ns, so the delay stays on a column for any
  // whole oversampling and the peak loses nothing between cells.
  p.tauL = {31.25 * kNs, 0};  // on a cell of the map
  p.sigma = 4.5;
  p.seed = 11;
  ASSERT_TRUE(fringesim::write(dir.path("n.zid"), p));
  Fixture fx;
  ASSERT_TRUE(fx.Open(dir.path("n.zid")));
  DelayfitSearchSetup s;
  s.timeSize = 128;
  s.baselineOnly = true;
  SearchRun run;
  dftest::search(fx, dir.path("v.tmp"), s, 0, 1, run);
  ASSERT_EQ(run.searched, 1);
  ASSERT_EQ(run.store.count(), 1);
  for (int code : {-3, -4}) {
    const int m = dftest::mixOf(fx.mixes, code);
    std::complex<double> sum = 0;
    int n = 0;
    for (int st = 0; st < fx.stamps.count(); ++st) {
      const DelayfitBLVisItem& item = (*fx.stamps(st))(0);
      for (int c = 0; c < p.channels; ++c) {
        const AUVXComplex& v = item.values.lpArray()[item.values.index(c, 0, m)];
        // Removing the injected phase lines the signal up, so the length of the summed unit
        // phasors divided by n measures the coherence left by this very noise.
        const double inj = fringesim::phase(p, code, 1, 2, item.time, p.Freq(0, c));
        sum += std::polar(1.0, std::atan2((double)v.im, (double)v.re) - inj);
        ++n;
      }
    }
    const double mrl = std::abs(sum) / n;
    ASSERT_GE(n, 4096);
    ASSERT_GT(mrl, 0.1);
    ASSERT_LT(mrl, 0.3);
    // The peak amplitude is n * m, and the noise amplitude follows a Rayleigh law with deviation
    // sqrt(n / 2) * sqrt(2 - pi / 2). For n = 4096 the quotient is about 138 m, so 14 to 41 in the
    // range accepted above.
    const double theory = mrl * std::sqrt(2.0 * n) / std::sqrt(2 - M_PI / 2);
    EXPECT_NEAR(run.store(0)->Item(m, 0, 0)[5] / theory, 1, 0.1) << "product " << code;
  }
}

TEST(SearchInterval, SameResultsOnOneAndEightThreads) {
  zidsim::TempDir dir;
  fringesim::Params p;
  p.antennas = 5;
  p.IFs = 4;
  p.stamps = 16;
  p.tauL = {0, 12 * kNs, -40 * kNs, 7 * kNs, 25 * kNs};
  p.rlDelay = 37 * kNs;
  p.sigma = 1;
  ASSERT_TRUE(fringesim::write(dir.path("t.zid"), p));
  std::vector<double> got[2];
  for (int pass = 0; pass < 2; ++pass) {
    // This is an upper limit on the worker threads, in force until the object goes out of scope at
    // the end of each pass.
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, pass == 0 ? 1 : 8);
    Fixture fx;
    ASSERT_TRUE(fx.Open(dir.path("t.zid")));
    DelayfitSearchSetup s;
    s.timeSize = 16;
    SearchRun run;
    dftest::search(fx, dir.path("v" + std::to_string(pass)), s, 3, 3, run);
    ASSERT_EQ(run.searched, 1);
    for (int i = 0; i < run.store(0)->count(); ++i)
      for (int e = 0; e < 6; ++e) got[pass].push_back((*run.store(0))(i)[e]);
  }
  // The sizes are compared first with ASSERT because the loop indexes both lists.
  ASSERT_EQ(got[0].size(), got[1].size());
  for (size_t i = 0; i < got[0].size(); ++i) EXPECT_NEAR(got[0][i], got[1][i], 1e-12) << i;
}

TEST(SearchInterval, BaselineWithoutAntennaRowIsSkippedAndCounted) {
  zidsim::TempDir dir;
  fringesim::Params p;
  p.antennas = 4;
  p.stamps = 8;
  ASSERT_TRUE(fringesim::write(dir.path("a.zid"), p));
  Fixture fx;
  ASSERT_TRUE(fx.Open(dir.path("a.zid")));
  // The row is removed only from the table in memory; the stamps still hold the baselines of
  // antenna 4. With reference 1 the records cover 1-2, 1-3 and 1-4, so just one baseline is
  // skipped and three antennas remain in the store.
  fx.antennas.DeleteItems(fx.antennas.IndexForID(4), 1);
  DelayfitSearchSetup s;
  s.timeSize = 8;
  SearchRun run;
  dftest::search(fx, dir.path("v.tmp"), s, 1, 3, run);
  ASSERT_EQ(run.searched, 1);
  EXPECT_EQ(run.log.skippedBaselines, 1);
  EXPECT_EQ(run.store(0)->C, 3);
}

TEST(SearchInterval, FailsOnMapsBeyondMemoryAndOnUnreadableRecords) {
  zidsim::TempDir dir;
  fringesim::Params p;
  p.antennas = 3;
  p.stamps = 4;
  ASSERT_TRUE(fringesim::write(dir.path("m.zid"), p));
  Fixture fx;
  ASSERT_TRUE(fx.Open(dir.path("m.zid")));
  {
    DelayfitSearchSetup s;
    // 65536 steps oversampled 32 times make 2097152 rows before the columns are counted.
    s.timeSize = 65536;
    s.timeOversampling = 32;
    s.freqOversampling = 32;
    SearchRun run;
    dftest::search(fx, dir.path("big.tmp"), s, 1, 3, run);
    EXPECT_EQ(run.searched, 0);
    // The result is also 0 when the search was never reached, so the message is what shows that
    // the allocation failed.
    EXPECT_EQ(run.log.error, CString("Not enought memory. Change FFT size or oversanmpling factor."));
  }
  {
    DelayfitVisFile vf;
    ASSERT_TRUE(vf.OpenVisFile(dir.path("short.tmp").c_str(), DelayfitVisFile::RecordLength(2, 32, 1)));
    AUVXVisibility v(1, 32, 2);
    ASSERT_TRUE(vf.WriteRecord(0, 0.0, v));
    DelayfitPosArray pos;
    pos.start = 0;
    pos.end = 10;
    // The positions are entered by hand: record 0 exists, record 5 does not, so the failure comes
    // after a record has already been read.
    pos.AddRecord(1, 2, 0);
    pos.AddRecord(1, 2, 5);  // past the end of the file
    DelayfitSearchSetup s;
    s.timeSize = 8;
    DelayfitSearchLog log;
    DelayfitMatrixSet maps;
    DelayfitCorrectArray store;
    EXPECT_EQ(SearchInterval(s, log, maps, vf, pos, 1, 1, 0, 1, store, fx.antennas, fx.mixes, fx.freqs), 0);
    EXPECT_FALSE(log.error.IsEmpty());
    // After a failed read the maps must be released as well, not only the error set.
    EXPECT_TRUE(maps.IsEmpty());
  }
}

// The stop flag set at random moments of the combination and the search ends both cleanly.
TEST(SearchInterval, StopsAtRandomPoints) {
  zidsim::TempDir dir;
  fringesim::Params p;
  p.antennas = 6;
  p.IFs = 2;
  p.stamps = 32;
  ASSERT_TRUE(fringesim::write(dir.path("c.zid"), p));
  std::mt19937 gen(5);
  // The fixed seed repeats the waits of 0 to 40 ms, but where a stop lands still depends on the
  // speed of the machine, so the checks accept a stop in either stage.
  std::uniform_int_distribution<int> wait(0, 40000);
  int stopped = 0;
  for (int trial = 0; trial < 12; ++trial) {
    Fixture fx;
    ASSERT_TRUE(fx.Open(dir.path("c.zid")));
    std::atomic<int> stop{0};
    DelayfitSearchSetup s;
    s.timeSize = 32;
    s.stop = &stop;
    const int us = wait(gen);
    // This trial is stopped before the combination begins, which guarantees the one stopped run
    // required at the end.
    if (trial == 0) stop = 1;  // before anything
    // Started only after the fixture has opened: an ASSERT returning past a thread that has not
    // been joined would end the whole program.
    std::thread t([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(us));
      stop = 1;
    });
    SearchRun run;
    dftest::search(fx, dir.path("v" + std::to_string(trial)), s, 1, 3, run);
    // The thread refers to the local flag and must end before the flag goes out of scope. A
    // failing ASSERT in the helper leaves only the helper, so the join is still reached.
    t.join();
    // A stopped combination returns 0, which must stay distinct from the error result -1.
    EXPECT_NE(run.combined, -1);
    if (run.combined == 0) ++stopped;
    if (run.combined == 1) {
      EXPECT_EQ(run.searched, 1);  // a stopped search still returns 1
    }
  }
  EXPECT_GE(stopped, 1);
}

}  // namespace

}  // namespace fringe_search_test
