// Ephemeris points and their interpolation; Keplerian positions.
#include <cmath>

#include <foundation/TimeFunc.h>

#include "skysim_test_util.h"
#include "uv/AMOrbTXYZArray.h"

namespace uv_orbits_test {

using namespace skysimtest;

namespace {

const char* kHead = "CCSDS_OEM_VERS = 2.0\nMETA_START\nOBJECT_NAME = X\nMETA_STOP\n\n";

AMOrbTXYZArray Read(const std::string& text, int* n = nullptr) {
  AMemFile f(text);
  AMOrbTXYZArray a;
  int k = a.ReadEphemeris(f, dateToJD(14, 12, 2026));
  if (n) *n = k;
  return a;
}

double Length(const double x[3]) { return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]); }

}  // namespace

TEST(Ephemeris, LinesGiveTimesFromTheObservationDateAndMetres) {
  int n = 0;
  AMOrbTXYZArray a = Read(std::string(kHead) +
                              "2026-12-13T23:59:59.1 1 2 3\n"
                              "2026-12-14T06:30:15.5 7000.0 -1200.5 300.25 1.0 2.0 3.0\r\n"
                              "not a point\n"
                              "2026-12-15T00:00:01 1 1 1\n\n",
                          &n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(a(0).t, 0);  // 0.9 s before 0 h: truncated towards zero
  EXPECT_EQ(a(1).t, 23415);
  EXPECT_DOUBLE_EQ(a(1).X, 7.0e6);
  EXPECT_DOUBLE_EQ(a(1).Y, -1.2005e6);
  EXPECT_DOUBLE_EQ(a(1).Z, 3.0025e5);
  EXPECT_EQ(a(2).t, 86401);
}

TEST(Ephemeris, WithoutMetaStopOrDataThereAreNoPoints) {
  int n = -1;
  EXPECT_EQ(Read("2026-12-14T06:30:15.5 7000.0 -1200.5 300.25\n2026-12-14T06:31:15.5 7000.0 -1200.5 300.25\n", &n).count(), 0);
  EXPECT_EQ(n, 0);
  // The line after META_STOP is never a point.
  EXPECT_EQ(Read("META_STOP\n2026-12-14T06:30:15.5 7000.0 -1200.5 300.25\n").count(), 0);
  EXPECT_EQ(Read("META_STOP\n\n" + std::string(5000, '9') + "\n").count(), 0);
}

TEST(Ephemeris, InterpolationMovesForwardOnly) {
  AMOrbTXYZArray a = Read(std::string(kHead) +
                          "2026-12-14T00:00:10 0 0 0\n2026-12-14T00:00:20 1 2 3\n2026-12-14T00:00:40 3 2 1\n");
  double x, y, z;
  EXPECT_FALSE(a.Interpolate(5, x, y, z));
  ASSERT_TRUE(a.Interpolate(10, x, y, z));
  EXPECT_EQ(x, 0);
  ASSERT_TRUE(a.Interpolate(15, x, y, z));
  EXPECT_DOUBLE_EQ(y, 1000);
  ASSERT_TRUE(a.Interpolate(20, x, y, z));  // exactly a point
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(z, 3000);
  ASSERT_TRUE(a.Interpolate(30, x, y, z));
  EXPECT_DOUBLE_EQ(x, 2000);
  EXPECT_EQ(a.cursor, 1);
  EXPECT_FALSE(a.Interpolate(15, x, y, z));  // behind the cursor
  EXPECT_FALSE(a.Interpolate(41, x, y, z));
  EXPECT_EQ(a.cursor, 1);
}

TEST(Kepler, CircularOrbitKeepsItsRadiusAndClosesAfterOnePeriod) {
  AMOrbElements el{8000, 0, 63.4, 20, 10, 2461388.5, 30};
  double n = std::sqrt(2.97553635e15 / (8000.0 * 8000.0 * 8000.0));
  double start[3], p[3];
  KeplerPosition(el, 2461388.5, start);
  for (double f : {0.1, 0.37, 0.5, 0.81}) {
    KeplerPosition(el, 2461388.5 + f * 2 * M_PI / n, p);
    EXPECT_NEAR(Length(p), 8000, 1e-9);
  }
  KeplerPosition(el, 2461388.5 + 2 * M_PI / n, p);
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
  ASSERT_EQ(a.ReadEphemeris(f, jd0), 181);
  AMOrbElements el = OrbElementsOf(Orbiter().par);
  for (int k : {0, 90, 180}) {
    double p[3];
    KeplerPosition(el, jd0 + a(k).t / 86400.0, p);
    EXPECT_NEAR(a(k).X, p[0] * 1000, 1e-2);
    EXPECT_NEAR(a(k).Z, p[2] * 1000, 1e-2);
  }
}

}  // namespace uv_orbits_test
