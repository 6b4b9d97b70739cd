// Series and files of the gap-filling tests.
#pragma once
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/AIDRN.h"
#include "test_util.h"
#include "zid_work_util.h"

namespace gapfilltest {

// A series of samples with its own storage.
struct Series {
  AArray<double> times{0, 0, 256};
  AArray<std::complex<float>> values{0, 0, 256};
  AIDRN engine;
  Series() {
    engine.times = &times;
    engine.values = &values;
  }
  void add(double t, std::complex<float> z) {
    times.Add(t);
    values.Add(z);
  }
};

// The cells of a grid of n left empty: runs of 1 to 8 cells until a fifth of them are gone.
inline std::vector<char> gapMask(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<char> empty((size_t)n, 0);
  int removed = 0;
  while (removed < n / 5) {
    const int len = std::uniform_int_distribution<int>(1, 8)(rng);
    const int at = std::uniform_int_distribution<int>(1, n - len - 1)(rng);
    bool clear = true;
    for (int k = at - 1; k <= at + len; ++k) clear = clear && !empty[(size_t)k];
    if (!clear) continue;
    for (int k = at; k < at + len && removed < n / 5; ++k, ++removed) empty[(size_t)k] = 1;
  }
  return empty;
}

// A complex sinusoid of amplitude 1 and period `period` seconds plus Gaussian noise of rms `noise` per part.
struct Sinusoid {
  double period = 400;
  double noise = 0.05;
  std::complex<double> clean(double t) const {
    const double a = 2 * std::numbers::pi * t / period;
    return {std::cos(a), 0.5 * std::sin(a)};
  }
};

inline std::vector<std::complex<double>> noisy(const Sinusoid& s, int n, double dt, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> g(0, s.noise);
  std::vector<std::complex<double>> z((size_t)n);
  for (int k = 0; k < n; ++k) z[(size_t)k] = s.clean(k * dt) + std::complex<double>(g(rng), g(rng));
  return z;
}

}  // namespace gapfilltest

namespace gapfilltest {

using namespace zidtest;

// The input file of the run tests: 2 Stokes products, 1 IF, 1 channel, records every dt seconds.
// Baseline 1-2 carries the sinusoid in both products with a fifth of its times removed, 1-3 the same values
// without gaps, 2-3 the sinusoid in product 0 and weight 0 in product 1; 3-4 is flagged throughout; source 2
// and setup 2 have records on 1-2 too.
struct RunInput {
  int N = 120;
  double dt = 10;
  std::vector<char> empty;
  std::vector<std::complex<double>> z;
  std::vector<AUVXGroup> recs;
  std::vector<std::vector<AUVXComplex>> vals;
  Sinusoid sin;
};

inline RunInput makeRunInput(int N = 120, double dt = 10) {
  RunInput in;
  in.N = N;
  in.dt = dt;
  in.empty = gapMask(N, 11);
  in.z = noisy(in.sin, N, dt, 12);
  for (int j = 0; j < N; ++j) {
    const double t = dt * j;
    const std::complex<double> z = in.z[(size_t)j];
    auto add = [&](AUVXGroup g, AUVXComplex a, AUVXComplex b) {
      in.recs.push_back(g);
      in.vals.push_back({a, b});
    };
    const AUVXComplex v0((float)z.real(), (float)z.imag(), 1), v1((float)(2 * z.real()), (float)(-z.imag()), 2);
    if (!in.empty[(size_t)j]) add(rec(t, 1, 1, 2), v0, v1);
    add(rec(t, 1, 1, 3), v0, v1);
    add(rec(t, 1, 2, 3), v0, AUVXComplex(5, 5, 0));
    add(rec(t, 1, 3, 4, 1, 1), v0, v1);
    if (j % 10 == 0) {
      add(rec(t, 2, 1, 2), AUVXComplex(99, 99, 1), AUVXComplex(99, 99, 1));
      add(rec(t, 1, 1, 2, 2), AUVXComplex(77, 77, 1), AUVXComplex(77, 77, 1));
    }
  }
  return in;
}

inline std::string writeRunInput(const TempDir& dir, const RunInput& in, const char* name = "in.zid",
                                 double timeStep = 0, double minStep = 0) {
  const std::string path = dir.path(name);
  auto nx = indexOf(in.recs, 2451545.25);
  auto bl = baselinesOf(in.recs);
  auto su = sourceTable({1, 2});
  auto an = antennaTable({1, 2, 3, 4});
  auto fq = freqTable(1, 1, 2);
  EXPECT_TRUE(writeRecords(
      path, Shape{2, 1, 1, 0}, in.recs,
      [&](int n, AUVXVisibility& vis) {
        for (int k = 0; k < vis.count(); ++k) vis.lpArray()[k] = in.vals[(size_t)n][(size_t)k];
      },
      {su.get(), an.get(), fq.get(), nx.get(), bl.get()},
      [&](AUVXHeader& h) {
        h.timeStep = timeStep;
        h.minTimeStep = minStep;
      }));
  return path;
}

}  // namespace gapfilltest
