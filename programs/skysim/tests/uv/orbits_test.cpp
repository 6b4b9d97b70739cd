// Ephemeris points and their interpolation; Keplerian positions.
#include <algorithm>
#include <cmath>
#include <vector>

#include <foundation/TimeFunc.h>

#include "skysim_test_util.h"
#include "uv/AMOrbTXYZArray.h"
#include "uv/UVGeometry.h"

namespace uv_orbits_test {

using namespace skysimtest;

namespace {

// The block ends with an empty line after META_STOP because the reader does not take the line
// right after META_STOP as a point. Without it the first data line of a test would be lost.
const char* kHead = "CCSDS_OEM_VERS = 2.0\nMETA_START\nOBJECT_NAME = X\nMETA_STOP\n\n";

// Parses the text from memory with 14 December 2026 as the reference date, so the times of the
// points count in seconds from 0 h of that day. The number the reader returns goes to n when the
// caller asks for it.
AMOrbTXYZArray Read(const std::string& text, int* n = nullptr) {
  AMemFile f(text);
  AMOrbTXYZArray a;
  int k = a.ReadEphemeris(f, dateToJD(14, 12, 2026));
  if (n) *n = k;
  return a;
}

double Length(const double x[3]) { return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]); }

// The root of E - e sin E = M in [-pi, pi] (M in [-pi, pi]) by bisection in extended precision.
double BisectKepler(double M, double e) {
  // For e below 1 the left side grows steadily with E, so the interval from -pi to pi holds
  // exactly one root and each halving keeps it inside.
  long double lo = -M_PI, hi = M_PI;
  for (int k = 0; k < 200 && lo < hi; ++k) {
    const long double mid = (lo + hi) / 2;
    // When no number lies between the ends, the midpoint rounds to one of them and further halving
    // changes nothing.
    if (mid == lo || mid == hi) break;
    (mid - e * sinl(mid) < M ? lo : hi) = mid;
  }
  return (double)((lo + hi) / 2);
}

// The position in km from the eccentric anomaly, by the perifocal frame turned by perigee, inclination, node.
void PerifocalPosition(const AMOrbElements& el, double E, double xyz[3]) {
  // The angles of the elements are in degrees.
  const double d = M_PI / 180, w = el.perigee * d, i = el.incl * d, W = el.node * d;
  // The x axis points at perigee, measured from the focus: E = 0 with a = 10000 and e = 0.1 gives
  // 10000 * (1 - 0.1) = 9000 km.
  const double px = el.a * (std::cos(E) - el.e), py = el.a * std::sqrt(1 - el.e * el.e) * std::sin(E);
  const double x1 = px * std::cos(w) - py * std::sin(w), y1 = px * std::sin(w) + py * std::cos(w);
  const double y2 = y1 * std::cos(i), z2 = y1 * std::sin(i);
  xyz[0] = x1 * std::cos(W) - y2 * std::sin(W);
  xyz[1] = x1 * std::sin(W) + y2 * std::cos(W);
  xyz[2] = z2;
}

}  // namespace

TEST(Ephemeris, LinesGiveTimesFromTheObservationDateAndMetres) {
  int n = 0;
  // The text mixes a point of the day before, a line with velocities and a CR LF ending, a line
  // that is no point, and a point of the next day. The bad line is passed over without ending the
  // reading.
  AMOrbTXYZArray a = Read(std::string(kHead) +
                              "2026-12-13T23:59:59.1 1 2 3\n"
                              "2026-12-14T06:30:15.5 7000.0 -1200.5 300.25 1.0 2.0 3.0\r\n"
                              "not a point\n"
                              "2026-12-15T00:00:01 1 1 1\n\n",
                          &n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(a(0).t, 0);  // 0.9 s before 0 h: truncated towards zero
  // 6 h 30 min 15.5 s is 23400 + 15.5 s, and the fraction is dropped. The file's kilometres become
  // metres, so 7000.0 reads back as 7.0e6.
  EXPECT_EQ(a(1).t, 23415);
  EXPECT_DOUBLE_EQ(a(1).X, 7.0e6);
  EXPECT_DOUBLE_EQ(a(1).Y, -1.2005e6);
  EXPECT_DOUBLE_EQ(a(1).Z, 3.0025e5);
  EXPECT_EQ(a(2).t, 86401);
}

TEST(Ephemeris, WithoutMetaStopOrDataThereAreNoPoints) {
  // The start value of -1 shows that the 0 below came from the reader.
  int n = -1;
  EXPECT_EQ(Read("2026-12-14T06:30:15.5 7000.0 -1200.5 300.25\n2026-12-14T06:31:15.5 7000.0 -1200.5 300.25\n", &n).count(), 0);
  EXPECT_EQ(n, 0);
  // The line after META_STOP is never a point.
  EXPECT_EQ(Read("META_STOP\n2026-12-14T06:30:15.5 7000.0 -1200.5 300.25\n").count(), 0);
  // A line of 5000 digits has no date and is far longer than a normal point; it must be passed
  // over as well.
  EXPECT_EQ(Read("META_STOP\n\n" + std::string(5000, '9') + "\n").count(), 0);
}

// The cursor keeps the index of the segment last used and does not go back, so callers must ask
// for times in rising order. Times outside the points are refused, not extrapolated.
TEST(Ephemeris, InterpolationMovesForwardOnly) {
  AMOrbTXYZArray a = Read(std::string(kHead) +
                          "2026-12-14T00:00:10 0 0 0\n2026-12-14T00:00:20 1 2 3\n2026-12-14T00:00:40 3 2 1\n");
  double x, y, z;
  EXPECT_FALSE(a.Interpolate(5, x, y, z));
  ASSERT_TRUE(a.Interpolate(10, x, y, z));
  EXPECT_EQ(x, 0);
  ASSERT_TRUE(a.Interpolate(15, x, y, z));
  // 15 s is halfway between the points at 10 and 20 s, so Y is half of 2 km.
  EXPECT_DOUBLE_EQ(y, 1000);
  ASSERT_TRUE(a.Interpolate(20, x, y, z));  // exactly a point
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(z, 3000);
  ASSERT_TRUE(a.Interpolate(30, x, y, z));
  EXPECT_DOUBLE_EQ(x, 2000);
  EXPECT_EQ(a.cursor, 1);
  // The same time succeeded above, but the cursor now stands at the point of 20 s. A refused call
  // leaves the cursor where it was.
  EXPECT_FALSE(a.Interpolate(15, x, y, z));  // behind the cursor
  EXPECT_FALSE(a.Interpolate(41, x, y, z));
  EXPECT_EQ(a.cursor, 1);
}

TEST(Kepler, CircularOrbitKeepsItsRadiusAndClosesAfterOnePeriod) {
  AMOrbElements el{8000, 0, 63.4, 20, 10, 2461388.5, 30};
  // Mean motion in radians per day, as the dates are Julian days. For a = 8000 km one period 2 *
  // pi / n is about 0.0824 days, or 7120 s.
  double n = std::sqrt(2.97553635e15 / (8000.0 * 8000.0 * 8000.0));
  double start[3], p[3];
  KeplerPosition(el, 2461388.5, start);
  for (double f : {0.1, 0.37, 0.5, 0.81}) {
    KeplerPosition(el, 2461388.5 + f * 2 * M_PI / n, p);
    EXPECT_NEAR(Length(p), 8000, 1e-9);
  }
  KeplerPosition(el, 2461388.5 + 2 * M_PI / n, p);
  // The limit cannot be much tighter: a double near 2461388.5 moves in steps of about 40
  // microseconds, in which this satellite travels about 0.3 m. The radius above does not suffer
  // from this, since an error in time only shifts the point along the circle.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], start[k], 1e-3);  // km: 1 m
  // An eccentric orbit: perigee at the zero epoch when M0 = 0.
  AMOrbElements ecc{10000, 0.1, 51.6, 30, 45, 2461388.5, 0};
  KeplerPosition(ecc, 2461388.5, p);
  EXPECT_NEAR(Length(p), 9000, 1e-6);
}

TEST(Kepler, FixtureEphemerisFollowsTheFixtureOrbit) {
  AStreamFile f;
  ASSERT_TRUE(f.Open(SUITE_TESTDATA "/skysim/orbit.org", "rb", 4096));
  AMOrbTXYZArray a;
  double jd0 = dateToJD(14, 12, 2026);
  // The count is asserted because the loop below indexes up to point 180, the last one.
  ASSERT_EQ(a.ReadEphemeris(f, jd0), 181);
  AMOrbElements el = OrbElementsOf(Orbiter().par);
  for (int k : {0, 90, 180}) {
    double p[3];
    KeplerPosition(el, jd0 + a(k).t / 86400.0, p);
    // The points are in metres and KeplerPosition gives kilometres; the limit is 1 cm.
    EXPECT_NEAR(a(k).X, p[0] * 1000, 1e-2);
    EXPECT_NEAR(a(k).Z, p[2] * 1000, 1e-2);
  }
}

TEST(Kepler, EccentricAnomalyMatchesBisectionAroundPerigeeAtAnyEccentricity) {
  const double es[] = {0, 0.1, 0.5, 0.8, 0.85, 0.95, 0.99, 0.999999};
  const double Ms[] = {0,     1e-12, -1e-9, 1e-6, -1e-4, 1e-3, -0.01, 0.03, -0.1, 0.2,
                       0.5,   -1,    2,     -3,   3.14,  M_PI, -M_PI, 7,    -13,  1e4};
  for (double e : es)
    for (double M : Ms) {
      double E = 99;
      ASSERT_TRUE(SolveKepler(M, e, E)) << e << " " << M;
      // The solver's E is expected in the same turn as the reduced M, not near M itself: for M = 7
      // the comparison uses 7 - 2 * pi, about 0.717.
      const double m = std::remainder(M, 2 * M_PI);
      // A root at +-pi may come out at either end.
      if (std::fabs(std::fabs(m) - M_PI) < 1e-15) {
        EXPECT_NEAR(std::fabs(E), M_PI, 1e-14) << e << " " << M;
        continue;
      }
      EXPECT_NEAR(E, BisectKepler(m, e), 2e-15 + 1e-15 * std::fabs(E)) << "e " << e << " M " << M;
    }
  double E = 0;
  // The solver accepts e from 0 to below 1. NaN needs its own case because it compares false with
  // both ends of that range.
  for (double e : {1.0, 1.5, -0.1, (double)NAN}) EXPECT_FALSE(SolveKepler(0.5, e, E)) << e;
  EXPECT_FALSE(SolveKepler(INFINITY, 0.5, E));
}

// (u, v, w) of a space telescope on a long orbit, the whole of it, against the bisection's positions: below 1 m
// everywhere, the fast passage through perigee sampled every second.
TEST(Kepler, SpaceBaselinesFollowTheReferenceOrbitThroughPerigee) {
  // The geometry gives seconds of light travel; c turns them back into metres.
  const double jd0 = dateToJD(14, 12, 2026), c = 1 / kSecondsPerMetre;
  for (double e : {0.85, 0.95, 0.99}) {
    const AMOrbElements el{180000, e, 51.6, 30, 45, jd0, 0};  // perigee at jd0
    const double n = std::sqrt(2.97553635e15 / (el.a * el.a * el.a)), period = 2 * M_PI / n;  // days
    double worst = 0, worstUVW = 0;
    std::vector<double> days;
    for (int k = 0; k < 400; ++k) days.push_back(period * k / 400);
    for (int s = -600; s <= 600; ++s) days.push_back(s / 86400.0);
    for (double d : days) {
      double p[3], ref[3];
      // The days from jd0 are passed apart from the date. Added to a Julian date they would be
      // rounded to about 40 microseconds, and at e = 0.99 the telescope passes perigee at about 21
      // km/s, so the error could reach decimetres.
      ASSERT_TRUE(KeplerPosition(el, jd0, d, p));
      PerifocalPosition(el, BisectKepler(std::remainder(n * d, 2 * M_PI), e), ref);
      double diff[3] = {p[0] - ref[0], p[1] - ref[1], p[2] - ref[2]};
      worst = std::max(worst, Length(diff) * 1000);
      // One geometry serves both positions, so the difference in (u, v, w) comes from the orbit
      // alone.
      AMEpochGeometry g(1.0, 0.5, jd0 + d);
      double a[3], b[3];
      // Kilometres become metres in place, so the difference in position has to be taken before
      // this loop.
      for (double* x : {p, ref})
        for (int k = 0; k < 3; ++k) x[k] *= 1000;
      g.Space(p, a);
      g.Space(ref, b);
      for (int k = 0; k < 3; ++k) worstUVW = std::max(worstUVW, std::fabs(a[k] - b[k]) * c);
    }
    // Both maxima are in metres, which makes the limit 1 mm.
    EXPECT_LT(worst, 1e-3) << "metres, e " << e;
    EXPECT_LT(worstUVW, 1e-3) << "metres, e " << e;
    // The elements that describe no ellipse give no position.
    for (AMOrbElements bad : {AMOrbElements{180000, 1, 0, 0, 0, jd0, 0}, AMOrbElements{0, e, 0, 0, 0, jd0, 0},
                              AMOrbElements{180000, e, 0, 0, 0, NAN, 0}}) {
      double p[3];
      EXPECT_FALSE(KeplerPosition(bad, jd0 + 0.1, p));
    }
  }
}

}  // namespace uv_orbits_test
