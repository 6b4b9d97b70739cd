// Appending records to AArray beside std::vector, and a stored array written through AFile.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

#include "foundation/AArray.h"

static void BM_AArrayAdd(benchmark::State& st) {
  for (auto _ : st) {
    // Built anew in each iteration, so its setup and release are timed along with the 65536
    // appends.
    AArray<int> a(0, 0, 4096);
    for (int i = 0; i < st.range(0); ++i) a.Add(i);
    benchmark::DoNotOptimize(a.lpArray());
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_AArrayAdd)->Arg(1 << 16);

static void BM_VectorPushBack(benchmark::State& st) {
  for (auto _ : st) {
    // Nothing is reserved, so the reallocations and element moves of a growing vector count in the
    // time.
    std::vector<int> a;
    for (int i = 0; i < st.range(0); ++i) a.push_back(i);
    benchmark::DoNotOptimize(a.data());
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_VectorPushBack)->Arg(1 << 16);

static void BM_AArrayStore(benchmark::State& st) {
  AArray<double> a((int)st.range(0));
  a.ZeroInit();
  // The process id keeps two concurrent runs from writing to the same file.
  std::string p = "/tmp/suite-bench-" + std::to_string(getpid()) + ".bin";
  for (auto _ : st) {
    AFile f;
    f.Open(p.c_str(), 0x8101);
    a.Store(f);
    f.Close();
  }
  std::remove(p.c_str());
  // Eight bytes per double: 1 << 20 elements count as 8 MiB per iteration, with opening and
  // closing the file inside the time.
  st.SetBytesProcessed(st.iterations() * st.range(0) * 8);
}
BENCHMARK(BM_AArrayStore)->Arg(1 << 20);
