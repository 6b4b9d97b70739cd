// The model pass over a ZID file: map, constant and component-text models against sums of their own, add and
// subtract, the records it must leave alone, blocks of any size, the refusals and stops at random points.
#include <cmath>
#include <random>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <interaction/dialogs/AComponents.h>
#include <maps/AMapFile.h>
#include <model/AMapComps.h>
#include <model/AMapCompsGrid.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXHeader.h>

#include "iterimage_test_util.h"
#include "steps/ZorFFModelToZID.h"

namespace steps_model_to_zid_test {

using namespace itertest;

namespace {

// Radians in one arcsecond, pi / (180 * 3600). Map axes are in arcseconds, so positions need this
// factor before they meet u and v.
constexpr double kArcsec = 4.84813681109536e-6;
constexpr double kTwoPi = 6.283185307179586;

// LL is position 1 of threeSources' block.
AStokesMix LL() { return AStokesMix(0, AStokesItem(1, -2), AStokesItem(-1, 0)); }

// A map over +-2 mas, 3 x 3 unless given, with the given pixels (row, column, flux).
void writeMap(const std::string& path, std::vector<std::tuple<int, int, float>> pixels, unsigned rows = 3,
              unsigned cols = 3) {
  AMapFile f;
  // An ASSERT in this void helper returns from the helper alone: the caller carries on, so a map
  // that could not be written shows up again in the later checks.
  ASSERT_TRUE(f.Open(path.c_str(), 1));
  AMatrix<float> m(rows, cols);
  m.Zero();
  for (auto [r, c, v] : pixels) m((unsigned)r, (unsigned)c) = v;
  TMinMax range;
  // With 3 pixels the ends of the range are the centres of the outer pixels: indices 0, 1, 2 lie
  // at -2, 0, +2 mas, columns along x and rows along y. mapModel relies on this.
  range.x = TMnMx(-0.002, 0.002);
  range.y = TMnMx(-0.002, 0.002);
  range.z = TMnMx(0, 1);
  ASSERT_TRUE(f.PutMinMax(range));
  ASSERT_TRUE(f.PutMatrix(m));
}

// The channels first to last are inclusive and counted through the IFs, IF * 3 + channel for this
// observation. An empty map name makes the item take the constant handed to run instead of a map.
ZorFFMapNameItem item(const std::string& map, int first, int last, AStokesMix mix = LL()) {
  ZorFFMapNameItem it;
  it.mapName = map.c_str();
  it.mix = mix;
  it.group = 1;
  it.firstFreq = first;
  it.lastFreq = last;
  return it;
}

// The member order matters: zid and map are initialised through dir, so dir has to stay declared
// above them.
struct Fixture {
  TempDir dir;
  zidsim::Observation obs = threeSources();
  std::string zid = dir.path("m.zid"), map = dir.path("cm.exm");
  std::vector<Record> before;
  Fixture() {
    EXPECT_TRUE(zidsim::writeZID(zid, obs));
    writeMap(map, {{0, 0, 0.5f}, {1, 2, -0.25f}, {2, 1, 1.0f}});
    // Read before a pass has touched the file, so this is the reference for both the changed and
    // the unchanged records.
    before = recordsOf(zid);
  }
  // Source 1, FQ 1: the records a pass visits, with baseline 1-3 excluded when asked.
  bool visited(const Record& r, bool without13) const {
    // Source 1 and FQ 1 are the same pair that run hands to ModelToZID. A change to one has to be
    // made in the other, or untouched records would be checked against the model.
    if (r.g.sourceNo() != 1 || r.g.freqSel() != 1) return false;
    return !(without13 && r.g.ant1 == 1 && r.g.ant2 == 3);
  }
};

// The map's model in double: 0.5 Jy at (-2, -2) mas, -0.25 at (2, 0), 1 at (0, 2).
std::complex<double> mapModel(double u, double v) {
  // The phase of a 2 mas offset per wavelength of baseline, about 6.09e-8 rad. A component at (x,
  // y) contributes flux * exp(+2 pi i (u x + v y)), with u and v in wavelengths.
  const double a = 0.002 * kArcsec * kTwoPi;
  return 0.5 * std::polar(1.0, -a * u - a * v) - 0.25 * std::polar(1.0, a * u) + 1.0 * std::polar(1.0, a * v);
}

// Returns what ModelToZID returns: 1 for a finished pass, 0 for a refusal or a stop. Without a
// baseline list the tests expect every baseline of the chosen source and FQ to be visited.
int run(const Fixture& f, const AObjArray<ZorFFMapNameItem>& items, int zeroFirst, int add,
        const ABaseLine* bl = nullptr, int* stop = nullptr, double constant = 0) {
  ZorFFModelUI ui;
  ui.stop = stop;
  return ModelToZID(f.zid.c_str(), 1, 1, &items, constant, zeroFirst, bl, add, ui);
}

TEST(ModelToZID, MapModelAddsItsSumAndSubtractsBack) {
  Fixture f;
  ASSERT_FALSE(f.before.empty());
  AObjArray<ZorFFMapNameItem> items;
  items.Add(item(f.map, 1, 4));  // channels 1..2 of IF 0 and 0..1 of IF 1
  ABaseLine bl;
  bl.Add(ABaseLineItem(1, 2, false));
  // The flag set on 1-3 excludes that baseline, and visited(b, true) expects its records bit for
  // bit as before. The loop below adds the other pairs and skips 1-2 and 1-3, which are already
  // listed.
  bl.Add(ABaseLineItem(1, 3, false).setFlag(1));
  for (int a = 1; a <= 5; ++a)
    for (int b = a + 1; b <= 5; ++b)
      if (a != 1 || b > 3) bl.Add(ABaseLineItem(a, b, false));
  plat::UiScript ui;
  ASSERT_EQ(run(f, items, 0, 1, &bl), 1);
  const std::vector<Record> after = recordsOf(f.zid);
  ASSERT_EQ(after.size(), f.before.size());
  int changed = 0;
  for (size_t n = 0; n < after.size(); ++n) {
    const Record &b = f.before[n], &a = after[n];
    ASSERT_EQ(std::memcmp(&a.g, &b.g, sizeof(a.g)), 0) << n;
    if (!f.visited(b, true)) {
      for (size_t k = 0; k < a.v.size(); ++k) ASSERT_TRUE(sameBits(a.v[k], b.v[k])) << n << " " << k;
      continue;
    }
    ++changed;
    for (int flat = 0; flat < 6; ++flat)
      for (int s = 0; s < 4; ++s) {
        // Values are stored channel by channel with four Stokes products each: channel 4, product
        // 1 (LL) is value 17.
        const size_t k = (size_t)(flat * 4 + s);
        std::complex<double> want(b.v[k].re, b.v[k].im);
        if (s == 1 && flat >= 1 && flat <= 4) {
          // The flat channel splits into IF and channel, so 4 is channel 1 of IF 1. Multiplying u
          // and v by the frequency turns them into wavelengths, which makes the model differ from
          // channel to channel.
          const double fr = f.obs.Freq(1, flat / 3, flat % 3);
          want += mapModel(b.g.u() * fr, b.g.v() * fr);
        }
        EXPECT_NEAR(a.v[k].re, want.real(), 2e-5) << n << " " << k;
        EXPECT_NEAR(a.v[k].im, want.imag(), 2e-5) << n << " " << k;
        EXPECT_EQ(a.v[k].weight, b.v[k].weight);
      }
  }
  // Keeps the test from passing on a file where no record, or hardly any, was visited.
  EXPECT_GT(changed, 20);
  EXPECT_EQ(ui.boxCount(), 0);

  // The same items and baselines with add = 0 take the model out again. Values are stored as
  // floats, so the round trip is compared within 1e-5 and not bit for bit.
  ASSERT_EQ(run(f, items, 0, 0, &bl), 1);
  const std::vector<Record> back = recordsOf(f.zid);
  for (size_t n = 0; n < back.size(); ++n)
    for (size_t k = 0; k < back[n].v.size(); ++k) {
      EXPECT_NEAR(back[n].v[k].re, f.before[n].v[k].re, 1e-5) << n << " " << k;
      EXPECT_NEAR(back[n].v[k].im, f.before[n].v[k].im, 1e-5) << n << " " << k;
    }
}

// A map of many components goes through its grid: the model within 1e-4 of its absolute flux of the direct sum.
TEST(ModelToZID, ManyComponentsAreDegriddedCloseToTheirSum) {
  Fixture f;
  std::vector<std::tuple<int, int, float>> pixels;
  std::mt19937 g(4);
  std::uniform_real_distribution<float> flux(-0.1f, 0.5f);
  // 24 rows of 14 pixels give 336 components; odd rows are shifted by one column, so the last
  // column used is 29 of 0..31.
  for (int r = 4; r < 28; ++r)
    for (int c = 2; c < 30; c += 2) pixels.push_back({r, c + (r % 2), flux(g)});
  // Below this count the map would not go through the grid, and the comparison would say nothing
  // about degridding.
  ASSERT_GE((int)pixels.size(), AMapCompsGrid::kFrom);
  writeMap(f.map, pixels, 32, 32);
  AMapComps comps;
  ASSERT_EQ(comps.LoadMap(f.map.c_str()), (int)pixels.size());
  // The error limit scales with the sum of absolute fluxes, since positive and negative components
  // partly cancel in the plain sum.
  double absFlux = 0;
  for (int k = 0; k < comps.count(); ++k) absFlux += std::fabs(comps(k).flux);
  AObjArray<ZorFFMapNameItem> items;
  items.Add(item(f.map, 0, 5));
  // Zeroing first leaves the bare model in the file, so it can be compared without the observed
  // values.
  ASSERT_EQ(run(f, items, 1, 1), 1);
  int checked = 0;
  for (const Record& r : recordsOf(f.zid)) {
    if (!f.visited(r, false)) continue;
    for (int flat = 0; flat < 6; ++flat) {
      const double fr = f.obs.Freq(1, flat / 3, flat % 3);
      const std::complex<float> want = comps.GetVis(r.g.u() * fr, r.g.v() * fr);
      const AUVXComplex& got = r.v[(size_t)(flat * 4 + 1)];
      EXPECT_LT(std::abs(std::complex<float>(got.re, got.im) - want), 1e-4 * absFlux) << flat;
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

TEST(ModelToZID, BlocksOfAnySizeGiveTheSameFile) {
  // Both fixtures start from the same observation and the same pixels, so the block size is the
  // only difference between the two passes.
  Fixture one, seven;
  AObjArray<ZorFFMapNameItem> items;
  items.Add(item(one.map, 0, 5));
  // Channels 2 and 3 get the constant 0.5 on top of the map model, so the sum of overlapping items
  // is covered as well.
  items.Add(item("", 2, 3));
  ASSERT_EQ(run(one, items, 0, 1, nullptr, nullptr, 0.5), 1);
  items(0).mapName = seven.map.c_str();
  SetModelBlockForTests(7);
  const int ok = run(seven, items, 0, 1, nullptr, nullptr, 0.5);
  // Set back before the result is asserted: a failing ASSERT leaves the test at once, and the
  // block size would stay at 7 for the tests that follow.
  SetModelBlockForTests(0);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(bytesOf(one.zid), bytesOf(seven.zid));
}

TEST(ModelToZID, ConstantWithZeroFirst) {
  Fixture f;
  AObjArray<ZorFFMapNameItem> items;
  items.Add(item("", 2, 3));
  ASSERT_EQ(run(f, items, 1, 1, nullptr, nullptr, 1.0), 1);
  const std::vector<Record> after = recordsOf(f.zid);
  for (size_t n = 0; n < after.size(); ++n) {
    if (!f.visited(f.before[n], false)) continue;
    for (int flat = 0; flat < 6; ++flat)
      for (int s = 0; s < 4; ++s) {
        const AUVXComplex& c = after[n].v[(size_t)(flat * 4 + s)];
        // Zeroing covers all channels and products of a visited record, not just those of the
        // item. The constant is real and goes to LL of channels 2 and 3; 0 + 1 is exact in float,
        // hence the exact comparison.
        const bool in = s == 1 && (flat == 2 || flat == 3);
        EXPECT_EQ(c.re, in ? 1.0f : 0.0f) << n << " " << flat << " " << s;
        EXPECT_EQ(c.im, 0.0f) << n << " " << flat << " " << s;
      }
  }
}

TEST(ModelToZID, ComponentTextAgreesWithItsOwnSum) {
  Fixture f;
  AComponents model;
  ACompItem g;
  g.type = ACompItem::kGaussian;
  g.PeakFlux() = 0.75;
  g.LargeAxis() = 1e-3;
  g.Distance() = 2e-3;
  g.Angle() = 30;
  model.Add(g);
  const std::string mdl = f.dir.path("m.mdl");
  {
    std::ofstream out(mdl);
    model.Store(out);
  }
  // The expected values come from the model read back from the text, so digits lost in writing it
  // do not count as an error of the pass.
  AComponents loaded;
  {
    std::ifstream in(mdl);
    loaded.Load(in);
  }
  AObjArray<ZorFFMapNameItem> items;
  // The item holds just the name; the file gets it by the rename below. The upper-case extension
  // checks that a component text is recognised in that spelling too.
  items.Add(item(f.dir.path("M.MDL").c_str(), 0, 0));
  std::filesystem::rename(mdl, f.dir.path("M.MDL"));
  ASSERT_EQ(run(f, items, 1, 1), 1);
  const std::vector<Record> after = recordsOf(f.zid);
  for (size_t n = 0; n < after.size(); ++n) {
    if (!f.visited(f.before[n], false)) continue;
    const double fr = f.obs.Freq(1, 0, 0);
    const std::complex<double> want = loaded.VfromUV(f.before[n].g.u() * fr, f.before[n].g.v() * fr);
    EXPECT_NEAR(after[n].v[1].re, want.real(), 1e-6) << n;
    EXPECT_NEAR(after[n].v[1].im, want.imag(), 1e-6) << n;
  }
}

TEST(ModelToZID, RefusalsLeaveTheFile) {
  const float nan = std::nanf("");
  // box is the start of the expected message, or null for none. Result 1 with a box is a pass that
  // finishes but warns. A map of zeros is refused, while one with negative flux alone is accepted.
  struct Case {
    const char* what;
    std::vector<std::tuple<int, int, float>> pixels;
    AStokesMix mix;
    bool missing;
    int result;
    const char* box;
    unsigned rows = 3, cols = 3;
  } cases[] = {
      {"all zero", {}, LL(), false, 0, "(AddMapToZID)\nNo positive CLEAN components. Self-calibration is over"},
      {"only negative", {{1, 1, -0.5f}}, LL(), false, 1, nullptr},
      {"no such map", {}, LL(), true, 0, "AddMapToZID__can`t open map file: "},
      {"Stokes I absent", {{1, 1, 1.f}}, AStokesMix(1, AStokesItem(0, -1), AStokesItem(1, -2)), false, 0,
       "AddMapToZID: Stokes "},
      {"one undefined pixel", {{1, 1, 1.f}, {0, 0, nan}}, LL(), false, 1,
       "1 undefined pixels of the map were left out of the model"},
      {"one row", {{0, 1, 1.f}}, LL(), false, 0, "AddMapToZID: map too small: ", 1, 3},
      {"one column", {{1, 0, 1.f}}, LL(), false, 0, "AddMapToZID: map too small: ", 3, 1},
  };
  for (const Case& c : cases) {
    Fixture f;
    writeMap(f.map, c.pixels, c.rows, c.cols);
    AObjArray<ZorFFMapNameItem> items;
    items.Add(item(c.missing ? f.dir.path("none.exm") : f.map, 0, 5, c.mix));
    // Taken before the pass, because a refusal has to leave the whole file byte for byte the same.
    const std::string bytes = bytesOf(f.zid);
    plat::UiScript ui;
    EXPECT_EQ(run(f, items, 0, 1), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(bytesOf(f.zid), bytes) << c.what;
    }
    if (!c.box) {
      EXPECT_EQ(ui.boxCount(), 0) << c.what;
      continue;
    }
    ASSERT_EQ(ui.boxCount(), 1) << c.what;
    // rfind from position 0 tests for a prefix, as some messages go on after the text given in the
    // table.
    EXPECT_EQ(ui.boxes()[0].text.str().rfind(c.box, 0), 0u) << c.what << ": " << ui.boxes()[0].text.str();
    // A single NaN pixel taken into the sum would spread to every value the model is added to, so
    // the whole file is checked for finite numbers.
    if (c.result == 1) {
      for (const Record& r : recordsOf(f.zid))
        for (const AUVXComplex& v : r.v) ASSERT_TRUE(std::isfinite(v.re) && std::isfinite(v.im)) << c.what;
    }
  }
}

TEST(ModelToZID, BlockIsAPowerOfTwoOfTheMemory) {
  // The number that fits is rounded down to a power of two: 7 becomes 4, and 7227142 becomes
  // 4194304, as 8388608 would be too many. The result never drops below 1.
  struct Case { int64_t memory; int recordSize; int records; } cases[] = {
      {(int64_t)1 << 30, 100, 1 << 22},  // 7227142 records fit
      {102400, 66, 1024},                // exactly 1024 fit
      {1000, 96, 4},                     // 7 fit
      {100, 1000, 1},                    // none fits: one record at a time
  };
  for (const Case& c : cases) EXPECT_EQ(ModelBlockRecords(c.memory, c.recordSize), c.records) << c.memory;
}

// A stop raised from another thread at a random moment: result 0, and the header stays as it was.
TEST(ModelToZID, StopAtRandomPoints) {
  std::mt19937 rng(58);
  for (int round = 0; round < 6; ++round) {
    Fixture f;
    AObjArray<ZorFFMapNameItem> items;
    // Twenty items in blocks of five records lengthen the pass and give the stop more places to
    // land. The seed fixes the delays, but where each one falls still depends on the machine.
    for (int i = 0; i < 20; ++i) items.Add(item(f.map, 0, 5));
    SetModelBlockForTests(5);
    int stop = 0;
    const int delayUs = std::uniform_int_distribution<int>(0, 3000)(rng);
    std::thread t([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
      // An atomic store, since the pass reads this int on another thread.
      __atomic_store_n(&stop, 1, __ATOMIC_SEQ_CST);
    });
    AUVXHeader h0;
    {
      AUVXFile file;
      ASSERT_TRUE(file.Open(f.zid.c_str(), 0));
      ASSERT_TRUE(h0.load(file));
    }
    const int r = run(f, items, 0, 1, nullptr, &stop);
    t.join();
    SetModelBlockForTests(0);
    if (r == 1) continue;  // done before the stop
    EXPECT_EQ(r, 0);
    AUVXFile file;
    ASSERT_TRUE(file.Open(f.zid.c_str(), 0));
    AUVXHeader h;
    ASSERT_TRUE(h.load(file));
    // The test compares the header's mnmx alone and claims nothing about the records, which a
    // stopped pass may have changed in part.
    EXPECT_EQ(std::memcmp(&h.mnmx, &h0.mnmx, sizeof(h.mnmx)), 0) << "header rewritten after a stop, round " << round;
  }
}

}  // namespace

}  // namespace steps_model_to_zid_test
