// The correlation values of one baseline: the values dialog's whole run over a large file (one baseline of
// 20, 2 IFs x 64 channels, RR and LL) beside reading the same file through AReadBuffer alone, and the
// per-record correlation peak beside FFTW's transform of the same length alone.
// Targets: the run at least 60 % of the plain read speed; the per-record inverse DFT within 1.5 x FFTW (the
// peak with its search beside it).
// CORRSCOPE_BENCH_MB sets the file size (500 by default); the file is kept in the benchmarks' folder.
#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <complex>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <foundation/ABitArray.h>
#include <io/AReadBuffer.h>
#include <platsig/dft.h>
#include <zid/AUVXFqTbl.h>

#include "bench_files.h"
#include "corrscope_bench_fixture.h"
#include "results/Corrscope_CRWorkDlg.h"

namespace {

using corrscope_bench::kChannels;
using corrscope_bench::kIFs;
using corrscope_bench::Subject;

void BM_Working(benchmark::State& st) {
  Subject s;
  benchfiles::WarmCache(s.path);
  int items = 0;
  for (auto _ : st) {
    Corrscope_CRWorkDlg dlg;
    dlg.file = &s.file;
    dlg.source = 1;
    dlg.fqId = s.fq.GetFreqSelID(0);
    dlg.fq = &s.fq;
    dlg.IFMask = &s.IFs;
    dlg.baseline = ABaseLineItem(1, 2, false);
    dlg.corrMode = 1;
    if (!dlg.Working() || dlg.Items(0).count() == 0) st.SkipWithError("the run took nothing");
    items = dlg.Items(0).count();
    std::filesystem::remove(dlg.resultPath.str());
  }
  st.counters["items"] = items;
  st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)std::filesystem::file_size(s.path));
}
BENCHMARK(BM_Working)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ReadBufferAlone(benchmark::State& st) { corrscope_bench::PlainReadBench(st); }
BENCHMARK(BM_ReadBufferAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

std::vector<std::complex<float>> channelValues() {
  std::vector<std::complex<float>> v(kChannels);
  for (int c = 0; c < kChannels; ++c) v[(size_t)c] = std::polar(1.f, -0.377f * c);
  return v;
}

void BM_CorrelationPeak(benchmark::State& st) {
  const std::vector<std::complex<float>> in = channelValues();
  std::vector<std::complex<float>> work(in);
  plat::sig::Dft1D<float> dft(kChannels);
  Corrscope_CRValPosItem item{};
  for (auto _ : st) {
    work = in;
    corrscope::CorrelationPeak(dft, work.data(), kChannels, 0.5e6, item);
    benchmark::DoNotOptimize(item);
  }
}
BENCHMARK(BM_CorrelationPeak);

void BM_Dft1DBackward(benchmark::State& st) {
  const std::vector<std::complex<float>> in = channelValues();
  std::vector<std::complex<float>> work(in);
  plat::sig::Dft1D<float> dft(kChannels);
  for (auto _ : st) {
    work = in;
    dft.Backward(work.data());
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_Dft1DBackward);

void BM_FFTWAlone(benchmark::State& st) {
  const std::vector<std::complex<float>> in = channelValues();
  std::vector<std::complex<float>> work(in);
  auto* w = reinterpret_cast<fftwf_complex*>(work.data());
  fftwf_plan plan = fftwf_plan_dft_1d(kChannels, w, w, FFTW_BACKWARD, FFTW_ESTIMATE);
  for (auto _ : st) {
    work = in;
    fftwf_execute(plan);
    benchmark::DoNotOptimize(work.data());
  }
  fftwf_destroy_plan(plan);
}
BENCHMARK(BM_FFTWAlone);

}  // namespace
