// Writes a fringe-test observation (see fringesim.h for the model and its phase convention).
//
//   fringesim <output.zid> [antennas=N] [ifs=N] [channels=N] [stamps=N] [rl=NS] [tau=NS,NS,...]
//             [rate=HZ,HZ,...] [sigma=S] [seed=N] [error=A1,A2,RAD]
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fringesim.h"

namespace {
// Splits at commas and scales each field; for tau and rate the position is the antenna, so tau=0,5
// gives 0 for antenna 1 and 5e-9 s for antenna 2. An empty field between commas counts as 0, since
// atof finds no number.
std::vector<double> list(const std::string& s, double scale) {
  std::vector<double> v;
  std::stringstream in(s);
  std::string x;
  while (std::getline(in, x, ',')) v.push_back(std::atof(x.c_str()) * scale);
  return v;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fringesim <output.zid> [key=value ...]\n");
    return 2;
  }
  fringesim::Params p;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const size_t eq = a.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "fringesim: %s is not key=value\n", argv[i]);
      return 2;
    }
    // Only the first = separates key from value, and a repeated key replaces the earlier value.
    const std::string k = a.substr(0, eq), v = a.substr(eq + 1);
    if (k == "antennas") p.antennas = std::atoi(v.c_str());
    else if (k == "ifs") p.IFs = std::atoi(v.c_str());
    else if (k == "channels") p.channels = std::atoi(v.c_str());
    else if (k == "stamps") p.stamps = std::atoi(v.c_str());
    else if (k == "rl") p.rlDelay = std::atof(v.c_str()) * 1e-9;
    else if (k == "tau") p.tauL = list(v, 1e-9);
    else if (k == "rate") p.rate = list(v, 1);
    else if (k == "sigma") p.sigma = std::atof(v.c_str());
    else if (k == "seed") p.seed = (unsigned)std::atoi(v.c_str());
    else if (k == "error") {
      std::vector<double> e = list(v, 1);
      if (e.size() != 3) {
        std::fprintf(stderr, "fringesim: error=A1,A2,RAD\n");
        return 2;
      }
      // phase() compares the pair in order and write() puts the lower antenna first, so
      // error=1,3,0.5 adds 0.5 rad to baseline 1-3 while error=3,1,0.5 matches none.
      p.errA1 = (int)e[0];
      p.errA2 = (int)e[1];
      p.errPhase = e[2];
    } else {
      std::fprintf(stderr, "fringesim: unknown key %s\n", k.c_str());
      return 2;
    }
  }
  // One antenna makes no baseline. atoi turns non-numeric text into 0, which is refused here
  // except for ifs, where 0 means no IF axis.
  if (p.antennas < 2 || p.antennas > 255 || p.channels < 1 || p.IFs < 0 || p.stamps < 1) {
    std::fprintf(stderr, "fringesim: parameters out of range\n");
    return 2;
  }
  if (!fringesim::write(argv[1], p)) {
    std::fprintf(stderr, "fringesim: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
