// Whole map-making runs on 1e7 visibilities (625,000 records of 16 channels) onto a 2048 x 2048
// map with a Gaussian kernel of width 2, the grid corrector and natural weights, reading the ZID
// file and writing the four maps, with the time of each stage; the record pass alone; and the
// gridding rate (gridding minus the record pass) on 1, 2, 4, ... threads up to --threads (default:
// one per processor), and the speed-up of each count over one thread. The machine's one-minute
// load is reported beside every figure: the speed-ups mean something on an idle machine only.
// Beside the gridding rate per thread stands the last release's, measured on a quiet machine, so
// that a fall back shows as x_release below 1.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "imaging/ABMakeParameters.h"
#include "imaging/AMakeWork.h"
#include "bench_files.h"
#include "bench_threads.h"

namespace {

typedef std::complex<float> cfloat;
const int kRecords = 625000, kChannels = 16;
// The last release's gridding rate on one thread (millions of visibilities a second, gridding
// less the record pass, load below 2).
const double kReleaseMvisPerThread = 3.09;

zidsim::Observation Sim() {
  zidsim::Observation s;
  s.channels = kChannels;
  s.antennas = 10;
  s.runs = {{1, 1, kRecords}};
  s.points = {{1.0, 0, 0}, {0.5, 0.01, -0.02}};
  return s;
}

struct Data : benchfiles::SimZID {
  ABMakeParameters p;

  Data() : SimZID("big.zid", Sim()) {
    p.Setup(file, 1);
    p.SetZIDFile(&file);
    p.mapNX = p.mapNY = 2048;
    p.kernel.type = AGridPar::kGaussian;
    p.kernel.widthU = p.kernel.widthV = 2;
    p.useGridCorrector = 1;
  }
};

Data& data() {
  static Data d;
  return d;
}

AStokesMix stokesI() { return AStokesMix(0, AStokesItem(0, 1), AStokesItem(-1, 0)); }

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// User and system time of the process so far, every thread's.
double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (double)u.ru_utime.tv_sec + u.ru_utime.tv_usec * 1e-6 + (double)u.ru_stime.tv_sec + u.ru_stime.tv_usec * 1e-6;
}

double load1() {
  double l[1] = {0};
  return getloadavg(l, 1) == 1 ? l[0] : -1;
}

int threadsOf(const benchmark::State& st) { return st.range(0) > 0 ? (int)st.range(0) : benchthreads::Threads(); }

// Gridding-only seconds of each thread count measured so far.
std::map<int, double>& gridSeconds() {
  static std::map<int, double> m;
  return m;
}

// The thread count, where the pipeline has one.
template <class W>
void setThreads(W& w, int n) {
  if constexpr (requires { w.threads = n; }) w.threads = n;
}

// The pipeline with the time of every stage it goes through.
class TimedWork : public AMakeWork {
public:
  double grid = 0, fft = 0, correct = 0, write = 0;
  typedef std::chrono::steady_clock clock;

  // Calls f, adding its time to into.
  template <class F>
  static auto timed(double& into, F f) {
    auto t0 = clock::now();
    auto r = f();
    into += seconds(t0);
    return r;
  }

  int Gridding(AMatrix<cfloat>& b, AMatrix<cfloat>& v, ABMakeParameters* p, AUVBeamMoments& m) override {
    return timed(grid, [&] { return AMakeWork::Gridding(b, v, p, m); });
  }
  AMatrix<float>* MapFFT(AMatrix<cfloat>& g, int sign, double a, double b) override {
    return timed(fft, [&] { return AMakeWork::MapFFT(g, sign, a, b); });
  }
  int UseGridCorrector(AMatrix<float>& m, TMinMax& r, ARegPar& reg, int beam) override {
    return timed(correct, [&] { return AMakeWork::UseGridCorrector(m, r, reg, beam); });
  }
  int SaveGridBeam(AMapHeader& h, TMinMax& r, AMatrix<cfloat>& g) override {
    return timed(write, [&] { return AMakeWork::SaveGridBeam(h, r, g); });
  }
  int SaveGridMap(AMapHeader& h, TMinMax& r, AMatrix<cfloat>& g) override {
    return timed(write, [&] { return AMakeWork::SaveGridMap(h, r, g); });
  }
  int SaveBeamMap(AMapHeader& h, TMinMax& r, AMatrix<float>& m) override {
    return timed(write, [&] { return AMakeWork::SaveBeamMap(h, r, m); });
  }
  int SaveDirtyMap(AMapHeader& h, TMinMax& r, AMatrix<float>& m) override {
    return timed(write, [&] { return AMakeWork::SaveDirtyMap(h, r, m); });
  }
};

// Reads and selects every record, grids nothing.
class ReadOnly : public AMakeWork {
public:
  int IsDropUVG(AUVXGroup& g) override {
    AMakeWork::IsDropUVG(g);
    return 1;
  }
};

double readPass() {
  Data& d = data();
  ReadOnly w;
  w.SetParameters(&d.p, 1, stokesI(), nullptr, nullptr, nullptr);
  AMatrix<cfloat> beam, vis;
  AUVBeamMoments m;
  auto t0 = std::chrono::steady_clock::now();
  w.Gridding(beam, vis, &d.p, m);
  return seconds(t0);
}

void BM_RunWhole(benchmark::State& st) {
  Data& d = data();
  const int threads = threadsOf(st);
  double read = readPass();
  TimedWork w;
  setThreads(w, threads);
  w.SetParameters(&d.p, 1, stokesI(), nullptr, nullptr, nullptr);
  w.gridBeamName = d.dir.path("gb.amap").c_str();
  w.gridMapName = d.dir.path("gm.amap").c_str();
  w.beamMapName = d.dir.path("bm.amap").c_str();
  w.dirtyMapName = d.dir.path("dm.amap").c_str();
  double before = load1();
  for (auto _ : st)
    if (!w.Run(nullptr, nullptr, nullptr)) st.SkipWithError("run failed");
  const double n = (double)st.iterations();
  st.counters["threads"] = threads;
  st.counters["read_s"] = read;
  st.counters["grid_s"] = w.grid / n;
  st.counters["fft_s"] = w.fft / n;
  st.counters["correct_s"] = w.correct / n;
  st.counters["write_s"] = w.write / n;
  st.counters["load1"] = std::max(before, load1());
}

void BM_ReadAndSelect(benchmark::State& st) {
  data();
  double before = load1();
  for (auto _ : st) {
    st.SetIterationTime(readPass());
  }
  st.SetItemsProcessed(st.iterations() * (int64_t)kRecords * kChannels);
  st.counters["load1"] = std::max(before, load1());
}

// Gridding time less the record pass: visibilities gridded per second.
void BM_Gridding(benchmark::State& st) {
  Data& d = data();
  const int threads = threadsOf(st);
  AMakeWork w;
  setThreads(w, threads);
  w.SetParameters(&d.p, 1, stokesI(), nullptr, nullptr, nullptr);
  AMatrix<cfloat> beam, vis;
  double read = readPass(), grid = 0, before = load1();
  double cpu = 0;
  for (auto _ : st) {
    AUVBeamMoments m;
    const double c0 = cpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    if (!w.Gridding(beam, vis, &d.p, m)) st.SkipWithError("gridding failed");
    double s = seconds(t0);
    cpu += cpuSeconds() - c0;
    grid += s;
    st.SetIterationTime(s);
  }
  const double n = (double)st.iterations(), gridOnly = grid / n - read;
  st.counters["threads"] = threads;
  st.counters["read_s"] = read;
  st.counters["gridding_s"] = grid / n;
  st.counters["Mvis_per_s_grid_only"] = gridOnly > 0 ? (double)kRecords * kChannels / gridOnly / 1e6 : 0;
  st.counters["Mvis_per_s_with_read"] = (double)kRecords * kChannels / (grid / n) / 1e6;
  if (gridOnly > 0) {
    const double perThread = (double)kRecords * kChannels / gridOnly / 1e6 / threads;
    st.counters["Mvis_per_s_per_thread"] = perThread;
    st.counters["release_Mvis_per_s_per_thread"] = kReleaseMvisPerThread;
    st.counters["x_release"] = perThread / kReleaseMvisPerThread;
  }
  // The processor time of all threads: on a busy machine, where the wall times say little, the
  // work that threading adds.
  st.counters["cpu_s_all_threads"] = cpu / n;
  gridSeconds()[threads] = gridOnly;
  if (gridSeconds().count(1) && gridOnly > 0) st.counters["speedup_over_1"] = gridSeconds()[1] / gridOnly;
  st.counters["load1"] = std::max(before, load1());
}

}  // namespace

// One thread first, so that every later count has its speed-up.
void registerAll() {
  benchmark::RegisterBenchmark("BM_ReadAndSelect", BM_ReadAndSelect)
      ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
  auto* g = benchmark::RegisterBenchmark("BM_Gridding", BM_Gridding);
  for (int t : benchthreads::Ladder()) g->Arg(t);
  g->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_RunWhole", BM_RunWhole)
      ->Arg(1)->Arg(benchthreads::Threads())->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCH_MAIN_WITH_THREADS(registerAll)
