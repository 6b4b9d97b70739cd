// Fringe-test fixtures for the search (baseline 1-2, RR, LL, RL and LR, 2 IFs of 32 channels of 1 MHz, a record
// every 2 s for an hour), a headless run of the search with scripted boxes, and the tables read back.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <platcore/UiScript.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>

#include "RatehuntSearch.h"
#include "ratehunt_fixture.h"

namespace rhtest {

// Sets the header's record time step (offset 210) of a written file.
inline bool setHeaderStep(const std::string& path, double step) {
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return false;
  AUVXHeader h(f);
  h.minTimeStep = step;
  return h.store(f) && f.Close();
}

struct Table {
  std::string first;  // the first line
  std::vector<double> x, y;
  bool formatOk = true;  // every other line is two "%23.15e" numbers, each followed by a tab
};

inline bool readTable(const std::string& path, Table& t) {
  std::ifstream in(path);
  if (!in) return false;
  std::getline(in, t.first);
  std::string line;
  while (std::getline(in, line)) {
    double a = 0, b = 0;
    char check[128];
    if (line.size() != 48 || std::sscanf(line.c_str(), "%lg\t%lg\t", &a, &b) != 2) {
      t.formatOk = false;
      continue;
    }
    std::snprintf(check, sizeof check, "%23.15e\t%23.15e\t", a, b);
    if (line != check) t.formatOk = false;
    t.x.push_back(a);
    t.y.push_back(b);
  }
  return true;
}

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Prepares a search over the file's first baseline with the given step and oversampling.
inline bool prepare(RatehuntSearch& s, const std::string& path, const std::string& folder, double step, int V) {
  if (!s.ReadInput(path.c_str())) return false;
  if (s.baselines.count() < 1) return false;
  s.baseline = s.baselines(0);
  s.step = step;
  s.V = V;
  s.IF = 0;
  s.outputFolder = folder.c_str();
  return true;
}

}  // namespace rhtest
