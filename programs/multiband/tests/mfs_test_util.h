// Simulated inputs of the multiband tests: ZID files from the imaging tests' simulator and the per-file
// arrays the main dialog keeps for them.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include <platcore/CString.h>
#include <platcore/files.h>

#include "foundation/AArray.h"
#include "foundation/ABitArray.h"
#include "imaging/ABMakeParameters.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFqTbl.h"
#include "zid_sim.h"

namespace mfstest {

// Four IFs from 4.6 to 8.4 GHz, two per file; the spectra are taken about 6.5 GHz.
constexpr double kLowest = 4.6e9, kHighest = 8.4e9, kRef = 6.5e9;
constexpr double kIFStep = (kHighest - kLowest) / 3;
// The map: 128 x 128 pixels of 0.25 mas.
constexpr int kMapSize = 128;
constexpr double kOvr = 2.0;
constexpr double kExtent = zidsim::kArcsec / (2 * kOvr * 0.00025);

struct Inputs {
  AObjArray<CString> paths;
  AObjArray<AUVXFqTbl> tables;
  AObjArray<ABitArray> selections;
  AObjArray<AStokesMix> mixes;
  AArray<int> sources;

  // Appends the file with every setup selected and its first product imaged.
  void Add(const std::string& path) {
    AUVXFile f;
    f.Open(path.c_str(), 0);
    AUVXFqTbl fq(f, 1);
    paths.Add(CString(path.c_str()));
    tables.Add(fq);
    ABitArray sel(fq.GetFreqSels());
    for (int j = 0; j < fq.GetFreqSels(); ++j) sel(j, 1);
    selections.Add(sel);
    mixes.Add(AStokesMix(0, AStokesItem(0, 1), AStokesItem(-1, 0)));
    sources.Add(1);
  }
};

// The make parameters of the tests: natural weighting, kernel and taper 1.
inline ABMakeParameters params(int size = kMapSize) {
  ABMakeParameters p;
  p.mapNX = p.mapNY = size;
  p.uMax = p.vMax = kExtent;
  p.ovrX = p.ovrY = kOvr;
  p.srcID = 1;
  return p;
}

// One file of two IFs (first = 0: 4.6 and 5.87 GHz, first = 2: 7.13 and 8.4 GHz).
inline zidsim::Observation twoIFs(int first, const std::vector<zidsim::Point>& points, unsigned seed) {
  zidsim::Observation s;
  s.IFs = 2;
  s.freq0 = kLowest + first * kIFStep;
  s.ifStep = kIFStep;
  s.chanStep = 8e6;
  s.uvRadius = 0.85 * kExtent * s.freq0 / (s.freq0 + kIFStep);
  s.runs = {{1, 1, 1500}};
  s.points = points;
  s.seed = seed;
  return s;
}

// The two points of the spectral tests: 1 Jy at the phase centre with index -0.7, 0.5 Jy 3 mas east with
// index +0.5.
inline std::vector<zidsim::Point> twoPoints() {
  return {{1.0, 0, 0, -0.7, kRef}, {0.5, 0.003, 0, 0.5, kRef}};
}

inline bool exists(const CString& path) { return plat::fileExists(path); }

}  // namespace mfstest
