// The run without the dialog on an observation of the tests' own writer (sky_tracks.h): eight stations tracking a
// source at declination 60 degrees for 12 hours at 8.4 GHz (4 IFs of 2 MHz, a record a minute, thermal noise),
// a point of 1 Jy on a pixel centre and one of 0.5 Jy between pixels, with or without a Gaussian of 0.5 Jy and
// 2 mas. The maximum-entropy map holds the sky's flux at every step limit, with the CLEAN's flux or a typed one;
// the start CLEAN sums to the sky's flux and agrees with a Hogbom loop of the test on the run's own maps; a
// stopped or failed run leaves the old set of maps whole and says once which file could not be written and why;
// a map that cannot be read back ends the run with its path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <platcore/files.h>

#include "EntromapRun.h"
#include "EntromapSettings.h"
#include "clean/AClean.h"
#include "clean/ACleanTransferRec.h"
#include "imaging/AStopFlag.h"
#include "maps/AMapFile.h"
#include "maps/AMapHeader.h"
#include "maps/AMapSet.h"
#include "mem/EntromapMem.h"
#include "sky_tracks.h"
#include "zid_sim.h"

namespace run_test {

namespace {

using namespace skytracks;

constexpr int kMap = 128;
constexpr double kSigma = 0.5;  // Jy, a real part of one visibility

const std::vector<Component> kPoints = {{1.0, 0, 0, 0}, {0.5, 12.5, 8.5, 0}};
const Component kGaussian = {0.5, -16, -12, 2 * kMas};

struct Observation {
  zidsim::TempDir dir;
  std::string zid;
  std::vector<Component> sky;
  double flux = 0;

  explicit Observation(bool gaussian) : sky(kPoints) {
    if (gaussian) sky.push_back(kGaussian);
    for (const Component& c : sky) flux += c.flux;
    zid = dir.folder() + "sky.zid";
    if (writeTracked(zid, sky, kSigma) != 1) zid.clear();
  }
};

const Observation& observation(bool gaussian) {
  static Observation points(false), withGaussian(true);
  return gaussian ? withGaussian : points;
}

// ---- the run

// The imaging engine's CLEAN of the record, as its dialog runs it.
void engineClean(ACleanTransferRec& rec) {
  ACleanEngineRec e;
  e.residual = rec.residual;
  e.dirtyBeam = rec.dirtyBeam;
  e.components = rec.components;
  e.restoringKernel = rec.restoringKernel;
  e.gain = rec.gain;
  e.threshold = rec.threshold;
  e.maxIterations = rec.maxIterations;
  e.flags = rec.flags & ACleanTransferRec::kEngineMask;
  AClean c;
  c.SetParameters(e);
  c.Start();
  c.Run(nullptr);
}

EntromapSettings settingsFor(const std::string& zid, const std::string& folder, int map = kMap) {
  EntromapSettings s = EntromapSettings::Defaults();
  s.zidPath = zid.c_str();
  s.mapFolder = folder.c_str();
  s.logPath = s.mapFolder + "MME.log";
  s.params.mapNX = s.params.mapNY = map;
  s.params.ovrX = s.params.ovrY = 2.0;
  s.params.uMax = s.params.vMax = zidsim::kArcsec / (2 * 2.0 * kPixel);
  s.cleanIterations = 2000;
  return s;
}

std::unique_ptr<AMatrix<float>> readMap(const CString& path, TMinMax* range = nullptr, AMapHeader* header = nullptr) {
  AMapFile f;
  if (!plat::fileExists(path) || !f.Open(path, 0)) return nullptr;
  AMapHeader h;
  if (!h.Load(f)) return nullptr;
  if (header) *header = h;
  if (range) *range = f.GetMinMax();
  return std::unique_ptr<AMatrix<float>>(f.GetMatrix());
}

// Where a component lies on the field (row, column), from the dirty map's world range (2x the field).
struct Geometry {
  double row0 = 0, col0 = 0, drow = 0, dcol = 0, beam = 0;  // beam: FWHM in pixels
  bool Read(const CString& folder) {
    TMinMax r;
    AMapHeader h;
    auto d = readMap(folder + EntromapRun::kDirtyMap, &r, &h);
    if (!d) return false;
    const int J = (int)d->rows(), N = (int)d->columns();
    dcol = (r.x.max - r.x.min) / (N - 1);
    drow = (r.y.max - r.y.min) / (J - 1);
    // World 0 at column -x.min / dcol of the canvas; the field starts N / 4 columns in.
    col0 = -r.x.min / dcol - N / 4;
    row0 = -r.y.min / drow - J / 4;
    beam = std::sqrt(h.beam.bmaj * h.beam.bmin) / kPixel;
    return true;
  }
  // A sky offset (pixels east and north) on the field; the map's x runs with the offset east or against it.
  double Col(double east) const { return col0 + east * kPixel / dcol; }
  double Row(double north) const { return row0 + north * kPixel / drow; }
};

// Flux within radius of (row, col) and its centroid.
struct Near {
  double flux = 0, row = 0, col = 0;
};
Near near(const AMatrix<float>& I, double row, double col, double radius) {
  Near n;
  for (int r = 0; r < (int)I.rows(); ++r)
    for (int c = 0; c < (int)I.columns(); ++c)
      if ((r - row) * (r - row) + (c - col) * (c - col) <= radius * radius) {
        const double x = I((unsigned)r, (unsigned)c);
        n.flux += x;
        n.row += x * r;
        n.col += x * c;
      }
  if (n.flux != 0) {
    n.row /= n.flux;
    n.col /= n.flux;
  }
  return n;
}

double sum(const AMatrix<float>& m) {
  double s = 0;
  for (uint64_t i = 0; i < m.size(); ++i) s += m.lpMatrix()[i];
  return s;
}

// chi^2 / N of the field's image against every eighth record of the file, straight from the visibilities.
double chi2N(const Observation& obs, const AMatrix<float>& I, const Geometry& g) {
  const Track track;
  const int L = (int)I.rows(), M = (int)I.columns();
  double s = 0;
  int count = 0;
  std::vector<std::complex<double>> a((size_t)M), b((size_t)L);
  for (int n = 0; n < track.records; n += 8) {
    const Record rec = recordAt(track, obs.sky, kSigma, n);
    for (int i = 0; i < kIFs; ++i) {
      const double uu = rec.u[i], vv = rec.v[i];
      const std::complex<double> V = rec.vis[i];
      // Pixel (r, c) sits at east (c - col0) dcol / kPixel pixels, north (r - row0) drow / kPixel.
      for (int c = 0; c < M; ++c)
        a[(size_t)c] = std::polar(1.0, 2 * kPi * uu * (c - g.col0) * g.dcol / zidsim::kArcsec);
      for (int r = 0; r < L; ++r)
        b[(size_t)r] = std::polar(1.0, 2 * kPi * vv * (r - g.row0) * g.drow / zidsim::kArcsec);
      std::complex<double> m = 0;
      for (int r = 0; r < L; ++r) {
        std::complex<double> row = 0;
        const float* x = I.row((unsigned)r);
        for (int c = 0; c < M; ++c) row += (double)x[c] * a[(size_t)c];
        m += row * b[(size_t)r];
      }
      s += std::norm(V - m);
      ++count;
    }
  }
  return s / count / (2 * kSigma * kSigma);
}

struct Outcome {
  int result = 0;
  double sum = 0, cleanFlux = 0, chi2N = 0;
  int steps = 0;
  std::vector<float> image;
  std::vector<std::string> messages;
};

Outcome runOnce(const Observation& obs, const std::string& folder, int steps, double flux) {
  EntromapSettings s = settingsFor(obs.zid, folder);
  s.meIterations = steps;
  s.flux = flux;
  EntromapRun run;
  Outcome o;
  run.message = [&](const CString& t) { o.messages.push_back(t.GetString()); };
  run.clean = engineClean;
  int stop = 0;
  o.result = run.Run(s, nullptr, nullptr, &stop);
  o.cleanFlux = run.cleanFlux;
  o.chi2N = run.outcome.chi2N;
  o.steps = run.outcome.steps;
  auto I = readMap(s.mapFolder + entromem::kImage);
  if (I) {
    o.sum = sum(*I);
    o.image.assign(I->lpMatrix(), I->lpMatrix() + I->size());
  }
  return o;
}

TEST(EntromapRun, TheMaximumEntropyMapHoldsTheSkysFluxAtEveryStepLimit) {
  for (bool gaussian : {false, true}) {
    const Observation& obs = observation(gaussian);
    ASSERT_FALSE(obs.zid.empty());
    std::vector<float> first;
    for (int steps : {50, 300, 3000})
      for (double typed : {0.0, obs.flux}) {
        SCOPED_TRACE(testing::Message() << (gaussian ? "with" : "without") << " the Gaussian, " << steps
                                        << " steps, flux " << (typed > 0 ? "typed" : "the CLEAN's"));
        zidsim::TempDir out;
        const Outcome o = runOnce(obs, out.folder(), steps, typed);
        ASSERT_EQ(o.result, 1) << (o.messages.empty() ? "" : o.messages.front());
        EXPECT_TRUE(o.messages.empty());
        // The start CLEAN's 2000 components sum to the sky's flux; the map holds its target.
        EXPECT_NEAR(o.cleanFlux, obs.flux, 0.02 * obs.flux);
        EXPECT_NEAR(o.sum, typed > 0 ? typed : o.cleanFlux, 1e-4 * obs.flux);
        EXPECT_NEAR(o.chi2N, 1.0, 0.2);
        EXPECT_LT(o.steps, 50);
        RecordProperty((gaussian ? "gauss_" : "points_") + std::to_string(steps) + (typed > 0 ? "_typed" : "_clean"),
                       std::to_string(o.sum));
        if (typed > 0) continue;
        // The run ends by itself: a higher limit gives the same image.
        if (first.empty()) {
          first = o.image;
          // Each point within 5 % in a circle of one beam, and within a pixel of its place; chi^2 / N of the
          // image against the visibilities themselves.
          Geometry g;
          ASSERT_TRUE(g.Read(out.folder().c_str()));
          AMatrix<float> I(kMap, kMap);
          std::copy(o.image.begin(), o.image.end(), I.lpMatrix());
          for (const Component& c : kPoints) {
            const Near n = near(I, g.Row(c.north), g.Col(c.east), g.beam);
            EXPECT_NEAR(n.flux, c.flux, 0.05 * c.flux) << c.east;
            EXPECT_LT(std::hypot(n.row - g.Row(c.north), n.col - g.Col(c.east)), 1.0) << c.east;
            RecordProperty((gaussian ? "gauss_point_" : "points_point_") + std::to_string(c.flux),
                           std::to_string(n.flux));
          }
          if (gaussian) {
            const Near n = near(I, g.Row(kGaussian.north), g.Col(kGaussian.east), 2 * kGaussian.fwhm / kPixel);
            EXPECT_NEAR(n.flux, kGaussian.flux, 0.1 * kGaussian.flux);
          }
          const double chi = chi2N(obs, I, g);
          EXPECT_GT(chi, 0.8);
          EXPECT_LT(chi, 1.2);
          RecordProperty(gaussian ? "gauss_chi2N_visibilities" : "points_chi2N_visibilities", std::to_string(chi));
        } else {
          EXPECT_EQ(o.image, first);
        }
      }
  }
}

TEST(EntromapRun, TheStartCleanIsAHogbomLoopWithATwiceAsLargeBeam) {
  for (bool gaussian : {false, true}) {
    const Observation& obs = observation(gaussian);
    ASSERT_FALSE(obs.zid.empty());
    zidsim::TempDir out;
    const Outcome o = runOnce(obs, out.folder(), 1, 0);
    ASSERT_EQ(o.result, 1);
    const CString folder = out.folder().c_str();
    auto D = readMap(folder + EntromapRun::kDirtyMap), B = readMap(folder + EntromapRun::kBeamMap);
    ASSERT_TRUE(D && B);
    ASSERT_EQ((int)B->rows(), 2 * kMap);
    ASSERT_EQ((int)B->columns(), 2 * kMap);
    EXPECT_FLOAT_EQ((*B)(kMap, kMap), 1.0f);
    // 2000 iterations of gain 0.1 on the field (the dirty map's centre), components of either sign, the beam
    // moved to each peak and never wrapped.
    const int L = kMap, c0 = kMap / 2;
    std::vector<double> R((size_t)L * L);
    for (int r = 0; r < L; ++r)
      for (int c = 0; c < L; ++c) R[(size_t)r * L + c] = (*D)((unsigned)(r + c0), (unsigned)(c + c0));
    double total = 0;
    for (int it = 0; it < 2000; ++it) {
      size_t k = 0;
      for (size_t q = 1; q < R.size(); ++q)
        if (std::fabs(R[q]) > std::fabs(R[k])) k = q;
      const int y = (int)(k / L), x = (int)(k % L);
      const double a = 0.1 * R[k];
      total += a;
      for (int r = 0; r < L; ++r)
        for (int c = 0; c < L; ++c)
          R[(size_t)r * L + c] -= a * (*B)((unsigned)(r - y + kMap), (unsigned)(c - x + kMap));
    }
    EXPECT_NEAR(o.cleanFlux, total, 1e-3 * obs.flux) << gaussian;
    EXPECT_NEAR(total, obs.flux, 0.02 * obs.flux) << gaussian;
    RecordProperty(gaussian ? "gauss_clean_2000" : "points_clean_2000", std::to_string(o.cleanFlux));
  }
}

// ---- the set of maps

const char* const kSet[] = {EntromapRun::kGridBeam, EntromapRun::kGridMap, EntromapRun::kBeamMap,
                            EntromapRun::kDirtyMap, entromem::kBeam,       entromem::kDirty,
                            entromem::kStart,       entromem::kModel,      entromem::kResidual,
                            entromem::kImage};

// Every file of the folder and its bytes.
std::map<std::string, std::string> folderFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    files[e.path().filename().string()] = readAll(e.path().string());
  return files;
}

// A small run (a 64 x 64 map) of the points: a whole set first, then runs with another flux target that are
// stopped or fail at random moments.
struct SetRun {
  zidsim::TempDir out;
  std::map<std::string, std::string> old;

  EntromapSettings settings(double flux) const {
    EntromapSettings s = settingsFor(observation(false).zid, out.folder(), 64);
    s.cleanIterations = 300;
    s.flux = flux;
    return s;
  }
  // cell: a relative change of the uv cell, so that every map of the set, its beams too, differs from the last
  // run's (a shift of the phase centre leaves the beams as they were).
  int go(double flux, int* stop, std::vector<std::string>& messages, double cell = 0) const {
    EntromapSettings s = settings(flux);
    s.params.uMax *= 1 + cell;
    s.params.vMax *= 1 + cell;
    EntromapRun run;
    run.message = [&](const CString& t) { messages.push_back(t.GetString()); };
    run.clean = engineClean;
    return run.Run(s, nullptr, nullptr, stop);
  }
  bool Start() {
    std::vector<std::string> messages;
    int stop = 0;
    if (go(1.5, &stop, messages) != 1 || !messages.empty()) return false;
    old = folderFiles(out.folder());
    return old.size() == std::size(kSet) + 1;
  }
};

TEST(EntromapRun, AStoppedRunLeavesTheOldSetWhole) {
  SetRun set;
  ASSERT_TRUE(set.Start());
  // The length of a run, then stops at random moments within it.
  const auto t0 = std::chrono::steady_clock::now();
  {
    SetRun probe;
    ASSERT_TRUE(probe.Start());
  }
  const int us =
      (int)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  std::mt19937 g(23);
  std::uniform_int_distribution<int> delay(0, us);
  int stopped = 0, flux = 0;
  // The last run is not stopped: a finished run replaces the whole set.
  for (int n = 0; n <= 12; ++n) {
    int stop = 0;
    const int wait = n < 12 ? delay(g) : -1;
    std::thread raiser([&stop, wait] {
      if (wait < 0) return;
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
      RaiseStop(&stop);
    });
    std::vector<std::string> messages;
    ++flux;
    const int r = set.go(1.6 + 0.01 * flux, &stop, messages, 1e-3 * flux);
    raiser.join();
    EXPECT_TRUE(messages.empty()) << wait << ": " << messages.front();
    const auto now = folderFiles(set.out.folder());
    if (r == 0) {
      ++stopped;
      EXPECT_GE(wait, 0);
      EXPECT_EQ(now, set.old) << "stopped after " << wait << " us";
    } else {
      // A run that ended replaced every map of the set (and its log), and nothing else is there.
      ASSERT_EQ(now.size(), set.old.size()) << wait;
      for (const auto& [name, bytes] : now) EXPECT_NE(bytes, set.old.at(name)) << name;
      set.old = now;
    }
  }
  EXPECT_GT(stopped, 0);
}

TEST(EntromapRun, AFullDiskIsToldOnceAndLeavesTheOldSetWhole) {
  SetRun set;
  ASSERT_TRUE(set.Start());
  // The maps' bytes (the log comes after them, on its own).
  std::size_t total = 0;
  for (const auto& [name, bytes] : set.old)
    if (name != "MME.log") total += bytes.size();
  // A full disk after a random number of bytes of the new set: one message naming the file and the reason.
  std::mt19937 g(31);
  std::uniform_int_distribution<int64_t> budget(0, (int64_t)total - 1);
  for (int n = 0; n < 8; ++n) {
    const int64_t bytes = n == 0 ? 0 : budget(g);
    plat::setWriteBudget(bytes);
    std::vector<std::string> messages;
    int stop = 0;
    const int r = set.go(1.7, &stop, messages, 2e-3);
    plat::setWriteBudget(-1);
    EXPECT_EQ(r, 0) << bytes;
    EXPECT_EQ(folderFiles(set.out.folder()), set.old) << bytes;
    ASSERT_EQ(messages.size(), 1u) << bytes;
    const std::string& m = messages[0];
    EXPECT_EQ(m.rfind("Can`t write file: " + set.out.folder(), 0), 0u) << m;
    EXPECT_NE(m.find("(No space left on device)"), std::string::npos) << m;
    bool named = false;
    for (const char* f : kSet) named |= m.find(f) != std::string::npos;
    EXPECT_TRUE(named) << m;
  }
}

TEST(EntromapRun, AFolderThatCannotBeWrittenIsToldOnce) {
  SetRun set;
  // Not for a user who may write anywhere.
  ::chmod(set.out.folder().c_str(), 0555);
  const std::string probe = set.out.folder() + "probe";
  if (FILE* f = std::fopen(probe.c_str(), "w")) {
    std::fclose(f);
    std::remove(probe.c_str());
    ::chmod(set.out.folder().c_str(), 0755);
    GTEST_SKIP() << "this user writes into read-only folders";
  }
  ::chmod(set.out.folder().c_str(), 0755);
  ASSERT_TRUE(set.Start());
  ::chmod(set.out.folder().c_str(), 0555);
  std::vector<std::string> messages;
  int stop = 0;
  EXPECT_EQ(set.go(1.7, &stop, messages), 0);
  ::chmod(set.out.folder().c_str(), 0755);
  EXPECT_EQ(folderFiles(set.out.folder()), set.old);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Can`t write file: " + set.out.folder() + EntromapRun::kGridBeam + " (Permission denied)");
}

TEST(EntromapRun, ALogThatCannotBeWrittenIsToldAndTakesNoMapBack) {
  SetRun set;
  ASSERT_TRUE(set.Start());
  EntromapSettings s = set.settings(1.7);
  s.logPath = s.mapFolder + "no-such-folder/MME.log";
  EntromapRun run;
  std::vector<std::string> messages;
  run.message = [&](const CString& t) { messages.push_back(t.GetString()); };
  run.clean = engineClean;
  int stop = 0;
  EXPECT_EQ(run.Run(s, nullptr, nullptr, &stop), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Can`t write file: " + std::string(s.logPath.GetString()) + " (No such file or directory)");
  const auto now = folderFiles(set.out.folder());
  EXPECT_NE(now.at(entromem::kImage), set.old.at(entromem::kImage));
  EXPECT_EQ(now.at("MME.log"), set.old.at("MME.log"));
}

TEST(EntromapRun, AMapThatCannotBeReadBackEndsTheRunWithItsPath) {
  for (const char* name : {EntromapRun::kDirtyMap, EntromapRun::kBeamMap}) {
    SetRun set;
    EntromapSettings s = set.settings(0);
    const CString gone = s.mapFolder + name;
    EntromapRun run;
    std::vector<std::string> messages;
    int cleans = 0;
    run.message = [&](const CString& t) { messages.push_back(t.GetString()); };
    run.clean = [&](ACleanTransferRec&) { ++cleans; };
    run.mapsMade = [&](AMapSet& maps) { plat::removeFile(maps.ScratchOf(gone)); };
    int stop = 0;
    EXPECT_EQ(run.Run(s, nullptr, nullptr, &stop), 0) << name;
    EXPECT_EQ(messages, std::vector<std::string>{("Can`t read file: " + gone).GetString()}) << name;
    EXPECT_EQ(cleans, 0) << name;
    EXPECT_TRUE(folderFiles(set.out.folder()).empty()) << name;
  }
}

}  // namespace

}  // namespace run_test
