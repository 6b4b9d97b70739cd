// Shared helpers of the iterimage tests: simulated input files, projects built from them, the bytes of files.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <platcore/UiScript.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

#include "project/ZorFFProject.h"
#include "zid_sim.h"

namespace itertest {


inline std::string bytesOf(const std::string& path) { return readAll(path); }

inline std::set<std::string> filesIn(const std::string& dir) {
  std::set<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A value rounded to 1/64, so that sums and differences of two of them are exact.
inline float dyadic(float x) { return std::round(x * 64.0f) / 64.0f + 0.0f; }  // never -0

// 5 antennas, 2 IFs of 3 channels, RR LL RL LR, FQ IDs 1 and 2, sources 1 to 3; records in threes share a
// time; every 7th record is flagged and every 5th has its first value's weight at -1.
inline zidsim::Observation threeSources() {
  zidsim::Observation o;
  o.IFs = 2;
  o.channels = 3;
  o.setups = 2;
  o.stokes = {-1, -2, -3, -4};
  o.antennas = 5;
  o.runs = {{1, 1, 60}, {2, 2, 40}, {3, 1, 50}, {1, 2, 30}};
  o.name = "3C 84  ";
  o.tweak = [](int n, AUVXGroup& g, AUVXVisibility& vis) {
    g.time = 10.0 * (n / 3);
    if (n % 7 == 3) g.flags = 1;
    for (int k = 0; k < vis.count(); ++k) {
      vis.lpArray()[k].re = dyadic(vis.lpArray()[k].re + 0.25f * (float)(k % 5));
      vis.lpArray()[k].im = dyadic(vis.lpArray()[k].im - 0.5f * (float)(k % 3));
      vis.lpArray()[k].weight = 1.0f + 0.125f * (float)((n + k) % 4);
    }
    if (n % 5 == 1) vis.lpArray()[0].weight = -1;
  };
  return o;
}

// One source, one FQ ID, no IF axis (one frequency group), RR and LL.
inline zidsim::Observation oneSource(int records = 40) {
  zidsim::Observation o;
  o.channels = 4;
  o.stokes = {-1, -2};
  o.antennas = 4;
  o.runs = {{1, 1, records}};
  return o;
}

// The project of an input file: its sources built from the file, folder and prefix set.
inline int buildProject(ZorFFProject& p, const std::string& zid, const std::string& folder, const char* prefix) {
  p.zidPath = zid.c_str();
  p.workFolder = folder.c_str();
  p.prefix = prefix;
  AUVXFile f;
  return f.Open(zid.c_str(), 0) && p.params.Build(f);
}

// Every record of a ZID file: its header bytes and its values.
struct Record {
  AUVXGroup g;
  std::vector<AUVXComplex> v;
};
inline std::vector<Record> recordsOf(const std::string& path) {
  std::vector<Record> out;
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return out;
  AUVXVisibility vis(f);
  for (int n = 0; n < f.count(); ++n) {
    Record r;
    if (!f.SeekUVGroup(n) || !r.g.load(f) || !vis.load(f)) return {};
    r.v.assign(vis.lpArray(), vis.lpArray() + vis.count());
    out.push_back(r);
  }
  return out;
}

inline bool sameBits(const AUVXComplex& a, const AUVXComplex& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

}  // namespace itertest
