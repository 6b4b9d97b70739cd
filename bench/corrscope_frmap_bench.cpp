// The delay and fringe-rate map search of one baseline: the whole worker run (gridding from the file, the 2-D
// transform, the real map, peak and SNR) beside reading the baseline's records alone and FFTW's 2-D transform
// of the same size alone. Sizes (ny' x nx'): 512 x 256 (oversampled 2 x 2) and the primes 509 x 257.
// Target: worker <= 3 x (read + transform); the prime case <= 4 x the power-of-two case.
#include <benchmark/benchmark.h>

#include <complex>
#include <filesystem>
#include <string>

#include <platsig/dft.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

#include "fringe_sim.h"
#include "frmap/CorrscopeFRMap.h"

namespace {

struct Case {
  int records, IFs, channels, over;
};
const Case kCases[] = {{256, 2, 64, 2}, {509, 1, 257, 1}};

struct Fixture {
  std::string path;
  AUVXFile file;
  AUVXFqTbl fq;
  ABitArray IFs;
  corrscope::FRMapWork work;
  explicit Fixture(const Case& c) {
    path = (std::filesystem::temp_directory_path() / ("corrscope_bench_" + std::to_string(c.records) + ".zid")).string();
    fringesim::Fringe fr;
    fr.records = c.records;
    fr.IFs = c.IFs;
    fr.channels = c.channels;
    fr.sigma = 1;
    fringesim::write(path, fr);
    file.Open(path.c_str(), 0);
    fq.Init(file, 1);
    IFs.reSize(fq.GetIFs());
    for (int i = 0; i < fq.GetIFs(); ++i) IFs(i, 1);
    work.in.file = &file;
    work.in.fq = &fq;
    work.in.IFs = &IFs;
    work.in.ant1 = 1;
    work.in.ant2 = 2;
    work.p.nx = c.IFs * c.channels;
    work.p.ny = c.records;
    work.p.start = fr.t0;
    work.p.stop = fr.t0 + fr.step * (c.records - 1);
    work.p.xType = corrscope::kXDelay;
    work.p.yType = corrscope::kYFringeRate;
    work.p.xOver = work.p.yOver = c.over;
  }
  ~Fixture() {
    file.Close();
    std::filesystem::remove(path);
  }
};

void BM_Worker(benchmark::State& st) {
  const Case& c = kCases[st.range(0)];
  Fixture f(c);
  corrscope::FRMapResult r;
  for (auto _ : st) {
    f.work.p.xOver = f.work.p.yOver = c.over;
    benchmark::DoNotOptimize(f.work.Grid(r));
  }
  st.counters["ny'"] = r.ny2;
  st.counters["nx'"] = r.nx2;
}
BENCHMARK(BM_Worker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadRecords(benchmark::State& st) {
  Fixture f(kCases[st.range(0)]);
  AUVXVisibility vis;
  vis.GrowBy(f.file);
  for (auto _ : st) {
    double sum = 0;
    for (int n = 0; n < f.file.count(); ++n) {
      AUVXGroup g;
      if (!f.file.SeekUVGroup(n) || !g.load(f.file)) continue;
      if (g.tlsc1() == 1 && g.tlsc2() == 2 && vis.load(f.file)) sum += vis(0, 0, 0).re;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Dft2D(benchmark::State& st) {
  const Case& c = kCases[st.range(0)];
  const int rows = c.records * c.over, cols = c.IFs * c.channels * c.over;
  AMatrix<std::complex<float>> m(rows, cols);
  m.Zero();
  plat::sig::Dft2D<float> plan(cols, rows);
  for (auto _ : st) {
    plan.Forward(&m(0, 0), &m(0, 0));
    benchmark::DoNotOptimize(m(0, 0));
  }
}
BENCHMARK(BM_Dft2D)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
