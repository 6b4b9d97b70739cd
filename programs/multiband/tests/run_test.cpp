// Whole runs over simulated files: the spectral index of two points, the outputs of one and two terms, the flux
// of a point on an earth-rotation track, the runs that must stop with a message, and the old results left whole
// by a stop or a full disk.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <platcore/files.h>

#include "engine/MultibandMaps.h"
#include "engine/MultibandRun.h"
#include "../../entromap/tests/sky_tracks.h"
#include "imaging/AStopFlag.h"
#include "mfs_test_util.h"

namespace run_test {

using namespace mfstest;

namespace {

MultibandRun runIn(const zidsim::TempDir& dir, int order) {
  MultibandRun run;
  run.folder = dir.folder().c_str();
  run.order = order;
  run.refFreqMHz = kRef * 1e-6;
  run.lowestFreq = kLowest;
  run.highestFreq = kHighest;
  run.clean.iterations = 600;
  return run;
}

AMatrix<float> pixels(const CString& path, TMinMax* range = nullptr) {
  AMapHeader h;
  TMinMax r;
  AMatrix<float> m;
  EXPECT_EQ(ReadMultibandMap(path, h, r, m), 1) << (const char*)path;
  if (range) *range = r;
  return m;
}

// Two files of two IFs each, 4.6 to 8.4 GHz: the index map gives each point its index.
TEST(MultibandRun, TwoTermsGiveTheSpectralIndexOfEachPoint) {
  zidsim::TempDir dir;
  Inputs in;
  for (int first : {0, 2}) {
    const std::string path = dir.folder() + (first ? "high.zid" : "low.zid");
    ASSERT_EQ(zidsim::writeZID(path, twoIFs(first, twoPoints(), 11u + (unsigned)first)), 1);
    in.Add(path);
  }
  ABMakeParameters p = params();
  MultibandRun run = runIn(dir, 2);
  ASSERT_EQ(run.RunAll(p, in.paths, in.tables, in.selections, in.mixes, in.sources, nullptr), 1)
      << (const char*)run.Error();

  for (const char* s : {"^bm0.exm", "^bm1.exm", "^bm2.exm", "^dm0.exm", "^dm1.exm", "^cln0.exm", "^cln1.exm",
                        "^cln_res0.exm", "^cln_res1.exm", "^residual0.exm", "^sindex.exm"})
    EXPECT_TRUE(exists(run.Name(s))) << s;
  EXPECT_FALSE(exists(run.Name("^bm3.exm")));

  TMinMax r0;
  const AMatrix<float> c0 = pixels(run.Name("^cln", 0), &r0);
  const AMatrix<float> index = pixels(run.Name("^sindex.exm"));
  ASSERT_EQ(index.rows(), (unsigned)kMapSize);
  const unsigned centre = kMapSize / 2, east = centre + 12;  // 3 mas in pixels of 0.25 mas
  EXPECT_NEAR(index(centre, centre), -0.7, 0.05);
  EXPECT_NEAR(index(centre, east), 0.5, 0.05);
  RecordProperty("index_centre", std::to_string(index(centre, centre)));
  RecordProperty("index_east", std::to_string(index(centre, east)));
  int nan = 0;
  for (unsigned y = 0; y < index.rows(); ++y)
    for (unsigned x = 0; x < index.columns(); ++x) {
      const bool faint = std::fabs(c0(y, x)) < run.threshold * r0.z.max;
      if (faint) {
        EXPECT_TRUE(std::isnan(index(y, x))) << y << " " << x;
      }
      if (!std::isnan(index(y, x))) {
        EXPECT_LE(std::fabs(index(y, x)), 3.0f);
      }
      nan += std::isnan(index(y, x));
    }
  EXPECT_GT(nan, kMapSize * kMapSize / 2);

  std::ifstream f((const char*)run.Name("^freqrange.txt"));
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_EQ(text.str(), "4.6e+09 8.4e+09 2\n");
}

// One term is the ordinary CLEAN of all data: the point's flux comes back, and no index map is left.
TEST(MultibandRun, OneTermRecoversThePointAndRemovesAnOldIndexMap) {
  zidsim::TempDir dir;
  const std::string path = dir.folder() + "point.zid";
  ASSERT_EQ(zidsim::writeZID(path, twoIFs(0, {{1.0, 0, 0}}, 2)), 1);
  Inputs in;
  in.Add(path);
  MultibandRun run = runIn(dir, 1);
  { std::ofstream((const char*)run.Name("^sindex.exm")) << "an older map"; }
  ABMakeParameters p = params();
  ASSERT_EQ(run.RunAll(p, in.paths, in.tables, in.selections, in.mixes, in.sources, nullptr), 1)
      << (const char*)run.Error();
  EXPECT_NEAR(run.cleaner.TotalFlux(), 1.0, 0.02);
  RecordProperty("clean_flux", std::to_string(run.cleaner.TotalFlux()));
  EXPECT_FALSE(exists(run.Name("^sindex.exm")));
  EXPECT_TRUE(exists(run.Name("^cln_res", 0)));
  EXPECT_FALSE(exists(run.Name("^cln", 1)));
  const AMatrix<float> c0 = pixels(run.Name("^cln", 0));
  EXPECT_NEAR(c0(kMapSize / 2, kMapSize / 2), 1.0, 0.02);
}

TEST(MultibandRun, TermsOfOneFrequencyCannotBeSeparated) {
  zidsim::TempDir dir;
  zidsim::Observation s = twoIFs(0, {{1.0, 0, 0}}, 4);
  s.IFs = 1;
  s.freq0 = kRef;
  const std::string path = dir.folder() + "one.zid";
  ASSERT_EQ(zidsim::writeZID(path, s), 1);
  Inputs in;
  in.Add(path);
  MultibandRun run = runIn(dir, 2);
  ABMakeParameters p = params(32);
  EXPECT_EQ(run.RunAll(p, in.paths, in.tables, in.selections, in.mixes, in.sources, nullptr), 0);
  EXPECT_EQ(run.Error(), "Spectral terms cannot be separated: lower the order.");
  for (const char* s : {"^cln0.exm", "^cln1.exm", "^cln_res0.exm", "^residual0.exm", "^sindex.exm"})
    EXPECT_FALSE(exists(run.Name(s))) << s;
}

TEST(MultibandRun, NoIndexMapWithoutBothRestoredTerms) {
  zidsim::TempDir dir;
  MultibandRun run = runIn(dir, 2);
  AMapHeader h;
  TMinMax r;
  AMatrix<float> m(8, 8);
  m.Zero();
  m(4, 4) = 1;
  struct Case {
    bool first, second;
    int missing;
  } cases[] = {{false, true, 0}, {true, false, 1}};
  for (const Case& c : cases) {
    for (int k : {0, 1}) plat::removeFile(run.Name("^cln", k));
    MultibandMapWriter w;
    if (c.first) {
      ASSERT_TRUE(w.Write(run.Name("^cln", 0), h, r, m));
    }
    if (c.second) {
      ASSERT_TRUE(w.Write(run.Name("^cln", 1), h, r, m));
    }
    ASSERT_TRUE(w.Commit());
    if (!c.second) { std::ofstream((const char*)run.Name("^cln", 1)) << "short"; }
    EXPECT_EQ(run.MakeSpectralIndex(), 0);
    EXPECT_EQ(run.Error(), "Spectral index not made: " + run.Name("^cln", c.missing));
    EXPECT_FALSE(exists(run.Name("^sindex.exm")));
  }
}

// A point of 1 Jy observed by eight stations over 12 hours (4 IFs of 2 MHz at 8.4 GHz, noise of 0.05 Jy), on a
// pixel centre and between pixels, with one and two spectral terms: the CLEAN's components sum to 1 Jy within 1 %.
TEST(MultibandRun, ThePointOfATrackedObservationKeepsItsFlux) {
  zidsim::TempDir dir;
  for (double offset : {0.0, 10.5}) {
    const std::string path = dir.folder() + "point.zid";
    ASSERT_EQ(skytracks::writeTracked(path, {{1.0, offset, offset, 0}}, 0.05), 1);
    Inputs in;
    in.Add(path);
    for (int order : {1, 2}) {
      MultibandRun run;
      run.folder = dir.folder().c_str();
      run.order = order;
      run.refFreqMHz = 8403;
      run.lowestFreq = 8.4e9;
      run.highestFreq = 8.406e9;
      run.clean.iterations = 2000;
      ABMakeParameters p = params(128);
      p.uMax = p.vMax = zidsim::kArcsec / (2 * 2.0 * skytracks::kPixel);
      ASSERT_EQ(run.RunAll(p, in.paths, in.tables, in.selections, in.mixes, in.sources, nullptr), 1)
          << (const char*)run.Error();
      EXPECT_NEAR(run.cleaner.TotalFlux(), 1.0, 0.01) << offset << " pixels, " << order << " terms";
      RecordProperty("flux_" + std::to_string(offset) + "_" + std::to_string(order),
                     std::to_string(run.cleaner.TotalFlux()));
    }
  }
}

// Every file of the folder but the inputs, with its bytes.
std::map<std::string, std::string> results(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() != ".zid") files[e.path().filename().string()] = readAll(e.path().string());
  return files;
}

// A whole run first; then runs with another gain that are stopped at random moments or meet a full disk after a
// random number of bytes: each leaves the old results as they were, and nothing else in the folder; a full disk is
// told with the file and the system's reason.
TEST(MultibandRun, AStopOrAFullDiskLeavesTheOldResultsWhole) {
  zidsim::TempDir dir;
  Inputs in;
  for (int first : {0, 2}) {
    const std::string path = dir.folder() + (first ? "high.zid" : "low.zid");
    ASSERT_EQ(zidsim::writeZID(path, twoIFs(first, twoPoints(), 11u + (unsigned)first)), 1);
    in.Add(path);
  }
  auto go = [&](double gain, int* stop) {
    MultibandRun run = runIn(dir, 2);
    run.clean.gain = gain;
    ABMakeParameters p = params(64);
    const int r = run.RunAll(p, in.paths, in.tables, in.selections, in.mixes, in.sources, stop);
    return std::make_pair(r, std::string(run.Error()));
  };
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(go(0.1, nullptr).first, 1);
  const int us =
      (int)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  auto old = results(dir.folder());
  ASSERT_EQ(old.size(), 12u);  // eleven maps and the frequency range
  std::size_t total = 0;
  for (const auto& [name, bytes] : old) total += bytes.size();

  std::mt19937 g(41);
  std::uniform_int_distribution<int> delay(0, us);
  int stopped = 0;
  for (int n = 0; n < 10; ++n) {
    int stop = 0;
    const int wait = delay(g);
    std::thread raiser([&stop, wait] {
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
      RaiseStop(&stop);
    });
    const auto [r, error] = go(0.11 + 0.01 * n, &stop);
    raiser.join();
    const auto now = results(dir.folder());
    if (r == 0) {
      ++stopped;
      EXPECT_EQ(now, old) << "stopped after " << wait << " us";
    } else {
      ASSERT_EQ(now.size(), old.size());
      EXPECT_NE(now.at("MFS^cln0.exm"), old.at("MFS^cln0.exm"));
      old = now;
    }
  }
  EXPECT_GT(stopped, 0);

  std::uniform_int_distribution<int64_t> budget(0, (int64_t)total - 1);
  for (int n = 0; n < 6; ++n) {
    const int64_t bytes = n == 0 ? 0 : budget(g);
    plat::setWriteBudget(bytes);
    const auto [r, error] = go(0.3, nullptr);
    plat::setWriteBudget(-1);
    EXPECT_EQ(r, 0) << bytes;
    EXPECT_EQ(results(dir.folder()), old) << bytes;
    EXPECT_EQ(error.rfind("Can`t write file: " + dir.folder() + "MFS^", 0), 0u) << error;
    EXPECT_NE(error.find(" (No space left on device)"), std::string::npos) << error;
  }
}

}  // namespace

}  // namespace run_test
