// The UV coverage: the geometry against ERFA's chain, the schedule of epochs and pairs, the zenith limits,
// orbiting telescopes, and the run's failures and stops.
#include <cmath>
#include <fstream>
#include <random>

#include <erfa.h>

#include <foundation/TimeFunc.h>
#include <zid/CalculateUVW.h>

#include "skysim_test_util.h"
#include "uv/AMCreateUVPane.h"
#include "uv/AMOrbTXYZArray.h"
#include "uv/UVGeometry.h"

namespace uv_uv_coverage_test {

using namespace skysimtest;

namespace {

// Speed of light in m/s: the (u, v, w) under test are in seconds, and the reference works in
// metres.
constexpr double kC = 299792458.0;

// The tests drive MakeScratch or the whole run in an empty folder and compare the scratch records
// with values worked out independently. Messages collect over all the runs of a test, so a test
// that counts them has to clear the list between runs.
class UVCoverage : public plat::test::GuiTest {
protected:
  CString Folder(const char* name) {
    CString f = TempPath(name) + "/";
    std::filesystem::remove_all(f.GetString());
    std::filesystem::create_directories(f.GetString());
    return f;
  }
  // The scratch records of a run, the scratch file removed.
  std::vector<AMUVScratchRecord> Coverage(const AMObsPar& o, AMUVScratchHeader* head = nullptr, int* result = nullptr) {
    AMWorkLink link;
    link.message = [this](const CString& m) { messages.push_back(m); };
    AMCreateUVPane run(o, link, nullptr);
    CString path;
    int n = 0;
    int r = run.MakeScratch(path, n);
    // An empty result can mean a failed run or one without points; a caller that must tell them
    // apart passes result.
    if (result) *result = r;
    std::vector<AMUVScratchRecord> recs;
    if (r) {
      recs = ReadScratch(path, head);
      // MakeScratch leaves its file to the caller. Removing it here is what lets tests expect an
      // empty folder afterwards.
      std::remove(path.GetString());
    }
    return recs;
  }
  std::vector<CString> messages;
};

// The chain written out with ERFA's own vector routines.
struct Oracle {
  double p[3], rc2t[3][3], rb[3][3], rp[3][3], rbp[3][3];
  // Builds the apparent direction of the source and the rotation matrices for one date. The same
  // jd stands for TT, TDB and UT1 and the polar motion is zero, so the geometry must make the same
  // choices to agree.
  Oracle(double ra, double dec, double jd) {
    double pn[3], pvh[2][3], pvb[2][3], v[3];
    eraS2c(ra, dec, pn);
    eraEpv00(jd, 0, pvh, pvb);
    // The barycentric velocity of the Earth goes from AU per day to units of the speed of light,
    // as eraAb needs. The direction check at 1e-15 holds only while the geometry uses the same
    // divisor.
    eraSxp(1.0 / 172.8, pvb[1], v);
    eraAb(pn, v, eraPm(pvh[0]), std::sqrt(1 - eraPm(v) * eraPm(v)), p);
    eraC2t00b(jd, 0, jd, 0, 0, 0, rc2t);
    eraBp00(jd, 0, rb, rp, rbp);
  }
  // (u, v, w) in metres of a celestial vector: east, north and towards the source.
  void Project(double r[3], double out[3]) const {
    // The three axes come from the apparent direction, not the catalogue one: w is along p, and u
    // and v lie in the plane across it.
    double a, d;
    eraC2s(const_cast<double*>(p), &a, &d);
    double east[3] = {-std::sin(a), std::cos(a), 0};
    double north[3] = {-std::sin(d) * std::cos(a), -std::sin(d) * std::sin(a), std::cos(d)};
    out[0] = eraPdp(east, r);
    out[1] = eraPdp(north, r);
    out[2] = eraPdp(const_cast<double*>(p), r);
  }
  void Ground(const double st[3], double out[3]) const {
    double r[3];
    // rc2t turns celestial vectors into terrestrial ones, so its transpose brings the station into
    // the celestial frame.
    eraTrxp(const_cast<double(*)[3]>(rc2t), const_cast<double*>(st), r);
    Project(r, out);
  }
};

}  // namespace

TEST_F(UVCoverage, GroundAndSpaceGeometryFollowErfa) {
  double ra = 3.1, dec = 0.4, jd = 2461388.5 + 0.3;
  // The geometry takes right-handed coordinates, so Y is positive here while the catalogue has
  // -486990.5 for the same station.
  double st[3] = {4033947.2, 486990.5, 4900431.0};
  double uvw[3], want[3];
  // A zenith distance lies between 0 and 180 degrees, so the limits -1 and 181 exclude nothing,
  // even though limits are strict.
  GroundUVW(ra, dec, jd, st, -1, 181, uvw);
  Oracle o(ra, dec, jd);
  o.Ground(st, want);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(uvw[k] * kC, want[k], 1e-6) << k;

  double pos[3] = {7.0e6, -1.2e6, 3.0e5}, r[3];
  SpaceUVW(ra, dec, jd, pos, uvw);
  // Orbit positions refer to the mean equator and equinox of J2000; the transposed bias matrix
  // takes them to the celestial frame of p.
  eraTrxp(o.rb, pos, r);
  o.Project(r, want);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(uvw[k] * kC, want[k], 1e-6) << k;

  double raApp, decApp, a, d;
  ApparentDirection(ra, dec, jd, raApp, decApp);
  eraC2s(o.p, &a, &d);
  // eraC2s gives angles from -pi to pi. An RA of 3.1 stays below pi after aberration, so the two
  // can be compared without wrapping.
  EXPECT_NEAR(raApp, a, 1e-15);
  EXPECT_NEAR(decApp, d, 1e-15);
  EXPECT_GT(std::fabs(decApp - dec), 1e-6);  // aberration is there
}

TEST_F(UVCoverage, BaselinesKeepTheStationSeparationAndProjectOnTheSource) {
  CString f = Folder("sep");
  AMTlscItem tl[3] = {Effelsberg(), Westerbork(), Onsala()};
  AMObsPar o = Observation(f, {tl[0], tl[1], tl[2]}, {{0, 3600, 1, 0}}, 300);
  std::vector<AMUVScratchRecord> recs = Coverage(o);
  // 3600 s by 300 s gives 12 epochs, each with three pairs.
  ASSERT_EQ(recs.size(), 12u * 3);
  double JD0 = dateToJD(14, 12, 2026);
  for (const AMUVScratchRecord& r : recs) {
    const AMTlscItem &a = tl[r.ant1 - 1], &b = tl[r.ant2 - 1];
    // The Y difference changes sign to go from the left-handed catalogue to the right-handed frame
    // of the geometry.
    double d[3] = {a.par[0] - b.par[0], -(a.par[1] - b.par[1]), a.par[2] - b.par[2]};
    double sep = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    double len = std::sqrt((double)r.u * r.u + (double)r.v * r.v + (double)r.w * r.w) * kC;
    // Turning and projecting on three perpendicular axes keeps the length, so it must equal the
    // distance of the stations; the margin covers the float values in the records.
    EXPECT_NEAR(len / sep, 1.0, 1e-6);
    // The observation keeps RA in seconds of time, Dec in seconds of arc and epochs in seconds;
    // the factors give radians and days. RA 12 * 3600 becomes pi.
    Oracle orc(o.source.ra * 7.27220521664304e-5, o.source.dec * 4.84813681109536e-6, JD0 + r.t * 1.157407407e-5);
    double cel[3];
    eraTrxp(orc.rc2t, d, cel);
    EXPECT_NEAR(val(r.w) * kC, eraPdp(orc.p, cel), 1e-6 * sep);
  }
}

TEST_F(UVCoverage, EpochsAndPairsFollowTheSchedule) {
  struct Case {
    const char* what;
    std::vector<AMTimeItem> times;
    double step;
    // The expected lists show the rules. With a 20 s step the start of the interval is left out,
    // with a 1 s step it is included. The later interval may be listed first, and of its own
    // epochs 70, 90, 110, 130 and 150 s the first three are dropped: 110 is only 10 s after 100,
    // less than a step.
    std::vector<double> epochs;
  } cases[] = {
      {"0-60 s by 20 s", {{0, 60, 1, 0}}, 20, {20, 40, 60}},
      {"step 1 s", {{0, 3, 1, 0}}, 1, {0, 1, 2, 3}},
      {"overlapping", {{50, 150, 1, 0}, {0, 100, 1, 0}}, 20, {20, 40, 60, 80, 100, 130, 150}},
      {"no step", {{0, 60, 1, 0}}, 0, {}},
  };
  CString f = Folder("epochs");
  for (const Case& c : cases) {
    AMObsPar o = Observation(f, {Effelsberg(), Westerbork(), Onsala()}, c.times, c.step);
    std::vector<AMUVScratchRecord> recs = Coverage(o);
    std::vector<double> epochs;
    for (size_t k = 0; k < recs.size(); ++k) {
      // Three antennas without limits give three records per epoch, so the first of each three
      // carries a new time and the remainder gives the pair.
      if (k % 3 == 0) epochs.push_back(recs[k].t);
      int pair = (int)(k % 3);
      int want[3][2] = {{1, 2}, {1, 3}, {2, 3}};
      EXPECT_EQ(val(recs[k].ant1), want[pair][0]) << c.what;
      EXPECT_EQ(val(recs[k].ant2), want[pair][1]) << c.what;
      EXPECT_EQ(val(recs[k].freqSetup), 1);
      EXPECT_EQ(val(recs[k].reserved1), 0);
      EXPECT_EQ(val(recs[k].reserved2), 0);
    }
    EXPECT_EQ(epochs, c.epochs) << c.what;
  }
  EXPECT_TRUE(FilesIn(f).empty());
}

TEST_F(UVCoverage, HeaderCarriesCountRangesAndSetup) {
  CString f = Folder("head");
  AMObsPar o = Observation(f, {Effelsberg(), Westerbork()});
  o.products.Add(-2);
  AMUVScratchHeader h;
  std::vector<AMUVScratchRecord> recs = Coverage(o, &h);
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(val(h.h.count), 3);
  EXPECT_EQ(val(h.h.info.epoch), 2000.0);
  // Here the date is 0 h of the day, and record times count from it; the move to the first epoch
  // belongs to the finished ZID file.
  EXPECT_EQ(val(h.h.info.obsDate), dateToJD(14, 12, 2026));
  EXPECT_EQ(val(h.h.info.reserved), 1);
  EXPECT_STREQ(h.h.info.bunit, "Jy");
  EXPECT_STREQ(h.h.info.observer, "Qel User");
  EXPECT_STREQ(h.h.info.telescop, "SKYSIM");
  EXPECT_EQ(val(h.h.stokes.nStokes), 2);
  EXPECT_EQ(val(h.h.stokes.codes[1]), -2);
  EXPECT_EQ(val(h.h.IFs), 1);
  EXPECT_EQ(val(h.h.freq0), 1.665e9);
  EXPECT_EQ(val(h.h.minTimeStep), 20.0);
  // The ranges are compared exactly, so they must be taken from the float values as stored in the
  // records.
  float umin = 1e30f, umax = -1e30f;
  for (auto& r : recs) umin = std::min(umin, r.u), umax = std::max(umax, r.u);
  EXPECT_EQ(val(h.h.mnmx.u().min), umin);
  EXPECT_EQ(val(h.h.mnmx.u().max), umax);
  // The scratch header has no time range yet, so code that uses it at this stage must expect an
  // empty one.
  TMnMx time = h.h.mnmx.time();
  EXPECT_TRUE(time.isEmpty());
}

TEST_F(UVCoverage, ZenithLimitsAreStrict) {
  const double dec30 = 30 * 3600.0;
  CString f = Folder("zenith");
  // A North-pole station sees a source at +30 deg at about 60 deg from the zenith.
  AMTlscItem pole = Ground("Pole", "NP", 0, 0, 6356752.0, 0, 50);
  AMObsPar o = Observation(f, {pole, Effelsberg()}, {{0, 86400, 1, 0}}, 600);
  o.source.dec = dec30;
  EXPECT_TRUE(Coverage(o).empty());
  EXPECT_EQ(messages.size(), 0u);  // MakeScratch alone says nothing
  // With Zmin 0 and Zmax 90 the pole station has the source above its horizon all day.
  o.tlscs(0).par[7] = 90;
  EXPECT_EQ(Coverage(o).size(), 144u);

  // Zmin 0, Zmax 90: exactly while the source is above the station's geocentric horizon.
  AMTlscItem eq = Ground("Equator", "EQ", 6378137.0, 0, 0, 0, 90);
  o = Observation(f, {eq, Effelsberg()}, {{0, 86400, 1, 0}}, 600);
  o.source.dec = dec30;
  std::vector<AMUVScratchRecord> recs = Coverage(o);
  size_t up = 0;
  double JD0 = dateToJD(14, 12, 2026);
  std::vector<double> seen;
  for (auto& r : recs) seen.push_back(r.t);
  for (double t = 600; t <= 86400; t += 600) {
    Oracle orc(o.source.ra * 7.27220521664304e-5, dec30 * 4.84813681109536e-6, JD0 + t * 1.157407407e-5);
    double st[3] = {6378137.0, 0, 0}, cel[3];
    eraTrxp(orc.rc2t, st, cel);
    // Effelsberg has no effective limits, so the equator station alone decides. A positive product
    // of its vector and the source direction means a zenith distance below 90 degrees.
    bool above = eraPdp(orc.p, cel) > 0;
    up += above;
    // Counting exactly one match also catches an epoch written twice.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), t) == 1, above) << t;
  }
  // The source must have been both up and down, or the comparison above would prove nothing about
  // one of the cases.
  EXPECT_GT(up, 0u);
  EXPECT_LT(up, 144u);

  // z equal to a limit does not observe.
  AMEpochGeometry g(1.0, 0.5, JD0 + 0.25);
  double st[3] = {4033947.2, 486990.5, 4900431.0}, uvw[3];
  double z = g.ZenithDistance(st);
  EXPECT_FALSE(g.Ground(st, 0, z, uvw));
  EXPECT_FALSE(g.Ground(st, z, 180, uvw));
  // Moving each limit by a single step of a double lets the station observe again, so the
  // comparison has no hidden margin.
  EXPECT_TRUE(g.Ground(st, std::nextafter(z, 0.0), std::nextafter(z, 180.0), uvw));
}

TEST_F(UVCoverage, OrbitingTelescopesByElementsAndByEphemeris) {
  CString f = Folder("orbit");
  // By elements the telescope observes at every epoch and the baseline is the orbit's position.
  AMObsPar o = Observation(f, {Orbiter(), Effelsberg()}, {{0, 600, 1, 0}}, 60);
  std::vector<AMUVScratchRecord> recs = Coverage(o);
  ASSERT_EQ(recs.size(), 10u);
  double JD0 = dateToJD(14, 12, 2026);
  for (auto& r : recs) {
    double jd = JD0 + r.t * 1.157407407e-5, p[3], a[3], b[3];
    // The results are compared exactly as floats, so the test has to repeat the order of steps and
    // the rounded factor for days per second. The time goes in as an offset from JD0, not added to
    // it.
    KeplerPosition(OrbElementsOf(o.tlscs(0).par), JD0, r.t * 1.157407407e-5, p);
    for (double& x : p) x *= 1000;
    AMEpochGeometry g(o.source.ra * 7.27220521664304e-5, o.source.dec * 4.84813681109536e-6, jd);
    g.Space(p, a);
    const double* e = o.tlscs(1).par;
    double st[3] = {e[0], -e[1], e[2]};
    g.Ground(st, -1, 181, b);
    // A baseline is the first antenna minus the second, subtracted in double and rounded to float
    // at the end; rounding each position first would lose digits.
    float want[3] = {(float)(a[0] - b[0]), (float)(a[1] - b[1]), (float)(a[2] - b[2])};
    EXPECT_EQ(val(r.u), want[0]);
    EXPECT_EQ(val(r.v), want[1]);
    EXPECT_EQ(val(r.w), want[2]);
  }
  // Elements that describe no ellipse: the orbiter takes no part, and the run says so once.
  messages.clear();
  o = Observation(f, {Orbiter(10000, 1.2), Effelsberg(), Westerbork()}, {{0, 600, 1, 0}}, 60);
  recs = Coverage(o);
  EXPECT_EQ(recs.size(), 10u);
  // The orbiter is antenna 1, so any pair with it would have ant1 = 1. The other two keep their
  // numbers 2 and 3 although it takes no part, which leaves one pair at each of 10 epochs.
  for (auto& r : recs) EXPECT_NE(r.ant1, 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "No orbit from the elements of Orbiter (Kepler's equation not solved): 10 epochs left out");

  // By ephemeris: only while the points cover the epoch.
  CString eph = f + "late.org";
  // The points lie at 300 and 480 s after 0 h, and the empty line takes the place after META_STOP
  // that is never read as a point.
  std::ofstream(eph.GetString()) << "META_STOP\n\n2026-12-14T00:05:00 7000 0 0\n2026-12-14T00:08:00 7000 100 0\n";
  AMTlscItem late = Orbiter();
  late.useOrbFile = 1;
  late.orbFile = eph;
  o = Observation(f, {Effelsberg(), late}, {{0, 600, 1, 0}}, 60);
  recs = Coverage(o);
  std::vector<double> epochs;
  for (auto& r : recs) epochs.push_back(r.t);
  // Both end points count as covered; 240 and 540 s lie outside and give no records.
  EXPECT_EQ(epochs, (std::vector<double>{300, 360, 420, 480}));

  // Without data the run says so once and the telescope never observes.
  std::ofstream(eph.GetString()) << "2026-12-14T00:05:00 7000 0 0\n";
  messages.clear();
  EXPECT_TRUE(Coverage(o).empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], CString("Orbit file without data: ") + eph);

  // An orbit file that cannot be opened fails the run.
  late.orbFile = f + "none.org";
  o = Observation(f, {Effelsberg(), late});
  messages.clear();
  int result = 1;
  // The result tells this failure from the case above, where the list of records was empty too.
  Coverage(o, nullptr, &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], CString("Can`t open orbit fule: ") + f + "none.org");
  std::filesystem::remove(eph.GetString());
  EXPECT_TRUE(FilesIn(f).empty());
}

TEST_F(UVCoverage, RunWithoutPointsOrAcceptanceWritesNothing) {
  CString f = Folder("none");
  AMObsPar o = Observation(f, {Effelsberg(), Ground("Pole", "NP", 0, 0, 6356752.0, 0, 50)});
  AMWorkLink link;
  link.message = [this](const CString& m) { messages.push_back(m); };
  // The callback would accept, so the 0 that Working returns comes from the lack of points and not
  // from a refusal.
  AMCreateUVPane empty(o, link, [](const CString&, const AMUVScratchHeader&) { return true; });
  EXPECT_EQ(empty.Working(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Small points. Resulting UV-points < 1. (0)");

  o = Observation(f, {Effelsberg(), Westerbork()});
  int shown = 0;
  AMCreateUVPane refused(o, link, [&](const CString& path, const AMUVScratchHeader& h) {
    ++shown;
    // The scratch file is complete and readable when the callback is asked. Returning false then
    // ends the run with 0, and the scratch file is removed.
    EXPECT_EQ(val(h.h.count), 3);
    EXPECT_EQ(ReadScratch(path).size(), 3u);
    return false;
  });
  EXPECT_EQ(refused.Working(), 0);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(FilesIn(f).empty());
}

TEST_F(UVCoverage, StopAtRandomPointsLeavesNoFile) {
  CString f = Folder("stop");
  std::ofstream((f + "TestSrc_mdl.zid").GetString()) << "old output";
  std::mt19937 rng(74);
  for (int run = 0; run < 12; ++run) {
    AMObsPar o = Observation(f, {Effelsberg(), Westerbork(), Onsala()}, {{0, 3600, 1, 0}}, 20);
    // 3600 s by 20 s with three pairs makes 540 points, so the random stops fall while the scratch
    // file is still being made. The run must end with 0 and remove that file itself.
    int polls = 0, stopAt = (int)(rng() % 420);
    AMWorkLink link;
    link.stopped = [&] { return ++polls > stopAt; };
    AMCreateUVPane work(o, link, nullptr);
    EXPECT_EQ(work.Working(), 0) << "stop after " << stopAt;
    // The earlier output is the one file left: a stopped run neither replaces nor deletes it, and
    // its text is checked after the loop.
    EXPECT_EQ(FilesIn(f), (std::vector<std::string>{"TestSrc_mdl.zid"})) << stopAt;
  }
  std::ifstream in((f + "TestSrc_mdl.zid").GetString());
  std::string old;
  std::getline(in, old);
  EXPECT_EQ(old, "old output");
}

}  // namespace uv_uv_coverage_test
