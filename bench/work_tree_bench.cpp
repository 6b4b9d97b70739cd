// The work tree of a folder of 10^4 files: the model alone, and the model with its display in a tree control,
// beside a plain listing of the same folder with std::filesystem::directory_iterator. The tree runs report
// "x_listing", their time over the listing's, measured in the same iterations.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <platgui/application.h>
#include <platgui/framework.h>

#include "../framekit/tests/tree/FolderTree.h"

namespace fs = std::filesystem;

namespace {

const int kFiles = 10000;

// 100 numbered groups of 10 kinds of 10 files each, as "<group>^<kind>^<Stokes><n>.exm".
const std::string& Folder() {
  static const std::string dir = [] {
    fs::path d = fs::temp_directory_path() / ("work_tree_bench_" + std::to_string(::getpid()));
    fs::create_directories(d);
    const char* kinds[] = {"DM", "BM", "RS", "CC", "CL", "MD", "RD", "SP", "PB", "FT"};
    for (int i = 0; i < kFiles; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "%02d^%s^%c%d.exm", i / 100, kinds[(i / 10) % 10], "IQUV"[i % 4], i % 10);
      std::FILE* f = std::fopen((d / name).c_str(), "w");
      if (f) std::fclose(f);
    }
    std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("work_tree_bench_" + std::to_string(::getpid()))); });
    return d.string();
  }();
  return dir;
}

size_t Listing() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Folder())) names.push_back(e.path().filename().string());
  benchmark::DoNotOptimize(names.data());
  return names.size();
}

void StartGui() {
  static bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new CWinApp("work_tree_bench");
    return plat::StartGui();
  }();
  (void)started;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_DirectoryListing(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(Listing());
}

// show: the whole model is shown in a tree control after it is loaded.
void RunTree(benchmark::State& st, bool show) {
  StartGui();
  Folder();
  CWnd host;
  CTreeCtrl ctrl;
  if (show) {
    host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 600, nullptr, nullptr);
    ctrl.Create(WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 300, 600), &host, 100);
  }
  FolderTree tree;
  tree.sorted = false;
  double treeTime = 0, listTime = 0;
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    tree.LoadFromFolder(CString(Folder().c_str()));
    if (show) tree.ShowInTreeCtl(&ctrl);
    treeTime += Seconds(t0);
    st.PauseTiming();
    auto t1 = std::chrono::steady_clock::now();
    Listing();
    listTime += Seconds(t1);
    st.ResumeTiming();
  }
  st.counters["x_listing"] = listTime > 0 ? treeTime / listTime : 0;
  if (show) st.counters["shown"] = (double)ctrl.GetCount();
  ctrl.DestroyWindow();
  host.DestroyWindow();
}

void BM_TreeLoad(benchmark::State& st) { RunTree(st, false); }
void BM_TreeLoadAndShow(benchmark::State& st) { RunTree(st, true); }

}  // namespace

BENCHMARK(BM_DirectoryListing)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TreeLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TreeLoadAndShow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
