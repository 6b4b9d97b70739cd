// A simulated observation's Tsys series, DPFU and gain curves written as an ANTAB text: per antenna a GAIN line
// and a TSYS block with one value column per IF and polarisation, at the Tsys points of a setup.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>

#include <foundation/TimeFunc.h>

#include "../../basecore/tests/cal_sim.h"

namespace antabsim {

// Day of the year (1 = 1 January) and the time of day in minutes of a record time.
inline void DayAndMinutes(const calsim::Observation& o, double t, int& day, double& minutes) {
  int d = 0, m = 0, y = 0;
  jdToDateStrFull(o.obsDate, &d, &m, &y);
  const double doy = o.obsDate + t / 86400 - dateToJD(1, 1, y) + 1;
  day = (int)std::floor(doy + 1e-12);
  minutes = (doy - day) * 1440;
  if (minutes < 0) minutes = 0;
}

// "DDD HH:MM.MMMMMMM".
inline std::string Stamp(const calsim::Observation& o, double t) {
  int day = 0;
  double minutes = 0;
  DayAndMinutes(o, t, day, minutes);
  const int h = (int)(minutes / 60);
  char b[64];
  std::snprintf(b, sizeof b, "%d %02d:%010.7f", day, h, minutes - 60 * h);
  return b;
}

inline std::string Text(const calsim::Observation& o, int setup = 1, double ft = 1.0) {
  const char* types[] = {"", "EQUAT", "ALTAZ", "ELEV"};
  std::string t = "! simulated ANTAB\n";
  char b[512];
  // One range over every setup; the Tsys points are those of setup.
  const double lo = o.Freq(1, 0, 0) / 1e6 - 1, hi = o.Freq(o.setups, o.ifCount() - 1, o.channels - 1) / 1e6 + 1;
  for (int a = 1; a <= o.antennas(); ++a) {
    const calsim::GainCurve& g = o.gainCurves[(size_t)a - 1];
    std::snprintf(b, sizeof b, "GAIN %s %s DPFU=%.12g,%.12g FREQ=%.6f,%.6f POLY=", o.stations[(size_t)a - 1].name.c_str(),
                  types[g.type], o.dpfu[(size_t)(a - 1) * 2], o.dpfu[(size_t)(a - 1) * 2 + 1], lo, hi);
    t += b;
    for (size_t k = 0; k < g.coef.size(); ++k) {
      std::snprintf(b, sizeof b, "%s%.12g", k ? "," : "", g.coef[k]);
      t += b;
    }
    t += " /\n";
    std::snprintf(b, sizeof b, "TSYS %s FT=%.9g TIMEOFF=0 INDEX=", o.stations[(size_t)a - 1].name.c_str(), ft);
    t += b;
    for (int i = 0; i < o.ifCount(); ++i) {
      std::snprintf(b, sizeof b, "%s'R%d','L%d'", i ? "," : "", i + 1, i + 1);
      t += b;
    }
    t += " /\n";
    for (const calsim::TsysPoint& p : o.tsysOf(a, setup)) {
      t += Stamp(o, p.time);
      for (double T : p.T) {
        std::snprintf(b, sizeof b, " %.12g", T);
        t += b;
      }
      t += "\n";
    }
    t += "/\n";
  }
  return t;
}

}  // namespace antabsim
