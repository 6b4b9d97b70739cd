// The solution intervals of one source and FQ ID: ZorFFTimeInfoArray over 10^6 distinct times with a 300 s
// step beside a plain loop that puts each time into interval floor((t - start) / step), counting its times and
// OR-ing its antennas, both in each iteration. The medians and their ratio are counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include <interaction/dialogs/AUVXTIntervalPM.h>

#include "gains/ZorFFTimeInfoArray.h"
#include "project/ZorFFUVXTimes.h"

namespace {

double seconds(const std::function<void()>& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_IntervalsBesidePlainLoop(benchmark::State& state) {
  constexpr int kTimes = 1000000;
  ZorFFUVXTimes times;
  times.GrowBy(kTimes);
  if (times.count() != kTimes) return state.SkipWithError("times");
  for (int k = 0; k < kTimes; ++k) {
    ZorFFUVXTimesItem& it = times(k);
    it = ZorFFUVXTimesItem{1, 1, k, k, 0, 0.5 * k, (uint64_t)0x3 << (k % 8)};
  }
  AUVXTIntervalPM pm;
  pm.TS = 0;
  pm.TE = 0.5 * kTimes;
  pm.TD = 300;
  pm.AT = 0;

  struct Bin {
    int count = 0;
    uint64_t mask = 0;
  };
  std::vector<double> array, plain;
  long intervals = 0;
  for (auto _ : state) {
    array.push_back(seconds([&] {
      ZorFFTimeInfoArray info(&times, &pm);
      intervals = info.count();
      benchmark::DoNotOptimize(info.lpArray());
    }));
    plain.push_back(seconds([&] {
      std::vector<Bin> bins((size_t)std::ceil((pm.TE - pm.TS) / pm.TD) + 1);
      for (int k = 0; k < times.count(); ++k) {
        const ZorFFUVXTimesItem& it = times(k);
        Bin& b = bins[(size_t)std::floor((it.time - pm.TS) / pm.TD)];
        ++b.count;
        b.mask |= it.mask;
      }
      benchmark::DoNotOptimize(bins.data());
    }));
  }
  state.counters["array_s"] = median(array);
  state.counters["plain_s"] = median(plain);
  state.counters["ratio"] = median(array) / median(plain);
  state.counters["intervals"] = (double)intervals;
}

}  // namespace

BENCHMARK(BM_IntervalsBesidePlainLoop)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();
