// The visibility scan under the display parameters, its presenters and the graphs' ranges, names and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include <axes/A2DAxis.h>
#include <axes/A2_3DAxis.h>
#include <zid/AUVXFile.h>

#include "uv/AIUVGraphs.h"
#include "uv/AIVisPresent.h"
#include "workspace/AIVisParam.h"
#include "zid_sim.h"

namespace skymap_uvscan_test {

namespace {

// Scans small simulated ZID files and compares the points, ranges and texts with values worked out
// from the simulation. A test describes the file with Obs(), writes it with Write() and lets
// Param() fit the display parameters to it; Scan() then runs a Collect over the file and returns
// its points. The later tests put the same file and parameters into the graph classes and ask for
// ranges, axis names, header texts and data. Param() has to come before a test changes masks or
// baselines, since these get their size from the file.
struct Point {
  double x, y, z;
  int mirrored, record, freq;
};

// Keeps the points in the order the scan reports them; the twin test relies on that order to find
// its pairs.
class Collect : public AIBaseVisPresent {
public:
  void OnPoint(double x, double y, double z, int mirrored, int record, int freq) override {
    points.push_back({x, y, z, mirrored, record, freq});
  }
  std::vector<Point> points;
};

// Limits so wide that the range test drops nothing, for tests that are about other conditions.
TMinMax Everything() {
  TMinMax r;
  r.x = r.y = r.z = TMnMx(-1e30, 1e30);
  return r;
}

class UVScanTest : public ::testing::Test {
protected:
  // 3 antennas, 1 IF of 4 channels, RR only, records every 10 s.
  static zidsim::Observation Obs(int records = 30) {
    // Three antennas give three baselines, and the records go through them in turn: record n
    // belongs to baseline n % 3. With one product and four channels a record yields up to four
    // points, or eight where twins are drawn.
    zidsim::Observation o;
    o.antennas = 3;
    o.IFs = 1;
    o.channels = 4;
    o.stokes = {-1};
    o.runs = {{1, 1, records}};
    o.points = {{1.0, 0.3, -0.2}};
    return o;
  }
  std::string Write(const zidsim::Observation& o, const char* name = "scan.zid") {
    std::string p = dir.folder() + name;
    EXPECT_EQ(zidsim::writeZID(p, o), 1);
    return p;
  }
  // The parameters brought in line with the file.
  AIVisParam Param(const std::string& path) {
    AIVisParam p;
    AUVXFile f;
    EXPECT_TRUE(f.Open(path.c_str(), 0));
    // Update() fills the baseline list and gives the channel mask one entry for each channel, here
    // all marked. The tests can then clear or set entries by index.
    EXPECT_EQ(p.Update(f, 1, 1), 1);
    return p;
  }
  std::vector<Point> Scan(const std::string& path, const AIVisParam& p, int xKind, int yKind, int planeValue = 2,
                          double angle = 0, TMinMax range = Everything()) {
    // Each scan opens the file anew, so several scans in one test do not depend on where the last
    // one stopped.
    AUVXFile f;
    EXPECT_TRUE(f.Open(path.c_str(), 0));
    Collect c;
    c.Init(&f, 1, 1, p, angle, xKind, yKind, planeValue);
    // The result 1 means the scan ran to its end. The last argument may point to a stop flag; null
    // means that it cannot be stopped.
    EXPECT_EQ(c.Scan(range, nullptr, nullptr), 1);
    return c.points;
  }
  zidsim::TempDir dir;
};

TEST_F(UVScanTest, TheShowStepTakesEveryNthRecordCountedFromOne) {
  const std::string path = Write(Obs(3000));
  AIVisParam p = Param(path);
  p.showStep = 8;  // " 0.1%"
  // All channels are cleared and only the first is marked again, which leaves one point for each
  // record taken.
  p.freqMask = 0;
  p.freqMask(0, 1);
  std::set<int> records;
  for (const Point& q : Scan(path, p, kAIXTime, kAIValAmp)) records.insert(q.record);
  // One in a thousand, counted from one, takes the 1000th, 2000th and 3000th record, whose indices
  // from zero are 999, 1999 and 2999.
  EXPECT_EQ(records, (std::set<int>{999, 1999, 2999}));

  // At 20% each fifth record is taken: 3000 / 5 = 600 records, the first with index 4.
  p.showStep = 3;  // " 20%"
  records.clear();
  for (const Point& q : Scan(path, p, kAIXTime, kAIValAmp)) records.insert(q.record);
  ASSERT_EQ(records.size(), 600u);
  EXPECT_EQ(*records.begin(), 4);
}

TEST_F(UVScanTest, RunsOfOtherSourcesBetweenTheSourcesRecordsAreSkipped) {
  zidsim::Observation o = Obs();
  // The runs hold 300, 40 and 30 records. The first source therefore has the indices 0 to 299 and
  // 340 to 369, 330 records in all, and the index a point reports counts the skipped run as well.
  o.runs = {{1, 1, 300}, {2, 1, 40}, {1, 1, 30}};
  const std::string path = Write(o);
  AIVisParam p = Param(path);
  p.freqMask = 0;
  p.freqMask(2, 1);
  std::set<int> records;
  for (const Point& q : Scan(path, p, kAIXTime, kAIValAmp)) {
    EXPECT_EQ(q.freq, 2);
    records.insert(q.record);
  }
  ASSERT_EQ(records.size(), 330u);
  EXPECT_EQ(*records.rbegin(), 369);
  EXPECT_FALSE(records.count(300));
  EXPECT_TRUE(records.count(340));
  p.showStep = 4;  // every tenth
  records.clear();
  for (const Point& q : Scan(path, p, kAIXTime, kAIValAmp)) records.insert(q.record);
  // The first run gives 30 records and the last one 3: 349, 359 and 369. The skipped run is 40
  // long, a multiple of ten, so counting with or without it picks the same records.
  EXPECT_EQ(records.size(), 33u);
  EXPECT_TRUE(records.count(349));
}

TEST_F(UVScanTest, FlaggedRecordsBadWeightsHiddenBaselinesAndTheTimeWindowAreLeftOut) {
  zidsim::Observation o = Obs(30);
  // The hook changes record n while it is written; vis(channel, product) is one visibility. Each
  // of the four records gets a different defect or weight, so their effects can be counted apart.
  o.tweak = [](int n, AUVXGroup& g, AUVXVisibility& vis) {
    if (n == 4) g.flags = 1;  // weights stay positive
    if (n == 5) vis(1, 0).weight = 0;
    if (n == 6) vis(2, 0).weight = -1;
    if (n == 7) vis(3, 0).weight = 2.5f;
  };
  const std::string path = Write(o);
  AIVisParam p = Param(path);
  std::vector<Point> pts = Scan(path, p, kAIXTime, kAIValRe);
  // A negative channel counts the points of all channels. Time is the x axis here, which draws no
  // twins, so the counts are plain numbers of visibilities.
  auto count = [&](int record, int freq) {
    int n = 0;
    for (const Point& q : pts) n += q.record == record && (freq < 0 || q.freq == freq);
    return n;
  };
  EXPECT_EQ(count(4, -1), 0) << "a flagged record";
  EXPECT_EQ(count(5, -1), 3);
  EXPECT_EQ(count(5, 1), 0) << "weight 0";
  EXPECT_EQ(count(6, 2), 0) << "negative weight";
  EXPECT_EQ(count(3, -1), 4);
  // Of 30 records one is flagged, the other 29 have 4 channels, and two single visibilities have a
  // bad weight: 29 * 4 - 2 = 114.
  EXPECT_EQ(pts.size(), 29u * 4 - 2);

  // With the SNR weight the value is multiplied by |weight|; without it not.
  double plain = 0, weighted = 0;
  p.snrWeight = 0;
  for (const Point& q : Scan(path, p, kAIXTime, kAIValRe))
    if (q.record == 7 && q.freq == 3) plain = q.y;
  p.snrWeight = 1;
  for (const Point& q : Scan(path, p, kAIXTime, kAIValRe))
    if (q.record == 7 && q.freq == 3) weighted = q.y;
  // Without this the comparison below would also hold for two zeros, or if the point had not been
  // found.
  ASSERT_NE(plain, 0);
  EXPECT_NEAR(weighted, 2.5 * plain, 1e-6);

  // Baseline 1-2 (records 0, 3, 6, ...) hidden; the window from 100 s to 200 s.
  p.baselines(0).flag = 1;
  // With a record every 10 s the window covers the records 10 to 20, both ends allowed.
  p.timeStart = 100;
  p.timeStop = 200;
  for (const Point& q : Scan(path, p, kAIXTime, kAIValRe)) {
    EXPECT_NE(q.record % 3, 0);
    EXPECT_GE(q.x, 100);
    EXPECT_LE(q.x, 200);
  }
}

TEST_F(UVScanTest, TwinsAreConjugateForEveryXKindButTime) {
  zidsim::Observation o = Obs(6);
  // W gets a fixed value other than zero, so that the W axis has something to show and a wrong
  // sign would be noticed.
  o.tweak = [](int, AUVXGroup& g, AUVXVisibility&) { g.W = 0.001f; };
  const std::string path = Write(o);
  AIVisParam p = Param(path);
  p.uvUnit = 0;
  p.freqMask = 0;
  p.freqMask(0, 1);
  // The loop relies on the x kinds following one another from kAIXU, with kAIXTime as the last.
  // The angle 0.3 matters only to the rotated axis.
  for (int x = kAIXU; x <= kAIXTime; ++x) {
    std::vector<Point> pts = Scan(path, p, x, kAIValIm, 2, 0.3);
    // Six records with one marked channel give 6 points over time and 12 with their twins.
    ASSERT_EQ(pts.size(), x == kAIXTime ? 6u : 12u) << "x kind " << x;
    if (x == kAIXTime) {
      for (const Point& q : pts) EXPECT_EQ(q.mirrored, 0);
      continue;
    }
    // A twin comes directly after its point, so the list is read in pairs.
    for (size_t k = 0; k < pts.size(); k += 2) {
      const Point &a = pts[k], &b = pts[k + 1];
      EXPECT_EQ(a.mirrored, 0);
      EXPECT_EQ(b.mirrored, 1);
      EXPECT_EQ(a.record, b.record);
      // The imaginary part is what is plotted here, so the conjugate shows as a change of sign.
      EXPECT_DOUBLE_EQ(b.y, -a.y) << "the conjugate value, x kind " << x;
      // W and the radius are the same for a point and its twin; the other axes change sign.
      if (x == kAIXW || x == kAIXRadius)
        EXPECT_DOUBLE_EQ(b.x, a.x) << "x kind " << x;
      else
        EXPECT_DOUBLE_EQ(b.x, -a.x) << "x kind " << x;
    }
  }
  std::vector<Point> w = Scan(path, p, kAIXW, kAIValIm);
  EXPECT_NEAR(w[0].x, 0.001 * kAIEarthDiameters, 1e-7);
}

TEST_F(UVScanTest, EarthDiametersIgnoreTheChannelWavelengthsGiveOnePointPerMarkedChannel) {
  const std::string path = Write(Obs(3));
  AIVisParam p = Param(path);
  p.freqMask(1, 0);  // channels 0, 2, 3 marked
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  // The first record is read directly from the file, which gives the expected coordinates without
  // going through the scan.
  AUVXGroup g;
  ASSERT_TRUE(f.SeekUVGroup(0) && g.load(f));
  f.Close();

  p.uvUnit = 0;
  std::vector<Point> ed = Scan(path, p, kAIXPlane, -1);
  // Three records, three marked channels and a twin for each point make 18. In Earth diameters the
  // channels of one record fall on the same place, so the set below holds a single u.
  ASSERT_EQ(ed.size(), 3u * 3 * 2);
  std::set<double> us;
  for (const Point& q : ed)
    if (q.record == 0 && !q.mirrored) {
      us.insert(q.x);
      EXPECT_DOUBLE_EQ(q.y, g.V * kAIEarthDiameters);
    }
  EXPECT_EQ(us.size(), 1u);
  EXPECT_DOUBLE_EQ(*us.begin(), g.U * kAIEarthDiameters);

  p.uvUnit = 1;
  std::vector<Point> wl = Scan(path, p, kAIXPlane, -1);
  us.clear();
  std::set<int> freqs;
  for (const Point& q : wl)
    if (q.record == 0 && !q.mirrored) {
      us.insert(q.x);
      freqs.insert(q.freq);
    }
  EXPECT_EQ(us.size(), 3u);
  EXPECT_EQ(freqs, (std::set<int>{0, 2, 3}));
  const zidsim::Observation o = Obs();
  // A coordinate in wavelengths is the stored one times the frequency of its channel, here channel
  // 2. The set looks for the exact number, so the scan has to form the product in the same
  // precision.
  EXPECT_TRUE(us.count(g.U * o.Freq(1, 0, 2)));
}

TEST_F(UVScanTest, TheRangeLimitsXAndYButNotZ) {
  const std::string path = Write(Obs(30));
  AIVisParam p = Param(path);
  TMinMax r = Everything();
  r.x = TMnMx(0, 1e30);
  r.y = TMnMx(-1e30, 0);
  // The z limits lie above the amplitudes in this file, so a scan that tested z would return
  // nothing.
  r.z = TMnMx(5, 6);
  std::vector<Point> pts = Scan(path, p, kAIXPlane, -1, kAIValAmp, 0, r);
  ASSERT_FALSE(pts.empty());
  for (const Point& q : pts) {
    EXPECT_GE(q.x, 0);
    EXPECT_LE(q.y, 0);
    EXPECT_LT(q.z, 5) << "z is not tested";
  }
  // Value kind 4 is the middle of the z range; a UVW scan puts zmin into z.
  for (const Point& q : Scan(path, p, kAIXPlane, -1, kAIValNone, 0, r)) EXPECT_EQ(q.z, 5.5);
  // Here the phase is the y value and the y limits apply to it, so only phases from -180 to 0
  // remain.
  for (const Point& q : Scan(path, p, kAIXU, kAIValPhase, 2, 0, r)) {
    EXPECT_EQ(q.z, 5);
    EXPECT_LE(q.y, 0);
    EXPECT_GE(q.y, -180);
  }
}

TEST_F(UVScanTest, TheRotatedAxisAndTheLargestRadius) {
  const std::string path = Write(Obs(12));
  AIVisParam p = Param(path);
  p.uvUnit = 0;
  const double a = 0.7;
  std::vector<Point> u = Scan(path, p, kAIXU, kAIValRe), v = Scan(path, p, kAIXV, kAIValRe),
                     rot = Scan(path, p, kAIXAngle, kAIValRe, 2, a);
  // The three scans see the same records in the same order, so points with equal index belong
  // together and the rotation can be checked one by one.
  ASSERT_EQ(rot.size(), u.size());
  double largest = 0;
  for (size_t k = 0; k < u.size(); ++k) {
    EXPECT_NEAR(rot[k].x, std::cos(a) * u[k].x - std::sin(a) * v[k].x, 1e-9);
    // MaxRadius() is in the file's own unit, whatever unit is displayed; the plotted coordinates
    // are divided back before the comparison.
    largest = std::max(largest, std::hypot(u[k].x, v[k].x) / kAIEarthDiameters);
  }
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  Collect c;
  c.Init(&f, 1, 1, p, 0, kAIXU, kAIValRe, 2);
  // Before a scan the largest radius is a very low number, so the first point always replaces it.
  EXPECT_EQ(c.MaxRadius(), -1e38);
  TMinMax all = Everything();
  c.Scan(all, nullptr, nullptr);
  EXPECT_NEAR(c.MaxRadius(), largest, 1e-9);
  // Both antennas are packed into one number, the lower in the low byte and the higher above it:
  // baseline 1-2 would be 1 + 2 * 256 = 513.
  const int ants = c.MaxRadiusBaseline();
  EXPECT_GE(ants & 0xFF, 1);
  EXPECT_GT(ants >> 8, ants & 0xFF);
}

TEST_F(UVScanTest, AStopFlagEndsTheScanAtOnce) {
  const std::string path = Write(Obs(30));
  AIVisParam p = Param(path);
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  Collect c;
  c.Init(&f, 1, 1, p, 0, kAIXU, kAIValRe, 2);
  const int stop = 1;
  TMinMax all = Everything();
  // The flag is already set when the scan begins, so it returns 0 and not even the first record
  // reaches OnPoint().
  EXPECT_EQ(c.Scan(all, nullptr, &stop), 0);
  EXPECT_TRUE(c.points.empty());
}

TEST_F(UVScanTest, AnUnusableStokesCombinationOrEmptyMaskGivesNoPointsAndNoFault) {
  const std::string path = Write(Obs(6));
  AIVisParam p = Param(path);
  // The items name products 5, -2 and -1 of a file that has only product 0; the scan has to leave
  // them out and not read beyond the record.
  p.mix = AStokesMix(0, AStokesItem(5, -2), AStokesItem(-1, 0));  // beyond the file's one product
  EXPECT_TRUE(Scan(path, p, kAIXU, kAIValRe).empty());
  // The parameters are fetched anew so that the unusable mix does not hide the effect of the mask.
  // An all-zero mask and a mask of length 0 are tried in turn.
  p = Param(path);
  p.freqMask = 0;
  EXPECT_TRUE(Scan(path, p, kAIXU, kAIValRe).empty());
  p.freqMask.reSize(0);
  EXPECT_TRUE(Scan(path, p, kAIXU, kAIValRe).empty());
}

TEST(UVWidenTest, FivePercentOnEachSideAndZeroStaysZero) {
  struct Case {
    // The margin is a twentieth of the width: -10 to 10 is 20 wide and grows by 1 on each side, 2
    // to 4 by 0.1. A limit that is exactly 0 stays, so 0 to 10 only becomes 0 to 10.5.
    double lo, hi, wlo, whi;
  } cases[] = {{-10, 10, -11, 11}, {0, 10, 0, 10.5}, {-10, 0, -10.5, 0}, {2, 4, 1.9, 4.1}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    TMnMx r(c.lo, c.hi);
    AIWiden(r);
    EXPECT_DOUBLE_EQ(r.min, c.wlo);
    EXPECT_DOUBLE_EQ(r.max, c.whi);
  }
}

TEST_F(UVScanTest, TheUVWTimeGraphsRangesFollowTheHeader) {
  zidsim::Observation o = Obs(20);
  // W runs from -0.0005 to 0.0015, uneven on purpose of the range check: with limits of equal
  // size, mixed-up signs would not show.
  o.tweak = [](int n, AUVXGroup& g, AUVXVisibility&) { g.W = 0.0005f * (n % 5 - 1); };
  const std::string path = Write(o);
  AIVisParam p = Param(path);
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  AUVXHeader h(f);
  f.Close();
  AUVXMinMax& m = h.mnmx;
  // Frequency of the highest channel, which gives the largest coordinates in wavelengths.
  const double top = o.Freq(1, 0, 3);
  p.uvUnit = 1;
  p.snrWeight = 0;

  auto range = [&](int x, int value) {
    A2DAxis axis(1, 1, nullptr, 273);
    auto* g = new AUVWTGraph(&axis);
    g->SetParameters(path.c_str(), 1, 1, p, x, value, 0);
    TMinMax r;
    g->getMinMax(r);
    return r;
  };
  // The larger of the two limits is used for both sides, because the twins mirror the points about
  // 0. From -Ru to Ru the width is 2 Ru, and 5 % of it makes 1.1 Ru.
  const double Ru = std::max(-m.u().min, m.u().max) * top;
  TMinMax r = range(kAIXU, kAIValAmp);
  EXPECT_NEAR(r.x.max, 1.1 * Ru, 1e-6 * Ru) << "5 % of the width on each side";
  EXPECT_NEAR(r.x.min, -1.1 * Ru, 1e-6 * Ru);
  EXPECT_EQ(r.y.min, 0) << "the amplitude's 0 stays";
  EXPECT_EQ(r.z.min, 0);
  EXPECT_EQ(r.z.max, 1);
  r = range(kAIXRadius, kAIValPhase);
  EXPECT_EQ(r.x.min, 0);
  // The phase range of 360 degrees grows by 18 on each side, from 180 to 198.
  EXPECT_DOUBLE_EQ(r.y.max, 198);
  r = range(kAIXTime, kAIValRe);
  EXPECT_DOUBLE_EQ(r.x.min, 0) << "the first record's time 0 stays";
  // The last of the 20 records lies at 190 s. Only this upper end is widened, to 199.5.
  EXPECT_DOUBLE_EQ(r.x.max, 190 * 1.05);
  r = range(kAIXW, kAIValRe);
  // With the W values above this gives -0.0005 and 0.0015 times the top frequency, the header's
  // own limits, each widened by 5 % of the distance between them.
  const double wlo = std::max(-m.w().max * top, m.w().min * top), whi = std::max(-m.w().min * top, m.w().max * top);
  EXPECT_NEAR(r.x.min, wlo - 0.05 * (whi - wlo), 1e-9);
  EXPECT_NEAR(r.y.min, m.re().min - 0.05 * (m.re().max - m.re().min), 1e-6);

  p.snrWeight = 1;
  p.uvUnit = 0;
  r = range(kAIXU, kAIValIm);
  const double Ru0 = std::max(-m.u().min, m.u().max) * kAIEarthDiameters;
  EXPECT_NEAR(r.x.max, 1.1 * Ru0, 1e-9);
  const double wmax = m.weight().max;
  // With the SNR weight on, the header's value range is scaled by the largest weight, as the
  // plotted values are multiplied by theirs.
  EXPECT_NEAR(r.y.max, (m.im().max + 0.05 * (m.im().max - m.im().min)) * wmax, 1e-6);
}

TEST_F(UVScanTest, TheUVPlaneIsSquareAndItsNamesFollowTheUnit) {
  const std::string path = Write(Obs(20));
  AIVisParam p = Param(path);
  p.uvUnit = 0;
  A2_3DAxis axis(-1, 1, nullptr, 305);
  auto* g = new AUVPlaneGraph(&axis);
  g->SetParameters(path.c_str(), 1, 1, p, kAIValPhase);
  EXPECT_EQ(axis.getNameOX().str(), "U ~[ED]");
  EXPECT_EQ(axis.getNameOZ().str(), "[\xC2\xB0]");
  TMinMax r;
  r.init();
  g->getMinMax(r);
  // Both axes share one range, so the plane is drawn with u and v to the same extent.
  EXPECT_EQ(r.x.min, r.y.min);
  EXPECT_EQ(r.x.max, r.y.max);
  EXPECT_LT(r.x.min, 0);
  // The phase keeps its plain limit here, without the margin that the UVW and time graph adds to
  // it.
  EXPECT_EQ(r.z.min, -180);
  EXPECT_EQ(g->isColors(), 1);

  p.uvUnit = 1;
  // Setting the parameters again on the same graph has to replace the names on the axis, and
  // without a value to show the colours are switched off.
  g->SetParameters(path.c_str(), 1, 1, p, kAIValNone);
  EXPECT_EQ(axis.getNameOX().str(), "U ~ [Wave Length]");
  EXPECT_EQ(axis.getNameOZ().str(), "[%sJy]");
  EXPECT_EQ(g->isColors(), 0);
  const std::string head = g->getHeaderText(0).str();
  // rfind() with position 0 matches only at the start, so whatever follows the baseline list in
  // the header is left open.
  EXPECT_EQ(head.rfind("Source: SIM-SOURCE  at 5001.5MHz, RR-POL\nBaselines: 1-2, 1-3, 2-3", 0), 0u) << head;
}

TEST_F(UVScanTest, AxisNamesOfTheUVWTimeGraph) {
  const std::string path = Write(Obs(6));
  AIVisParam p = Param(path);
  // The unit changes only the names of length axes; time and the value axis keep theirs. The %s
  // stays in the name as a placeholder.
  struct Case {
    int x, value, unit;
    const char *xName, *yName;
  } cases[] = {
      {kAIXU, kAIValRe, 0, "U ~[ED]", "Real part [%sJy]"},
      {kAIXV, kAIValIm, 1, "V ~[WL]", "Imag. part [%sJy]"},
      {kAIXW, kAIValAmp, 1, "W ~[WL]", "Amplitude [%sJy]"},
      {kAIXAngle, kAIValPhase, 0, "~[ED]", "Phase ~[\xC2\xB0]"},
      {kAIXRadius, kAIValRe, 1, "Radius ~[WL]", "Real part [%sJy]"},
      {kAIXTime, kAIValRe, 1, "Time %s", "Real part [%sJy]"},
  };
  for (const Case& c : cases) {
    p.uvUnit = c.unit;
    A2DAxis axis(1, 1, nullptr, 273);
    auto* g = new AUVWTGraph(&axis);
    g->SetParameters(path.c_str(), 1, 1, p, c.x, c.value, 0);
    EXPECT_EQ(axis.getNameOX().str(), c.xName);
    EXPECT_EQ(axis.getNameOY().str(), c.yName);
  }
  p.uvUnit = 0;
  // Without an axis the graph still takes parameters and builds its header text.
  AUVWTGraph g(nullptr);
  g.SetParameters(path.c_str(), 1, 1, p, kAIXU, kAIValRe, 0);
  EXPECT_EQ(g.getHeaderText(0).str().rfind("Source: SIM-SOURCE at 5001.5MHz, RR-POL\nBaselines: 1-2", 0), 0u);
  EXPECT_EQ(g.getHeaderText(1).str(), "");
  p.uvUnit = 1;
  g.SetParameters(path.c_str(), 1, 1, p, kAIXU, kAIValRe, 0);
  // The header for wavelengths is spaced differently after "Source:" and before "at" from the one
  // for Earth diameters, so the two texts cannot share one expected string.
  EXPECT_EQ(g.getHeaderText(0).str().rfind("Source:SIM-SOURCE  at 5001.5MHz", 0), 0u);
}

TEST_F(UVScanTest, TheBaselineListStopsAfterTen) {
  AIVisParam p;
  // Twelve baselines are added and 2-3 is hidden. Of the eleven left, ten are listed and the dots
  // stand for the last, 12-13.
  for (int a = 1; a <= 12; ++a) p.baselines.Add(ABaseLineItem(a, a + 1, a == 2));
  EXPECT_EQ(AIMarkedBaselines(p).str(), "1-2, 3-4, 4-5, 5-6, 6-7, 7-8, 8-9, 9-10, 10-11, 11-12, ...");
}

TEST_F(UVScanTest, GetDataListsThePointsInsideWithoutTwinsAndNothingForAMissingFile) {
  const std::string path = Write(Obs(30));
  AIVisParam p = Param(path);
  p.uvUnit = 0;
  AUVPlaneGraph plane(nullptr);
  plane.SetParameters(path.c_str(), 1, 1, p, kAIValAmp);
  TMinMax r = Everything();
  r.x = TMnMx(0, 1e30);
  // The caller owns the returned list, so it is held in a unique_ptr; the missing file below
  // returns null instead of an empty list.
  std::unique_ptr<AArray<AIUVXPosItem>> got(plane.GetData(r));
  ASSERT_TRUE(got);
  // Each record lies on one side of v's axis or the other: with its twin, exactly one of the pair has u >= 0.
  EXPECT_GT(got->count(), 0);
  EXPECT_LE(got->count(), 30 * 4);
  // A scan over the same range also reports twins. Counting only its plain points has to give the
  // length of the list.
  std::vector<Point> all = Scan(path, p, kAIXPlane, -1, kAIValAmp, 0, r);
  int plain = 0;
  for (const Point& q : all) plain += !q.mirrored;
  EXPECT_EQ(got->count(), plain);

  AUVWTGraph uvw(nullptr);
  uvw.SetParameters((path + ".none").c_str(), 1, 1, p, kAIXU, kAIValRe, 0);
  EXPECT_EQ(uvw.GetData(r), nullptr);
  TMinMax before;
  // Limits are set beforehand so that an untouched range can be told from one that was filled.
  before.x = TMnMx(1, 2);
  uvw.getMinMax(before);
  EXPECT_EQ(before.x.min, 1) << "unchanged ranges";
}

}  // namespace

}  // namespace skymap_uvscan_test
