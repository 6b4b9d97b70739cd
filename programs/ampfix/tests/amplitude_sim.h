// The amplitude calibration's fixtures: a simulated observation's Tsys series, DPFU and gain curves written as
// the calibration text of a setup, and the records of a ZID file read whole for comparisons.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <export/AUFWrite.h>
#include <foundation/TimeFunc.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXVisibility.h>

#include "../../../basecore/tests/cal_sim.h"

namespace ampsim {

// Day of the year with fraction (1.0 = 1 January 0h UT) of a record time of the observation.
inline double DayOfYear(const calsim::Observation& o, double t) {
  int d = 0, m = 0, y = 0;
  jdToDateStrFull(o.obsDate, &d, &m, &y);
  return o.obsDate + t / 86400 - dateToJD(1, 1, y) + 1;
}

// "DDD HH:MM:SS.SSS" of a record time.
inline std::string TextTime(const calsim::Observation& o, double t) {
  const double d = DayOfYear(o, t);
  const int day = (int)std::floor(d);
  double s = std::round((d - day) * 86400 * 1000) / 1000;
  const int h = (int)(s / 3600);
  s -= h * 3600;
  const int m = (int)(s / 60);
  s -= m * 60;
  char b[64];
  std::snprintf(b, sizeof b, "%d %02d:%02d:%06.3f", day, h, m, s);
  return b;
}

// The calibration text of one setup: a GAIN line per antenna (its curve and DPFU), BIF and EIF over every IF,
// and a TSYS block per antenna with the setup's Tsys points, first and second polarisation per IF.
inline std::string CalText(const calsim::Observation& o, int setup) {
  const char* types[] = {"", "EQUAT", "ALTAZ", "ELEV", "GCNRAO", "GCAREC"};
  std::string t = "! simulated\n";
  char b[256];
  for (int a = 1; a <= o.antennas(); ++a) {
    const calsim::GainCurve& g = o.gainCurves[(size_t)a - 1];
    std::snprintf(b, sizeof b, "GAIN %s %s DPFU=%.9g,%.9g POLY=", o.stations[(size_t)a - 1].name.c_str(),
                  types[g.type], o.dpfu[(size_t)(a - 1) * 2], o.dpfu[(size_t)(a - 1) * 2 + 1]);
    t += b;
    for (size_t k = 0; k < g.coef.size(); ++k) {
      std::snprintf(b, sizeof b, "%s%.9g", k ? "," : "", g.coef[k]);
      t += b;
    }
    t += " /\n";
  }
  std::snprintf(b, sizeof b, "BIF=1, EIF=%d\n", o.ifCount());
  t += b;
  for (int a = 1; a <= o.antennas(); ++a) {
    t += "TSYS " + o.stations[(size_t)a - 1].name + " FT=1.0 TIMEOFF=0\n";
    for (const calsim::TsysPoint& p : o.tsysOf(a, setup)) {
      t += TextTime(o, p.time);
      for (double T : p.T) {
        std::snprintf(b, sizeof b, " %.9g", T);
        t += b;
      }
      t += "\n";
    }
    t += "/\n";
  }
  return t;
}

struct Record {
  AUVXGroup g;
  AUVXVisibility v;
};

// Value (channel, IF, product) of a record.
inline std::complex<double> Value(const Record& r, int c, int i, int s) {
  AUVXVisibility& v = const_cast<AUVXVisibility&>(r.v);
  return {v(c, i, s).re, v(c, i, s).im};
}

// Every record of a ZID file, in order; empty when it does not open.
inline std::vector<Record> ReadRecords(const std::string& path, AUVXHeader* header = nullptr) {
  std::vector<Record> out;
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return out;
  if (header) header->load(f);
  for (int n = 0; n < f.count(); ++n) {
    Record r{AUVXGroup(), AUVXVisibility(f)};
    if (!f.SeekUVGroup(n) || !r.g.load(f) || !f.SeekUVVis(n) || !r.v.load(f)) return {};
    out.push_back(r);
  }
  return out;
}

using Key = std::tuple<int, long long, int, int>;  // setup, time in ms, antennas
inline Key KeyOf(const AUVXGroup& g) { return {g.fqSel, std::llround(g.time * 1000), g.ant1, g.ant2}; }

inline std::map<Key, Record> ByKey(const std::vector<Record>& records) {
  std::map<Key, Record> m;
  for (const Record& r : records) m.emplace(KeyOf(r.g), r);
  return m;
}

inline bool HaveAstropy() { return std::system("/usr/bin/python3 -c 'import astropy, numpy' 2>/dev/null") == 0; }

// The ZID file exported to UV-FITS by the exporter and read by astropy (fits.open(...)[0].data): every group's
// amplitudes are the record's, in its order (IF, channel, product), to float precision. Files go to folder.
inline void ExpectAstropyAmplitudes(const std::string& zid, const std::string& folder) {
  const std::string uvf = folder + "export.uvf", list = folder + "amps.txt", script = folder + "amps.py";
  {
    AUVXFile f;
    ASSERT_TRUE(f.Open(zid.c_str(), 0));
    AFWorkLink link;
    ASSERT_EQ(AUFWriteUVFits(f, uvf.c_str(), nullptr, 0, 1, link), 1);
  }
  std::ofstream(script) << "import sys, numpy\nfrom astropy.io import fits\n"
                           "d = fits.open(sys.argv[1])[0].data\nx = numpy.asarray(d['DATA'], dtype=numpy.float64)\n"
                           "a = numpy.hypot(x[..., 0], x[..., 1]).reshape(len(d), -1)\n"
                           "numpy.savetxt(sys.argv[2], a, fmt='%.9g')\n";
  ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + uvf + " " + list).c_str()), 0);
  std::ifstream amps(list);
  const std::vector<Record> recs = ReadRecords(zid);
  size_t n = 0;
  for (std::string line; std::getline(amps, line); ++n) {
    ASSERT_LT(n, recs.size());
    std::istringstream ss(line);
    for (int k = 0; k < recs[n].v.count(); ++k) {
      double a = 0;
      ss >> a;
      const AUVXComplex x = recs[n].v.lpArray()[k];
      EXPECT_NEAR(a, std::hypot(x.re, x.im), 1e-6 * std::hypot(x.re, x.im) + 1e-30) << n << " " << k;
    }
  }
  EXPECT_EQ(n, recs.size());
}

}  // namespace ampsim
