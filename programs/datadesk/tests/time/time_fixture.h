// The time editor's test file: one source in two setups, 4 IFs x 16 channels x 2 Stokes products.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "datadesk_test_util.h"
#include "foundation/ABitArray.h"
#include "time/AETimePoints.h"
#include "time/AETimeSelection.h"
#include "zid/AUVXFile.h"

namespace timefix {

constexpr int kIFs = 4, kChannels = 16, kStokes = 2, kAnts = 6, kPairs = 15;

// One source in two setups: 90 records of setup 1 (times 0..50), 45 of setup 2 (60..80), 90 of setup 1
// (90..140); every time step holds one record of each of the 15 baselines. The value of flat frequency k
// and Stokes s of record n is (n + k / 100, s - k), weight 1 + s.
inline void Values(int n, AUVXGroup& g, AUVXVisibility& v) {
  g.time = 10.0 * (n / kPairs);
  for (int k = 0; k < kIFs * kChannels; ++k)
    for (int s = 0; s < kStokes; ++s) v(k, s) = AUVXComplex(n + k / 100.0, s - k, 1 + s);
}

inline int WriteFixture(const std::string& path, std::function<void(int, AUVXGroup&, AUVXVisibility&)> extra = nullptr) {
  zidsim::Observation obs;
  obs.IFs = kIFs;
  obs.channels = kChannels;
  obs.stokes = {-1, -2};
  obs.setups = 2;
  obs.antennas = kAnts;
  obs.runs = {{1, 1, 90}, {1, 2, 45}, {1, 1, 90}};
  obs.tweak = [extra](int n, AUVXGroup& g, AUVXVisibility& v) {
    Values(n, g, v);
    if (extra) extra(n, g, v);
  };
  return zidsim::writeZID(path, obs);
}

// Every baseline selected, Stokes position 1, IF 2 channel 5.
inline void SelectAll(AETimeSelection& s) {
  delete s.matrix;
  s.matrix = new ABitMatrix(kAnts, kAnts);
  for (int i = 0; i < kAnts; ++i)
    for (int j = i + 1; j < kAnts; ++j) (*s.matrix)(i, j, 1);
  delete[] s.antennaTable;
  s.antennaTable = new uint8_t[kAnts];
  for (int i = 0; i < kAnts; ++i) s.antennaTable[i] = (uint8_t)(i + 1);
  s.polarisation.A = AStokesItem(1, -1);
  s.polarisation.B = AStokesItem(0, 0);
  s.frequencyIndex = 2 * kChannels + 5;
}

// The index of a baseline among the 15 in ascending order.
inline int Slot(int a1, int a2) {
  int k = 0;
  for (int a = 1; a < a1; ++a) k += kAnts - a;
  return k + a2 - a1 - 1;
}

// The record number (from 0) of a setup-1 record by its time step and baseline slot.
inline int RecordAt(int step, int slot) { return (step < 6 ? step : step + 3) * kPairs + slot; }

// The test file open for reading and writing, with a graph selection of every baseline.
class TimeFileTest : public ::testing::Test {
protected:
  void Open(std::function<void(int, AUVXGroup&, AUVXVisibility&)> extra = nullptr) {
    path = dir.path("t.zid");
    ASSERT_EQ(WriteFixture(path, extra), 1);
    ASSERT_TRUE(file.Open(path.c_str(), 0));
    sel = std::make_unique<AETimeSelection>(file, 1, 1, AETimeSelection::kGraph);
    RefreshSelection(*sel, file, 1, 1);
    SelectAll(*sel);
  }
  int Load(AEBFXYArray& points, int part = kPartRe) { return LoadGraphPoints(*sel, file, 1, 1, part, nullptr, points, last); }

  zidsim::TempDir dir;
  std::string path;
  AUVXFile file;
  std::unique_ptr<AETimeSelection> sel;
  int last = 0;
};

}  // namespace timefix
