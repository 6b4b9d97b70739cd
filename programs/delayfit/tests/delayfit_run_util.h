// Runs of the work dialog on fringe-test fixtures: the parameters of a run, the dialog run modally (headless,
// offscreen) and the records of a ZID file read back.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <platgui/modal.h>
#include <plattest/GuiTest.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXVisibility.h>

#include "DelayfitSearch.h"
#include "DelayfitWorkDlg.h"
#include "fringesim.h"
#include "res/resource.h"

namespace dfrun {

constexpr double kNs = 1e-9;

// The fixture of the run tests: 5 antennas, 4 IFs x 32 channels of 1 MHz, RR LL RL LR, parallel hands calibrated,
// a common R-L delay of 37 ns and noise of per-sample SNR 1.
inline fringesim::Params Fixture() {
  fringesim::Params p;
  p.antennas = 5;
  p.IFs = 4;
  p.channels = 32;
  p.stamps = 64;
  p.rlDelay = 37 * kNs;
  p.sigma = 1 / std::sqrt(2.0);
  p.seed = 69;
  return p;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
inline void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
inline std::set<std::string> Folder(const std::string& dir) {
  std::set<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

struct Record {
  AUVXGroup group;
  AUVXVisibility values;
};
inline std::vector<Record> Records(const std::string& path) {
  std::vector<Record> out;
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return out;
  for (int n = 0; n < f.count(); ++n) {
    Record r;
    if (!f.SeekUVGroup(n) || !r.group.load(f)) break;
    r.values = AUVXVisibility(f);
    if (!r.values.load(f)) break;
    out.push_back(r);
  }
  return out;
}

// One run: the input, its sources, the parameters (names beside the input), the reference.
struct Run {
  std::string input;
  DelayfitParams params;
  DelayfitSrcParArray sources;
  int reference = 1;
  std::function<void(DelayfitWorkDlg&)> setup;  // before the dialog opens
  std::function<void(HWND)> during;             // inside the dialog; it must let the dialog end

  explicit Run(const std::string& path) : input(path) {
    const std::string stem = path.substr(0, path.size() - 4);
    params.input = path.c_str();
    params.output = (stem + "_ff_d.zid").c_str();
    params.gain = (stem + "_g_d.gnd").c_str();
    params.model = (stem + "_mdl.zid").c_str();
    params.freqOversampling = 8;
    params.writeOutput = 1;
    AUVXFile f;
    if (f.Open(path.c_str(), 0)) {
      AUVXStokes st(f);
      AArray<AStokesMix> mixes(0, 0, 8);
      toListMixRL_LR(st, mixes);
      sources.Init(f, mixes);
    }
  }
  std::string Info() const { return input.substr(0, input.size() - 4) + "_info.txt"; }
  // Every interval of every source TD long; the time size for it at the fixture's 10 s step.
  void Intervals(double TD, double step = 10) {
    for (int s = 0; s < sources.count(); ++s)
      for (int k = 0; k < sources(s).intervals.count(); ++k) sources(s).intervals(k).TD = TD;
    params.timeSize = DelayfitPow2((int)std::lround(TD / step));
  }
};

// The dialog's result (IDOK or IDCANCEL).
inline int RunDialog(plat::test::GuiTest& t, Run& run, DelayfitCorrectArray* searched = nullptr) {
  DelayfitWorkDlg dlg(run.input.c_str(), run.params.output, run.params, &run.sources, run.reference);
  if (searched)
    dlg.onSearched = [searched](const DelayfitCorrectArray& store) {
      searched->Free();
      for (int i = 0; i < store.count(); ++i) searched->Add(new DelayfitCorrectItemArray(*store(i)));
    };
  if (run.setup) run.setup(dlg);
  if (run.during) t.OnNextDialog(IDD_WORK_DIALOG, run.during);
  return (int)dlg.DoModal();
}

}  // namespace dfrun
