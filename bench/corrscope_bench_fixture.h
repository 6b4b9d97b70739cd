// The correlator viewer's benchmark file: one baseline of 20, 2 IFs x 64 channels, RR and LL, 0.5 MHz channels,
// CORRSCOPE_BENCH_MB in size (500 by default), kept in the benchmarks' folder; and the plain read of it.
#pragma once
#include <benchmark/benchmark.h>

#include <complex>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <foundation/ABitArray.h>
#include <io/AReadBuffer.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

#include "bench_files.h"

namespace corrscope_bench {

constexpr int kBaselines = 20, kIFs = 2, kChannels = 64;

inline std::string Fixture() {
  const char* mb = std::getenv("CORRSCOPE_BENCH_MB");
  const int64_t bytes = (int64_t)(mb ? std::atof(mb) : 500) * 1000000;
  const std::string path = benchfiles::KeptPath(("corrscope_values_" + std::to_string(bytes / 1000000) + "mb.zid").c_str());
  if (std::filesystem::exists(path)) return path;
  AUVXHeader h = benchfiles::DualPolarHeader(2451545.0, kIFs, kChannels, 5e9);
  h.count = (int)(bytes / (26 + kIFs * kChannels * 2 * 12));
  std::mt19937 gen(72);
  std::normal_distribution<float> noise(0, 0.3f);
  const bool ok = benchfiles::WriteZIDRecords(path, h, [&](int n, AUVXGroup& g, AUVXVisibility& vis) {
    benchfiles::CyclingRecord(n, 7, 2.0, g, vis);  // 21 pairs; the last one is left out
    if (n % 21 == 20) g.ant1 = g.ant2 = 1;
    for (int i = 0; i < kIFs; ++i)
      for (int c = 0; c < kChannels; ++c)
        for (int s = 0; s < 2; ++s) {
          const std::complex<float> v = std::polar(1.f, -0.377f * c) + std::complex<float>(noise(gen), noise(gen));
          vis(c, i, s) = AUVXComplex(v.real(), v.imag(), 1);
        }
  });
  // the frequency setup, for the channel widths
  zidsim::Observation o;
  o.IFs = kIFs;
  o.channels = kChannels;
  o.chanStep = 0.5e6;
  o.ifStep = 32e6;
  AUVXFile f;
  bool added = ok && f.Open(path.c_str(), 0);
  if (added) added = !f.AddTable(*zidsim::fqTable(o)).Failed();
  if (!f.Close() || !added) {
    std::filesystem::remove(path);
    std::abort();
  }
  return path;
}

struct Subject {
  std::string path = Fixture();
  AUVXFile file;
  AUVXFqTbl fq;
  ABitArray IFs;
  Subject() {
    if (!file.Open(path.c_str(), 0)) std::abort();
    fq.Init(file);
    IFs.reSize(kIFs);
    for (int i = 0; i < kIFs; ++i) IFs(i, 1);
  }
};

// Every record read through AReadBuffer alone; the count of baseline 1-2's records.
inline int64_t PlainRead(Subject& s, AUVXVisibility& vis) {
  AReadBuffer reader;
  if (!s.file.SeekUVGroup(0) || !reader.Create(s.file.GetFile())) return -1;
  int64_t sum = 0;
  for (int n = 0; n < s.file.count(); ++n) {
    AUVXGroup g;
    if (!reader.Read(&g, (int)sizeof g) || !reader.Read(vis.lpArray(), s.file.visSize())) break;
    sum += g.ant1 == 1 && g.ant2 == 2;
  }
  return sum;
}

// The plain read as a benchmark body, bytes per second of the whole file.
inline void PlainReadBench(benchmark::State& st) {
  Subject s;
  benchfiles::WarmCache(s.path);
  AUVXVisibility vis(s.file);
  for (auto _ : st) {
    const int64_t sum = PlainRead(s, vis);
    if (sum < 0) st.SkipWithError("no reader");
    benchmark::DoNotOptimize(sum);
  }
  st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)std::filesystem::file_size(s.path));
}

}  // namespace corrscope_bench
