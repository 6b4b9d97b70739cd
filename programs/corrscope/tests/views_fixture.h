// The file of the spectrum and RR/LL view tests: three antennas, the four polarisation products, 2 IFs of 64
// channels of 0.5 MHz, a record per baseline every 10 s.
#pragma once
#include "fringesim.h"

namespace views_fixture {

inline fringesim::Params params(int stamps = 12) {
  fringesim::Params p;
  p.antennas = 3;
  p.stokes = {-1, -2, -3, -4};
  p.IFs = 2;
  p.channels = 64;
  p.chanStep = 0.5e6;
  p.ifStep = 32e6;
  p.stamps = stamps;
  p.timeStep = 10;
  return p;
}

}  // namespace views_fixture
