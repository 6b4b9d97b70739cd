// Projected baselines: the apparent source direction (annual aberration), the Earth's rotation and the
// frame bias from ERFA, the projection on the source's (u, v, w) frame.
#pragma once

constexpr double kSecondsPerMetre = 3.3356409519815204e-9;  // 1 / c

// Everything of an epoch that depends on the source and the Julian date alone, shared by all telescopes.
struct AMEpochGeometry {
  AMEpochGeometry(double ra, double dec, double jd);
  double jd;
  double p[3];          // apparent unit vector of the source
  double C, S, c, s;    // cos and sin of the apparent right ascension and declination
  double rc2t[3][3];    // celestial to terrestrial, IAU 2000B
  double rb[3][3];      // frame bias

  // (u, v, w) in seconds of a celestial vector in metres.
  void Project(const double r[3], double uvw[3]) const;
  // A ground station (Earth-fixed, right-handed, metres): (u, v, w), and whether the source's zenith
  // distance lies strictly between zMin and zMax (degrees).
  bool Ground(const double station[3], double zMin, double zMax, double uvw[3]) const;
  // A position in metres (mean equator and equinox of J2000).
  void Space(const double pos[3], double uvw[3]) const;
  // The source's zenith distance in degrees at the station's geocentric radius vector.
  double ZenithDistance(const double station[3]) const;
};

// Right ascension and declination in radians (J2000) to the apparent ones at the Julian date.
void ApparentDirection(double ra, double dec, double jd, double& raApp, double& decApp);
// station is the right-handed Earth-fixed vector: the catalogue's (X, -Y, Z).
bool GroundUVW(double ra, double dec, double jd, const double station[3], double zMin, double zMax, double uvw[3]);
void SpaceUVW(double ra, double dec, double jd, const double pos[3], double uvw[3]);
