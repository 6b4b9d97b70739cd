// Maximum-entropy imaging: the SEFD table and the noise it gives, the objective's gradient, a simulated field of
// two Gaussian components, the noise taken from the data and two points of a tracked observation held to their
// flux, and the ways a run ends without a result.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <platcore/files.h>
#include <zid/AUVXAntenns.h>

#include "analysis/AMMEngine.h"
#include "../../../entromap/tests/sky_tracks.h"
#include "make/AIMMPar.h"
#include "zid_sim.h"

namespace analysis_skymap_mme_test {

namespace {

using zidsim::kArcsec;
using zidsim::kPi;

// Records what the run tells its dialog; asks to stop after a number of progress steps.
struct Recorder : AMMEReport {
  std::vector<std::string> messages;
  std::string points, iteration;
  int progressCalls = 0, stopAfter = -1;
  void Progress(int) override { ++progressCalls; }
  void Message(const CString& s) override { messages.push_back((const char*)s); }
  void PointsText(const CString& s) override { points = (const char*)s; }
  void IterationText(const CString& s) override { iteration = (const char*)s; }
  bool StopRequested() override { return stopAfter >= 0 && progressCalls >= stopAfter; }
};

AUVXAntenns namedStations(std::initializer_list<const char*> names) {
  AUVXAntenns an;
  int n = 0;
  for (const char* s : names) {
    AUVXTlscItem it;
    std::memset((void*)&it, 0, sizeof it);
    std::snprintf(it.name, sizeof it.name, "%s", s);
    it.number = ++n;
    an.Add(it);
  }
  return an;
}

struct ProjectFile {
  zidsim::TempDir dir;
  std::string zid;
  AIMMPar par;
  explicit ProjectFile(const zidsim::Observation& obs) : zid(dir.folder() + "sim.zid") {
    EXPECT_EQ(zidsim::writeZID(zid, obs), 1);
    AUVXFile f;
    EXPECT_EQ(f.Open(zid.c_str(), 0), 1);
    par.Update(f, 1, 1);
  }
};

TEST(MMESefd, TableIsUpperCasedTrimmedAndSkipsLinesWithoutEquals) {
  std::istringstream in("eb = 20\n  Wb=80.5  \nno equals sign here\n_dt = 2\n_BW=16e6\nlongname12 = 3\neb = 25\n");
  ASEFDTable t;
  ASSERT_EQ(t.Load(in), 4);
  EXPECT_STREQ(t.items(0).name, "EB");
  EXPECT_FLOAT_EQ(t.items(0).sefd, 20);
  EXPECT_STREQ(t.items(1).name, "WB");
  EXPECT_FLOAT_EQ(t.items(1).sefd, 80.5f);
  EXPECT_STREQ(t.items(2).name, "LONGNAM") << "cut to the seven characters the item holds";
  EXPECT_STREQ(t.items(3).name, "EB") << "a repeated name appends another item";
  EXPECT_EQ(t.items(0).number, -1);
  EXPECT_DOUBLE_EQ(t.dt, 2);
  EXPECT_DOUBLE_EQ(t.bw, 16e6);
}

// Values that are no finite number, or an SEFD beyond float range: the load fails at that line and says which.
TEST(MMESefd, ValuesOutOfRangeFailTheLoadNamingTheLine) {
  struct Case {
    const char* text;
    int result;  // items, or -1
    const char* error;
  } cases[] = {
      {"EB = 1e400\n", -1, "Bad value in SEFD-file, line 1: EB = 1e400"},
      {"EB = 20\nwb = 1e300\n", -1, "Bad value in SEFD-file, line 2: wb = 1e300"},
      {"EB = 20\n\nWB = -1e39\r\n", -1, "Bad value in SEFD-file, line 3: WB = -1e39"},
      {"EB = nan\n", -1, "Bad value in SEFD-file, line 1: EB = nan"},
      {"EB = inf\n", -1, "Bad value in SEFD-file, line 1: EB = inf"},
      {"_DT = 1e400\nEB = 20\n", -1, "Bad value in SEFD-file, line 1: _DT = 1e400"},
      {"comment\n_BW = nan\n", -1, "Bad value in SEFD-file, line 2: _BW = nan"},
      {"EB = 3e38\n_DT = 1e300\nWB = 1e-50\n", 2, ""},  // the largest floats, a large time, a tiny SEFD
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    ASEFDTable t;
    EXPECT_EQ(t.Load(in), c.result) << c.text;
    EXPECT_EQ(t.error, c.error) << c.text;
    for (int k = 0; k < t.items.count(); ++k) EXPECT_TRUE(std::isfinite(t.items(k).sefd)) << c.text;
    EXPECT_TRUE(std::isfinite(t.dt) && std::isfinite(t.bw)) << c.text;
  }
  std::string longLine = "EB = 1e400 " + std::string(200, 'x');
  std::istringstream in(longLine);
  ASEFDTable t;
  EXPECT_EQ(t.Load(in), -1);
  EXPECT_EQ(t.error, "Bad value in SEFD-file, line 1: " + longLine.substr(0, 77) + "...") << "a long line is cut";
}

// sigma = sqrt(SEFD1 SEFD2 / (B tau)) / 0.88 on baselines of matched antennas, 1 elsewhere; the antenna named
// "ef" in the file is never matched by the upper-cased "EF".
TEST(MMESefd, NoiseFromMatchedAntennasAndIntegrationTime) {
  struct Case {
    const char* text;
    double headerStep;
    double tau;
  } cases[] = {
      {"EB=20\nef=40\nWB=80\n_DT=2\n", 10, 2},     // from "_DT"
      {"EB=20\nef=40\nWB=80\n", 10, 10},           // from the header's minimum step
      {"EB=20\nef=40\nWB=80\n_DT=0\n", 0, 7},      // header holds 0: the records' step
      {"EB=20\nef=40\nWB=80\n", 1e38, 7},          // header holds the "none" mark
  };
  AUVXAntenns an = namedStations({"EB", "ef", "WB"});
  for (const Case& c : cases) {
    zidsim::Observation obs;
    obs.antennas = 3;
    obs.channels = 4;
    obs.runs = {{1, 1, 30}};
    obs.stations = &an;
    obs.timeStep = c.headerStep;
    obs.tweak = [](int n, AUVXGroup& g, AUVXVisibility&) { g.time = 7.0 * (n / 3); };
    ProjectFile p(obs);
    AUVXFile f;
    ASSERT_EQ(f.Open(p.zid.c_str(), 0), 1);
    std::istringstream in(c.text);
    ASEFDTable t;
    ASSERT_EQ(t.Load(in), 3);
    EXPECT_EQ(t.MatchAntennas(f), 2) << c.text;
    EXPECT_EQ(t.items(1).number, -1);
    Recorder rec;
    AMMEPoints pts;
    ASSERT_EQ(ReadMMEPoints(f, p.par, 1, &t, rec, pts), 1);
    ASSERT_EQ(pts.count(), 30);
    const double B = obs.chanStep * obs.channels;
    const double expect = std::sqrt(20.0 * 80.0 / (B * c.tau)) / 0.88;
    for (int i = 0; i < pts.count(); ++i) {
      const bool both = i % 3 == 1;  // pairs 1-2, 1-3, 2-3 in turn
      EXPECT_NEAR(pts.sigma[(size_t)i], both ? expect : 1.0, both ? expect * 1e-6 : 0) << c.text << " point " << i;
    }
  }
}

// The points: one per record and IF over the marked channels with positive weights, u and v scaled by the mean
// frequency of those channels in the chosen setup.
TEST(MMEPoints, ChannelAveragedPerIFInTheChosenSetup) {
  zidsim::Observation obs;
  obs.IFs = 2;
  obs.channels = 4;
  obs.setups = 2;
  obs.runs = {{1, 1, 10}, {1, 2, 10}};
  obs.points = {{1.0, 0, 0}};
  obs.tweak = [](int n, AUVXGroup&, AUVXVisibility& vis) {
    if (n == 12)  // setup 2: every channel of IF 1 flagged
      for (int c = 0; c < 4; ++c) vis(c, 1, 0).weight = 0;
  };
  ProjectFile p(obs);
  p.par.freqMask.reSize(8);
  p.par.freqMask = 0;
  p.par.freqMask(1, 1);  // IF 0: channels 1 and 2
  p.par.freqMask(2, 1);
  p.par.freqMask(7, 1);  // IF 1: channel 3
  AUVXFile f;
  ASSERT_EQ(f.Open(p.zid.c_str(), 0), 1);
  Recorder rec;
  AMMEPoints pts;
  ASSERT_EQ(ReadMMEPoints(f, p.par, 2, nullptr, rec, pts), 1);
  ASSERT_EQ(pts.count(), 19) << "ten records of setup 2, two IFs, one IF without weights";
  const double f0 = obs.Freq(2, 0, 1) + obs.chanStep / 2, f1 = obs.Freq(2, 1, 3);
  AUVXFile g;
  ASSERT_EQ(g.Open(p.zid.c_str(), 0), 1);
  AUVXGroup first;
  ASSERT_EQ(g.SeekUVGroup(10), 1);
  ASSERT_EQ(first.load(g), 1);
  EXPECT_NEAR(pts.u[0], first.u() * f0, std::fabs(first.u() * f0) * 1e-6);
  EXPECT_NEAR(pts.v[1], first.v() * f1, std::fabs(first.v() * f1) * 1e-6);
  EXPECT_NEAR(pts.V[0].real(), 1.0, 1e-6);
  EXPECT_DOUBLE_EQ(pts.sigma[0], 1);
}

// The gradient against central differences of f on an 8 x 8 map.
TEST(MMEObjective, GradientMatchesCentralDifferences) {
  const int M = 60;
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> d(-1, 1);
  std::vector<std::complex<float>> V(M);
  std::vector<float> u(M), v(M), sigma(M);
  for (int i = 0; i < M; ++i) {
    u[(size_t)i] = (float)(d(gen) * 2e7);
    v[(size_t)i] = (float)(d(gen) * 2e7);
    V[(size_t)i] = {(float)(0.5 + 0.3 * d(gen)), (float)(0.2 * d(gen))};
    sigma[(size_t)i] = (float)(0.5 + 0.2 * d(gen));
  }
  TMinMax range;
  range.x = {-0.014, 0.014};
  range.y = {-0.014, 0.014};
  AMatrix<float> prior = MakeGaussPrior(range, 8, 8, 1.0);
  Entromap_NU mme;
  mme.alpha1 = 50;
  mme.alpha2 = 1;
  ASSERT_EQ(mme.SetData(prior, range, V.data(), u.data(), v.data(), sigma.data(), M), 1);
  mme.Init();
  const int N = mme.N();
  std::vector<double> x(N), g(N);
  for (int j = 0; j < N; ++j) x[(size_t)j] = std::log(prior.lpMatrix()[j]) + 0.5 * d(gen);
  mme.Evaluate(x.data(), g.data());
  double gmax = 0;
  for (double e : g) gmax = std::max(gmax, std::fabs(e));
  ASSERT_GT(gmax, 0);
  const double h = 1e-3;
  for (int j = 0; j < N; ++j) {
    std::vector<double> xp = x, xm = x;
    xp[(size_t)j] += h;
    xm[(size_t)j] -= h;
    const double fd = (mme.Evaluate(xp.data(), nullptr) - mme.Evaluate(xm.data(), nullptr)) / (2 * h);
    EXPECT_NEAR(g[(size_t)j], fd, 1e-4 * std::max(std::fabs(g[(size_t)j]), 1e-2 * gmax)) << "pixel " << j;
  }
}

TEST(MMEPrior, CircularForASquareFieldElongatedAcrossAnElongatedOne) {
  TMinMax sq;
  sq.x = {-1, 1};
  sq.y = {-1, 1};
  AMatrix<float> m = MakeGaussPrior(sq, 33, 33, 2.0);
  double sum = 0;
  for (uint64_t j = 0; j < m.size(); ++j) sum += m.lpMatrix()[j];
  EXPECT_NEAR(sum, 2.0, 1e-5);
  EXPECT_FLOAT_EQ(m(16, 24), m(24, 16));
  EXPECT_FLOAT_EQ(m(16, 24), m(16, 8));
  // Field twice as wide as high: the FWHM along x is half the y extent, so the image is narrower along x.
  TMinMax wide;
  wide.x = {-2, 2};
  wide.y = {-1, 1};
  AMatrix<float> w = MakeGaussPrior(wide, 33, 33, 0);
  EXPECT_FLOAT_EQ(w(16, 16), 1.0f) << "no scaling without a flux";
  const float alongX = w(16, 16 + 8), alongY = w(16 + 16, 16);  // both 1 away from the centre
  EXPECT_LT(alongX, alongY);
}

// Two Gaussian components tracked for 12 hours (the writer of sky_tracks.h, noise of 0.1 Jy): 1 Jy at 8 mas east
// and 4 mas north, 6 mas wide, and 0.5 Jy at 10 mas west and 6 mas south, 8 mas wide. The run through the worker
// writes both maps, the result peaks on the brighter component and holds the preset flux.
struct TwoGaussians {
  const double east = 0.008, north = 0.004;  // of the brighter one, arcseconds
  const std::vector<skytracks::Component> sky = {
      {1.0, east / skytracks::kPixel, north / skytracks::kPixel, 0.006},
      {0.5, -0.010 / skytracks::kPixel, -0.006 / skytracks::kPixel, 0.008}};
  zidsim::TempDir dir;
  std::string zid;
  AIMMPar par;
  TwoGaussians() : zid(dir.folder() + "sky.zid") {
    EXPECT_EQ(skytracks::writeTracked(zid, sky, 0.1), 1);
    AUVXFile f;
    EXPECT_EQ(f.Open(zid.c_str(), 0), 1);
    par.Update(f, 1, 1);
  }
};

AMMEJob jobFor(const std::string& zid, const AIMMPar& par, const std::string& folder) {
  AMMEJob job;
  job.zidPath = zid.c_str();
  job.workFolder = folder.c_str();
  job.par = &par;
  job.fqId = 1;
  job.flux = 1.5;
  job.alpha1 = 20000;
  job.alpha2 = 1;
  job.range.x = {-0.031, 0.031};
  job.range.y = {-0.031, 0.031};
  job.range.z = {0, 1};
  job.rows = job.columns = 32;
  return job;
}

TEST(MMERun, TwoGaussianFieldPeaksOnTheBrighterComponentAndKeepsTheFlux) {
  const TwoGaussians field;
  const std::string out = field.dir.folder();
  AMMEJob job = jobFor(field.zid, field.par, out);
  Recorder rec;
  ASSERT_EQ(RunMME(job, rec), 0);
  EXPECT_EQ(rec.points, "80640");
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].rfind("Time = ", 0), 0u);
  AMapFile res;
  ASSERT_EQ(res.Open((out + "MME_NU_RES.exm").c_str(), 0), 1);
  AMapHeader h;
  ASSERT_EQ(h.Load(res), 1);
  EXPECT_EQ(h.Source(), "result");
  EXPECT_EQ(h.Unit(), "n/a");
  EXPECT_NEAR(h.freq, skytracks::kFreq0 + 1.5 * skytracks::kIFStep, 1e4) << "the mean frequency of the points";
  std::unique_ptr<AMatrix<float>> m(res.GetMatrix());
  ASSERT_TRUE(m);
  ASSERT_EQ(m->rows(), 32u);
  double total = 0, best = -1;
  int br = 0, bc = 0;
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c) {
      const double x = (*m)((unsigned)r, (unsigned)c);
      total += x;
      if (x > best) best = x, br = r, bc = c;
    }
  const double dx = 0.062 / 31;
  const double wantC = (field.east + 0.031) / dx, wantR = (field.north + 0.031) / dx;
  EXPECT_LE(std::fabs(bc - wantC), 1.0) << bc << " vs " << wantC;
  EXPECT_LE(std::fabs(br - wantR), 1.0) << br << " vs " << wantR;
  EXPECT_NEAR(total, 1.5, 0.05 * 1.5) << rec.iteration << " " << br << " " << bc;
  EXPECT_TRUE(plat::fileExists((out + "MME_NU_I.exm").c_str()));
}

TEST(MMERun, StoppedOrFailedRunsWriteNothing) {
  zidsim::Observation obs;
  obs.runs = {{1, 1, 200}};
  obs.tweak = [](int n, AUVXGroup&, AUVXVisibility& vis) {  // noise of 0.1 Jy, for the noise figure
    std::mt19937 gen((unsigned)n);
    std::normal_distribution<double> d(0, 0.1);
    vis(0, 0, 0).re += (float)d(gen);
    vis(0, 0, 0).im += (float)d(gen);
  };
  ProjectFile p(obs);
  const std::string out = p.dir.folder();
  {  // Break while the data are read
    Recorder rec;
    rec.stopAfter = 10;
    EXPECT_EQ(RunMME(jobFor(p.zid, p.par, out), rec), 1);
    EXPECT_TRUE(rec.messages.empty());
  }
  {  // a SEFD file that is not there
    Recorder rec;
    AMMEJob job = jobFor(p.zid, p.par, out);
    job.useSEFD = 1;
    job.sefdPath = (out + "missing.txt").c_str();
    EXPECT_EQ(RunMME(job, rec), 1);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "Error open SEFD-file: " + out + "missing.txt");
  }
  {  // no antenna line, no antenna matched, a value beyond float range
    for (auto [text, msg] : {std::pair{"_DT=2\n", "Can`t create SEFD object"},
                             std::pair{"XX=1\n", "Error correct in SEFD object"},
                             std::pair{"XX=1\nYY=1e300\n", "Bad value in SEFD-file, line 2: YY=1e300"}}) {
      std::ofstream(out + "sefd.txt") << text;
      Recorder rec;
      AMMEJob job = jobFor(p.zid, p.par, out);
      job.useSEFD = 1;
      job.sefdPath = (out + "sefd.txt").c_str();
      EXPECT_EQ(RunMME(job, rec), 1);
      ASSERT_EQ(rec.messages.size(), 1u);
      EXPECT_EQ(rec.messages[0], msg);
    }
  }
  {  // a ZID file that is not there
    Recorder rec;
    AMMEJob job = jobFor(p.zid, p.par, out);
    job.zidPath = (out + "none.zid").c_str();
    EXPECT_EQ(RunMME(job, rec), 1);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "Can1t open ZID-file: " + out + "none.zid");
  }
  {  // no map size: nothing to fit
    Recorder rec;
    AMMEJob job = jobFor(p.zid, p.par, out);
    job.rows = job.columns = 0;
    EXPECT_EQ(RunMME(job, rec), 1);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "Error init in MME");
  }
  {  // Break during the minimisation: the minimiser ends, no result
    struct StopInFit : Recorder {
      bool StopRequested() override { return !iteration.empty() && iteration != "begin" && std::stoi(iteration) >= 3; }
    } rec;
    EXPECT_EQ(RunMME(jobFor(p.zid, p.par, out), rec), 1);
    EXPECT_LT(std::stoi(rec.iteration), 20);
  }
  EXPECT_FALSE(plat::fileExists((out + "MME_NU_I.exm").c_str()));
  EXPECT_FALSE(plat::fileExists((out + "MME_NU_RES.exm").c_str()));
}

// ---- an observation tracked over 12 hours

// Eight stations tracking for 12 hours at 8.4 GHz, a record a minute, 4 IFs (the tests' own writer of
// sky_tracks.h): a point of 1 Jy at the phase centre and one of 0.5 Jy 3.75 mas east and 2.55 mas north, noise
// of 0.5 Jy on each part of each visibility.
constexpr double kTrackedNoise = 0.5;
const std::vector<skytracks::Component> kTrackedSky = {{1.0, 0, 0, 0}, {0.5, 12.5, 8.5, 0}};

struct Tracked {
  zidsim::TempDir dir;
  std::string zid;
  AIMMPar par;
  AMMEPoints points;  // as read, the noise not yet set
  Tracked() : zid(dir.folder() + "sky.zid") {
    EXPECT_EQ(skytracks::writeTracked(zid, kTrackedSky, kTrackedNoise), 1);
    AUVXFile f;
    EXPECT_EQ(f.Open(zid.c_str(), 0), 1);
    par.Update(f, 1, 1);
    Recorder rec;
    EXPECT_EQ(ReadMMEPoints(f, par, 1, nullptr, rec, points), 1);
  }
};

const Tracked& tracked() {
  static Tracked t;
  return t;
}

// The noise of each point from its baseline's data, within a few per cent of the truth; a baseline with too few
// differences takes the others' mean, a SEFD figure becomes that of one part, and with no figure at all nothing
// changes.
TEST(MMENoise, FromEachBaselinesDataOrTheSEFDTable) {
  AMMEPoints pts = tracked().points;
  ASSERT_EQ(pts.count(), 20160 * 4);
  EXPECT_EQ(SetMMENoise(pts), 28);
  double mean = 0;
  for (float s : pts.sigma) {
    EXPECT_NEAR(s, kTrackedNoise, 0.06 * kTrackedNoise);
    mean += s / pts.count();
  }
  EXPECT_NEAR(mean, kTrackedNoise, 0.015 * kTrackedNoise);

  // Baseline 1: ten points of one IF at steps of 10 s, of noise 1; baseline 2: three points; baseline 3: SEFD.
  auto points = [](bool noisy) {
    AMMEPoints p;
    std::mt19937 gen(5);
    std::normal_distribution<double> n(0, 1);
    auto add = [&](int baseline, double t, double sigma, bool sefd) {
      p.V.push_back({(float)(noisy ? n(gen) : 0.25), (float)(noisy ? n(gen) : 0.0)});
      p.u.push_back(0);
      p.v.push_back(0);
      p.sigma.push_back((float)sigma);
      p.time.push_back(t);
      p.baseline.push_back(baseline);
      p.IF.push_back(0);
      p.fromSEFD.push_back(sefd);
    };
    for (int k = 0; k < 10; ++k) add(65536 + 2, 10.0 * k, 1, false);
    for (int k = 0; k < 3; ++k) add(65536 + 3, 10.0 * k, 1, false);
    for (int k = 0; k < 3; ++k) add(2 * 65536 + 3, 10.0 * k, 2, true);
    return p;
  };
  AMMEPoints p = points(true);
  EXPECT_EQ(SetMMENoise(p), 1);
  EXPECT_GT(p.sigma[0], 0.3f);
  for (int i = 1; i < 13; ++i) EXPECT_FLOAT_EQ(p.sigma[(size_t)i], p.sigma[0]) << i;
  for (int i = 13; i < 16; ++i) EXPECT_FLOAT_EQ(p.sigma[(size_t)i], (float)std::sqrt(2.0)) << i;
  AMMEPoints flat = points(false);
  EXPECT_EQ(SetMMENoise(flat), 0) << "constant data give no figure";
  for (int i = 0; i < 13; ++i) EXPECT_EQ(flat.sigma[(size_t)i], 1.0f) << i;
}

// Two fields of 32 x 32 pixels, of 0.31 mas and of 0.96 x 0.81 mas (pixels near the beam's size, where a pixel
// spread over its cell raised the points on it by 5 % and more): the image sums to the default's flux, each
// point's flux within 1 mas of it is within 5 %, its peak within a pixel, and chi^2 / 2M comes to 1 as near as the
// pixels allow, from any start of alpha1 (20000 once drove the minimiser to infinity).
TEST(MMERun, TrackedPointsKeepTheirFluxAndChiSquareItsAim) {
  const Tracked& t = tracked();
  AMMEPoints pts = t.points;
  ASSERT_GT(SetMMENoise(pts), 0);
  const int L = 32;
  struct Field {
    double px, py;  // arcseconds
    double chi2;    // chi^2 / 2M within this of 1
  };
  for (const Field& f : {Field{0.00031, 0.00031, 0.015}, Field{0.00096, 0.00081, 0.03}}) {
    TMinMax range;
    range.x = {-(L / 2) * f.px, (L / 2 - 1) * f.px};
    range.y = {-(L / 2) * f.py, (L / 2 - 1) * f.py};
    for (double alpha1 : {50.0, 20000.0, 1e-3}) {
      const std::string what = std::to_string(f.px * 1000) + " mas, alpha1 " + std::to_string(alpha1);
      const std::string key = std::to_string(f.px * 1000) + "_" + std::to_string(alpha1);
      AMatrix<float> prior = MakeGaussPrior(range, L, L, 1.5);
      Entromap_NU mme;
      mme.alpha1 = alpha1;
      mme.workFolder = t.dir.folder().c_str();
      ASSERT_EQ(mme.SetData(prior, range, pts.V.data(), pts.u.data(), pts.v.data(), pts.sigma.data(), pts.count()),
                1);
      ASSERT_EQ(mme.Run(), 1) << what;
      EXPECT_NEAR(mme.Chi2N(), 1, f.chi2) << what;
      const AMatrix<float>& I = mme.Image();
      double total = 0;
      for (uint64_t j = 0; j < I.size(); ++j) {
        ASSERT_TRUE(std::isfinite(I.lpMatrix()[j])) << what;
        total += I.lpMatrix()[j];
      }
      EXPECT_NEAR(total, 1.5, 1e-4) << what;
      for (const skytracks::Component& c : kTrackedSky) {
        const double col = (c.east * skytracks::kPixel - range.x.min) / f.px;
        const double row = (c.north * skytracks::kPixel - range.y.min) / f.py;
        double flux = 0, peak = -1;
        int pr = 0, pc = 0;
        for (int r = 0; r < L; ++r)
          for (int k = 0; k < L; ++k) {
            const double v = I((unsigned)r, (unsigned)k);
            if (std::hypot((r - row) * f.py, (k - col) * f.px) > 0.001) continue;
            flux += v;
            if (v > peak) peak = v, pr = r, pc = k;
          }
        EXPECT_NEAR(flux, c.flux, 0.05 * c.flux) << what << ", the point of " << c.flux << " Jy";
        EXPECT_LE(std::hypot(pr - row, pc - col), 1.0) << what << ", the point of " << c.flux << " Jy";
        RecordProperty("flux_" + key + "_" + std::to_string(c.flux), std::to_string(flux));
      }
      RecordProperty("chi2N_" + key, std::to_string(mme.Chi2N()));
    }
  }
}

}  // namespace

}  // namespace analysis_skymap_mme_test
