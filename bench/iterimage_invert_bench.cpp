// The invert step of a self-calibration run: MakeAll over the four work items of a simulated two-source file
// (the walk, the block marks, the information lines and the stage bar) beside the imaging engine alone on the
// same items with the same parameters, both in each iteration. The medians and their ratio are counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <imaging/AMakeWork.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>

#include "../mapworks/tests/zid_sim.h"
#include "project/ZorFFCleanPar.h"
#include "project/ZorFFMakeParameters.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "run/ZorFFRun.h"

namespace {

// The driver with a counting picture and lines, as the dialog would feed them.
struct BenchRun : ZorFFRun {
  long marks = 0, lines = 0;
  int TakeValues(int&, int&) override { return 0; }
  void MarkBlocks(std::initializer_list<std::pair<int, int>> m) override { marks += (long)m.size(); }
  void SetLine(int, const CString&) override { ++lines; }
};

double seconds(const std::function<void()>& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_InvertWalkBesideEngine(benchmark::State& state) {
  zidsim::TempDir dir;
  zidsim::Observation o;
  o.stokes = {-1, -2};
  o.antennas = 10;
  o.runs = {{1, 1, 20000}, {2, 1, 20000}};
  o.points = {{1.5, 0.010, -0.006}};
  const std::string zid = dir.path("sim.zid"), sfp = dir.path("P.sfp");
  BenchRun run;
  ZorFFIterCounter c;
  if (!zidsim::writeZID(zid, o)) return state.SkipWithError("simulation");
  run.project.zidPath = zid.c_str();
  run.project.workFolder = dir.dir().c_str();
  run.project.prefix = "P";
  {
    AUVXFile f;
    if (!f.Open(zid.c_str(), 0) || !run.project.params.Build(f)) return state.SkipWithError("project");
  }
  if (!CreateNewParFile(sfp.c_str(), run.project, c)) return state.SkipWithError("parameter file");
  run.parPath = sfp.c_str();

  // The engine alone: the same items, parameters and names, without the walk.
  auto engineAlone = [&] {
    ZorFFParFile pf;
    pf.Open(sfp.c_str(), 0);
    WalkWorkItems(run.project, [&](const ZorFFWorkItem& w) {
      ZorFFMakeParameters p;
      if (!pf.SeekRecord(sfp::kMake, w.selected) || !p.Load(pf)) return 0;
      AUVXFile f;
      if (!f.Open(zid.c_str(), 0)) return 0;
      const int source = run.project.params(w.source).Number();
      AUVXFqTbl fq(f, source);
      p.Setup(f, source);
      p.SetZIDFile(&f);
      ABitMatrix mask;
      run.project.params(w.source).groups.ItemToMatrix(w.group, mask);
      ABaseLine baselines = p.baselines;
      AMakeWork work;
      work.SetParameters(&p, fq.GetFreqSelID(w.fq), run.project.params.mixes(w.stokes), &mask, &baselines, nullptr);
      work.beamMapName = (dir.path("e") + std::to_string(w.number) + "-bm.exm").c_str();
      work.dirtyMapName = (dir.path("e") + std::to_string(w.number) + "-dm.exm").c_str();
      work.workFolder = dir.folder().c_str();
      return work.Run(nullptr, nullptr, nullptr);
    });
  };
  std::vector<double> walk, engine;
  for (auto _ : state) {
    walk.push_back(seconds([&] { benchmark::DoNotOptimize(run.MakeAll(zid.c_str(), 1)); }));
    engine.push_back(seconds(engineAlone));
  }
  state.counters["makeall_s"] = median(walk);
  state.counters["engine_s"] = median(engine);
  state.counters["ratio"] = median(walk) / median(engine);
  state.counters["marks"] = (double)run.marks;
}

}  // namespace

BENCHMARK(BM_InvertWalkBesideEngine)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
