// (u, v, w) of records from station coordinates against ERFA, for both handednesses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "erfa_uvw_reference.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXSources.h"
#include "zid/CalculateUVW.h"

namespace zid_zid_uvw_test {

namespace {

using Ref = ErfaUvwCase;

std::vector<Ref> loadReference() { return loadErfaUvwCases(); }

AUVXTlscItem station(int number, const double xyz[3], double ySign) {
  AUVXTlscItem t{};
  std::snprintf(t.name, sizeof(t.name), "ST%d", number);
  t.XYZ[0] = xyz[0];
  t.XYZ[1] = ySign * xyz[1];
  t.XYZ[2] = xyz[2];
  t.number = number;
  return t;
}

// The two stations in right-handed coordinates, or mirrored into a left-handed table.
AUVXAntenns antennas(const double centre[3], const double s1[3], const double s2[3], bool right) {
  const double y = right ? 1 : -1;
  AUVXAntenns a;
  a.Add(station(3, s2, y));  // rows: station 2 first, so rows and numbers differ
  a.Add(station(7, s1, y));
  a.SetArrayCentre(centre[0], y * centre[1], centre[2]);
  a.SetRight(right);
  return a;
}

AUVXSourceItem source(double ra, double dec) {
  AUVXSourceItem s{};
  s.ID = 1;
  std::strcpy(s.name, "SRC");
  s.epoch = 2000;
  s.RAApp = ra;
  s.DECApp = dec;
  return s;
}

AUVXGroup record(double jd) {
  AUVXGroup g;
  g.time = jd;
  g.U = g.V = g.W = 99.0f;
  g.ant1 = 7;
  g.ant2 = 3;
  g.source = 1;
  g.fqSel = 1;
  return g;
}

double norm(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

TEST(CalculateUVW, AgreesWithErfaForBothHandednesses) {
  const std::vector<Ref> refs = loadReference();
  ASSERT_GE(refs.size(), 50u) << "testdata/uvw/erfa_uvw_reference.txt";
  for (bool right : {true, false}) {
    for (size_t k = 0; k < refs.size(); ++k) {
      const Ref& r = refs[k];
      SCOPED_TRACE(testing::Message() << (right ? "right" : "left") << "-handed case " << k);
      AUVXAntenns ants = antennas(r.centre, r.s1, r.s2, right);
      AUVXSourceItem src = source(r.ra, r.dec);
      AUVXGroup g = record(r.jd);
      ASSERT_EQ(CalculateUVW(g, ants, 1, 0, src, 0), 1);
      const double tol = 1e-6 * norm(r.s1, r.s2) / 299792458.0;
      EXPECT_NEAR(g.u(), r.uvw[0], tol);
      EXPECT_NEAR(g.v(), r.uvw[1], tol);
      EXPECT_NEAR(g.w(), r.uvw[2], tol);
      EXPECT_EQ(g.uvTime(), r.jd) << "the rest of the record stays";
      EXPECT_EQ(g.tlsc1(), 7);
      EXPECT_EQ(g.tlsc2(), 3);

      // Station 2 minus station 1 is the opposite baseline.
      AUVXGroup back = record(r.jd);
      ASSERT_EQ(CalculateUVW(back, ants, 0, 1, src, 0), 1);
      EXPECT_NEAR(back.u(), -r.uvw[0], tol);
      EXPECT_NEAR(back.w(), -r.uvw[2], tol);
    }
  }
}

// Stations given in the array's own frame (turned back by the centre's longitude) give, with the
// rotation switch, what their Earth-fixed coordinates give without it, in either handedness.
TEST(CalculateUVW, ArrayFrameIsTurnedByTheCentreLongitude) {
  const std::vector<Ref> refs = loadReference();
  ASSERT_FALSE(refs.empty());
  int checked = 0;
  for (const Ref& r : refs) {
    if (r.centre[0] == 0 && r.centre[1] == 0) continue;  // no longitude
    const double a = std::atan2(r.centre[1], r.centre[0]);
    // Stations plus centre in the array frame, minus the centre: what the table holds.
    auto local = [&](const double s[3], double out[3]) {
      const double x = r.centre[0] + s[0], y = r.centre[1] + s[1];
      out[0] = x * std::cos(a) + y * std::sin(a) - r.centre[0];
      out[1] = -x * std::sin(a) + y * std::cos(a) - r.centre[1];
      out[2] = s[2];
    };
    double l1[3], l2[3];
    local(r.s1, l1);
    local(r.s2, l2);
    for (bool right : {true, false}) {
      SCOPED_TRACE(right ? "right" : "left");
      AUVXAntenns earth = antennas(r.centre, r.s1, r.s2, right), frame = antennas(r.centre, l1, l2, right);
      AUVXSourceItem src = source(r.ra, r.dec);
      AUVXGroup g0 = record(r.jd), g1 = record(r.jd);
      ASSERT_EQ(CalculateUVW(g0, earth, 1, 0, src, 0), 1);
      ASSERT_EQ(CalculateUVW(g1, frame, 1, 0, src, 1), 1);
      const double tol = 1e-6 * norm(r.s1, r.s2) / 299792458.0;
      EXPECT_NEAR(g1.u(), g0.u(), tol);
      EXPECT_NEAR(g1.v(), g0.v(), tol);
      EXPECT_NEAR(g1.w(), g0.w(), tol);
    }
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

// A baseline along the pole towards a source at the pole: w is its length over 299792458 m/s.
TEST(CalculateUVW, SpeedOfLight) {
  const double c[3] = {0, 0, 0}, s1[3] = {0, 0, 2997924.58}, s2[3] = {0, 0, 0};
  AUVXAntenns ants = antennas(c, s1, s2, true);
  AUVXSourceItem src = source(10.0, 90.0);
  AUVXGroup g = record(2455000.3);
  ASSERT_EQ(CalculateUVW(g, ants, 1, 0, src, 0), 1);
  EXPECT_EQ(g.W, (float)0.01);
  EXPECT_NEAR(g.u(), 0.0, 1e-15);
  EXPECT_NEAR(g.v(), 0.0, 1e-15);
}

TEST(CalculateUVW, SameStationsAndBadRows) {
  const double c[3] = {1e6, -2e6, 5e6}, s[3] = {1234.5, -678.9, 42.0};
  AUVXAntenns ants = antennas(c, s, s, true);
  AUVXSourceItem src = source(123.4, -45.6);
  for (int rotate : {0, 1}) {
    AUVXGroup g = record(2451545.0);
    ASSERT_EQ(CalculateUVW(g, ants, 0, 1, src, rotate), 1);
    EXPECT_EQ(g.u(), 0.0);
    EXPECT_EQ(g.v(), 0.0);
    EXPECT_EQ(g.w(), 0.0);
  }
  const int rows[][2] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}};
  for (auto& r : rows) {
    AUVXGroup g = record(2451545.0);
    EXPECT_EQ(CalculateUVW(g, ants, r[0], r[1], src, 0), 0);
    EXPECT_EQ(g.u(), 99.0) << "left unchanged";
  }
  AUVXSourceItem bad = source(std::nan(""), 0);
  AUVXGroup g = record(2451545.0);
  AUVXAntenns apart = antennas(c, s, c, true);
  EXPECT_EQ(CalculateUVW(g, apart, 0, 1, bad, 0), 0);
  EXPECT_EQ(g.w(), 99.0);
}

}  // namespace zid_zid_uvw_test
