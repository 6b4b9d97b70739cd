// Writes the sample observation: eight stations on five continents tracking one source for six hours, one IF
// of eight channels in RR and LL, a 1.0 Jy point at the phase centre and a 0.4 Jy point 4 mas east and 3 mas
// north, with thermal noise from a fixed seed. The same run gives the same bytes.
//
//   make_sample <output.zid>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <numerics/ANormalRand.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXSources.h>
#include <zid/CalculateUVW.h>

#include "zid_sim.h"

namespace {

struct Station {
  const char* name;
  double lat, lon;  // degrees
};

// Placed by hand on the continents; the heights are left out.
const Station kStations[] = {
    {"NA-WEST", 35.0, -118.0}, {"NA-EAST", 42.0, -72.0}, {"SA-SOUTH", -23.0, -47.0}, {"EU-CENTRE", 50.0, 10.0},
    {"AF-SOUTH", -26.0, 28.0}, {"AS-NORTH", 52.0, 104.0}, {"AS-EAST", 36.0, 138.0},  {"AU-EAST", -31.0, 150.0}};
constexpr int kCount = 8;
constexpr double kEarthRadius = 6371000.0;
constexpr double kDeg = zidsim::kPi / 180;
constexpr double kObsDate = 2460000.5;  // the header's date, Julian days
constexpr double kStep = 60;            // s between the records of a baseline
constexpr int kSteps = 360;             // six hours
constexpr double kMinElevation = 10;    // degrees
constexpr double kSigma = 0.05;         // Jy, noise of each real and imaginary part
constexpr unsigned kSeed = 33;

struct Record {
  double t;  // s from the observation date
  int a, b;  // rows of the station list
};

double Gmst(double jd) { return std::fmod(280.46061837 + 360.98564736629 * (jd - 2451545.0), 360.0) * kDeg; }

// Sine of the source's elevation at the station at Julian date jd.
double SinElevation(const AUVXTlscItem& st, const AUVXSourceItem& src, double jd) {
  const double h = Gmst(jd) - src.RAApp * kDeg, d = src.DECApp * kDeg;
  const double s[3] = {std::cos(d) * std::cos(h), -std::cos(d) * std::sin(h), std::sin(d)};
  const double r = std::sqrt(st.XYZ[0] * st.XYZ[0] + st.XYZ[1] * st.XYZ[1] + st.XYZ[2] * st.XYZ[2]);
  return (st.XYZ[0] * s[0] + st.XYZ[1] * s[1] + st.XYZ[2] * s[2]) / r;
}

// The records of every baseline whose two stations see the source, from the start hour that gives most.
std::vector<Record> Tracks(const AUVXAntenns& ants, const AUVXSourceItem& src) {
  std::vector<Record> best;
  for (int hour = 0; hour < 24; ++hour) {
    std::vector<Record> list;
    for (int k = 0; k < kSteps; ++k) {
      const double t = hour * 3600.0 + k * kStep;
      bool up[kCount];
      for (int i = 0; i < kCount; ++i) up[i] = SinElevation(ants(i), src, kObsDate + t / 86400) > std::sin(kMinElevation * kDeg);
      for (int a = 0; a < kCount; ++a)
        for (int b = a + 1; b < kCount; ++b)
          if (up[a] && up[b]) list.push_back({t, a, b});
    }
    if (list.size() > best.size()) best = list;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample <output.zid>\n");
    return 2;
  }
  AUVXAntenns ants;
  for (int i = 0; i < kCount; ++i) {
    AUVXTlscItem t{};
    std::snprintf(t.name, sizeof t.name, "%s", kStations[i].name);
    const double la = kStations[i].lat * kDeg, lo = kStations[i].lon * kDeg;
    t.XYZ[0] = kEarthRadius * std::cos(la) * std::cos(lo);
    t.XYZ[1] = kEarthRadius * std::cos(la) * std::sin(lo);
    t.XYZ[2] = kEarthRadius * std::sin(la);
    t.number = i + 1;
    ants.Add(t);
  }

  zidsim::Observation obs;
  obs.IFs = 1;
  obs.channels = 8;
  obs.freq0 = 8.4e9;
  obs.chanStep = 4e6;
  obs.stokes = {-1, -2};
  obs.name = "SAMPLE";
  obs.timeStep = kStep;
  obs.stations = &ants;
  obs.points = {{1.0, 0, 0}, {0.4, 0.004, 0.003}};

  // The source as the simulator's SU table gives source 1.
  AUVXSourceItem src;
  std::memset((void*)&src, 0, sizeof src);
  src.ID = 1;
  src.RAApp = src.RAEpo = 181.0;
  src.DECApp = src.DECEpo = 44.0;

  const std::vector<Record> records = Tracks(ants, src);
  obs.runs = {{1, 1, (int)records.size()}};
  ANormalRand noise(kSeed);
  // The writer makes every record twice (for the header's ranges, then for the file): the noise is drawn
  // the first time and kept, so that both see the same values.
  std::vector<std::vector<AUVXComplex>> drawn(records.size());
  obs.tweak = [&](int n, AUVXGroup& g, AUVXVisibility& vis) {
    const Record& r = records[(size_t)n];
    AUVXGroup at = g;
    at.time = kObsDate + r.t / 86400;
    CalculateUVW(at, ants, r.a, r.b, src, 0);
    g.U = at.U;
    g.V = at.V;
    g.W = at.W;
    g.time = r.t;
    g.ant1 = (int8_t)(r.a + 1);
    g.ant2 = (int8_t)(r.b + 1);
    std::vector<AUVXComplex>& values = drawn[(size_t)n];
    if (values.empty())
      for (int c = 0; c < obs.channels; ++c) {
        const double f = obs.Freq(1, 0, c);
        const std::complex<double> v = zidsim::skyAt(obs.points, g.u() * f, g.v() * f);
        for (int k = 0; k < 2; ++k) {
          const double re = noise.Next(v.real(), kSigma), im = noise.Next(v.imag(), kSigma);
          values.push_back(AUVXComplex(re, im, 1 / (kSigma * kSigma)));
        }
      }
    for (int c = 0; c < obs.channels; ++c)
      for (int k = 0; k < 2; ++k) vis(c, 0, k) = values[(size_t)(2 * c + k)];
  };
  if (!zidsim::writeZID(argv[1], obs)) {
    std::fprintf(stderr, "make_sample: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %zu records\n", argv[1], records.size());
  return 0;
}
