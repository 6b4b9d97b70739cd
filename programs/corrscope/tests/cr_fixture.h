// The correlation-result fixture: one baseline (1-2), 64 channels of 0.5 MHz, 2 IFs, RR only, an injected delay
// of 120 ns and a phase rate of 3 deg/s, modest noise; and the inputs the main frame gives the values dialog.
#pragma once
#include <cmath>
#include <complex>
#include <string>

#include <foundation/ABitArray.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>

#include "fringesim.h"
#include "results/Corrscope_CRWorkDlg.h"

namespace cr_fixture {

constexpr double kTau = 120e-9;
constexpr double kRateDeg = 3.0;  // deg/s
constexpr double kLag = 1.0 / (64 * 0.5e6);

inline fringesim::Params params(int stamps = 64, double tau = kTau) {
  fringesim::Params p;
  p.antennas = 2;
  p.stokes = {-1};
  p.IFs = 2;
  p.channels = 64;
  p.chanStep = 0.5e6;
  p.ifStep = 32e6;
  p.stamps = stamps;
  p.timeStep = 4;
  p.tauL = {tau, 0};
  p.rate = {kRateDeg / 360.0, 0};
  p.sigma = 0.1;
  p.seed = 72;
  return p;
}

// The noise-free phase (degrees) of the correlation peak at lag k of IF i at time t.
inline double peakPhaseDeg(const fringesim::Params& p, int IF, int k, double t) {
  std::complex<double> s = 0;
  for (int c = 0; c < p.channels; ++c)
    s += std::polar(1.0, fringesim::phase(p, -1, 1, 2, t, p.Freq(IF, c)) + 2 * M_PI * c * k / p.channels);
  return std::arg(s) * 180 / M_PI;
}

// An open file with its table and all IFs marked, and a values dialog set up on it.
struct Subject {
  AUVXFile file;
  AUVXFqTbl fq;
  ABitArray IFs;
  Corrscope_CRWorkDlg dlg;

  bool Open(const std::string& path, int corrMode = 1, int channel = 0) {
    if (!file.Open(path.c_str(), 0)) return false;
    fq.Init(file, 1);
    IFs.reSize(fq.GetIFs());
    for (int i = 0; i < IFs.count(); ++i) IFs(i, 1);
    dlg.file = &file;
    dlg.source = 1;
    dlg.fqId = fq.GetFreqSelID(0);
    dlg.fq = &fq;
    dlg.IFMask = &IFs;
    dlg.baseline = ABaseLineItem(1, 2, false);
    dlg.zidPath = path.c_str();
    dlg.corrMode = corrMode;
    dlg.channel = channel;
    return true;
  }
};

}  // namespace cr_fixture
