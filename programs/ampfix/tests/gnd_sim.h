// Helpers of the gain-file tasks' tests: GND files written from items, and read back.
#pragma once
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <foundation/AFile.h>
#include <gains/AGainArray.h>
#include <gains/AGainFileHdr.h>

#include "../../../basecore/tests/cal_sim.h"

namespace gndsim {

// A GND file of the items with the Stokes codes and reference date given; 1 on success.
inline int WriteGnd(const std::string& path, const std::vector<int>& stokes, double date, AGainArray& gains) {
  AGainFileHdr header;
  header.stokes.nStokes = (int16_t)stokes.size();
  for (int k = 0; k < 8; ++k) header.stokes.codes[k] = k < (int)stokes.size() ? (int16_t)stokes[(size_t)k] : 0;
  header.date = date;
  header.SetSrcs(gains);
  AFile f;
  if (!f.Open(path.c_str(), 0x8101)) return 0;
  return header.Store(f) && gains.Store(f) && f.Close();
}

// Header and items of a GND file; 0 when either cannot be read.
inline int ReadGnd(const std::string& path, AGainFileHdr& header, AGainArray& gains) {
  AFile f;
  return f.Open(path.c_str(), 0x8000) && header.Load(f) && gains.Load(f);
}

// One item per antenna of the observation for source, covering every record on the axis of a gain file dated
// `days` before the data: gain models 0, 1 and 2 in turn (antenna 1 model 0, 2 model 1, ...), coefficients
// drawn from the seed so that every gain is of order 1 (IFs x 2 parameter records: RR and LL).
inline AGainArray ModelItems(const calsim::Observation& o, int source, double days, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  const int I = o.ifCount();
  AGainArray gains(I, 2);
  const double end = calsim::ObservationEnd(o);
  for (int a = 1; a <= o.antennas(); ++a) {
    AGainArrayItem item;
    item.time = days * 86400 - 60, item.length = end + 120;
    item.source = (int16_t)source, item.freqSel = -1, item.antenna = (int16_t)a;
    item.model = (int16_t)((a - 1) % 3), item.refAnt = 1;
    for (int k = 0; k < I * 2; ++k) {
      AGainParItem p;
      p.t0 = days * 86400 + end / 2, p.f0 = o.freq0;
      if (item.model == 0) {
        const float c[12] = {(float)(1 + 0.3 * u(gen)), (float)(0.3 * u(gen)), (float)(1e-4 * u(gen)),
                             (float)(1e-4 * u(gen)), (float)(5e-11 * u(gen)), (float)(5e-11 * u(gen)),
                             (float)(1e-13 * u(gen)), (float)(1e-13 * u(gen)), (float)(1e-7 * u(gen)),
                             (float)(1e-7 * u(gen)), (float)(1e-20 * u(gen)), (float)(1e-20 * u(gen))};
        for (int j = 0; j < 12; ++j) p.c[j] = c[j];
      } else if (item.model == 1) {
        p.c[0] = (float)(3 * u(gen)), p.c[2] = (float)(1e-3 * u(gen)), p.c[4] = (float)(3e-8 * u(gen));
        p.c[6] = (float)(1e-11 * u(gen)), p.c[8] = (float)(1e-7 * u(gen)), p.c[10] = (float)(1e-18 * u(gen));
        p.c[1] = p.c[3] = 7;  // not part of the phase model
      } else {
        p.c[0] = (float)(3e9 * u(gen));
      }
      item.pars.Add(p);
    }
    gains.Add(item);
  }
  return gains;
}

// Phase solutions of the atmosphere's layout against antenna ref: one model-1 item per antenna every `step` seconds
// of each scan of the sources listed, at the middle of its interval the phases the simulation put in (per IF and
// hand: the offset difference in c0, the delay difference -2 pi (tau_a - tau_ref) in c4, rad/Hz, about the
// reference frequency); zeroDelay: sources whose items carry no delay (c4 = 0); hands: 0 R, 1 L, in the file's
// order. The reference's items are 0.
inline AGainArray AtmosphereItems(const calsim::Observation& o, const std::vector<int>& sources, int ref,
                                  const std::vector<int>& zeroDelay = {}, const std::vector<int>& hands = {0, 1},
                                  double step = 120) {
  const int I = o.ifCount();
  AGainArray gains(I, (int)hands.size());
  for (const calsim::Scan& sc : o.scans) {
    if (std::find(sources.begin(), sources.end(), sc.source) == sources.end()) continue;
    const bool noDelay = std::find(zeroDelay.begin(), zeroDelay.end(), sc.source) != zeroDelay.end();
    const calsim::Source& src = o.source(sc.source);
    for (double t = sc.start - o.timeStep / 2; t < sc.start + sc.length - o.timeStep / 2 - 1e-9; t += step) {
      const double tm = t + step / 2;
      for (int a = 1; a <= o.antennas(); ++a) {
        AGainArrayItem item;
        item.time = t, item.length = step;
        item.source = (int16_t)sc.source, item.freqSel = -1, item.antenna = (int16_t)a, item.model = 1;
        item.refAnt = (int16_t)ref;
        const double ma = calsim::AirMassAt(o, a, src, tm), mr = calsim::AirMassAt(o, ref, src, tm);
        for (int i = 0; i < I; ++i)
          for (int p : hands) {
            AGainParItem par;
            par.t0 = tm, par.f0 = o.refFreq();
            if (a != ref) {
              par.c[0] = (float)std::remainder(o.gain(a, p, 1, i).phase - o.gain(ref, p, 1, i).phase, 2 * calsim::kPi);
              if (!noDelay)
                par.c[4] = (float)(-2 * calsim::kPi * (o.Atmosphere(a, p, tm, ma) - o.Atmosphere(ref, p, tm, mr)));
            }
            item.pars.Add(par);
          }
        gains.Add(item);
      }
    }
  }
  return gains;
}

}  // namespace gndsim
