// Helpers of the map tests: small EXM maps written through the map file classes, and a surface to draw on.
#pragma once
#include <complex>
#include <functional>
#include <string>

#include <maps/ACMapFile.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>

#include "../../plotkit/tests/axis_test_util.h"

namespace mapstest {

using axistest::rangeOf;
using axistest::WorkPalette;
using kittest::Canvas;

inline AMapHeader sampleHeader(const char* unit = "Jy/Beam") {
  AMapHeader h;
  h.SetSource("3C 84");
  h.epoch = 2000;
  h.ra = 49.95066687;   // 3h19m48.16s
  h.dec = 41.51169527;  // 41d30m42.1s
  h.SetUnit(unit);
  h.mix = AStokesMix(1, AStokesItem(0, -1), AStokesItem(-1, 0));
  h.freq = 4.8499e9;
  h.beam.bmaj = 1.5;
  h.beam.bmin = 0.75;
  h.beam.bpa = -33.3333;
  return h;
}

// A real map of rows x cols cells over the range, cell (r, c) = f(r, c).
inline bool writeMap(const std::string& path, int rows, int cols, const std::function<double(int, int)>& f,
                     TMinMax range, const AMapHeader& h = sampleHeader()) {
  AMapFile file;
  if (!file.Open(path.c_str(), 1)) return false;
  AMapHeader hdr = h;
  AMatrix<float> m((unsigned)rows, (unsigned)cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) m((unsigned)r, (unsigned)c) = (float)f(r, c);
  return hdr.Store(file) && file.PutMinMax(range) && file.PutMatrix(m);
}

inline bool writeCMap(const std::string& path, int rows, int cols,
                      const std::function<std::complex<float>(int, int)>& f, TMinMax range,
                      const AMapHeader& h = sampleHeader()) {
  ACMapFile file;
  if (!file.Open(path.c_str(), 1)) return false;
  AMapHeader hdr = h;
  AMatrix<std::complex<float>> m((unsigned)rows, (unsigned)cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) m((unsigned)r, (unsigned)c) = f(r, c);
  return hdr.Store(file) && file.PutMinMax(range) && file.PutMatrix(m);
}

}  // namespace mapstest
