// Source models from maps: the components' sum, the entries the model work array keeps, the model ZID and the
// application of a model to the stamps of the search, and a two-point source searched with and without its map.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <zid/AUVXStokes.h>

#include "DelayfitModel2ZIDWork.h"
#include "DelayfitModelWorkArray.h"
#include "delayfit_run_util.h"
#include "delayfit_test_util.h"

namespace model_test {

namespace {

constexpr double kArcsec = 4.84813681109536e-6;
constexpr double kPi = std::numbers::pi;

// An EXM map of rows x columns over [-half, half] arcseconds on both axes with the given pixels.
int WriteMap(const std::string& path, int rows, int columns, double half,
             const std::vector<std::tuple<int, int, float>>& pixels) {
  AMatrix<float> m((unsigned)rows, (unsigned)columns);
  m.Zero();
  for (auto [r, c, v] : pixels) m((unsigned)r, (unsigned)c) = v;
  AMapFile f;
  if (!f.Open(path.c_str(), 1)) return 0;
  AMapHeader h;
  TMinMax range;
  range.init();
  range.x.min = range.y.min = -half;
  range.x.max = range.y.max = half;
  return h.Store(f) && f.PutMinMax(range) && f.PutMatrix(m);
}

TEST(DelayfitModelMaps, ComponentsSumTheirFringes) {
  zidsim::TempDir dir;
  // One pixel of flux 2 at (+10", -5"): 41 x 41 pixels over +-20".
  ASSERT_TRUE(WriteMap(dir.path("one.exm"), 41, 41, 20, {{15, 30, 2.f}}));
  AMapComps one;
  ASSERT_EQ(one.LoadMap(dir.path("one.exm").c_str()), 1);
  const double x = 10 * kArcsec * 2 * kPi, y = -5 * kArcsec * 2 * kPi;
  for (auto [U, V] : {std::pair{1e4, -2e4}, {3.3e5, 1.7e5}, {0.0, 0.0}}) {
    const std::complex<double> want = 2.0 * std::exp(std::complex<double>(0, x * U + y * V));
    const std::complex<float> got = one.GetVis(U, V);
    EXPECT_NEAR(got.real(), want.real(), 1e-6 * 2) << U << "," << V;
    EXPECT_NEAR(got.imag(), want.imag(), 1e-6 * 2) << U << "," << V;
  }
  // 49 and 50 components against a sum in double.
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> flux(0.1f, 1.f);
  for (int n : {49, 50}) {
    std::vector<std::tuple<int, int, float>> pixels;
    for (int i = 0; i < n; ++i) pixels.push_back({i / 8 * 3, i % 8 * 5, flux(gen)});
    const std::string path = dir.path("m" + std::to_string(n) + ".exm");
    ASSERT_TRUE(WriteMap(path, 64, 64, 30, pixels));
    AMapComps comps;
    ASSERT_EQ(comps.LoadMap(path.c_str()), n);
    for (auto [U, V] : {std::pair{2.1e4, -1.3e4}, {-4e5, 2.2e5}}) {
      std::complex<double> want = 0;
      double total = 0;
      for (int i = 0; i < comps.count(); ++i) {
        want += (double)comps(i).flux * std::exp(std::complex<double>(0, comps(i).x * U + comps(i).y * V));
        total += comps(i).flux;
      }
      EXPECT_LT(std::abs(std::complex<double>(comps.GetVis(U, V)) - want), 1e-5 * total) << n;
    }
  }
  // A map of zeros and one of a NaN pixel give no list; a missing map does not open.
  ASSERT_TRUE(WriteMap(dir.path("zero.exm"), 8, 8, 4, {}));
  ASSERT_TRUE(WriteMap(dir.path("nan.exm"), 8, 8, 4, {{2, 3, std::nanf("")}}));
  DelayfitSrcParArray sources;
  DelayfitSrcParItem src;
  src.sourceId = 1;
  src.intervals.Add(AUVXTIntervalPM());
  const char* maps[] = {"zero.exm", "nan.exm", "one.exm", "none.exm"};
  for (int k = 0; k < 4; ++k) {
    DelayfitMdlItem m;
    m.setup = 0;
    m.type = 1;
    m.map = dir.path(maps[k]).c_str();
    src.models.Add(m);
  }
  sources.Add(src);
  DelayfitModelWorkArray work;
  EXPECT_EQ(work.LoadAll(sources), 1);
  EXPECT_EQ(work.Model(0, 0, 0), nullptr);
  EXPECT_EQ(work.Model(0, 1, 0), nullptr);
  ASSERT_NE(work.Model(0, 2, 0), nullptr);
  EXPECT_EQ(work.Model(0, 2, 0)->count(), 1);
  EXPECT_EQ(work.Model(0, 3, 0), nullptr);
  EXPECT_EQ(work.unreadable, 1);
  EXPECT_EQ(work.undefinedPixels, 1);
}

TEST(DelayfitModel2ZIDWork, PointModelsAreOneAndUnknownSourcesAreLeftOut) {
  zidsim::TempDir dir;
  fringesim::Params p;
  p.antennas = 3;
  p.IFs = 2;
  p.channels = 4;
  p.stamps = 4;
  p.tweak = [](int stamp, int a1, int, AUVXGroup& g, AUVXVisibility&) {
    if (stamp == 2 && a1 == 1) g.source = 9;  // not in "SU"
  };
  ASSERT_TRUE(fringesim::write(dir.path("in.zid"), p));
  AUVXFile in, out;
  ASSERT_TRUE(in.Open(dir.path("in.zid").c_str(), 0));
  ASSERT_TRUE(out.Open(dir.path("mdl.zid").c_str(), 1));
  AUVXStokes st(in);
  AArray<AStokesMix> mixes(0, 0, 8);
  toListMixRL_LR(st, mixes);
  DelayfitSrcParArray sources;
  ASSERT_TRUE(sources.Init(in, mixes));
  DelayfitModelWorkArray models;
  models.LoadAll(sources);  // every item a "Single delta-function"
  DelayfitTlscMapArray stats;
  int stop = 0;
  DelayfitModel2ZIDWork work(&in, &out, nullptr, &stop, mixes, stats, sources, models);
  ASSERT_EQ(work.Run(), 1);
  ASSERT_TRUE(out.Close());
  EXPECT_EQ(work.unknownSources, 2);
  const auto records = dfrun::Records(dir.path("mdl.zid"));
  ASSERT_EQ((int)records.size(), p.stamps * p.baselines() - 2);
  AUVXFile mf;
  ASSERT_TRUE(mf.Open(dir.path("mdl.zid").c_str(), 0));
  AUVXStokes ms(mf);
  ASSERT_EQ(ms.count(), 2);
  EXPECT_EQ(ms(0), -3);
  EXPECT_EQ(ms(1), -4);
  for (const auto& r : records) {
    EXPECT_NE(r.group.source, 9);
    for (int i = 0; i < r.values.count(); ++i) {
      EXPECT_EQ(r.values.lpArray()[i].re, 1.f);
      EXPECT_EQ(r.values.lpArray()[i].im, 0.f);
    }
  }
  // Source 1 lost two records of antenna 1 to source 9.
  EXPECT_EQ(stats.BestAntenna(1, 1), 2);
  // Applied from the model file (a file without the left-out records) the point model changes nothing.
  dftest::Fixture fx;
  ASSERT_TRUE(fx.Open(dir.path("in.zid")));
  DelayfitBLVisArray stamp = *fx.stamps(0);
  DelayfitModelLog log;
  ASSERT_EQ(DelayfitApplyModel(stamp, models, fx.freqs, 0, 0, &mf, log), 1);
  for (int i = 0; i < stamp.count(); ++i)
    EXPECT_EQ(std::memcmp(stamp(i).values.lpArray(), (*fx.stamps(0))(i).values.lpArray(),
                          sizeof(AUVXComplex) * stamp(i).values.count()),
              0);
  // A record beyond the model file is a failure of the run, not a box per record.
  stamp(0).record = 100000;
  EXPECT_EQ(DelayfitApplyModel(stamp, models, fx.freqs, 0, 0, &mf, log), 0);
  EXPECT_EQ(log.error.str(), "if (!mvis.load(*muvx))");
}


// A point of 1 at the centre and one of 0.9 at (+0.02", +0.01"), close enough for its phase to turn slowly
// across an IF: its visibility at (U, V) seconds and frequency f.
std::complex<double> TwoPoints(double U, double V, double f) {
  const double x = 0.02 * kArcsec * 2 * kPi, y = 0.01 * kArcsec * 2 * kPi;
  return 1.0 + 0.9 * std::exp(std::complex<double>(0, (x * U + y * V) * f));
}

class ModelRunTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 240000;
  }
};

// The structure's phase taken out by its map: the cross-hand items of a two-point source searched with its model
// (on the fly and through the model ZID) agree with those of a point source; without it they do not.
TEST_F(ModelRunTest, AModelMapTakesTheStructureOutOfTheDelays) {
  fringesim::Params p = dfrun::Fixture();
  // Fixed baseline coordinates, the same for the point and the two-point source.
  auto uv = [](int a, double& U, double& V) {
    U = 0.02 * a - 0.05;
    V = 0.013 * (a % 3) - 0.01;
  };
  auto coordinates = [uv](int, int a1, int a2, AUVXGroup& g) {
    double u1, v1, u2, v2;
    uv(a1, u1, v1);
    uv(a2, u2, v2);
    g.U = (float)(u1 - u2);
    g.V = (float)(v1 - v2);
  };
  p.tweak = [&](int stamp, int a1, int a2, AUVXGroup& g, AUVXVisibility&) { coordinates(stamp, a1, a2, g); };
  const std::string point = TempPath("point.zid").str();
  ASSERT_TRUE(fringesim::write(point, p));
  const fringesim::Params base = p;
  p.tweak = [&](int stamp, int a1, int a2, AUVXGroup& g, AUVXVisibility& vis) {
    coordinates(stamp, a1, a2, g);
    for (int i = 0; i < base.IFs; ++i)
      for (int c = 0; c < base.channels; ++c) {
        const std::complex<double> S = TwoPoints(g.U, g.V, base.Freq(i, c));
        for (int k = 0; k < 4; ++k) {
          const std::complex<double> v = std::complex<double>(vis(c, i, k).re, vis(c, i, k).im) * S;
          vis(c, i, k).re = (float)v.real();
          vis(c, i, k).im = (float)v.imag();
        }
      }
  };
  const std::string two = TempPath("two.zid").str();
  ASSERT_TRUE(fringesim::write(two, p));
  const std::string map = TempPath("two.exm").str();
  ASSERT_TRUE(WriteMap(map, 21, 21, 0.1, {{10, 10, 1.f}, {11, 12, 0.9f}}));

  auto search = [&](const std::string& in, int model, DelayfitCorrectArray& store) {
    dfrun::Run run(in);
    run.params.writeOutput = 0;
    run.params.writeGain = 0;
    run.params.saveModel = model == 2;
    if (model)
      for (int k = 0; k < run.sources(0).models.count(); ++k) {
        run.sources(0).models(k).type = 1;
        run.sources(0).models(k).map = map.c_str();
      }
    EXPECT_EQ(dfrun::RunDialog(*this, run, &store), IDOK);
  };
  DelayfitCorrectArray want, without, onTheFly, viaFile;
  search(point, 0, want);
  search(two, 0, without);
  search(two, 1, onTheFly);
  search(two, 2, viaFile);
  EXPECT_TRUE(std::filesystem::exists(TempPath("two_mdl.zid").str()));
  ASSERT_EQ(want.count(), 1);
  double biggest = 0;
  for (auto* got : {&without, &onTheFly, &viaFile}) {
    ASSERT_EQ(got->count(), 1);
    double worst = 0;
    for (int m = 0; m < 2; ++m)
      for (int IF = 0; IF < p.IFs; ++IF)
        for (int k = 0; k < p.antennas; ++k) {
          const double d = std::abs((*got)(0)->Item(m, IF, k)[2] - want(0)->Item(m, IF, k)[2]) / (2 * kPi);
          worst = std::max(worst, d);
        }
    if (got == &without) {
      biggest = worst;
      EXPECT_GT(worst, 3.1 * dfrun::kNs);
    } else {
      EXPECT_LE(worst, 3.1 * dfrun::kNs) << (got == &onTheFly ? "on the fly" : "through the model ZID");
    }
    std::printf("%s: largest difference from the point source %.3f ns\n",
                got == &without ? "without model" : got == &onTheFly ? "model on the fly" : "model ZID", worst / 1e-9);
  }
  EXPECT_GT(biggest, 0);
}

}  // namespace

}  // namespace model_test
