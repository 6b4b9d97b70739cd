// The maximum-entropy iteration on a dirty map and beam computed here by direct sums over a set of visibilities
// (two points on pixel centres, thermal noise): the flux held at its target whatever the step limit, chi^2 / N
// at 1 and the same as the visibilities' own misfit of the image, the points recovered, the aim out of reach,
// inputs refused, the log's layout and history ring, and a stop at any moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "imaging/AStopFlag.h"
#include "maps/AMapFile.h"
#include "maps/AMapSet.h"
#include "mem/EntromapMem.h"
#include "zid_sim.h"

namespace mem_test {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kJ = 64;             // canvas rows and columns; the field is 32 x 32
constexpr int kField = kJ / 2;
constexpr double kSigma = 0.05;    // noise of a real part, Jy
constexpr int kVisibilities = 3000;

struct Point {
  double flux;
  int row, col;  // of the field
};
const std::vector<Point> kPoints = {{1.0, 16, 16}, {0.5, 19, 21}};

// Visibilities of the points (u, v in cycles per pixel, v along the rows) with noise, and the dirty map and beam
// over the canvas by direct sums: D(p) = mean Re(V e^(-2 pi i u.p)), B(p) = mean cos(2 pi u.p), p from the
// canvas centre.
struct Sky {
  std::vector<double> u, v;
  std::vector<std::complex<double>> V;
  EntromapMemData data;

  Sky() {
    std::mt19937 g(17);
    std::uniform_real_distribution<double> d(-0.22, 0.22);
    std::normal_distribution<double> n(0, kSigma);
    while ((int)u.size() < kVisibilities) {
      const double a = d(g), b = d(g);
      if (a * a + b * b > 0.22 * 0.22 || a * a + b * b < 1e-4) continue;
      u.push_back(a);
      v.push_back(b);
      std::complex<double> s = model(a, b) + std::complex<double>(n(g), n(g));
      V.push_back(s);
    }
    data.dirty.reSize(kJ, kJ);
    data.beam.reSize(kJ, kJ);
    for (int r = 0; r < kJ; ++r)
      for (int c = 0; c < kJ; ++c) {
        double sd = 0, sb = 0;
        for (size_t k = 0; k < u.size(); ++k) {
          const double ph = 2 * kPi * (u[k] * (c - kJ / 2) + v[k] * (r - kJ / 2));
          sd += V[k].real() * std::cos(ph) + V[k].imag() * std::sin(ph);
          sb += std::cos(ph);
        }
        data.dirty((unsigned)r, (unsigned)c) = (float)(sd / (double)u.size());
        data.beam((unsigned)r, (unsigned)c) = (float)(sb / (double)u.size());
      }
    double x = 0;
    for (auto& s : V) x += std::norm(s);
    data.meanSquare = x / (double)V.size();
    data.noise = kSigma * kSigma;
    data.visibilities = (double)V.size();
    data.beamPeak = (double)V.size();
  }

  // The points' visibility; field pixel (row, col) sits at canvas offset (row - kField / 2, col - kField / 2).
  static std::complex<double> model(double a, double b) {
    std::complex<double> s = 0;
    for (const Point& p : kPoints)
      s += p.flux * std::polar(1.0, 2 * kPi * (a * (p.col - kField / 2) + b * (p.row - kField / 2)));
    return s;
  }

  // chi^2 / N of an image of the field straight from the visibilities.
  double chi2N(const AMatrix<float>& I) const {
    double s = 0;
    for (size_t k = 0; k < u.size(); ++k) {
      std::complex<double> m = 0;
      for (int r = 0; r < kField; ++r)
        for (int c = 0; c < kField; ++c) {
          const float x = I((unsigned)r, (unsigned)c);
          if (x != 0) m += (double)x * std::polar(1.0, 2 * kPi * (u[k] * (c - kField / 2) + v[k] * (r - kField / 2)));
        }
      s += std::norm(V[k] - m);
    }
    return s / (double)u.size() / (2 * kSigma * kSigma);
  }
};

const Sky& sky() {
  static Sky s;
  return s;
}

// The start: the points' fluxes spread over 3 x 3 pixels each, as a restored CLEAN would give them.
AMatrix<float> startImage(double scale = 1) {
  AMatrix<float> m(kField, kField);
  std::fill(m.lpMatrix(), m.lpMatrix() + m.size(), 0.0f);
  for (const Point& p : kPoints)
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) m((unsigned)(p.row + dr), (unsigned)(p.col + dc)) += (float)(scale * p.flux / 9);
  return m;
}

double sum(const AMatrix<float>& m) {
  double s = 0;
  for (uint64_t i = 0; i < m.size(); ++i) s += m.lpMatrix()[i];
  return s;
}

struct MemRun {
  zidsim::TempDir out;
  AMapSet maps;
  EntromapMemOutcome outcome;
  EntromapMemSettings settings;
  int result = -1;

  int go(const AMatrix<float>& start, int* stop = nullptr, const EntromapMemData* data = nullptr) {
    result = MaxEntropyIteration(data ? *data : sky().data, start, settings, out.folder().c_str(), maps, nullptr, stop,
                                 &outcome);
    return result;
  }
  std::unique_ptr<AMatrix<float>> map(const char* name) const {
    AMapFile f;
    const CString path = maps.ScratchOf(CString(out.folder().c_str()) + name);
    if (path.IsEmpty() || !f.Open(path, 0)) return nullptr;
    return std::unique_ptr<AMatrix<float>>(f.GetMatrix());
  }
};

// Flux within `radius` pixels of a field pixel.
double near(const AMatrix<float>& I, int row, int col, double radius) {
  double s = 0;
  for (int r = 0; r < (int)I.rows(); ++r)
    for (int c = 0; c < (int)I.columns(); ++c)
      if ((r - row) * (r - row) + (c - col) * (c - col) <= radius * radius) s += I((unsigned)r, (unsigned)c);
  return s;
}

TEST(MaxEntropyIteration, HoldsTheFluxAndReachesTheNoiseWhateverTheStepLimit) {
  struct Case {
    int steps;
    double flux;  // 0: the start's
    int fromStart;
  };
  std::vector<double> firstImage;
  for (const Case& k : std::vector<Case>{{50, 0, 1}, {300, 0, 1}, {3000, 0, 1}, {50, 1.5, 0}, {3000, 1.5, 0}}) {
    SCOPED_TRACE(testing::Message() << k.steps << " steps, flux " << k.flux << ", from start " << k.fromStart);
    MemRun run;
    run.settings.steps = k.steps;
    run.settings.flux = k.flux;
    run.settings.options = k.fromStart;
    // The start's sum is the target unless one is typed.
    const AMatrix<float> start = startImage();
    ASSERT_EQ(run.go(start), 1);
    const double target = k.flux > 0 ? k.flux : sum(start);
    const EntromapMemOutcome& o = run.outcome;
    EXPECT_EQ(o.reached, 1);
    EXPECT_LT(o.steps, 50);
    RecordProperty("steps_" + std::to_string(k.steps) + "_" + std::to_string(k.flux), o.steps);
    EXPECT_NEAR(o.chi2N, 1.0, std::sqrt(2.0 / (2 * kVisibilities)));
    auto I = run.map(entromem::kImage);
    ASSERT_TRUE(I);
    ASSERT_EQ((int)I->rows(), kField);
    EXPECT_NEAR(sum(*I), target, 1e-5 * target);
    EXPECT_NEAR(o.flux, target, 1e-9 * target);
    // Every step's row holds the target.
    for (const EntromapMemRow& h : o.history) EXPECT_NEAR(h.v[16], target, 1e-9 * target);
    // The misfit taken in the image plane is the visibilities' own.
    EXPECT_NEAR(sky().chi2N(*I), o.chi2N, 2e-3);
    if (k.flux == 0) {
      // The step limit only bounds the work: the image at 300 and 3000 steps is the image at 50.
      std::vector<double> image(I->lpMatrix(), I->lpMatrix() + I->size());
      if (firstImage.empty()) firstImage = image;
      EXPECT_EQ(image, firstImage);
    } else {
      for (const Point& p : kPoints) EXPECT_NEAR(near(*I, p.row, p.col, 2.5), p.flux, 0.05 * p.flux) << p.row;
    }
    // The beam over the canvas, the field's dirty map and the start normalised to the target.
    auto B = run.map(entromem::kBeam);
    auto D = run.map(entromem::kDirty);
    auto S = run.map(entromem::kStart);
    ASSERT_TRUE(B && D && S);
    EXPECT_EQ((int)B->rows(), kJ);
    EXPECT_FLOAT_EQ((*B)(kJ / 2, kJ / 2), sky().data.beam(kJ / 2, kJ / 2));
    EXPECT_EQ((*D)(5, 7), sky().data.dirty(5 + kJ / 4, 7 + kJ / 4));
    EXPECT_NEAR(sum(*S), target, 1e-5 * target);
  }
}

TEST(MaxEntropyIteration, AnAimOutOfReachEndsTheRunWithTheFluxHeld) {
  // The noise taken ten times too small: chi^2 / N cannot come down to 1. The run ends well before its limit,
  // chi^2 / N near its floor, the flux still the target.
  EntromapMemData data = sky().data;
  data.noise /= 10;
  MemRun run;
  run.settings.steps = 3000;
  ASSERT_EQ(run.go(startImage(), nullptr, &data), 1);
  EXPECT_EQ(run.outcome.reached, 0);
  EXPECT_LT(run.outcome.steps, 300);
  EXPECT_GT(run.outcome.chi2N, 5);
  EXPECT_LT(run.outcome.chi2N, 15);
  EXPECT_NEAR(run.outcome.flux, sum(startImage()), 1e-9);
}

TEST(MaxEntropyIteration, InputsThatDoNotFitAreRefused) {
  AMatrix<float> zero(kField, kField);
  std::fill(zero.lpMatrix(), zero.lpMatrix() + zero.size(), 0.0f);
  EntromapMemData noNoise = sky().data, odd = sky().data;
  noNoise.noise = 0;
  odd.beam.reSize(kJ, kJ / 2);
  struct Case {
    const char* what;
    const EntromapMemData* data;
    const AMatrix<float>* start;
    double flux;
    int result;
  };
  const AMatrix<float> start = startImage();
  for (const Case& k : std::vector<Case>{{"a zero start and no typed flux", nullptr, &zero, 0, 0},
                                         {"no noise figure", &noNoise, &start, 0, 0},
                                         {"a beam of another size", &odd, &start, 0, 0},
                                         {"a zero start with a typed flux", nullptr, &zero, 1.5, 1}}) {
    MemRun run;
    run.settings.flux = k.flux;
    EXPECT_EQ(run.go(*k.start, nullptr, k.data), k.result) << k.what;
    if (k.result) {
      EXPECT_NEAR(run.outcome.flux, k.flux, 1e-9) << k.what;
      EXPECT_NEAR(run.outcome.chi2N, 1.0, std::sqrt(2.0 / (2 * kVisibilities))) << k.what;
    } else {
      EXPECT_EQ(run.maps.Count(), 0) << k.what;
    }
  }
}

// H[k][l] of the log's history: ten rows of seventeen entries.
std::vector<std::vector<double>> history(const std::string& log) {
  std::vector<std::vector<double>> H(10, std::vector<double>(17, std::nan("")));
  std::istringstream in(log);
  std::string line;
  int k = -1;
  while (std::getline(in, line)) {
    if (line.rfind("---------- ", 0) == 0) {
      k = std::stoi(line.substr(11));
      continue;
    }
    if (k < 0) continue;
    std::istringstream e(line);
    int l;
    std::string name, eq;
    double v;
    while (e >> l >> name >> eq >> v) H[(size_t)k][(size_t)l] = v;
  }
  return H;
}

TEST(MaxEntropyIteration, LogKeepsItsLayoutWithChiSquareAndFluxInEveryRow) {
  for (int steps : {3, 12, 16}) {
    MemRun run;
    run.settings.steps = steps;
    run.settings.options = 0;  // from the flat default: far from the end, so every step is taken
    run.settings.flux = 1.5;
    ASSERT_EQ(run.go(startImage()), 1);
    ASSERT_EQ(run.outcome.steps, steps);
    const std::string log = EntromapMemLog(run.outcome, sky().data, run.settings);
    std::ostringstream head;
    head << "Smax = " << steps << ", Pr = 0, s0 = " << kField * kField << ", sa = ";
    EXPECT_EQ(log.rfind(head.str(), 0), 0u) << log.substr(0, 80);
    for (const char* line : {"\nsigma0 = ", "\nSc = ", "\nId = ", "\nQ0 = "})
      EXPECT_NE(log.find(line), std::string::npos) << line;
    // Each row: five lines of entries l, l + 5 and l + 10 three tabs apart, then chi^2 / N and the flux.
    const char* names[17] = {"s",    "dro",  "Sc",   "sigma", "Ie", "T",  "A",     "Is",  "Imin",
                             "dmax", "dmin", "Imax", "ro",    "n",  "Iee", "chi2N", "flux"};
    size_t at = log.find("---------- 9 ------------------\n");
    ASSERT_NE(at, std::string::npos);
    for (int l = 0; l < 6; ++l)
      for (int c = 0; c < (l < 5 ? 3 : 2); ++c) {
        const int n = l < 5 ? l + 5 * c : 15 + c;
        std::ostringstream e;
        e << (c ? "\t\t\t" : "\n") << n << " " << names[n] << " = ";
        const size_t next = log.find(e.str(), at);
        ASSERT_NE(next, std::string::npos) << e.str();
        at = next + 1;
      }
    // Rows 0 .. 3 hold the states 0 .. 3; rows 4 .. 9 the later states in ring order; unfilled rows are zero.
    const auto H = history(log);
    std::vector<double> expected(10, 0.0);
    for (int n = 0; n <= steps; ++n) expected[(size_t)(n < 10 ? n : 4 + (n - 10) % 6)] = n;
    for (int k = 0; k < 10; ++k) {
      EXPECT_EQ(H[(size_t)k][0], expected[(size_t)k]) << steps << " row " << k;
      const bool filled = k <= steps;
      EXPECT_NEAR(H[(size_t)k][16], filled ? 1.5 : 0.0, 1e-4) << steps << " row " << k;
      const double chi = run.outcome.history[(size_t)expected[(size_t)k]].v[15];
      EXPECT_NEAR(H[(size_t)k][15], filled ? chi : 0.0, 1e-5 * chi) << steps << " row " << k;
    }
  }
}

TEST(MaxEntropyIteration, AStopAtAnyMomentEndsTheRunWithoutItsImage) {
  {
    int stop = 1;
    MemRun run;
    EXPECT_EQ(run.go(startImage(), &stop), 0);
    EXPECT_EQ(run.maps.Count(), 0);
  }
  // The run's length, then stops at random moments within it.
  auto t0 = std::chrono::steady_clock::now();
  {
    MemRun run;
    run.settings.options = 0;
    run.settings.flux = 1.5;
    ASSERT_EQ(run.go(startImage()), 1);
  }
  const int us =
      (int)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  std::mt19937 g(5);
  std::uniform_int_distribution<int> delay(0, us);
  int stopped = 0;
  for (int n = 0; n < 8; ++n) {
    int stop = 0;
    MemRun run;
    run.settings.options = 0;
    run.settings.flux = 1.5;
    const int wait = delay(g);
    std::thread raiser([&stop, wait] {
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
      RaiseStop(&stop);
    });
    const int r = run.go(startImage(), &stop);
    raiser.join();
    stopped += r == 0;
    EXPECT_EQ(run.maps.Has(CString(run.out.folder().c_str()) + entromem::kImage), r == 1) << wait;
  }
  EXPECT_GT(stopped, 0);
}

}  // namespace

}  // namespace mem_test
