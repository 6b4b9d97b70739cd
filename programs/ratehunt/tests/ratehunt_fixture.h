// The hour's fringe-test fixture of the tests and the benchmark: baseline 1-2, RR, LL, RL and LR, 2 IFs of 32
// channels of 1 MHz, a record every 2 s for an hour; delays per product RR 37 ns, LL 37 ns, RL 57 ns, LR 17 ns,
// rate 5 mHz.
#pragma once
#include "fringesim.h"

namespace rhtest {

inline fringesim::Params hour(double sigma = 0, unsigned seed = 1) {
  fringesim::Params p;
  p.antennas = 2;
  p.IFs = 2;
  p.channels = 32;
  p.chanStep = 1e6;
  p.ifStep = 32e6;
  p.stamps = 1800;
  p.timeStep = 2;
  p.tauL = {37e-9, 0};
  p.rlDelay = 20e-9;
  p.rate = {5e-3, 0};
  p.sigma = sigma;
  p.seed = seed;
  return p;
}

}  // namespace rhtest
