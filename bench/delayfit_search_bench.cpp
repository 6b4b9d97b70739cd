// delayfit's fringe search of one baseline (B = 2 combinations, A = 4 IFs, maps of R = 512 by F = 256)
// against the same transforms alone, Dft1D rows then columns in a plain loop, on 1 and 8 TBB threads; and
// the closure combination of one baseline of 20 antennas with paths of up to 3 baselines against a plain
// serial loop, in paths per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include <tbb/global_control.h>

#include "DelayfitClosedSearch.h"
#include "DelayfitSearch.h"
#include "DelayfitVisFile.h"

namespace {

constexpr int kB = 2, kA = 4, kChannels = 64, kTimeSize = 128, kOver = 4;
constexpr int kR = kTimeSize * kOver, kF = kChannels * kOver;

// The scratch file of one baseline's combined records, random phasors, removed at exit.
struct Records {
  std::string path;
  DelayfitVisFile file;
  DelayfitPosItem item;
  AUVXFqTbl freqs;
  Records() {
    path = (std::filesystem::temp_directory_path() / ("delayfit-bench-" + std::to_string(getpid()))).string();
    file.OpenVisFile(path.c_str(), DelayfitVisFile::RecordLength(kB, kChannels, kA));
    std::mt19937 g(3);
    std::uniform_real_distribution<float> u(0, 6.2831853f);
    AUVXVisibility v(kA, kChannels, kB);
    for (int n = 0; n < kTimeSize; ++n) {
      for (int i = 0; i < v.count(); ++i) {
        const float ph = u(g);
        v.lpArray()[i] = AUVXComplex(std::cos(ph), std::sin(ph), 1);
      }
      file.WriteRecord(n, 10.0 * n, v);
      item.records.Add(n);
    }
    item.baseline = DelayfitPosItem::Code(1, 2);
  }
  ~Records() { std::filesystem::remove(path); }
};

Records& records() {
  static Records r;
  return r;
}

void BM_SearchBaseline(benchmark::State& st) {
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, (size_t)st.range(0));
  Records& r = records();
  DelayfitSearchSetup s;
  s.timeSize = kTimeSize;
  s.baselineOnly = true;
  DelayfitSearchLog log;
  DelayfitMatrixSet maps;
  if (!maps.Allocate(kB, kA, kR, kF)) st.SkipWithError("no memory");
  AArray<AStokesMix> mixes(0, 0, 4);
  mixes.Add(AStokesMix(0, AStokesItem(0, -3), AStokesItem(-1, 0)));
  mixes.Add(AStokesMix(0, AStokesItem(1, -4), AStokesItem(-1, 0)));
  DelayfitCorrectItemArray target(kA, kB, 1);
  for (int j = 0; j < kA; ++j) target.freqStep(j) = 1e6;
  // The frequency table is only read for the shape: a table of 4 IFs x 64 channels.
  struct Fq : AUVXFqTbl {
    Fq() {
      IFs_ = kA;
      realIFs_ = kA;
      channels_ = kChannels;
    }
  } fq;
  // The transforms' plans are made at their first use: once before the timing.
  SearchBaseline(s, log, maps, r.file, r.item, fq, 0, 0, 10.0 * (kTimeSize - 1), 0, 0, target, 1, mixes);
  for (auto _ : st) {
    maps.Zero();
    if (SearchBaseline(s, log, maps, r.file, r.item, fq, 0, 0, 10.0 * (kTimeSize - 1), 0, 0, target, 1, mixes) != 1)
      st.SkipWithError("search failed");
    benchmark::DoNotOptimize(target(0)[2]);
  }
  st.counters["threads"] = (double)st.range(0);
}

// The transforms alone: for each of the B x A maps every row along frequency, then every column along time.
void BM_PlainTransforms(benchmark::State& st) {
  DelayfitMatrixSet maps;
  if (!maps.Allocate(kB, kA, kR, kF)) st.SkipWithError("no memory");
  plat::sig::Dft1D<float> rows(kF), columns(kR);
  std::vector<DelayfitCell> column(kR);
  rows.Backward(maps(0, 0).row(0));
  columns.Forward(column.data());
  for (auto _ : st) {
    maps.Zero();
    for (int m = 0; m < kB; ++m)
      for (int j = 0; j < kA; ++j) {
        DelayfitMap& map = maps(m, j);
        for (int i = 0; i < kR; ++i) rows.Backward(map.row(i));
        for (int c = 0; c < kF; ++c) {
          for (int i = 0; i < kR; ++i) column[i] = map(i, c);
          columns.Forward(column.data());
          for (int i = 0; i < kR; ++i) map(i, c) = column[i];
        }
      }
    benchmark::DoNotOptimize(maps(0, 0)(1, 1));
  }
}

// One stamp of every baseline of 20 antennas, 32 cross-hand values and 32 parallel-hand values each.
struct Stamp {
  DelayfitStamps stamps;
  Stamp() {
    auto* s = new DelayfitBLVisArray;
    std::mt19937 g(9);
    std::uniform_real_distribution<float> u(0, 6.2831853f);
    for (int a = 1; a <= 20; ++a)
      for (int b = a + 1; b <= 20; ++b) {
        DelayfitBLVisItem it;
        it.baseline = ABaseLineItem(a, b, false);
        it.values.GrowBy(1, 16, 2);
        it.hands.GrowBy(1, 16, 2);
        for (AUVXVisibility* v : {&it.values, &it.hands})
          for (int k = 0; k < v->count(); ++k) {
            const float ph = u(g);
            v->lpArray()[k] = AUVXComplex(std::cos(ph), std::sin(ph), 1);
          }
        s->Insert(it);
      }
    // RL and LR: closure paths through the parallel hands.
    s->hand1 = {0, 1};
    s->hand2 = {1, 0};
    stamps.Add(s);
  }
};

// The paths of baseline 1-2 with up to 3 baselines: 325 of them.
struct Paths {
  Stamp s;
  DelayfitClosedSearch search{*s.stamps(0), 3};
  DelayfitBLVisItem out;
  Paths() {
    search.CaculateIndexes();
    ABL bl(1, 2);
    search.SearchBL(bl);
    out = (*s.stamps(0))(0);
  }
  int count() { return search.GetClosed().count(); }
};

void BM_CombineBaseline(benchmark::State& st) {
  Paths p;
  for (auto _ : st) {
    bool found = false;
    CombineBaseline(p.search, p.s.stamps, 0, p.out, found);
    benchmark::DoNotOptimize(p.out.values.lpArray()[0].re);
  }
  st.SetItemsProcessed(st.iterations() * p.count());
  st.counters["paths"] = p.count();
}

// The same values in a plain serial loop.
void BM_CombineSerial(benchmark::State& st) {
  Paths p;
  const int n = p.out.values.count();
  for (auto _ : st) {
    DelayfitCombinePlan plan;
    plan.Build(p.search.GetClosed(), *p.s.stamps(0), n);
    for (int v = 0; v < n; ++v) {
      const std::complex<double> c = DelayfitCombineValue(plan, *p.s.stamps(0), v);
      p.out.values.lpArray()[v].re = (float)c.real();
      p.out.values.lpArray()[v].im = (float)c.imag();
    }
    benchmark::DoNotOptimize(p.out.values.lpArray()[0].re);
  }
  st.SetItemsProcessed(st.iterations() * p.count());
}

}  // namespace

BENCHMARK(BM_SearchBaseline)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainTransforms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CombineBaseline)->UseRealTime();
BENCHMARK(BM_CombineSerial);
