// The maximum-entropy iteration on the grids of a simulated two-point source: the recovered image, the
// edge cases of the pass and step loop, the history ring of the log and a stop at any moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <platcore/files.h>

#include "imaging/ABMakeParameters.h"
#include "EntromapMapWork.h"
#include "imaging/AStopFlag.h"
#include "maps/ACMapFile.h"
#include "maps/AMapFile.h"
#include "mem/EntromapMem.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXFile.h"
#include "zid_sim.h"

namespace mem_test {

namespace {

using cfloat = std::complex<float>;

constexpr double kPixel = 0.0005;  // arcseconds
constexpr double kOvr = 2.0;
constexpr double kExtent = zidsim::kArcsec / (2 * kOvr * kPixel);
constexpr int kSecond = 8;  // pixels from the first point to the second (4 mas)

template <class T>
std::unique_ptr<AMatrix<T>> readMatrix(const CString& path) {
  std::conditional_t<std::is_same_v<T, float>, AMapFile, ACMapFile> f;
  if (!plat::fileExists(path) || !f.Open(path, 0)) return nullptr;
  return std::unique_ptr<AMatrix<T>>(f.GetMatrix());
}

// Grids, dirty map and beam of the two points, made once, and a plain CLEAN of the dirty map.
struct Field {
  zidsim::TempDir dir;
  std::unique_ptr<AMatrix<cfloat>> beamGrid, mapGrid;
  std::unique_ptr<AMatrix<float>> dirty, beam;
  AMatrix<float> components;
  double X = 0, Y = 0, cleanFlux = 0;
  int ny = 0, nx = 0;

  Field() {
    zidsim::Observation s;
    s.antennas = 8;
    s.uvRadius = 0.8 * kExtent;
    s.runs = {{1, 1, 1500}};
    s.points = {{1.0, 0, 0}, {0.3, kSecond * kPixel, 0}};
    std::mt19937 g(11);
    std::normal_distribution<float> noise(0, 0.01f);
    s.tweak = [&](int, AUVXGroup&, AUVXVisibility& v) {
      const int n = v.freqs() * v.stokes();
      for (int k = 0; k < n; ++k) {
        v(k)->re += noise(g);
        v(k)->im += noise(g);
      }
    };
    const std::string zid = dir.folder() + "two.zid";
    if (zidsim::writeZID(zid, s) != 1) return;
    AUVXFile file;
    if (!file.Open(zid.c_str(), 0)) return;
    ABMakeParameters p;
    p.mapNX = p.mapNY = 64;
    p.uMax = p.vMax = kExtent;
    p.ovrX = p.ovrY = kOvr;
    p.srcID = 1;
    p.SetZIDFile(&file);
    EntromapMapWork work;
    AStokesMix mix(0, AStokesItem(0, 1), AStokesItem(-1, 0));
    work.SetParameters(&p, 1, mix, nullptr, nullptr, nullptr);
    const CString f = dir.folder().c_str();
    work.gridBeamName = f + "gb.exm";
    work.gridMapName = f + "gm.exm";
    work.beamMapName = f + "beam.exm";
    work.dirtyMapName = f + "dirty.exm";
    if (work.Run(nullptr, nullptr, nullptr) != 1) return;
    X = 2 * work.GetSumWV2();
    Y = 2.0 * work.GetGridded();
    beamGrid = readMatrix<cfloat>(work.gridBeamName);
    mapGrid = readMatrix<cfloat>(work.gridMapName);
    dirty = readMatrix<float>(work.dirtyMapName);
    beam = readMatrix<float>(work.beamMapName);
    if (dirty && beam) clean();
  }

  // Hogbom CLEAN, positive components only, gain 0.1, down to 1 % of the peak.
  void clean() {
    ny = (int)dirty->rows();
    nx = (int)dirty->columns();
    const int by = (int)beam->rows() / 2, bx = (int)beam->columns() / 2;
    AMatrix<float> r(*dirty);
    components.reSize((unsigned)ny, (unsigned)nx);
    std::fill(components.lpMatrix(), components.lpMatrix() + components.size(), 0.0f);
    const float thr = 0.01f;
    for (int it = 0; it < 3000; ++it) {
      const float* p = std::max_element(r.lpMatrix(), r.lpMatrix() + r.size());
      if (*p <= thr) break;
      const int y = (int)((p - r.lpMatrix()) / nx), x = (int)((p - r.lpMatrix()) % nx);
      const float c = 0.1f * *p;
      components((unsigned)y, (unsigned)x) += c;
      cleanFlux += c;
      for (int i = 0; i < ny; ++i)
        for (int j = 0; j < nx; ++j) {
          const int bi = i - y + by, bj = j - x + bx;
          if (bi >= 0 && bj >= 0 && bi < (int)beam->rows() && bj < (int)beam->columns())
            r((unsigned)i, (unsigned)j) -= c * (*beam)((unsigned)bi, (unsigned)bj);
        }
    }
  }

  bool ok() const { return beamGrid && mapGrid && dirty && beam && cleanFlux > 0; }

  // The components as a start image of the grids' size.
  AMatrix<float> padded() const { return components; }
};

Field& field() {
  static Field f;
  return f;
}

struct MemRun {
  zidsim::TempDir out;
  CString folder, logPath;
  int result = -1;

  int go(const AMatrix<float>& start, int steps, int* stop = nullptr, double tau = 0.1, double sigmaE = 0.001) {
    Field& f = field();
    folder = out.folder().c_str();
    logPath = folder + "MME.log";
    AMatrix<cfloat> gb(*f.beamGrid), gm(*f.mapGrid);
    result = MaxEntropyIteration(gb, gm, start, 1, steps, tau, sigmaE, f.X, f.Y, logPath, folder, nullptr, stop);
    return result;
  }
  std::unique_ptr<AMatrix<float>> image(const char* name) const { return readMatrix<float>(folder + name); }
  std::string log() const {
    std::ifstream in((const char*)logPath);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // H[k][l] of the log's history.
  std::vector<std::vector<double>> history() const {
    std::vector<std::vector<double>> H(10, std::vector<double>(15, std::nan("")));
    std::istringstream in(log());
    std::string line;
    int k = -1;
    while (std::getline(in, line)) {
      if (line.rfind("---------- ", 0) == 0) {
        k = std::stoi(line.substr(11));
        continue;
      }
      if (k < 0) continue;
      std::istringstream e(line);
      for (int n = 0; n < 3; ++n) {
        int l;
        std::string name, eq;
        double v;
        if (e >> l >> name >> eq >> v) H[(size_t)k][(size_t)l] = v;
      }
    }
    return H;
  }
};

double sum(const AMatrix<float>& m) {
  double s = 0;
  for (uint64_t i = 0; i < m.size(); ++i) s += m.lpMatrix()[i];
  return s;
}

TEST(MaxEntropyIteration, RecoversTheTwoPointsFromTheirCleanComponents) {
  Field& f = field();
  ASSERT_TRUE(f.ok());
  MemRun run;
  const AMatrix<float> start = f.padded();
  ASSERT_EQ(run.go(start, 250, nullptr, 1000.0), 1);
  const int J = f.ny, N = f.nx, L = J / 2, M = N / 2;
  ASSERT_EQ((int)f.beamGrid->rows(), J);
  ASSERT_EQ((int)f.beamGrid->columns(), N / 2 + 1);

  auto B = run.image(entromem::kBeam);
  ASSERT_TRUE(B);
  EXPECT_FLOAT_EQ((*B)((unsigned)L, (unsigned)M), 1.0f);

  auto I = run.image(entromem::kImage);
  ASSERT_TRUE(I);
  ASSERT_EQ((int)I->rows(), J);
  ASSERT_EQ((int)I->columns(), N);
  // Each point keeps its CLEAN flux (3 x 3 pixels about it) within 5 %. The total only grows: the steps put
  // flux where the data do not hold it (no visibility at zero spacing), about 30 % over 250 steps.
  EXPECT_GT(sum(*I), 0.95 * f.cleanFlux);
  RecordProperty("image_sum", std::to_string(sum(*I)));
  RecordProperty("clean_flux", std::to_string(f.cleanFlux));
  for (int dc : {0, kSecond, -kSecond}) {
    double mem = 0, cln = 0;
    for (int r = L - 1; r <= L + 1; ++r)
      for (int c = M + dc - 1; c <= M + dc + 1; ++c) {
        mem += (*I)((unsigned)r, (unsigned)c);
        cln += start((unsigned)r, (unsigned)c);
      }
    EXPECT_NEAR(mem, cln, 0.05 * cln + 1e-3) << dc;
  }
  // The two brightest pixels: one at the centre, the other 8 pixels along the row, each within a pixel.
  std::vector<int> order((size_t)I->size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = (int)i;
  std::partial_sort(order.begin(), order.begin() + 2, order.end(),
                    [&](int a, int b) { return I->lpMatrix()[a] > I->lpMatrix()[b]; });
  int centre = 0, second = 0;
  for (int k = 0; k < 2; ++k) {
    const int r = order[(size_t)k] / N, c = order[(size_t)k] % N;
    if (std::abs(r - L) <= 1 && std::abs(c - M) <= 1) ++centre;
    if (std::abs(r - L) <= 1 && std::abs(std::abs(c - M) - kSecond) <= 1) ++second;
  }
  EXPECT_EQ(centre, 1);
  EXPECT_EQ(second, 1);

  // Chi-square falls from pass to pass (rows 0..3: s = 0, 100, 200 and the end at 250).
  const auto H = run.history();
  const double heads[4] = {0, 100, 200, 250};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(H[(size_t)k][0], heads[k]) << k;
  for (int k = 1; k < 4; ++k) EXPECT_LT(H[(size_t)k][6], H[(size_t)k - 1][6]) << k;
  EXPECT_EQ(H[0][1], 0.0);  // dro of the first pass
  EXPECT_EQ(H[0][5], 0.0);  // T of the first pass

  // The model image of the start is the components through the beam: its peak is at the centre.
  auto dd = run.image(entromem::kModel);
  ASSERT_TRUE(dd);
  const float* peak = std::max_element(dd->lpMatrix(), dd->lpMatrix() + dd->size());
  EXPECT_EQ((peak - dd->lpMatrix()) / N, L);
  EXPECT_EQ((peak - dd->lpMatrix()) % N, M);
}

TEST(MaxEntropyIteration, LogHeadAndHistoryNames) {
  ASSERT_TRUE(field().ok());
  MemRun run;
  const AMatrix<float> start = field().padded();
  ASSERT_EQ(run.go(start, 5), 1);
  const std::string log = run.log();
  std::ostringstream head;
  head << "Smax = 5, Pr = 1, s0 = " << start.size() << ", sa = ";
  EXPECT_EQ(log.rfind(head.str(), 0), 0u) << log.substr(0, 80);
  size_t at = log.find("---------- 0 ------------------\n");
  ASSERT_NE(at, std::string::npos);
  const char* names[15] = {"s", "dro", "Sc", "sigma", "Ie", "T", "A", "Is", "Imin", "dmax", "dmin", "Imax", "ro", "n", "Iee"};
  // Row l holds entries l, l + 5 and l + 10, three tabs apart.
  for (int l = 0; l < 5; ++l) {
    for (int c = 0; c < 3; ++c) {
      std::ostringstream e;
      e << (c ? "\t\t\t" : "\n") << l + 5 * c << " " << names[l + 5 * c] << " = ";
      const size_t next = log.find(e.str(), at);
      ASSERT_NE(next, std::string::npos) << e.str();
      at = next + 1;
    }
  }
  for (const char* line : {"\nsigma0 = ", "\nSc = ", "\nId = ", "\nQ0 = "}) EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST(MaxEntropyIteration, StepLimitAndZeroStart) {
  ASSERT_TRUE(field().ok());
  const AMatrix<float> start = field().padded();
  {
    // K = 1: one step, nothing applied, a second history row.
    MemRun run;
    ASSERT_EQ(run.go(start, 1), 1);
    auto I = run.image(entromem::kImage);
    ASSERT_TRUE(I);
    EXPECT_EQ(std::memcmp(I->lpMatrix(), start.lpMatrix(), start.size() * sizeof(float)), 0);
    const auto H = run.history();
    EXPECT_EQ(H[0][0], 0.0);
    EXPECT_EQ(H[1][0], 1.0);
    EXPECT_EQ(H[2][0], 0.0);  // never filled
  }
  {
    // A zero start has no flux scale: the iteration ends after one step with the zero image.
    AMatrix<float> zero(start.rows(), start.columns());
    std::fill(zero.lpMatrix(), zero.lpMatrix() + zero.size(), 0.0f);
    MemRun run;
    ASSERT_EQ(run.go(zero, 50), 1);
    auto I = run.image(entromem::kImage);
    ASSERT_TRUE(I);
    EXPECT_EQ(sum(*I), 0.0);
    EXPECT_EQ(*std::max_element(I->lpMatrix(), I->lpMatrix() + I->size()), 0.0f);
    EXPECT_NE(run.log().find("\nId = 0, s = 1\n"), std::string::npos) << run.log().substr(0, 300);
  }
}

TEST(MaxEntropyIteration, HistoryRingAfterTenPasses) {
  ASSERT_TRUE(field().ok());
  MemRun run;
  ASSERT_EQ(run.go(field().padded(), 1200), 1);
  const auto H = run.history();
  // Pass heads at s = 0, 100, ..., 1100 and the end at 1200: rows 0-3 keep the first four, rows 4-9 cycle.
  const double expected[10] = {0, 100, 200, 300, 1000, 1100, 1200, 700, 800, 900};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(H[(size_t)k][0], expected[k]) << k;
}

TEST(MaxEntropyIteration, StopAtAnyMomentWritesNothingHalfDone) {
  ASSERT_TRUE(field().ok());
  const AMatrix<float> start = field().padded();
  {
    int stop = 1;
    MemRun run;
    EXPECT_EQ(run.go(start, 300, &stop), 0);
    EXPECT_FALSE(plat::fileExists(run.folder + entromem::kBeam));
  }
  std::mt19937 g(5);
  std::uniform_int_distribution<int> delay(0, 400);
  int stopped = 0;
  for (int n = 0; n < 6; ++n) {
    int stop = 0;
    MemRun run;
    const int ms = delay(g);
    std::thread raiser([&stop, ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      RaiseStop(&stop);
    });
    const int r = run.go(start, 1000, &stop);
    raiser.join();
    const bool image = plat::fileExists(run.folder + entromem::kImage), log = plat::fileExists(run.logPath);
    if (r == 0) {
      ++stopped;
      EXPECT_FALSE(image) << ms;
      EXPECT_FALSE(log) << ms;
    } else {
      EXPECT_TRUE(image) << ms;
      EXPECT_TRUE(log) << ms;
    }
  }
  EXPECT_GT(stopped, 0);
}

}  // namespace

}  // namespace mem_test
