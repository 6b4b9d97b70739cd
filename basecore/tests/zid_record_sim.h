// Simulated ZID files: point sources observed with a random UV coverage, written through the ZID file
// classes with their SU, FQ, NX, AN and BL tables. Visibilities are V = sum S exp(+2 pi i (u l + v m)),
// l to the east, m to the north. The imaging tests and benchmarks use them through mapworks/tests/zid_sim.h.
#pragma once
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "test_util.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"

namespace zidsim {

constexpr double kArcsec = 206264.80624709636;
constexpr double kPi = 3.14159265358979323846;

// The tests' temporary folder; folder() is its path with the trailing separator.
class TempDir : public ::TempDir {
public:
  std::string folder() const { return dir() + "/"; }
};

struct Point {
  double flux;  // Jy
  double l;     // arcseconds to the east
  double m;     // arcseconds to the north
  double index = 0;  // spectral index: the flux at f is flux (f / fref)^index when fref > 0
  double fref = 0;   // Hz
};

// A run of records of one source in one frequency setup.
struct Run {
  int source;
  int setup;
  int records;
};

struct Observation {
  int IFs = 0;                     // 0: no IF axis
  int channels = 1;
  int setups = 1;                  // FQ ids 1..setups
  double freq0 = 5e9;              // channel 0 of IF 0 of setup 1, Hz
  double ifStep = 16e6;
  double chanStep = 1e6;
  double setupStep = 100e6;
  std::vector<int> stokes = {1};   // FITS codes; every product carries the sky's value
  double uvRadius = 1e8;           // of the disk the coverage fills, wavelengths at freq0
  int antennas = 6;
  std::vector<Run> runs = {{1, 1, 2000}};
  std::vector<Point> points = {{1.5, 0, 0}};
  unsigned seed = 7;
  const char* name = "SIM-SOURCE";
  const char* bunit = "JY";
  double timeStep = 10;            // seconds, as the header gives it
  const AUVXAntenns* stations = nullptr;  // the "AN" table; else one entry per antenna of the baselines
  // Called for every record before it is stored.
  std::function<void(int n, AUVXGroup&, AUVXVisibility&)> tweak;

  double Freq(int setup, int IF, int channel) const {
    return freq0 + (setup - 1) * setupStep + IF * ifStep + channel * chanStep;
  }
};

// u, v in wavelengths at the frequency f (Hz; 0 takes every flux as it stands).
inline std::complex<double> skyAt(const std::vector<Point>& points, double u, double v, double f = 0) {
  std::complex<double> s = 0;
  for (const Point& p : points) {
    const double flux = p.fref > 0 && f > 0 ? p.flux * std::pow(f / p.fref, p.index) : p.flux;
    s += flux * std::polar(1.0, 2 * kPi * (u * p.l + v * p.m) / kArcsec);
  }
  return s;
}

inline std::unique_ptr<AUVXTable> fqTable(const Observation& s) {
  int n = s.IFs > 0 ? s.IFs : 1;
  char d[16], e[16], j[16];
  std::snprintf(d, sizeof d, "%dD", n);
  std::snprintf(e, sizeof e, "%dE", n);
  std::snprintf(j, sizeof j, "%dJ", n);
  auto t = std::make_unique<AUVXTable>();
  t->SetID(AUVXTable::toHash("FQ", 0));
  t->AddColumn("FRQSEL", "", "1J");
  t->AddColumn("IF FREQ", "HZ", d);
  t->AddColumn("CH WIDTH", "HZ", e);
  t->AddColumn("TOTAL BANDWIDTH", "HZ", e);
  t->AddColumn("SIDEBAND", "", j);
  t->SetRows(s.setups);
  for (int r = 0; r < s.setups; ++r) {
    t->SetNumber(r, 0, 0, r + 1);
    for (int i = 0; i < n; ++i) {
      t->SetNumber(r, 1, i, s.Freq(r + 1, i, 0) - s.freq0);
      t->SetNumber(r, 2, i, s.chanStep);
      t->SetNumber(r, 3, i, s.chanStep * s.channels);
      t->SetNumber(r, 4, i, 1);
    }
  }
  return t;
}

inline std::unique_ptr<AUVXTable> suTable(const Observation& s) {
  AUVXSources su;
  for (const Run& r : s.runs) {
    if (su.IndexForID(r.source) >= 0) continue;
    AUVXSourceItem it;
    std::memset((void*)&it, 0, sizeof(it));
    it.ID = r.source;
    std::snprintf(it.name, sizeof(it.name), "%s", r.source == 1 ? s.name : ("SRC-" + std::to_string(r.source)).c_str());
    it.epoch = 2000.0;
    it.RAApp = it.RAEpo = 180.0 + r.source;
    it.DECApp = it.DECEpo = 45.0 - r.source;
    su.Add(it);
  }
  return std::unique_ptr<AUVXTable>(su.ToZIDTable());
}

// Record n of the file: its header and values; the coverage fills a disk uniformly.
struct Recorder {
  const Observation& s;
  std::mt19937 gen;
  std::vector<std::pair<int, int>> pairs;

  explicit Recorder(const Observation& obs) : s(obs), gen(obs.seed) {
    for (int a = 1; a <= s.antennas; ++a)
      for (int b = a + 1; b <= s.antennas; ++b) pairs.push_back({a, b});
  }

  void Make(int n, const Run& run, AUVXGroup& g, AUVXVisibility& vis) {
    std::uniform_real_distribution<double> d(-1, 1);
    double x, y;
    do {
      x = d(gen);
      y = d(gen);
    } while (x * x + y * y > 1);
    g = AUVXGroup();
    g.source = (int16_t)run.source;
    g.fqSel = (int8_t)run.setup;
    g.U = (float)(x * s.uvRadius / s.freq0);
    g.V = (float)(y * s.uvRadius / s.freq0);
    g.W = 0;
    g.time = 10.0 * n;
    auto p = pairs[(size_t)n % pairs.size()];
    g.ant1 = (int8_t)p.first;
    g.ant2 = (int8_t)p.second;
    int IFs = s.IFs > 0 ? s.IFs : 1;
    for (int i = 0; i < IFs; ++i)
      for (int c = 0; c < s.channels; ++c) {
        double f = s.Freq(run.setup, i, c);
        std::complex<double> V = skyAt(s.points, g.u() * f, g.v() * f, f);
        for (int k = 0; k < (int)s.stokes.size(); ++k) vis(c, i, k) = AUVXComplex(V.real(), V.imag(), 1.0);
      }
    if (s.tweak) s.tweak(n, g, vis);
  }
};

// Writes the file; 1 on success.
inline int writeZID(const std::string& path, const Observation& s) {
  int total = 0;
  for (const Run& r : s.runs) total += r.records;
  AUVXHeader h;
  h.count = total;
  h.info.epoch = 2000.0;
  h.info.obsDate = 2460000.5;
  std::snprintf(h.info.bunit, sizeof(h.info.bunit), "%s", s.bunit);
  std::snprintf(h.info.telescop, sizeof(h.info.telescop), "SIMARRAY");
  h.stokes.nStokes = (int16_t)s.stokes.size();
  for (size_t k = 0; k < s.stokes.size() && k < 8; ++k) h.stokes.codes[k] = (int16_t)s.stokes[k];
  h.IFs = s.IFs;
  h.channels = s.channels;
  h.freq0 = s.freq0;
  h.minTimeStep = s.timeStep;
  h.timeStep = s.timeStep;

  AUVXVisibility vis(s.IFs, s.channels, (int)s.stokes.size());
  AUVXGroup g;
  AUVXMinMax ranges;
  ranges.init();
  {
    Recorder rec(s);
    int n = 0;
    for (const Run& r : s.runs)
      for (int k = 0; k < r.records; ++k, ++n) {
        rec.Make(n, r, g, vis);
        g.check(ranges);
        vis.check(ranges);
      }
  }
  h.mnmx = ranges;

  AUVXFile f;
  if (!f.Open(path.c_str(), 1) || !f.Write(h)) return 0;
  AUVXPosition index;
  AUVXBaseLines baselines;
  Recorder rec(s);
  int n = 0;
  for (const Run& r : s.runs)
    for (int k = 0; k < r.records; ++k, ++n) {
      rec.Make(n, r, g, vis);
      if (!f.SeekUVGroup(n) || !g.store(f) || !vis.store(f)) return 0;
      index.CheckUVGroup(g, n);
      baselines.checkBase(AUVXBaseLineItem(g));
    }
  std::unique_ptr<AUVXTable> su = suTable(s), fq = fqTable(s);
  std::unique_ptr<AUVXTable> nx(index.ToZIDTable());
  AUVXAntenns an = s.stations ? *s.stations : AUVXAntenns(baselines);
  std::unique_ptr<AUVXTable> anT(an.ToZIDTable()), blT(baselines.ToZIDTable());
  for (AUVXTable* t : {su.get(), fq.get(), nx.get(), anT.get(), blT.get()})
    if (t) f.AddTable(*t);
  return f.Failed() ? 0 : f.Close();
}

}  // namespace zidsim
