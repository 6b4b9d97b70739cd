// Positions of orbiting telescopes: ephemeris points read from a text file and interpolated, or
// Keplerian elements propagated.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>

class ABFile;

// The Julian date of an epoch t seconds after JD0.
constexpr double kSecondsToDays = 1.157407407e-5;

struct AMOrbTXYZ {
  int64_t t;       // whole seconds from 0 h of the observation date
  double X, Y, Z;  // metres
};
static_assert(sizeof(AMOrbTXYZ) == 32, "ephemeris point");

class AMOrbTXYZArray : public AArray<AMOrbTXYZ> {
public:
  AMOrbTXYZArray() = default;
  AMOrbTXYZArray(const AMOrbTXYZArray&) = default;
  AMOrbTXYZArray& operator=(const AMOrbTXYZArray&) = default;

  // Appends the data lines after the line that follows the first "META_STOP" line; lines that do not
  // convert add nothing, and a file without "META_STOP" gives no points. The number of points added.
  int ReadEphemeris(ABFile& f, double JD0);
  // Linear interpolation in the first segment from the cursor on that holds t; false when none does.
  bool Interpolate(double t, double& X, double& Y, double& Z);

  int32_t cursor = 0;
};

// Orbital elements: a [km], e, i [deg], node [deg], perigee [deg], zero epoch [JD], M0 [deg].
struct AMOrbElements {
  double a, e, incl, node, perigee, epoch0, M0;
};
// The position (km, mean equator and equinox of J2000) at the Julian date; false when the elements describe
// no ellipse (a not positive, e outside [0, 1), a value not finite), and xyz is then not a position.
bool KeplerPosition(const AMOrbElements& el, double jd, double xyz[3]);
// The same at jd0 + days, the date kept in two parts: a Julian date alone holds time to 40 us, in which an
// orbiter passes its perigee by a metre.
bool KeplerPosition(const AMOrbElements& el, double jd0, double days, double xyz[3]);
// The eccentric anomaly E in [-pi, pi] of the mean anomaly M (any value, taken modulo 2 pi) for 0 <= e < 1, by
// Newton's method to |dE| < 1e-14 rad in at most 50 steps; false when it does not get there.
bool SolveKepler(double M, double e, double& E);
// The elements of an orbiting telescope's parameters 1 to 7.
AMOrbElements OrbElementsOf(const double par[8]);
