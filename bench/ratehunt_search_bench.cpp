// ratehunt's search: IntervalResult on M x N = 240 x 64 (step 240 s, dt 2 s, V = 2: a quarter of the cells filled)
// and on the prime 239 x 61 (every cell filled), against the same rows and columns transformed alone by FFTW in a
// plain loop; and the whole SearchWorker over an hour's fixture (2 IFs of 32 channels, 4 products, a record every
// 2 s) against reading its records, and the same without writing the tables or with the tables in memory.
#include <benchmark/benchmark.h>

#include <complex>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <platsig/dft.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXPosIndex.h>
#include <zid/AUVXVisibility.h>

#include "RatehuntSearch.h"
#include "ratehunt_fixture.h"

namespace {

using cf = std::complex<float>;

struct Cells {
  AMatrix<cf> C0, C;
  AMatrix<int> K0, K;
  Cells(int M, int N, int V) {
    C0.reSize(M, N);
    K0.reSize(M, N);
    C.reSize(M, N);
    K.reSize(M, N);
    C0.Zero();
    K0.Zero();
    std::mt19937 g(5);
    std::uniform_real_distribution<float> u(0, 6.2831853f);
    for (int r = 0; r < M / V; ++r)
      for (int c = 0; c < N / V; ++c) {
        C0(r, c) = std::polar(1.0f, u(g));
        K0(r, c) = 1;
      }
  }
  void Reset() {
    std::memcpy(C.lpMatrix(), C0.lpMatrix(), C0.size() * sizeof(cf));
    std::memcpy(K.lpMatrix(), K0.lpMatrix(), K0.size() * sizeof(int));
  }
};

void BM_IntervalResult(benchmark::State& st) {
  const int M = (int)st.range(0), N = (int)st.range(1), V = (int)st.range(2);
  Cells cells(M, N, V);
  DftPlan X, Y;
  X.Init(N);
  Y.Init(M);
  std::vector<cf> work;
  RatehuntCell out;
  for (auto _ : st) {
    cells.Reset();
    IntervalResult(cells.C, cells.K, X, Y, 1e6, 240, V, out, nullptr, work);
    benchmark::DoNotOptimize(out.snr);
  }
}

// The same copy, then every row and every column (gathered into a line) transformed.
void BM_PlainTransforms(benchmark::State& st) {
  const int M = (int)st.range(0), N = (int)st.range(1), V = (int)st.range(2);
  Cells cells(M, N, V);
  plat::sig::Dft1D<float> rows(N), columns(M);
  std::vector<cf> column(M);
  for (auto _ : st) {
    cells.Reset();
    for (int r = 0; r < M; ++r) rows.Backward(&cells.C(r, 0));
    for (int c = 0; c < N; ++c) {
      for (int r = 0; r < M; ++r) column[r] = cells.C(r, c);
      columns.Forward(column.data());
      for (int r = 0; r < M; ++r) cells.C(r, c) = column[r];
    }
    benchmark::DoNotOptimize(cells.C(1, 1));
  }
}

BENCHMARK(BM_IntervalResult)->Args({240, 64, 2})->Args({239, 61, 1});
BENCHMARK(BM_PlainTransforms)->Args({240, 64, 2})->Args({239, 61, 1});

// The hour's fixture in a folder of its own, removed at exit.
struct Hour {
  std::string folder, path;
  Hour() {
    folder = (std::filesystem::temp_directory_path() / ("ratehunt-bench-" + std::to_string(getpid()))).string() + "/";
    std::filesystem::create_directories(folder);
    path = folder + "hour.zid";
    fringesim::write(path, rhtest::hour(0.5));
  }
  ~Hour() { std::filesystem::remove_all(folder); }
};

Hour& hour() {
  static Hour h;
  return h;
}

// The whole worker: the search and its tables, the tables beside the fixture (on the disk) or, with a second
// argument of 1, in a folder in memory (what the program costs without the disk's waits).
void BM_SearchWorker(benchmark::State& st) {
  Hour& h = hour();
  RatehuntSearch s;
  if (!s.ReadInput(h.path.c_str()) || s.baselines.count() < 1) st.SkipWithError("no fixture");
  s.baseline = s.baselines(0);
  std::string folder = h.folder;
  if (st.range(1)) {
    folder = "/dev/shm/ratehunt-bench-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(folder);
  }
  s.outputFolder = folder.c_str();
  s.step = 240;
  s.V = (int)st.range(0);
  for (auto _ : st)
    if (s.SearchWorker() != 1) st.SkipWithError("search failed");
  if (st.range(1)) std::filesystem::remove_all(folder);
}

// The reading and the interval results without the tables (each of which is replaced durably, with its sync).
void BM_Search(benchmark::State& st) {
  Hour& h = hour();
  RatehuntSearch s;
  if (!s.ReadInput(h.path.c_str()) || s.baselines.count() < 1) st.SkipWithError("no fixture");
  s.baseline = s.baselines(0);
  s.step = 240;
  s.V = (int)st.range(0);
  for (auto _ : st)
    if (s.Search() != 1) st.SkipWithError("search failed");
}

// The twenty tables of one search alone, each written to a scratch file and moved over the last run's.
void BM_WriteTables(benchmark::State& st) {
  Hour& h = hour();
  RatehuntSearch s;
  if (!s.ReadInput(h.path.c_str()) || s.baselines.count() < 1) st.SkipWithError("no fixture");
  s.baseline = s.baselines(0);
  s.outputFolder = h.folder.c_str();
  s.step = 240;
  s.V = 2;
  if (s.Search() != 1) st.SkipWithError("search failed");
  for (auto _ : st)
    if (s.WriteTables() != 1) st.SkipWithError("tables failed");
}

// The records of the search read alone: the index, each record's header and values.
void BM_ReadRecords(benchmark::State& st) {
  Hour& h = hour();
  AUVXFile f;
  if (!f.Open(h.path.c_str(), 0)) st.SkipWithError("no fixture");
  AUVXVisibility vis;
  vis.GrowBy(f);
  for (auto _ : st) {
    AUVXPosIndex_FqS index(&f, 1, 1, nullptr);
    int record = 0;
    double sum = 0;
    while (index.GetIndex(record)) {
      AUVXGroup g;
      if (!f.SeekUVGroup(record) || !g.load(f) || !vis.load(f)) break;
      sum += vis(0, 0, 0).re;
    }
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK(BM_SearchWorker)->Args({2, 0})->Args({2, 1})->Args({8, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);

}  // namespace
