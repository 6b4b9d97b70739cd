// An observation written for the maximum-entropy and multi-frequency tests by a writer of their own: eight
// stations (Mauna Kea, Fort Davis, Kitt Peak, Pie Town, Los Alamos, Owens Valley, North Liberty, Hancock)
// tracking a source at declination 60 degrees for 12 hours, a record a minute on every baseline, 4 IFs of 2 MHz
// from 8.4 GHz, thermal noise of sigma on each part of each visibility, and a sky of points and circular
// Gaussians at offsets in pixels of kPixel. The noise of record n is drawn from a generator seeded with n, so a
// test can give every visibility again.
#pragma once
#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "zid_sim.h"

namespace skytracks {

constexpr double kPi = 3.14159265358979323846;
constexpr double kC = 299792458.0;
constexpr double kPixel = 0.0003;  // arcseconds
constexpr double kMas = 0.001;     // arcseconds
constexpr double kFreq0 = 8.4e9, kIFStep = 2e6;
constexpr int kIFs = 4;

// A source component: a point (fwhm 0) or a circular Gaussian (fwhm in arcseconds), offsets in pixels east and
// north.
struct Component {
  double flux, east, north, fwhm;
};

struct Track {
  std::vector<std::array<double, 3>> xyz;  // metres
  int records = 0, baselines = 0;
  Track() {
    const double sites[8][2] = {{19.80, -155.46}, {30.64, -103.94}, {31.96, -111.61}, {34.30, -108.12},
                                {35.78, -106.25}, {37.23, -118.28}, {41.77, -91.57},  {42.93, -71.99}};
    for (const auto& s : sites) {
      const double la = s[0] * kPi / 180, lo = s[1] * kPi / 180, a = 6378137.0;
      xyz.push_back({a * std::cos(la) * std::cos(lo), a * std::cos(la) * std::sin(lo), a * std::sin(la)});
    }
    baselines = 28;
    records = 720 * baselines;
  }
  // Record n: minute n / 28 of the 12 hours, baseline n % 28 (antennas from 1); u, v in light seconds.
  void At(int n, int& a, int& b, double& t, double& u, double& v) const {
    const int k = n % baselines;
    int q = 0;
    for (a = 0; a < 8; ++a)
      for (b = a + 1; b < 8; ++b)
        if (q++ == k) goto found;
  found:
    t = 60.0 * (n / baselines);
    const double H = (t - 6 * 3600.0) / 86164.1 * 2 * kPi, dec = 60 * kPi / 180;
    const double B[3] = {xyz[(size_t)a][0] - xyz[(size_t)b][0], xyz[(size_t)a][1] - xyz[(size_t)b][1],
                         xyz[(size_t)a][2] - xyz[(size_t)b][2]};
    u = (std::sin(H) * B[0] + std::cos(H) * B[1]) / kC;
    v = (-std::sin(dec) * std::cos(H) * B[0] + std::sin(dec) * std::sin(H) * B[1] + std::cos(dec) * B[2]) / kC;
    ++a;
    ++b;
  }
};

// The sky's visibility at u, v in wavelengths: sum S exp(+2 pi i (u l + v m)).
inline std::complex<double> skyAt(const std::vector<Component>& sky, double u, double v) {
  std::complex<double> s = 0;
  for (const Component& c : sky) {
    const double l = c.east * kPixel / zidsim::kArcsec, m = c.north * kPixel / zidsim::kArcsec;
    double amp = c.flux;
    if (c.fwhm > 0) {
      const double th = c.fwhm / zidsim::kArcsec;
      amp *= std::exp(-(kPi * th) * (kPi * th) * (u * u + v * v) / (4 * std::log(2.0)));
    }
    s += amp * std::polar(1.0, 2 * kPi * (u * l + v * m));
  }
  return s;
}

// The visibilities of record n as the file holds them (float): u, v in wavelengths and the value, per IF.
struct Record {
  int a = 0, b = 0;
  double t = 0, U = 0, V = 0;  // light seconds, as stored
  double u[kIFs], v[kIFs];
  std::complex<double> vis[kIFs];
};

inline Record recordAt(const Track& track, const std::vector<Component>& sky, double sigma, int n) {
  Record r;
  double u, v;
  track.At(n, r.a, r.b, r.t, u, v);
  r.U = (float)u;
  r.V = (float)v;
  std::mt19937 gen(1000003u * 7 + (unsigned)n);
  std::normal_distribution<double> noise(0, sigma);
  for (int i = 0; i < kIFs; ++i) {
    const double f = kFreq0 + kIFStep * i;
    r.u[i] = r.U * f;
    r.v[i] = r.V * f;
    const std::complex<double> V = skyAt(sky, r.u[i], r.v[i]);
    const double re = V.real() + noise(gen), im = V.imag() + noise(gen);
    r.vis[i] = std::complex<double>((float)re, (float)im);
  }
  return r;
}

// Writes the file; 1 on success.
inline int writeTracked(const std::string& path, const std::vector<Component>& sky, double sigma) {
  zidsim::Observation s;
  s.IFs = kIFs;
  s.freq0 = kFreq0;
  s.ifStep = s.chanStep = kIFStep;
  s.antennas = 8;
  s.timeStep = 60;
  const Track track;
  s.runs = {{1, 1, track.records}};
  s.points = {};
  s.tweak = [track, sky, sigma](int n, AUVXGroup& g, AUVXVisibility& vis) {
    const Record r = recordAt(track, sky, sigma, n);
    g.ant1 = (int8_t)r.a;
    g.ant2 = (int8_t)r.b;
    g.time = r.t;
    g.U = (float)r.U;
    g.V = (float)r.V;
    for (int i = 0; i < vis.IFs(); ++i)
      vis(0, i, 0) = AUVXComplex((float)r.vis[i].real(), (float)r.vis[i].imag(), 1.0f);
  };
  return zidsim::writeZID(path, s);
}

}  // namespace skytracks
