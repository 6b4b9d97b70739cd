// Runs of the engine over simulated ON/OFF pairs, with the boxes they raised and the output read back.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <platcore/UiScript.h>

#include "engine/ABPWork.h"
#include "onoff_sim.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

namespace onoff {

struct RunResult {
  bool ok = false;
  std::string error;
  std::vector<std::string> boxes;
  int notWritten = 0, emptyIntervals = 0;
};

inline AArray<PhasebinTimeItem> intervalList(const std::vector<PhasebinTimeItem>& items) {
  AArray<PhasebinTimeItem> list(0, 0, 256);
  for (const PhasebinTimeItem& it : items) list.Add(it);
  return list;
}

// One run of the engine: the input and pattern opened, the output written through CalculateTo.
inline RunResult run(const std::string& in, const std::string& pattern, const std::string& out, int type,
                     const std::vector<PhasebinTimeItem>& intervals, char* cancel = nullptr,
                     CProgressCtrl* calcBar = nullptr, CProgressCtrl* applyBar = nullptr) {
  RunResult r;
  plat::UiScript script;
  AUVXFile input, pat;
  EXPECT_TRUE(input.Open(in.c_str(), 0)) << input.ErrorText();
  EXPECT_TRUE(pat.Open(pattern.c_str(), 0)) << pat.ErrorText();
  ABPWork work;
  work.inputFile = &input;
  work.calType = type;
  work.calcProgress = calcBar;
  work.applyProgress = applyBar;
  AArray<PhasebinTimeItem> list = intervalList(intervals);
  r.ok = work.CalculateTo(out.c_str(), pat, list, cancel);
  r.error = (const char*)work.errorText;
  r.notWritten = work.notWritten;
  r.emptyIntervals = work.emptyIntervals;
  for (const auto& b : script.boxes()) r.boxes.push_back((const char*)b.text);
  return r;
}

// The records of a ZID file in file order.
struct Record {
  AUVXGroup g;
  AUVXVisibility v;
};
inline std::vector<Record> records(const std::string& path) {
  std::vector<Record> list;
  AUVXFile f;
  EXPECT_TRUE(f.Open(path.c_str(), 0)) << f.ErrorText();
  for (int n = 0; n < f.count(); ++n) {
    Record r;
    r.v.GrowBy(f.IFs(), f.channels(), f.stokes());
    EXPECT_TRUE(f.SeekUVGroup(n) && r.g.load(f) && r.v.load(f));
    list.push_back(r);
  }
  return list;
}

// The files of a folder but the given ones.
inline std::vector<std::string> otherFiles(const std::string& dir, const std::vector<std::string>& known) {
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    bool k = false;
    for (const auto& n : known) k = k || n == name;
    if (!k) left.push_back(name);
  }
  return left;
}

}  // namespace onoff
