// The UV coverage of 10 ground stations at 1 s steps over 2 h (7200 epochs, 72 000 station epochs, 324 000
// scratch records), beside a loop that only calls eraC2t00b once per epoch and writes as many 32-byte
// records of zeros the same way. The coverage computes its ERFA work once per epoch for all stations.
// A space-VLBI observation, 10 ground stations and an orbiter of e = 0.9 through its perigee, beside the same
// observation with an eleventh ground station instead.
#include <benchmark/benchmark.h>

#include <erfa.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <foundation/AFile.h>
#include <foundation/TimeFunc.h>

#include "uv/AMCreateUVPane.h"
#include "uv/AMUVScratch.h"

namespace {

constexpr int kStations = 10, kEpochs = 7200;

std::string Folder() {
  std::filesystem::path d = std::filesystem::temp_directory_path() / "suite-bench" / "skysim";
  std::filesystem::create_directories(d);
  return d.string() + "/";
}

AMObsPar Observation(int orbiter = -1) {
  AMObsPar o;
  o.day = 14;
  o.month = 12;
  o.year = 2026;
  o.source.ra = 12 * 3600.0;
  o.source.dec = 40 * 3600.0;
  o.times.Add({0, kEpochs - 1, 1, 0});
  o.times.step = 1;
  for (int k = 0; k < kStations; ++k) {
    AMTlscItem t;
    t.name.Format("Station%02d", k);
    t.idName.Format("S%d", k);
    double lon = (k * 7.0 - 20.0) * M_PI / 180, lat = (40.0 + k * 2.0) * M_PI / 180, r = 6371000;
    double p[8] = {r * std::cos(lat) * std::cos(lon), -r * std::cos(lat) * std::sin(lon), r * std::sin(lat), 25, 0, 360, -1, 181};
    for (int j = 0; j < 8; ++j) t.par[j] = p[j];
    o.tlscs.Add(t);
  }
  if (orbiter >= 0) {
    AMTlscItem t;
    t.name = orbiter ? "Orbiter" : "Station10";
    t.idName = orbiter ? "SO" : "S10";
    // a = 100000 km, e = 0.9 (perigee 10000 km, period 87 h), perigee at 1 h into the run.
    const double space[8] = {100000, 0.9, 51.6, 30, 45, dateToJD(14, 12, 2026) + 1.0 / 24, 0, 0};
    const double lon = 50 * M_PI / 180, lat = 30 * M_PI / 180, r = 6371000;
    const double ground[8] = {r * std::cos(lat) * std::cos(lon), -r * std::cos(lat) * std::sin(lon), r * std::sin(lat), 25, 0, 360, -1, 181};
    for (int j = 0; j < 8; ++j) t.par[j] = orbiter ? space[j] : ground[j];
    t.ground = orbiter ? 0 : 1;
    o.tlscs.Add(t);
  }
  o.zidPath = (Folder() + "bench_mdl.zid").c_str();
  return o;
}

void BM_ErfaAndZeroRecords(benchmark::State& state) {
  const std::string path = Folder() + "zeros.$uv";
  const int pairs = kStations * (kStations - 1) / 2;
  double jd0 = dateToJD(14, 12, 2026), sink = 0;
  for (auto _ : state) {
    AFile f;
    if (!f.Open(path.c_str(), 0x8101)) {
      state.SkipWithError("cannot write in the temporary folder");
      return;
    }
    AMUVScratchHeader head;
    f.Write(&head, sizeof head);
    AMUVScratchRecord zero{};
    for (int e = 0; e < kEpochs; ++e) {
      double rc2t[3][3];
      eraC2t00b(jd0 + e * 1.157407407e-5, 0, jd0 + e * 1.157407407e-5, 0, 0, 0, rc2t);
      sink += rc2t[0][0];
      for (int k = 0; k < pairs; ++k) f.Write(&zero, sizeof zero);
    }
    f.Close();
  }
  benchmark::DoNotOptimize(sink);
  std::remove(path.c_str());
  state.counters["records"] = (double)kEpochs * pairs;
}

// The coverage of the observation, its scratch file removed after each run.
void RunCoverage(benchmark::State& state, const AMObsPar& o) {
  AMWorkLink link;
  int records = 0;
  for (auto _ : state) {
    AMCreateUVPane run(o, link, nullptr);
    CString path;
    if (!run.MakeScratch(path, records)) {
      state.SkipWithError("the coverage failed");
      return;
    }
    std::remove(path.GetString());
  }
  state.counters["records"] = records;
}

void BM_Coverage(benchmark::State& state) { RunCoverage(state, Observation()); }

// Argument 0: eleven ground stations; 1: ten and the orbiter.
void BM_SpaceVLBI(benchmark::State& state) { RunCoverage(state, Observation((int)state.range(0))); }

}  // namespace

BENCHMARK(BM_SpaceVLBI)->ArgName("orbiter")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErfaAndZeroRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Coverage)->Unit(benchmark::kMillisecond);
