// Simulated observations to calibrate: a ZID file of real station positions, sources and scans, whose
// visibilities carry known instrumental effects, and beside it "<file>.json" with every injected quantity.
//
//   calsim::Observation o = calsim::Fixture(7);   // 2 setups, 3 sources, 4 antennas, 2 IFs x 8 channels
//   o.gain(2, 0, 1, 0).amp = 2;                    // antenna 2, R, setup 1, IF 0
//   calsim::Write(dir.path("x.zid"), o);           // x.zid and x.zid.json
//
// The measurement equation, per baseline a-b (a <= b), time t, setup, IF and channel of frequency f:
//   S  = [[RR, RL], [LR, LL]] of the sky (RR = I + V, LL = I - V, RL = Q + iU, LR = Q - iU, plus
//        unpolarised points at (l, m)); an autocorrelation sees S = autoLevel x identity
//   M  = D_a P_a S P_b^H D_b^H, P = diag(e^{-i chi}, e^{+i chi}) (chi the parallactic angle),
//        D = [[1, D_R], [D_L, 1]]
//   V[p][q] = z_a^p M[p][q] conj(z_b^q) x e_ab / sqrt(SEFD_a^p SEFD_b^q) + noise
//   z  = amp e^{i (phase + 2 pi (rate t - delay (f - refFreq)))} e^{-i A / f} B(channel)
//   SEFD = Tsys(t) / (DPFU x gain curve), Tsys linear between its tabulated points (held beyond them);
//        only in correlation units and only for cross-correlations
//   e_ab = sqrt(eff_a eff_b), the quantisation efficiencies of the "AI" levels (crosses only, when written)
// Products RR, LL, RL, LR are M's entries [0][0], [1][1], [0][1], [1][0]; I = (RR + LL) / 2,
// Q = (RL + LR) / 2, U = (RL - LR) / 2i, V = (RR - LL) / 2. (u, v, w) are those of station a minus
// station b; the local hour angle is GMST + east longitude - RA, the latitude geocentric.
#pragma once
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/TimeFunc.h"
#include "zid/AUVXSkanList.h"
#include "zid/ZIDTransform.h"
#include "zid_record_sim.h"

namespace calsim {

using cplx = std::complex<double>;
constexpr double kPi = zidsim::kPi;
constexpr double kLight = 299792458.0;  // m/s
constexpr double kDeg = kPi / 180;

// A station: its code and geocentric position (metres, right-handed: X to longitude 0, Y to 90 degrees east).
struct Station {
  std::string name;
  double X, Y, Z;
};

// Positions of real telescopes.
inline const std::vector<Station>& RealStations() {
  static const std::vector<Station> s = {
      {"BR", -2112065.206, -3705356.505, 4726813.676}, {"FD", -1324009.327, -5332181.955, 3231962.395},
      {"HN", 1446374.866, -4447939.677, 4322306.184},  {"KP", -1995678.840, -5037317.697, 3357328.025},
      {"LA", -1449752.584, -4975298.576, 3709123.846}, {"MK", -5464075.185, -2495248.106, 2148297.364},
      {"NL", -130872.499, -4762317.093, 4226851.001},  {"OV", -2409150.402, -4478573.118, 3838617.339},
      {"PT", -1640953.938, -5014816.028, 3575411.776}, {"SC", 2607848.638, -5488069.536, 1932739.646},
      {"EF", 4033947.262, 486990.787, 4900430.992},    {"ON", 3370605.805, 711917.724, 5349830.900},
  };
  return s;
}

struct Source {
  int id;
  std::string name;
  double ra, dec;                   // apparent, degrees
  double I = 1, Q = 0, U = 0, V = 0;  // Jy, at the phase centre
  std::vector<zidsim::Point> points;  // unpolarised components beside it
};

// Records every timeStep seconds from start while below start + length.
struct Scan {
  int source;
  int setup;  // FQ id, 1..setups
  double start, length;
};

struct Gain {
  double amp = 1;
  double phase = 0;  // radians
  double rate = 0;   // Hz
  double delay = 0;  // seconds, against refFreq
};

// g = sum coef[k] x^k; type 3 (ELEV): x = elevation in degrees; type 2 (ALTAZ): x = zenith angle in degrees.
struct GainCurve {
  int type = 3;
  std::vector<double> coef = {1.0};
  double at(double elevationDeg) const {
    const double x = type == 2 ? 90 - elevationDeg : elevationDeg;
    double g = 0, p = 1;
    for (double c : coef) g += c * p, p *= x;
    return coef.empty() ? 1.0 : g;
  }
};

// Tsys of one antenna and setup at a time (record seconds), T[IF * 2 + polarisation], K.
struct TsysPoint {
  double time;
  std::vector<double> T;
};

struct Observation {
  std::vector<Station> stations;  // antenna k + 1 is stations[k]
  bool leftHanded = false;        // "AN" with Y towards the west and XYZHAND 'LEFT'
  std::vector<Source> sources;
  std::vector<Scan> scans;
  int setups = 1, IFs = 2, channels = 8;
  double freq0 = 4.8e9, ifStep = 16e6, chanStep = 2e6, setupStep = 3.6e9;  // Hz
  std::vector<int> stokes = {-1, -2, -3, -4};  // RR, LL, RL, LR; or any of I 1, Q 2, U 3, V 4
  bool autos = true;
  bool feedRotation = true;     // false: feeds that do not turn with the parallactic angle
  double timeStep = 10;         // s
  double obsDate = 2460000.5;   // Julian date of time 0, at 0h UT
  bool correlation = true;      // correlation coefficients; false: Jy
  double autoLevel = 1;
  double noise = 0;             // times the radiometer noise per component, sqrt(S_a S_b / (2 chanStep timeStep))
                                // in Jy, 1 / sqrt(2 chanStep timeStep) in correlation units
  unsigned seed = 1;            // of the noise
  // Optional tables.
  bool withSL = false, withAI = false, withGC = false, withTY = false, withBP = false;
  int bpSource = 0;             // source id of the "BP" rows; 0: the first source
  double bpWeight2 = 1;         // WEIGHT 2 of every "BP" point (WEIGHT 1 is 1)
  bool bpZeroRows = false;      // beside every "BP" row one at time 0 with WEIGHT 1 = 0 and a wrong bandpass

  // Injected, sized by Resize: a = antenna - 1, p = 0 R / 1 L, s = setup - 1, i = IF, c = channel.
  std::vector<Gain> gains;                 // (a, p, s, i)
  std::vector<cplx> bandpass;              // (a, p, s, i, c)
  std::vector<double> dispersive;          // (a): A in rad Hz
  std::vector<cplx> leakR, leakL;          // (a, s, i)
  std::vector<std::vector<TsysPoint>> tsys;  // (a, s); empty: SEFD from DPFU and the gain curve alone
  std::vector<double> dpfu;                // (a, p), K/Jy
  std::vector<GainCurve> gainCurves;       // (a)
  std::vector<int> levels;                 // (a): quantisation levels; 0 none
  // (a, p): delay terms x0..x4 of tau(t, m) = (x0 t^2 + x1 t + x2) m + x3 t + x4 (seconds; t the record time, m the
  // air mass of the source at the antenna); empty: none.
  std::vector<std::array<double, 5>> atmosphere;
  double Atmosphere(int ant, int p, double t, double m) const {
    if (atmosphere.empty()) return 0;
    const std::array<double, 5>& x = atmosphere[(size_t)(ant - 1) * 2 + p];
    return (x[0] * t * t + x[1] * t + x[2]) * m + x[3] * t + x[4];
  }

  int antennas() const { return (int)stations.size(); }
  int ifCount() const { return IFs > 0 ? IFs : 1; }
  double refFreq() const { return freq0; }
  double Freq(int setup, int IF, int ch) const {
    return freq0 + (setup - 1) * setupStep + IF * ifStep + ch * chanStep;
  }
  // Gives every injected array its size; new entries are neutral.
  void Resize() {
    const int A = antennas(), S = setups, I = ifCount();
    gains.resize((size_t)A * 2 * S * I);
    bandpass.resize((size_t)A * 2 * S * I * channels, 1.0);
    dispersive.resize((size_t)A, 0.0);
    leakR.resize((size_t)A * S * I, 0.0);
    leakL.resize((size_t)A * S * I, 0.0);
    tsys.resize((size_t)A * S);
    dpfu.resize((size_t)A * 2, 1.0);
    gainCurves.resize((size_t)A);
    levels.resize((size_t)A, 0);
  }
  Gain& gain(int ant, int p, int setup, int IF) { return gains[(((size_t)(ant - 1) * 2 + p) * setups + setup - 1) * ifCount() + IF]; }
  const Gain& gain(int ant, int p, int setup, int IF) const { return const_cast<Observation*>(this)->gain(ant, p, setup, IF); }
  cplx& band(int ant, int p, int setup, int IF, int ch) {
    return bandpass[((((size_t)(ant - 1) * 2 + p) * setups + setup - 1) * ifCount() + IF) * channels + ch];
  }
  cplx band(int ant, int p, int setup, int IF, int ch) const { return const_cast<Observation*>(this)->band(ant, p, setup, IF, ch); }
  size_t leakIndex(int ant, int setup, int IF) const { return ((size_t)(ant - 1) * setups + setup - 1) * ifCount() + IF; }
  std::vector<TsysPoint>& tsysOf(int ant, int setup) { return tsys[(size_t)(ant - 1) * setups + setup - 1]; }
  const std::vector<TsysPoint>& tsysOf(int ant, int setup) const { return tsys[(size_t)(ant - 1) * setups + setup - 1]; }
  const Source& source(int id) const {
    for (const Source& s : sources)
      if (s.id == id) return s;
    return sources.front();
  }
};

// Quantisation efficiency of a number of levels, as the "AI" table's readers take it (1 for none).
inline double Efficiency(int levels) {
  static const double e[8] = {0.63662, 0.88, 0.94, 0.96, 0.98, 0.99, 0.996, 0.998};
  if (levels <= 0) return 1;
  const int code = (int)(std::log2((double)levels) + 0.5);
  return code >= 1 && code <= 8 ? e[code - 1] : 1;
}

// Where a station looks: hour angle, elevation and parallactic angle (radians) of a source at a time.
struct Pointing {
  double hourAngle, elevation, parallactic;
};

inline Pointing Look(const Observation& o, const Station& st, const Source& src, double t) {
  const double gmst = jdToGMST(o.obsDate + t / 86400);
  const double lon = std::atan2(st.Y, st.X), lat = std::atan2(st.Z, std::hypot(st.X, st.Y));
  const double H = gmst + lon - src.ra * kDeg, d = src.dec * kDeg;
  const double se = std::sin(lat) * std::sin(d) + std::cos(lat) * std::cos(d) * std::cos(H);
  const double chi = std::atan2(std::cos(lat) * std::sin(H), std::sin(lat) * std::cos(d) - std::cos(lat) * std::sin(d) * std::cos(H));
  return {H, std::asin(std::max(-1.0, std::min(1.0, se))), chi};
}

// 1 / sin(elevation) of a source at an antenna.
inline double AirMassAt(const Observation& o, int ant, const Source& src, double t) {
  return 1 / std::sin(Look(o, o.stations[(size_t)ant - 1], src, t).elevation);
}

// (u, v, w) in seconds of station a minus station b.
inline void UVW(const Observation& o, const Station& a, const Station& b, const Source& src, double t, double uvw[3]) {
  const double gmst = jdToGMST(o.obsDate + t / 86400);
  const double H = gmst - src.ra * kDeg, d = src.dec * kDeg;
  const double bx = a.X - b.X, by = a.Y - b.Y, bz = a.Z - b.Z;
  const double sH = std::sin(H), cH = std::cos(H), sd = std::sin(d), cd = std::cos(d);
  uvw[0] = (sH * bx + cH * by) / kLight;
  uvw[1] = (-sd * cH * bx + sd * sH * by + cd * bz) / kLight;
  uvw[2] = (cd * cH * bx - cd * sH * by + sd * bz) / kLight;
}

inline double TsysAt(const std::vector<TsysPoint>& series, double t, int k) {
  if (series.empty()) return 1;
  if (t <= series.front().time) return series.front().T[(size_t)k];
  for (size_t j = 1; j < series.size(); ++j)
    if (t <= series[j].time) {
      const TsysPoint &p0 = series[j - 1], &p1 = series[j];
      return p0.T[(size_t)k] + (p1.T[(size_t)k] - p0.T[(size_t)k]) * (t - p0.time) / (p1.time - p0.time);
    }
  return series.back().T[(size_t)k];
}

// SEFD of an antenna, polarisation and IF for a source at a time, Jy.
inline double SEFD(const Observation& o, int ant, int p, int setup, int IF, const Source& src, double t) {
  const Pointing look = Look(o, o.stations[(size_t)ant - 1], src, t);
  const double g = o.gainCurves[(size_t)ant - 1].at(look.elevation / kDeg);
  return TsysAt(o.tsysOf(ant, setup), t, IF * 2 + p) / (o.dpfu[(size_t)(ant - 1) * 2 + p] * g);
}

// Standard normal deviates from a 32-bit Mersenne twister (Box-Muller), the same on every library.
class Normal {
public:
  explicit Normal(unsigned seed) : gen_(seed) {}
  double next() {
    if (has_) return has_ = false, spare_;
    const double u1 = (gen_() + 0.5) / 4294967296.0, u2 = (gen_() + 0.5) / 4294967296.0;
    const double r = std::sqrt(-2 * std::log(u1));
    spare_ = r * std::sin(2 * kPi * u2), has_ = true;
    return r * std::cos(2 * kPi * u2);
  }

private:
  std::mt19937 gen_;
  double spare_ = 0;
  bool has_ = false;
};

// The records in file order: scans in order, then times, then baselines a <= b (autocorrelations when asked).
template <class Each>
void Schedule(const Observation& o, Each each) {
  for (const Scan& sc : o.scans)
    for (int k = 0; k * o.timeStep < sc.length - 1e-9; ++k)
      for (int a = 1; a <= o.antennas(); ++a)
        for (int b = o.autos ? a : a + 1; b <= o.antennas(); ++b) each(sc, sc.start + k * o.timeStep, a, b);
}

// One record's header and values.
inline void MakeRecord(const Observation& o, const Scan& sc, double t, int a, int b, Normal& noise, AUVXGroup& g,
                       AUVXVisibility& vis) {
  const Source& src = o.source(sc.source);
  const Station &sa = o.stations[(size_t)a - 1], &sb = o.stations[(size_t)b - 1];
  double uvw[3];
  UVW(o, sa, sb, src, t, uvw);
  g = AUVXGroup();
  g.fqSel = (int8_t)sc.setup;
  g.source = (int16_t)sc.source;
  g.U = (float)uvw[0], g.V = (float)uvw[1], g.W = (float)uvw[2];
  g.time = t;
  g.ant1 = (int8_t)a, g.ant2 = (int8_t)b;
  const bool cross = a != b;
  const double chiA = o.feedRotation ? Look(o, sa, src, t).parallactic : 0;
  const double chiB = o.feedRotation ? Look(o, sb, src, t).parallactic : 0;
  const cplx i1(0, 1);
  const double eff = cross ? std::sqrt(Efficiency(o.levels[(size_t)a - 1]) * Efficiency(o.levels[(size_t)b - 1])) : 1;
  for (int i = 0; i < o.ifCount(); ++i) {
    const size_t la = o.leakIndex(a, sc.setup, i), lb = o.leakIndex(b, sc.setup, i);
    const cplx Da[2][2] = {{1, o.leakR[la]}, {o.leakL[la], 1}}, Db[2][2] = {{1, o.leakR[lb]}, {o.leakL[lb], 1}};
    const cplx Pa[2] = {std::polar(1.0, -chiA), std::polar(1.0, chiA)}, Pb[2] = {std::polar(1.0, -chiB), std::polar(1.0, chiB)};
    double scale[2][2];
    for (int p = 0; p < 2; ++p)
      for (int q = 0; q < 2; ++q)
        scale[p][q] = eff * (o.correlation && cross ? 1 / std::sqrt(SEFD(o, a, p, sc.setup, i, src, t) * SEFD(o, b, q, sc.setup, i, src, t)) : 1);
    for (int c = 0; c < o.channels; ++c) {
      const double f = o.Freq(sc.setup, i, c);
      cplx S[2][2];
      if (cross) {
        const cplx ext = zidsim::skyAt(src.points, g.u() * f, g.v() * f);
        S[0][0] = src.I + src.V + ext, S[1][1] = src.I - src.V + ext;
        S[0][1] = cplx(src.Q, src.U), S[1][0] = cplx(src.Q, -src.U);
      } else {
        S[0][0] = S[1][1] = o.autoLevel, S[0][1] = S[1][0] = 0;
      }
      cplx R[2][2], M[2][2];  // R = P_a S P_b^H, M = D_a R D_b^H
      for (int p = 0; p < 2; ++p)
        for (int q = 0; q < 2; ++q) R[p][q] = Pa[p] * S[p][q] * std::conj(Pb[q]);
      for (int p = 0; p < 2; ++p)
        for (int q = 0; q < 2; ++q) {
          M[p][q] = 0;
          for (int k = 0; k < 2; ++k)
            for (int l = 0; l < 2; ++l) M[p][q] += Da[p][k] * R[k][l] * std::conj(Db[q][l]);
        }
      cplx z[2][2];  // z[end][p]
      for (int e = 0; e < 2; ++e) {
        const int ant = e ? b : a;
        for (int p = 0; p < 2; ++p) {
          const Gain& gn = o.gain(ant, p, sc.setup, i);
          double ph = gn.phase + 2 * kPi * (gn.rate * t - gn.delay * (f - o.refFreq())) - o.dispersive[(size_t)ant - 1] / f;
          if (!o.atmosphere.empty())
            ph -= 2 * kPi * o.Atmosphere(ant, p, t, AirMassAt(o, ant, src, t)) * (f - o.refFreq());
          z[e][p] = std::polar(gn.amp, ph) * o.band(ant, p, sc.setup, i, c);
        }
      }
      cplx Vo[2][2];
      for (int p = 0; p < 2; ++p)
        for (int q = 0; q < 2; ++q) Vo[p][q] = z[0][p] * M[p][q] * std::conj(z[1][q]) * scale[p][q];
      for (int s = 0; s < (int)o.stokes.size(); ++s) {
        cplx x;
        switch (o.stokes[(size_t)s]) {
          case -1: x = Vo[0][0]; break;
          case -2: x = Vo[1][1]; break;
          case -3: x = Vo[0][1]; break;
          case -4: x = Vo[1][0]; break;
          case 1: x = (Vo[0][0] + Vo[1][1]) / 2.0; break;
          case 2: x = (Vo[0][1] + Vo[1][0]) / 2.0; break;
          case 3: x = (Vo[0][1] - Vo[1][0]) / (2.0 * i1); break;
          case 4: x = (Vo[0][0] - Vo[1][1]) / 2.0; break;
          default: x = 0;
        }
        if (o.noise > 0) {
          double sigma = o.noise / std::sqrt(2 * o.chanStep * o.timeStep);
          if (!o.correlation || !cross) {
            const int code = o.stokes[(size_t)s];  // the hands of the product; I, Q, U, V take R's
            const int p = code == -2 || code == -4 ? 1 : 0, q = code == -2 || code == -3 ? 1 : 0;
            sigma *= std::sqrt(SEFD(o, a, p, sc.setup, i, src, t) * SEFD(o, b, q, sc.setup, i, src, t));
          }
          const double nr = noise.next(), ni = noise.next();
          x += cplx(sigma * nr, sigma * ni);
        }
        vis(c, i, s) = AUVXComplex((float)x.real(), (float)x.imag(), 1.0f);
      }
    }
  }
}

// ---- tables

inline AUVXTable* NewTable(const char* code, int suite) {
  auto* t = new AUVXTable;
  t->SetID(AUVXTable::toHash(code, suite) | zid::kBinTable);
  return t;
}

inline std::string Fmt(int n, const char* letter) { return std::to_string(n) + letter; }

inline AUVXTable* ANTable(const Observation& o) {
  AUVXTable* t = NewTable("AN", 1);
  for (const char* k : {"ARRAYX", "ARRAYY", "ARRAYZ"}) t->AddKeyWord(k, "0", 1);
  t->AddKeyWord("FRAME", "ITRF", 0);
  t->AddKeyWord("XYZHAND", o.leftHanded ? "LEFT" : "RIGHT", 0);
  t->AddColumn("ANNAME", "", "8A");
  t->AddColumn("STABXYZ", "METERS", "3D");
  t->AddColumn("NOSTA", "", "1J");
  t->AddColumn("MNTSTA", "", "1J");
  t->AddColumn("POLTYA", "", "1A");
  t->AddColumn("POLTYB", "", "1A");
  t->SetRows(o.antennas());
  for (int a = 0; a < o.antennas(); ++a) {
    const Station& s = o.stations[(size_t)a];
    t->SetText(a, 0, s.name.c_str());
    t->SetNumber(a, 1, 0, s.X);
    t->SetNumber(a, 1, 1, o.leftHanded ? -s.Y : s.Y);
    t->SetNumber(a, 1, 2, s.Z);
    t->SetNumber(a, 2, 0, a + 1);
    t->SetNumber(a, 3, 0, 0);
    t->SetText(a, 4, "R");
    t->SetText(a, 5, "L");
  }
  return t;
}

inline AUVXTable* SUTable(const Observation& o) {
  AUVXSources su;
  for (const Source& s : o.sources) {
    AUVXSourceItem it{};
    it.ID = s.id;
    std::snprintf(it.name, sizeof it.name, "%s", s.name.c_str());
    it.epoch = 2000.0;
    it.RAApp = it.RAEpo = s.ra;
    it.DECApp = it.DECEpo = s.dec;
    su.Add(it);
  }
  return su.ToZIDTable();
}

inline AUVXTable* FQTable(const Observation& o) {
  zidsim::Observation z;
  z.IFs = o.IFs, z.channels = o.channels, z.setups = o.setups;
  z.freq0 = o.freq0, z.ifStep = o.ifStep, z.chanStep = o.chanStep, z.setupStep = o.setupStep;
  return zidsim::fqTable(z).release();
}

inline AUVXTable* SLTable(const Observation& o) {
  AUVXSkanList sl;
  const int mjd0 = (int)std::floor(o.obsDate - 2400000.5);
  const double day0 = o.obsDate - 2400000.5 - mjd0;
  sl.SetStartMJD(mjd0);
  for (const Scan& sc : o.scans) {
    AUVXSkanListItem it{day0 + sc.start / 86400, day0 + (sc.start + sc.length) / 86400, sc.source, sc.setup};
    sl.Add(it);
  }
  return sl.ToZIDTable();
}

inline double ObservationEnd(const Observation& o) {
  double end = 0;
  for (const Scan& sc : o.scans) end = std::max(end, sc.start + sc.length);
  return end;
}

// One row per antenna and setup over the whole observation; TIME and TIME_INTERVAL in days of the records' axis.
inline AUVXTable* AITable(const Observation& o) {
  AUVXTable* t = NewTable("AI", 0);
  t->AddColumn("TIME", "DAYS", "1D");
  t->AddColumn("TIME_INTERVAL", "DAYS", "1E");
  t->AddColumn("ANTENNA_NO", "", "1J");
  t->AddColumn("FREQID", "", "1J");
  t->AddColumn("NO_LEVELS", "", "1J");
  t->SetRows(o.antennas() * o.setups);
  const double end = ObservationEnd(o) / 86400;
  for (int a = 1, r = 0; a <= o.antennas(); ++a)
    for (int s = 1; s <= o.setups; ++s, ++r) {
      t->SetNumber(r, 0, 0, end / 2);
      t->SetNumber(r, 1, 0, end);
      t->SetNumber(r, 2, 0, a);
      t->SetNumber(r, 3, 0, s);
      t->SetNumber(r, 4, 0, o.levels[(size_t)a - 1]);
    }
  return t;
}

// One row per antenna and setup; the curve and the DPFU serve every IF.
inline AUVXTable* GCTable(const Observation& o) {
  const int I = o.ifCount();
  int nterm = 1;
  for (const GainCurve& g : o.gainCurves) nterm = std::max(nterm, (int)g.coef.size());
  AUVXTable* t = NewTable("GC", 0);
  t->AddKeyWord("NO_IF", std::to_string(I).c_str(), 1);
  t->AddKeyWord("NO_POL", "2", 1);
  t->AddKeyWord("NO_TABS", std::to_string(nterm).c_str(), 1);
  t->AddColumn("ANTENNA_NO", "", "1J");
  t->AddColumn("SUBARRAY", "", "1J");
  t->AddColumn("FREQ ID", "", "1J");
  for (int p = 1; p <= 2; ++p) {
    const std::string n = std::to_string(p);
    t->AddColumn(("TYPE_" + n).c_str(), "", Fmt(I, "J").c_str());
    t->AddColumn(("NTERM_" + n).c_str(), "", Fmt(I, "J").c_str());
    t->AddColumn(("GAIN_" + n).c_str(), "", Fmt(I * nterm, "E").c_str());
    t->AddColumn(("SENS_" + n).c_str(), "K/JY", Fmt(I, "E").c_str());
  }
  t->SetRows(o.antennas() * o.setups);
  for (int a = 1, r = 0; a <= o.antennas(); ++a)
    for (int s = 1; s <= o.setups; ++s, ++r) {
      const GainCurve& g = o.gainCurves[(size_t)a - 1];
      t->SetNumber(r, 0, 0, a);
      t->SetNumber(r, 1, 0, 1);
      t->SetNumber(r, 2, 0, s);
      for (int p = 0; p < 2; ++p)
        for (int i = 0; i < I; ++i) {
          const int col = 3 + 4 * p;
          t->SetNumber(r, col, i, g.type);
          t->SetNumber(r, col + 1, i, (double)g.coef.size());
          for (int k = 0; k < nterm; ++k) t->SetNumber(r, col + 2, i * nterm + k, k < (int)g.coef.size() ? g.coef[(size_t)k] : 0);
          t->SetNumber(r, col + 3, i, o.dpfu[(size_t)(a - 1) * 2 + p]);
        }
    }
  return t;
}

// One row per Tsys point of every antenna and setup; TIME in days from 0h UT of the observation day.
inline AUVXTable* TYTable(const Observation& o) {
  const int I = o.ifCount();
  AUVXTable* t = NewTable("TY", 0);
  t->AddKeyWord("NO_IF", std::to_string(I).c_str(), 1);
  t->AddKeyWord("NO_POL", "2", 1);
  t->AddColumn("TIME", "DAYS", "1D");
  t->AddColumn("TIME INTERVAL", "DAYS", "1E");
  t->AddColumn("SOURCE ID", "", "1J");
  t->AddColumn("ANTENNA NO.", "", "1J");
  t->AddColumn("SUBARRAY", "", "1J");
  t->AddColumn("FREQ ID", "", "1J");
  t->AddColumn("TSYS 1", "KELVINS", Fmt(I, "E").c_str());
  t->AddColumn("TSYS 2", "KELVINS", Fmt(I, "E").c_str());
  int rows = 0;
  for (const auto& series : o.tsys) rows += (int)series.size();
  t->SetRows(rows);
  const double day0 = o.obsDate - 0.5 - std::floor(o.obsDate - 0.5);  // obsDate after its 0h UT, days
  int r = 0;
  for (int a = 1; a <= o.antennas(); ++a)
    for (int s = 1; s <= o.setups; ++s) {
      const auto& series = o.tsysOf(a, s);
      for (size_t j = 0; j < series.size(); ++j, ++r) {
        const double step = series.size() > 1 ? series[1].time - series[0].time : o.timeStep;
        t->SetNumber(r, 0, 0, day0 + series[j].time / 86400);
        t->SetNumber(r, 1, 0, step / 86400);
        t->SetNumber(r, 2, 0, 0);
        t->SetNumber(r, 3, 0, a);
        t->SetNumber(r, 4, 0, 1);
        t->SetNumber(r, 5, 0, s);
        for (int i = 0; i < I; ++i) {
          t->SetNumber(r, 6, i, series[j].T[(size_t)i * 2]);
          t->SetNumber(r, 7, i, series[j].T[(size_t)i * 2 + 1]);
        }
      }
    }
  return t;
}

// One row per antenna and setup, at the middle of the observation: the injected bandpasses, point p = IF x
// channels + channel.
inline AUVXTable* BPTable(const Observation& o) {
  const int I = o.ifCount(), P = I * o.channels;
  AUVXTable* t = NewTable("BP", 0);
  t->AddKeyWord("NO_IF", std::to_string(I).c_str(), 1);
  t->AddKeyWord("NO_CHAN", std::to_string(o.channels).c_str(), 1);
  t->AddKeyWord("NO_POL", "2", 1);
  t->AddColumn("TIME", "DAYS", "1D");
  t->AddColumn("INTERVAL", "DAYS", "1E");
  t->AddColumn("SOURCE ID", "", "1J");
  t->AddColumn("SUBARRAY", "", "1J");
  t->AddColumn("ANTENNA", "", "1J");
  t->AddColumn("BANDWIDTH", "HZ", "1E");
  t->AddColumn("CHN_SHIFT", "", Fmt(I, "D").c_str());
  t->AddColumn("FREQ ID", "", "1J");
  for (int p = 1; p <= 2; ++p) {
    const std::string n = std::to_string(p);
    t->AddColumn(("REFANT " + n).c_str(), "", "1J");
    t->AddColumn(("WEIGHT " + n).c_str(), "", Fmt(P, "E").c_str());
    t->AddColumn(("REAL " + n).c_str(), "", Fmt(P, "E").c_str());
    t->AddColumn(("IMAG " + n).c_str(), "", Fmt(P, "E").c_str());
  }
  const int copies = o.bpZeroRows ? 2 : 1;
  t->SetRows(o.antennas() * o.setups * copies);
  const double end = ObservationEnd(o) / 86400;
  const int source = o.bpSource ? o.bpSource : o.sources.front().id;
  for (int a = 1, r = 0; a <= o.antennas(); ++a)
    for (int s = 1; s <= o.setups * copies; ++s, ++r) {
      const bool bogus = s > o.setups;
      t->SetNumber(r, 0, 0, bogus ? 0.0 : end / 2);
      t->SetNumber(r, 1, 0, end);
      t->SetNumber(r, 2, 0, source);
      t->SetNumber(r, 3, 0, 1);
      t->SetNumber(r, 4, 0, a);
      t->SetNumber(r, 5, 0, o.chanStep * o.channels);
      for (int i = 0; i < I; ++i) t->SetNumber(r, 6, i, 0);
      t->SetNumber(r, 7, 0, bogus ? s - o.setups : s);
      for (int p = 0; p < 2; ++p) {
        t->SetNumber(r, 8 + 4 * p, 0, 1);
        for (int i = 0; i < I; ++i)
          for (int c = 0; c < o.channels; ++c) {
            const cplx B = bogus ? cplx(3, 1) : o.band(a, p, s, i, c);
            const int k = i * o.channels + c;
            t->SetNumber(r, 9 + 4 * p, k, bogus && p == 0 ? 0 : p == 1 ? o.bpWeight2 : 1);
            t->SetNumber(r, 10 + 4 * p, k, B.real());
            t->SetNumber(r, 11 + 4 * p, k, B.imag());
          }
      }
    }
  return t;
}

// ---- the record of what was injected

class Json {
public:
  Json& raw(const std::string& s) { return sep(), out_ += s, *this; }
  Json& key(const char* k) { return sep(), out_ += '"', out_ += k, out_ += "\": ", fresh_ = true, *this; }
  Json& num(double v) {
    sep();
    char b[40];
    std::snprintf(b, sizeof b, std::isfinite(v) ? "%.17g" : "null", v);
    return out_ += b, *this;
  }
  Json& str(const std::string& s) {
    sep();
    out_ += '"';
    for (char c : s) {
      if (c == '"' || c == '\\') out_ += '\\';
      out_ += c;
    }
    return out_ += '"', *this;
  }
  Json& cx(cplx z) { return open('[').num(z.real()).num(z.imag()).close(']'); }
  Json& open(char c) { return sep(), out_ += c, fresh_ = true, *this; }
  Json& close(char c) { return out_ += c, fresh_ = false, *this; }
  const std::string& text() const { return out_; }

private:
  void sep() {
    if (!fresh_ && !out_.empty()) out_ += ", ";
    fresh_ = false;
  }
  std::string out_;
  bool fresh_ = true;
};

inline std::string Describe(const Observation& o, const std::string& fileName, const std::vector<std::string>& tables) {
  const char* pol[2] = {"R", "L"};
  Json j;
  j.open('{');
  j.key("file").str(fileName).key("seed").num(o.seed);
  j.key("model").str("V[p][q] = z_a^p (D_a P_a S P_b^H D_b^H)[p][q] conj(z_b^q) e_ab / sqrt(SEFD_a^p SEFD_b^q) + noise");
  j.key("z").str("amp exp(i (phase + 2 pi (rate t - delay (f - refFreq)))) exp(-i A / f) B");
  j.key("P").str("diag(exp(-i chi), exp(+i chi)), chi = atan2(cos lat sin H, sin lat cos dec - cos lat sin dec cos H)");
  j.key("D").str("[[1, DR], [DL, 1]]");
  j.key("geometry").str("H = GMST(obsDate + t / 86400) + atan2(Y, X) - RA; lat = atan2(Z, hypot(X, Y)); uvw of a minus b");
  j.key("SEFD").str("Tsys(t) / (DPFU g(elevation)), Tsys linear between points; cross-correlations in correlation units only");
  j.key("e_ab").str("sqrt(eff(levels_a) eff(levels_b)) on cross-correlations; 1 without levels");
  j.key("units").str(o.correlation ? "correlation" : "Jy").key("autoLevel").num(o.autoLevel);
  j.key("noise").num(o.noise).key("noiseSigma").str(o.correlation ? "noise / sqrt(2 chanStep timeStep)" : "noise sqrt(SEFD_a SEFD_b / (2 chanStep timeStep))");
  j.key("obsDate").num(o.obsDate).key("timeStep").num(o.timeStep).key("refFreq").num(o.refFreq());
  j.key("frequency").open('{').key("freq0").num(o.freq0).key("setupStep").num(o.setupStep).key("ifStep").num(o.ifStep);
  j.key("chanStep").num(o.chanStep).key("setups").num(o.setups).key("IFs").num(o.ifCount()).key("channels").num(o.channels).close('}');
  j.key("products").open('[');
  for (int s : o.stokes) j.num(s);
  j.close(']').key("autocorrelations").raw(o.autos ? "true" : "false");
  j.key("XYZHAND").str(o.leftHanded ? "LEFT" : "RIGHT");
  j.key("stations").open('[');
  for (int a = 1; a <= o.antennas(); ++a) {
    const Station& s = o.stations[(size_t)a - 1];
    j.open('{').key("antenna").num(a).key("name").str(s.name).key("X").num(s.X).key("Y").num(s.Y).key("Z").num(s.Z).close('}');
  }
  j.close(']').key("sources").open('[');
  for (const Source& s : o.sources) {
    j.open('{').key("id").num(s.id).key("name").str(s.name).key("ra").num(s.ra).key("dec").num(s.dec);
    j.key("I").num(s.I).key("Q").num(s.Q).key("U").num(s.U).key("V").num(s.V).key("points").open('[');
    for (const zidsim::Point& p : s.points) j.open('[').num(p.flux).num(p.l).num(p.m).close(']');
    j.close(']').close('}');
  }
  j.close(']').key("scans").open('[');
  for (const Scan& sc : o.scans)
    j.open('{').key("source").num(sc.source).key("setup").num(sc.setup).key("start").num(sc.start).key("length").num(sc.length).close('}');
  j.close(']').key("gains").open('[');
  for (int a = 1; a <= o.antennas(); ++a)
    for (int p = 0; p < 2; ++p)
      for (int s = 1; s <= o.setups; ++s)
        for (int i = 0; i < o.ifCount(); ++i) {
          const Gain& g = o.gain(a, p, s, i);
          j.open('{').key("antenna").num(a).key("pol").str(pol[p]).key("setup").num(s).key("IF").num(i);
          j.key("amp").num(g.amp).key("phase").num(g.phase).key("rate").num(g.rate).key("delay").num(g.delay).close('}');
        }
  j.close(']').key("bandpass").open('[');
  for (int a = 1; a <= o.antennas(); ++a)
    for (int p = 0; p < 2; ++p)
      for (int s = 1; s <= o.setups; ++s)
        for (int i = 0; i < o.ifCount(); ++i) {
          j.open('{').key("antenna").num(a).key("pol").str(pol[p]).key("setup").num(s).key("IF").num(i).key("B").open('[');
          for (int c = 0; c < o.channels; ++c) j.cx(o.band(a, p, s, i, c));
          j.close(']').close('}');
        }
  j.close(']').key("dispersive").open('[');
  for (int a = 1; a <= o.antennas(); ++a) j.open('{').key("antenna").num(a).key("A").num(o.dispersive[(size_t)a - 1]).close('}');
  j.close(']').key("leakage").open('[');
  for (int a = 1; a <= o.antennas(); ++a)
    for (int s = 1; s <= o.setups; ++s)
      for (int i = 0; i < o.ifCount(); ++i) {
        const size_t k = o.leakIndex(a, s, i);
        j.open('{').key("antenna").num(a).key("setup").num(s).key("IF").num(i).key("DR").cx(o.leakR[k]).key("DL").cx(o.leakL[k]).close('}');
      }
  j.close(']').key("tsys").open('[');
  for (int a = 1; a <= o.antennas(); ++a)
    for (int s = 1; s <= o.setups; ++s) {
      j.open('{').key("antenna").num(a).key("setup").num(s).key("points").open('[');
      for (const TsysPoint& p : o.tsysOf(a, s)) {
        j.open('{').key("time").num(p.time).key("T").open('[');
        for (double v : p.T) j.num(v);
        j.close(']').close('}');
      }
      j.close(']').close('}');
    }
  j.close(']').key("dpfu").open('[');
  for (int a = 1; a <= o.antennas(); ++a)
    j.open('{').key("antenna").num(a).key("R").num(o.dpfu[(size_t)(a - 1) * 2]).key("L").num(o.dpfu[(size_t)(a - 1) * 2 + 1]).close('}');
  j.close(']').key("gainCurves").open('[');
  for (int a = 1; a <= o.antennas(); ++a) {
    j.open('{').key("antenna").num(a).key("type").num(o.gainCurves[(size_t)a - 1].type).key("coef").open('[');
    for (double c : o.gainCurves[(size_t)a - 1].coef) j.num(c);
    j.close(']').close('}');
  }
  j.close(']').key("levels").open('[');
  for (int a = 1; a <= o.antennas(); ++a)
    j.open('{').key("antenna").num(a).key("levels").num(o.levels[(size_t)a - 1]).key("efficiency").num(Efficiency(o.levels[(size_t)a - 1])).close('}');
  j.close(']').key("tables").open('[');
  for (const std::string& t : tables) j.str(t);
  j.close(']').close('}');
  return j.text() + "\n";
}

// Writes path and path + ".json"; 1 on success.
inline int Write(const std::string& path, Observation o) {
  o.Resize();
  int count = 0;
  Schedule(o, [&](const Scan&, double, int, int) { ++count; });
  AUVXHeader h;
  h.count = count;
  h.info.epoch = 2000.0;
  h.info.obsDate = o.obsDate;
  std::snprintf(h.info.bunit, sizeof h.info.bunit, "%s", o.correlation ? "UNCALIB" : "JY");
  std::snprintf(h.info.telescop, sizeof h.info.telescop, "CALSIM");
  h.stokes.nStokes = (int16_t)o.stokes.size();
  for (size_t k = 0; k < o.stokes.size() && k < 8; ++k) h.stokes.codes[k] = (int16_t)o.stokes[k];
  h.IFs = o.IFs;
  h.channels = o.channels;
  h.freq0 = o.freq0;
  h.minTimeStep = o.timeStep;
  h.timeStep = o.timeStep;
  h.mnmx.init();

  AUVXFile f;
  if (!f.Open(path.c_str(), 1) || !f.Write(h) || !f.SeekUVGroup(0)) return 0;
  AUVXVisibility vis(o.IFs, o.channels, (int)o.stokes.size());
  AUVXPosition index;
  AUVXBaseLines baselines(0, 128);
  Normal noise(o.seed);
  int n = 0, ok = 1;
  {
    zid::RecordWriter writer(f);
    Schedule(o, [&](const Scan& sc, double t, int a, int b) {
      AUVXGroup g;
      MakeRecord(o, sc, t, a, b, noise, g, vis);
      g.check(h.mnmx);
      zid::CheckValues(vis, h.mnmx);
      baselines.checkBase(AUVXBaseLineItem(g));
      index.CheckUVGroup(g, n++);
      if (ok && !writer.Append(g, vis)) ok = 0;
    });
    if (!ok || !writer.Flush()) return 0;
  }
  if (!f.Write(h)) return 0;
  index.AddStartTime(o.obsDate);
  std::vector<std::unique_ptr<AUVXTable>> tables;
  tables.emplace_back(SUTable(o));
  tables.emplace_back(FQTable(o));
  tables.emplace_back(index.ToZIDTable());
  tables.emplace_back(ANTable(o));
  tables.emplace_back(baselines.ToZIDTable());
  if (o.withSL) tables.emplace_back(SLTable(o));
  if (o.withAI) tables.emplace_back(AITable(o));
  if (o.withGC) tables.emplace_back(GCTable(o));
  if (o.withTY) tables.emplace_back(TYTable(o));
  if (o.withBP) tables.emplace_back(BPTable(o));
  std::vector<std::string> codes;
  for (auto& t : tables) {
    if (!t) return 0;
    f.AddTable(*t);
    codes.push_back(std::string(1, (char)(t->code() & 0xFF)) + (char)((t->code() >> 8) & 0xFF));
  }
  if (f.Failed() || !f.Close()) return 0;
  const std::string name = path.substr(path.find_last_of('/') + 1);
  FILE* j = std::fopen((path + ".json").c_str(), "wb");
  if (!j) return 0;
  const std::string text = Describe(o, name, codes);
  const bool wrote = std::fwrite(text.data(), 1, text.size(), j) == text.size();
  return std::fclose(j) == 0 && wrote ? 1 : 0;
}

// Neutral instruments (unit gains, flat bands, no leakage, no Tsys) on the layout of the calibration tests:
// 2 setups, 3 sources, 4 antennas, 2 IFs x 8 channels, RR/LL/RL/LR, autocorrelations, six scans of 2 minutes.
inline Observation Layout() {
  Observation o;
  const auto& all = RealStations();
  for (const char* n : {"BR", "FD", "LA", "NL"})
    for (const Station& s : all)
      if (s.name == n) o.stations.push_back(s);
  o.setups = 2, o.IFs = 2, o.channels = 8;
  // Sources near the meridian of the array in the middle of the observation.
  const double lst = jdToGMST(o.obsDate + 1200.0 / 86400) / kDeg - 100.0;
  const double ra0 = std::fmod(std::fmod(lst, 360.0) + 360.0, 360.0);
  o.sources = {{1, "CAL1", ra0, 62.0, 2.0, 0.06, 0.04, 0.01, {}},
               {2, "CAL2", std::fmod(ra0 + 15, 360.0), 38.0, 1.2, 0.0, 0.0, 0.0, {}},
               {3, "TARGET", std::fmod(ra0 + 345, 360.0), 24.0, 0.5, 0.02, -0.01, 0.0, {{0.2, 0.004, -0.003}}}};
  for (int k = 0; k < 6; ++k) o.scans.push_back({1 + k % 3, 1 + k / 3, 400.0 * k, 120.0});
  o.Resize();
  return o;
}

// The layout with instruments drawn from the seed: gains of amplitude 0.7 to 1.3 with phases, rates up to
// 5 mHz and delays up to 5 ns, smooth bandpasses, dispersive phases, leakage up to 0.05, Tsys 40 to 120 K
// varying slowly, DPFU 0.08 to 0.12 K/Jy, elevation gain curves, 2-bit sampling, and the optional tables.
inline Observation Fixture(unsigned seed = 1) {
  Observation o = Layout();
  o.seed = seed;
  std::mt19937 gen(seed * 2654435761u + 12345u);
  auto uni = [&](double lo, double hi) { return lo + (hi - lo) * ((gen() + 0.5) / 4294967296.0); };
  for (Gain& g : o.gains) g = {uni(0.7, 1.3), uni(-kPi, kPi), uni(-5e-3, 5e-3), uni(-5e-9, 5e-9)};
  for (int a = 1; a <= o.antennas(); ++a) {
    o.dispersive[(size_t)a - 1] = uni(-2e10, 2e10);
    o.dpfu[(size_t)(a - 1) * 2] = uni(0.08, 0.12);
    o.dpfu[(size_t)(a - 1) * 2 + 1] = uni(0.08, 0.12);
    o.gainCurves[(size_t)a - 1] = {3, {uni(0.85, 0.95), uni(1e-3, 3e-3), -uni(1e-5, 3e-5)}};
    o.levels[(size_t)a - 1] = 4;
    for (int s = 1; s <= o.setups; ++s) {
      for (int p = 0; p < 2; ++p)
        for (int i = 0; i < o.ifCount(); ++i) {
          const double tilt = uni(-0.1, 0.1), ripple = uni(0, 0.3), slope = uni(-0.2, 0.2);
          for (int c = 0; c < o.channels; ++c) {
            const double x = (2.0 * c - (o.channels - 1)) / (o.channels - 1);
            o.band(a, p, s, i, c) = std::polar(1 - 0.2 * x * x + tilt * x, slope * x + ripple * std::sin(3 * x));
          }
        }
      for (int i = 0; i < o.ifCount(); ++i) {
        const size_t k = o.leakIndex(a, s, i);
        o.leakR[k] = std::polar(uni(0, 0.05), uni(-kPi, kPi));
        o.leakL[k] = std::polar(uni(0, 0.05), uni(-kPi, kPi));
      }
      const double T0 = uni(40, 120), swing = uni(0.02, 0.15), period = uni(1500, 4000);
      for (double t = 0; t <= ObservationEnd(o) + 60; t += 60) {
        TsysPoint p{t, {}};
        for (int i = 0; i < o.ifCount(); ++i)
          for (int q = 0; q < 2; ++q) p.T.push_back(T0 * (1 + 0.05 * i + 0.03 * q) * (1 + swing * std::sin(2 * kPi * t / period)));
        o.tsysOf(a, s).push_back(p);
      }
    }
  }
  o.withSL = o.withAI = o.withGC = o.withTY = o.withBP = true;
  return o;
}

// The bandpass layout: 6 antennas, 2 IFs x 64 channels, RR/LL/RL/LR, a 1 Jy calibrator (source 1) and a 0.5 Jy
// target (source 2) at the same place and times, for 120 s, so that the target's spectra are flat once the
// bandpass is removed. Per antenna, hand and IF: an amplitude ripple up to 30 % and a delay plus a cubic phase
// up to 150 degrees at the band edges; smooth: a quadratic amplitude and a phase of degree 5.
inline Observation BandpassArray(bool smooth, unsigned seed) {
  Observation o = Layout();
  o.stations.clear();
  for (const char* n : {"BR", "FD", "EF", "LA", "NL", "OV"})
    for (const Station& s : RealStations())
      if (s.name == n) o.stations.push_back(s);
  o.setups = 1, o.IFs = 2, o.channels = 64;
  o.correlation = false;
  const Source cal = o.sources[0];
  o.sources = {{1, "CAL", cal.ra, cal.dec, 1.0, 0, 0, 0, {}}, {2, "TARGET", cal.ra, cal.dec, 0.5, 0, 0, 0, {}}};
  o.scans = {{1, 1, 0, 120}, {2, 1, 0, 120}};
  o.Resize();
  std::mt19937 gen(seed);
  auto uni = [&](double lo, double hi) { return lo + (hi - lo) * ((gen() + 0.5) / 4294967296.0); };
  for (int a = 1; a <= o.antennas(); ++a)
    for (int p = 0; p < 2; ++p)
      for (int i = 0; i < 2; ++i) {
        const double r = uni(0, 0.3), k = uni(2, 6), q = uni(-kPi, kPi);
        const double d = uni(-1.5, 1.5), e = uni(-1.1, 1.1), a2 = uni(-0.25, 0.25);
        double c5[6];
        for (double& c : c5) c = uni(-0.4, 0.4);
        for (int c = 0; c < o.channels; ++c) {
          const double x = (2.0 * c - (o.channels - 1)) / (o.channels - 1);
          double amp, ph;
          if (smooth) {
            amp = 1 + a2 * x * x;
            ph = 0;
            for (int j = 5; j >= 0; --j) ph = ph * x + c5[j];
          } else {
            amp = 1 + r * std::sin(k * x + q);
            ph = d * x + e * x * x * x;  // a delay and a cubic, up to 150 degrees at the band edges
          }
          o.band(a, p, 1, i, c) = std::polar(amp, ph);
        }
      }
  return o;
}

// Phase referencing: a 1.5 Jy point calibrator (source 1, "PHCAL") and a 0.7 Jy target with a 0.3 Jy component
// 2 mas beside it (source 2, "TARGET") in the same direction, in alternating 5-minute scans (seven, calibrator first
// and last), 6 antennas, 2 IFs x 16 channels, RR/LL/RL/LR in Jy, records every 30 s, autocorrelations. Per
// antenna, hand and IF a gain of amplitude 0.8 to 1.2 whose phase starts anywhere and drifts linearly by up to
// 90 degrees per hour.
inline Observation PhaseReference(unsigned seed) {
  Observation o = Layout();
  o.stations.clear();
  for (const char* n : {"BR", "FD", "KP", "LA", "NL", "OV"})
    for (const Station& s : RealStations())
      if (s.name == n) o.stations.push_back(s);
  o.setups = 1, o.IFs = 2, o.channels = 16;
  o.correlation = false;
  o.timeStep = 30;
  const Source cal = o.sources[0];
  o.sources = {{1, "PHCAL", cal.ra, cal.dec, 1.5, 0, 0, 0, {}},
               {2, "TARGET", cal.ra, cal.dec, 0.7, 0, 0, 0, {{0.3, 0.002, -0.0015}}}};
  o.scans.clear();
  for (int k = 0; k < 7; ++k) o.scans.push_back({1 + k % 2, 1, 300.0 * k, 300.0});
  o.Resize();
  std::mt19937 gen(seed);
  auto uni = [&](double lo, double hi) { return lo + (hi - lo) * ((gen() + 0.5) / 4294967296.0); };
  for (Gain& g : o.gains) g = {uni(0.8, 1.2), uni(-kPi, kPi), uni(-0.25, 0.25) / 3600, 0};
  return o;
}

// The ionosphere's layout: 6 antennas, 8 IFs of 1 channel over 1.40-1.70 GHz, RR/LL/RL/LR in Jy, feeds that do not
// turn, a 1.5 Jy point calibrator (source 1, "IONCAL") and a 0.7 Jy point target (source 2, "TARGET") at the same
// place in alternating 5-minute scans (calibrator first and last), records every 30 s, no autocorrelations. Per
// antenna a phase A_a / f + B_a f: A_a (dispersive, rad Hz) up to +-3e9 with |A_a - A_1| / 1.4 GHz < pi, and B_a
// up to +-1e-10 rad/Hz (B_a f below 0.17 rad), the same for both hands; DispersiveOf and LinearOf give them.
inline double LinearOf(const Observation& o, int ant) { return -2 * kPi * o.gain(ant, 0, 1, 0).delay; }
inline double DispersiveOf(const Observation& o, int ant) { return -o.dispersive[(size_t)ant - 1]; }
inline Observation Ionosphere(unsigned seed) {
  Observation o = Layout();
  o.stations.clear();
  for (const char* n : {"BR", "FD", "KP", "LA", "NL", "OV"})
    for (const Station& s : RealStations())
      if (s.name == n) o.stations.push_back(s);
  o.setups = 1, o.IFs = 8, o.channels = 1;
  o.freq0 = 1.4e9, o.ifStep = 0.3e9 / 7, o.chanStep = 0.3e9 / 7;
  o.correlation = false, o.autos = false, o.feedRotation = false;
  o.timeStep = 30;
  const Source cal = o.sources[0];
  o.sources = {{1, "IONCAL", cal.ra, cal.dec, 1.5, 0, 0, 0, {}}, {2, "TARGET", cal.ra, cal.dec, 0.7, 0, 0, 0, {}}};
  o.scans.clear();
  for (int k = 0; k < 5; ++k) o.scans.push_back({1 + k % 2, 1, 300.0 * k, 300.0});
  o.Resize();
  std::mt19937 gen(seed);
  auto uni = [&](double lo, double hi) { return lo + (hi - lo) * ((gen() + 0.5) / 4294967296.0); };
  for (int a = 1; a <= o.antennas(); ++a) {
    const double A = a == 1 ? uni(-0.8e9, 0.8e9) : uni(-3e9, 3e9), B = uni(-1e-10, 1e-10);
    o.dispersive[(size_t)a - 1] = -A;
    for (int p = 0; p < 2; ++p)
      for (int i = 0; i < o.ifCount(); ++i) {
        Gain& g = o.gain(a, p, 1, i);
        g.delay = -B / (2 * kPi), g.phase = B * o.refFreq();  // 2 pi (-delay (f - ref)) + phase = B f
      }
  }
  return o;
}

// The atmosphere's layout: channel-averaged data (4 IFs of 1 channel from 8.4 GHz, 32 MHz apart) of 6 antennas,
// RR/LL/RL/LR in Jy, feeds that do not turn, no autocorrelations, records every 60 s over four hours: two point
// calibrators (source 1 "ATMCAL1" high, source 2 "ATMCAL2" low) and a target (source 3) between them, each with
// a few percent of linear polarisation, in 10-minute scans CAL1, TARGET, CAL2, TARGET, ... Per antenna and hand a
// constant phase per IF and delays tau(t, m) = (x0 t^2 + x1 t + x2) m + x3 t + x4: a zenith delay of 2 to 9 ns
// drifting by up to 0.4 ns an hour, a clock of up to 3 ns drifting by up to 0.2 ns an hour, the L clock within
// 0.3 ns of the R one.
inline Observation Atmosphere(unsigned seed) {
  Observation o = Layout();
  o.stations.clear();
  for (const char* n : {"BR", "FD", "KP", "LA", "NL", "OV"})
    for (const Station& s : RealStations())
      if (s.name == n) o.stations.push_back(s);
  o.setups = 1, o.IFs = 4, o.channels = 1;
  o.freq0 = 8.4e9, o.ifStep = 32e6, o.chanStep = 32e6;
  o.correlation = false, o.autos = false, o.feedRotation = false;
  o.timeStep = 60;
  const double ra0 = o.sources[0].ra;
  o.sources = {{1, "ATMCAL1", std::fmod(ra0 + 30, 360.0), 62.0, 1.5, 0.04, 0.02, 0, {}},
               {2, "ATMCAL2", std::fmod(ra0 + 50, 360.0), 12.0, 1.1, -0.02, 0.03, 0, {}},
               {3, "TARGET", std::fmod(ra0 + 40, 360.0), 35.0, 0.6, 0.02, -0.015, 0, {}}};
  o.scans.clear();
  const int order[4] = {1, 3, 2, 3};
  for (int k = 0; k < 24; ++k) o.scans.push_back({order[k % 4], 1, 600.0 * k, 600.0});
  o.Resize();
  std::mt19937 gen(seed);
  auto uni = [&](double lo, double hi) { return lo + (hi - lo) * ((gen() + 0.5) / 4294967296.0); };
  for (Gain& g : o.gains) g.phase = uni(-kPi, kPi);
  o.atmosphere.resize((size_t)o.antennas() * 2);
  for (int a = 1; a <= o.antennas(); ++a) {
    const std::array<double, 5> x = {uni(-1e-17, 1e-17), uni(-1.1e-13, 1.1e-13), uni(2e-9, 9e-9), uni(-5.5e-14, 5.5e-14),
                                     uni(-3e-9, 3e-9)};
    o.atmosphere[(size_t)(a - 1) * 2] = x;
    std::array<double, 5> l = x;
    l[4] += uni(-3e-10, 3e-10);
    l[3] += uni(-1e-14, 1e-14);
    o.atmosphere[(size_t)(a - 1) * 2 + 1] = l;
  }
  return o;
}

// A compact array for flux calibration: six stations within 7 km of "LA", a 10 Jy point calibrator (source 1,
// "FLUXCAL") and a 2.5 Jy target with 4 % linear polarisation (source 2, "SCIENCE") beside it, setups 1 and 2
// (the calibrator only in setup 1), 2 IFs x 16 channels, RR/LL/RL/LR uncalibrated, records every 10 s. Every
// antenna's gain amplitude is 0.05 in R and 0.04 in L, its phase constant, drawn per antenna, hand and IF.
inline Observation CompactArray(unsigned seed) {
  Observation o = Layout();
  Station la = o.stations[2];
  for (const Station& s : RealStations())
    if (s.name == "LA") la = s;
  o.stations.clear();
  const double off[6][3] = {{0, 0, 0}, {3000, 1000, -500}, {-2000, 4000, 1500}, {5000, -3000, 2000},
                            {-4000, -2000, -1000}, {1000, 6000, 3000}};
  for (int k = 0; k < 6; ++k)
    o.stations.push_back({"C" + std::to_string(k + 1), la.X + off[k][0], la.Y + off[k][1], la.Z + off[k][2]});
  o.setups = 2, o.IFs = 2, o.channels = 16;
  o.correlation = false;
  const Source cal = o.sources[0];
  o.sources = {{1, "FLUXCAL", cal.ra, cal.dec, 10.0, 0, 0, 0, {}},
               {2, "SCIENCE", cal.ra + 0.5, cal.dec, 2.5, 0.08, 0.06, 0, {}}};
  o.scans = {{1, 1, 0, 120}, {2, 1, 150, 120}, {2, 2, 300, 120}};
  o.Resize();
  std::mt19937 gen(seed);
  auto uni = [&](double lo, double hi) { return lo + (hi - lo) * ((gen() + 0.5) / 4294967296.0); };
  for (int a = 1; a <= o.antennas(); ++a)
    for (int p = 0; p < 2; ++p)
      for (int s = 1; s <= o.setups; ++s)
        for (int i = 0; i < o.ifCount(); ++i) o.gain(a, p, s, i) = {p == 0 ? 0.05 : 0.04, uni(-kPi, kPi), 0, 0};
  return o;
}

// Instrumental polarisation: 6 stations at spread latitudes and longitudes, a 1 Jy calibrator (source 1, "POLCAL")
// with 3 % linear polarisation at 29 degrees and a 0.8 Jy target (source 2, "POLTGT") with 5 % at -40 degrees, in
// alternating 10-minute scans over 8 hours around their transit (parallactic angles turning by tens of degrees),
// 2 IFs x 4 channels, RR/LL/RL/LR in Jy, records every 30 s, no autocorrelations, gains 1. Leakage of modulus 0.04
// to 0.06 at random phases for every antenna, hand and IF. sigma: thermal noise per component in Jy.
inline Observation Polarisation(unsigned seed, double sigma = 0) {
  Observation o = Layout();
  o.stations.clear();
  for (const char* n : {"BR", "HN", "MK", "SC", "EF", "FD"})
    for (const Station& s : RealStations())
      if (s.name == n) o.stations.push_back(s);
  o.setups = 1, o.IFs = 2, o.channels = 4;
  o.correlation = false, o.autos = false;
  o.timeStep = 30;
  const double span = 8 * 3600.0;
  const double ra0 = std::fmod(std::fmod(jdToGMST(o.obsDate + span / 2 / 86400) / kDeg - 85.0, 360.0) + 360.0, 360.0);
  const double m1 = 0.03, chi1 = 29 * kDeg, m2 = 0.05, chi2 = -40 * kDeg;
  o.sources = {{1, "POLCAL", ra0, 40.0, 1.0, m1 * std::cos(2 * chi1), m1 * std::sin(2 * chi1), 0, {}},
               {2, "POLTGT", std::fmod(ra0 + 10, 360.0), 25.0, 0.8, 0.8 * m2 * std::cos(2 * chi2),
                0.8 * m2 * std::sin(2 * chi2), 0, {}}};
  o.scans.clear();
  for (int k = 0; k * 600.0 < span; ++k) o.scans.push_back({1 + k % 2, 1, 600.0 * k, 600.0});
  o.noise = sigma * std::sqrt(2 * o.chanStep * o.timeStep);
  o.seed = seed;
  o.Resize();
  std::mt19937 gen(seed);
  auto uni = [&](double lo, double hi) { return lo + (hi - lo) * ((gen() + 0.5) / 4294967296.0); };
  for (size_t k = 0; k < o.leakR.size(); ++k) {
    o.leakR[k] = std::polar(uni(0.04, 0.06), uni(-kPi, kPi));
    o.leakL[k] = std::polar(uni(0.04, 0.06), uni(-kPi, kPi));
  }
  return o;
}

}  // namespace calsim
