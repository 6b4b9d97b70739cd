// Files of the averaging tests: 2 sources x 2 setups x 2 baselines at 10 s steps.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "RebinnerWork.h"
#include "test_util.h"
#include "zid_work_util.h"

namespace rebintest {

using namespace zidtest;

constexpr double kPi = 3.14159265358979323846;

struct Fixture {
  std::vector<AUVXGroup> recs;
  std::vector<std::vector<AUVXComplex>> vals;
  Shape shape{1, 1, 2, 0};
};

// 2 sources x 2 setups x 2 baselines at 10 s steps from 0 to 90 s, values from fn; records
// flagged where flag says so.
inline Fixture makeFixture(const std::function<AUVXComplex(int src, int fq, int bl, double t, int k)>& fn,
                    const std::function<bool(int src, int fq, int bl, double t)>& flag = nullptr) {
  Fixture fx;
  for (int step = 0; step < 10; ++step)
    for (int src = 1; src <= 2; ++src)
      for (int fq = 1; fq <= 2; ++fq)
        for (int bl = 0; bl < 2; ++bl) {
          double t = 10.0 * step;
          fx.recs.push_back(rec(t, src, 1, 2 + bl, fq, flag && flag(src, fq, bl, t) ? 1 : 0));
          std::vector<AUVXComplex> v;
          for (int k = 0; k < 2; ++k) v.push_back(fn(src, fq, bl, t, k));
          fx.vals.push_back(v);
        }
  return fx;
}

inline std::string writeFixture(const TempDir& dir, const Fixture& fx, const char* name = "in.zid") {
  std::string path = dir.path(name);
  auto nx = indexOf(fx.recs, 2451545.25);
  auto su = sourceTable({1, 2});
  auto fq = freqTable(1, 2, 2);
  EXPECT_TRUE(writeRecords(
      path, fx.shape, fx.recs,
      [&](int n, AUVXVisibility& vis) {
        for (int k = 0; k < vis.count(); ++k) vis.lpArray()[k] = fx.vals[n][k];
      },
      {su.get(), nx.get(), fq.get()}, [](AUVXHeader& h) { h.minTimeStep = 10.0; }));
  return path;
}

inline RebinnerSourceArray sourcesOf(const std::string& path) {
  RebinnerSourceArray s;
  EXPECT_TRUE(s.Build(CString(path.c_str())));
  return s;
}

}  // namespace rebintest
