// Model visibilities put into simulated files, against the analytic transforms of the components.
#include <cmath>
#include <cstring>
#include <complex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <tuple>

#include <interaction/dialogs/AComponents.h>
#include <maps/AMapFile.h>
#include <zid/AUVXFqTbl.h>

#include "fill/AMModelRun.h"
#include "model/AMSIMap.h"
#include "skysim_fill_util.h"

namespace fill_model_fill_test {

using namespace skysimtest;

namespace {

// One arcsecond in radians: pi / 180 / 3600.
constexpr double kArcsec = 4.84813681109536e-6;

std::string Bytes(const CString& path) {
  // A file that cannot be opened reads as an empty string, so two missing files would compare
  // equal. The tests therefore compare against files they have already made.
  std::ifstream f(path.GetString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Size and distance are in arcseconds and the position angle in degrees, the units Analytic
// converts from. Fields without a parameter here keep the defaults of ACompItem.
ACompItem Comp(int type, double flux, double size = 0, double pa = 0, double dist = 0) {
  ACompItem c;
  c.type = type;
  c.flux = flux;
  c.largeAxis = size;
  c.angle = pa;
  c.distance = dist;
  return c;
}

// The transform of a circular component at (U, V) wavelengths, written out here on its own.
std::complex<double> Analytic(const ACompItem& c, double U, double V) {
  // rho is the baseline length in wavelengths. The shapes are circular, so their amplitude depends
  // on rho alone, and the direction of (U, V) enters only through the phase of the offset.
  const double rho = std::hypot(U, V), th = c.largeAxis * kArcsec, d = c.distance * kArcsec;
  const double pa = c.angle * M_PI / 180;
  double g = 1;
  // largeAxis is the full width at half maximum. At rho = 1 / th the factor is exp(-pi^2 / (4 ln
  // 2)), about 0.028.
  if (c.type == ACompItem::kGaussian) g = std::exp(-std::pow(M_PI * th * rho, 2) / (4 * std::log(2.0)));
  if (c.type == ACompItem::kDisk) {
    const double x = M_PI * th * rho;
    // The disk is 2 J1(x) / x, which is 0 / 0 at zero spacing, so its limit 1 is put in by hand.
    g = x == 0 ? 1 : 2 * std::cyl_bessel_j(1.0, x) / x;
  }
  // The angle runs from the V axis towards the U axis, hence sine with U and cosine with V. A
  // component at 0.05 arcseconds and 30 degrees is offset by 0.025 along U and 0.0433 along V.
  return c.flux * g * std::polar(1.0, 2 * M_PI * (U * d * std::sin(pa) + V * d * std::cos(pa)));
}

// Each test works in a folder of its own and runs the engine through a link from Link(), which
// stores what the engine tells the user in messages. The list grows over all runs of a test, so a
// test that counts messages clears it first.
class ModelFill : public plat::test::GuiTest {
protected:
  // The folder is emptied first, because files left by an earlier run would upset the tests that
  // count or compare files. The result ends in a slash, so callers append bare file names.
  CString Folder(const char* name) {
    CString f = TempPath(name) + "/";
    std::filesystem::remove_all(f.GetString());
    std::filesystem::create_directories(f.GetString());
    return f;
  }
  AMWorkLink Link() {
    AMWorkLink l;
    // The callback holds a pointer to the fixture, so a link must not be used after its test has
    // ended.
    l.message = [this](const CString& m) { messages.push_back(m); };
    return l;
  }
  std::vector<CString> messages;
};

}  // namespace

TEST_F(ModelFill, CentredDeltaOverwritesAndAdds) {
  CString f = Folder("delta");
  CString in = MakeFilledZID(f, {Effelsberg(), Westerbork()}, 2, 16, {{0, 200, 1, 0}}, 20, 0.25f, 0.5f);
  ASSERT_FALSE(in.IsEmpty());
  AComponents comps;
  comps.Add(Comp(ACompItem::kPoint, 1));
  AMUVXItem uvx;
  uvx.zidIn = in;
  uvx.zidOut = f + "out.zid";
  uvx.fast = 0;
  const std::vector<ZIDRecord> before = ReadRecords(in);
  // One baseline over 200 s in steps of 20 s gives 10 records.
  ASSERT_EQ(before.size(), 10u);
  const std::string inBytes = Bytes(in);
  struct Case {
    int addType;
    const char* from;
    // The order of the cases matters: the first overwrites with the unit delta and gives 1, the
    // second adds the same delta to that output and gives 1 + 1 = 2. Swapped, the second case
    // would find no output file to add to.
    double re, im;
  } cases[] = {{1, "in", 1, 0}, {0, "out", 2, 0}};
  for (const Case& c : cases) {
    uvx.addType = c.addType;
    uvx.zidIn = c.from == std::string("in") ? in : uvx.zidOut;  // "Add" runs in place on the overwritten copy
    AMWorkLink link = Link();
    ASSERT_EQ(AMModelRun(&comps, &uvx, AMModelRun::kComponents).Run(link), 1);
    std::vector<ZIDRecord> out = ReadRecords(uvx.zidOut);
    ASSERT_EQ(out.size(), before.size());
    for (size_t r = 0; r < out.size(); ++r) {
      // 2 IFs x 16 channels x 2 products make 64 values in each record.
      ASSERT_EQ(out[r].v.count(), 2 * 16 * 2);
      for (int k = 0; k < out[r].v.count(); ++k) {
        // Exact equality is fair here: a component at the centre has phase zero at every spacing,
        // so its value is the flux itself with no rounding.
        EXPECT_EQ(out[r].v.lpArray()[k].re, c.re);
        EXPECT_EQ(out[r].v.lpArray()[k].im, c.im);
        // The four bytes of the weight are compared as they are, so even a change that compares
        // equal as a number, such as 0 to -0, would show.
        EXPECT_EQ(std::memcmp(&out[r].v.lpArray()[k].weight, &before[r].v.lpArray()[k].weight, 4), 0);
      }
    }
  }
  EXPECT_EQ(Bytes(in), inBytes);
}

TEST_F(ModelFill, EveryShapeMatchesItsTransform) {
  // The documented phase of a delta at 1 arcsec, position angle 0, at v f = 1e5 wavelengths.
  EXPECT_NEAR(std::arg(Comp(ACompItem::kPoint, 1, 0, 0, 1).VfromUV(0, 1e5)), 3.0462, 1e-4);
  // Finite limits at zero spacing.
  for (int type : {ACompItem::kDisk, ACompItem::kSphere, ACompItem::kStrip, ACompItem::kThickRing})
    EXPECT_NEAR(std::abs(Comp(type, 2.5, 1.0).VfromUV(0, 0)), 2.5, 1e-12) << type;

  CString f = Folder("shapes");
  CString in = MakeFilledZID(f, {Effelsberg(), Westerbork(), Onsala()}, 2, 16, {{0, 3600, 1, 0}}, 600);
  ASSERT_FALSE(in.IsEmpty());
  AUVXFqTbl fq;
  {
    // The frequency table is taken from the input once and serves every run below. The block ends
    // the life of z before the engine opens the file.
    AUVXFile z;
    ASSERT_TRUE(z.Open(in, 0));
    fq.Init(z);
  }
  const ACompItem shapes[] = {Comp(ACompItem::kPoint, 1.5, 0, 30, 0.05), Comp(ACompItem::kGaussian, 2, 0.05),
                              Comp(ACompItem::kDisk, 0.7, 0.08, 120, 0.03)};
  // Both modes run over the same shapes, and each run overwrites out.zid, so no result depends on
  // the one before.
  for (int fast : {0, 1})
    for (const ACompItem& s : shapes) {
      AComponents comps;
      comps.Add(s);
      AMUVXItem uvx;
      uvx.zidIn = in;
      uvx.zidOut = f + "out.zid";
      uvx.addType = 1;
      uvx.fast = fast;
      AMWorkLink link = Link();
      ASSERT_EQ(AMModelRun(&comps, &uvx, AMModelRun::kComponents).Run(link), 1);
      const std::vector<ZIDRecord> out = ReadRecords(uvx.zidOut);
      // Six epochs (3600 s in steps of 600 s) on the three baselines of three stations.
      ASSERT_EQ(out.size(), 6u * 3);
      for (const ZIDRecord& r : out) {
        // A record names its own frequency selection, so the table must be asked with that number
        // rather than a fixed one.
        const int j = fq.GetFreqSelNum(r.g.fqSel);
        for (int i = 0; i < 2; ++i)
          for (int c = 0; c < 16; ++c) {
            // In fast mode the whole IF takes the value at its channel 0, so all 16 channels are
            // expected to be equal. Otherwise each channel has its own frequency.
            const double fr = fq.GetFreq(fast ? 0 : c, i, j);
            // U and V are stored in seconds, and multiplying by the frequency in Hz turns them
            // into wavelengths.
            const std::complex<double> want = Analytic(s, r.g.U * fr, r.g.V * fr);
            for (int p = 0; p < 2; ++p) {
              // The cast is needed only because the element operator is not const. The record is
              // read, not changed.
              AUVXComplex x = const_cast<AUVXVisibility&>(r.v)(c, i, p);
              // The limit grows with the flux, with a small fixed part on top: 2.1e-6 for the
              // Gaussian of flux 2.
              EXPECT_LT(std::abs(std::complex<double>(x.re, x.im) - want), 1e-6 * s.flux + 1e-7)
                  << "type " << s.type << " IF " << i << " ch " << c;
            }
          }
      }
    }
}

TEST_F(ModelFill, SpectralIndexWeightsBandsOnlyWithMFS) {
  CString f = Folder("mfs");
  AMObsPar o = Observation(f, {Effelsberg(), Westerbork()});
  // The bands lie at 1 GHz and 1 GHz + 1 GHz = 2 GHz, a ratio of exactly 2, which keeps the
  // expected spectral factor a round number.
  o.freq.refFreq = 1e9;
  o.freq.SetIFCount(2);
  o.freq(0, 0).start = 0;
  o.freq(0, 1).start = 1e9;
  AMWorkLink link = Link();
  ASSERT_EQ(AMCreateUVPane(o, link, nullptr).Working(), 1);
  AComponents comps;
  comps.Add(Comp(ACompItem::kPoint, 1));
  AMUVXItem uvx;
  uvx.zidIn = o.zidPath;
  uvx.zidOut = f + "out.zid";
  uvx.addType = 1;
  // Rows are bands and columns are components: two bands for the one component, with index 2 given
  // to the second band.
  uvx.siMap.FitTo(2, 1);
  uvx.siMap(1, 0) = 2;
  for (int mfs : {1, 0}) {
    uvx.useMFS = mfs;
    ASSERT_EQ(AMModelRun(&comps, &uvx, AMModelRun::kComponents).Run(link), 1);
    const std::vector<ZIDRecord> out = ReadRecords(uvx.zidOut);
    ASSERT_EQ(out.size(), 3u);
    for (const ZIDRecord& r : out) {
      AUVXVisibility v = r.v;
      // Dividing by the first band removes the flux. With MFS the second band is weighted by (2
      // GHz / 1 GHz)^2 = 4, and without it the index must have no effect.
      EXPECT_NEAR(v(0, 1, 0).re / v(0, 0, 0).re, mfs ? 4.0 : 1.0, 1e-6);
    }
  }
  // A spectral-index map with more bands than the file has is read only over the file's bands.
  uvx.siMap.FitTo(6, 1);
  uvx.useMFS = 1;
  EXPECT_EQ(AMModelRun(&comps, &uvx, AMModelRun::kComponents).Run(link), 1);
}

namespace {

// A 3 x 3 map over x and y ranges (arcseconds) with the given pixels (row, column, value).
CString WriteMap(const CString& path, std::vector<std::tuple<int, int, float>> pixels, double x0 = -0.04,
                 double x1 = 0.04, double y0 = -0.03, double y1 = 0.03) {
  AMapFile f;
  // Any failure returns an empty name, which the callers test for before they use the map.
  if (!f.Open(path, 1)) return "";
  AMatrix<float> m(3, 3);
  // Pixels that are not listed stay zero, so an empty list writes a valid map that holds no
  // component.
  m.Zero();
  for (auto& [r, c, v] : pixels) m((unsigned)r, (unsigned)c) = v;
  TMinMax range;
  // The range ends are the centres of the outer pixels. With the default limits the columns lie at
  // -0.04, 0 and 0.04 arcseconds, so pixel (1, 1) is the phase centre.
  range.x = TMnMx(x0, x1);
  range.y = TMnMx(y0, y1);
  range.z = TMnMx(0, 1);
  if (!f.PutMinMax(range) || !f.PutMatrix(m)) return "";
  return path;
}

// Every record's time moved by dt seconds.
void ShiftTimes(const CString& path, double dt) {
  AUVXFile f;
  ASSERT_TRUE(f.Open(path, 0));
  for (int i = 0; i < f.count(); ++i) {
    AUVXGroup g;
    ASSERT_TRUE(f.SeekUVGroup(i) && g.load(f));
    g.time += dt;
    // Loading moves the file position on, so the record must be sought again or the changed group
    // would land on another one.
    ASSERT_TRUE(f.SeekUVGroup(i) && g.store(f));
  }
  f.Close();
}

}  // namespace

TEST_F(ModelFill, OnePixelMapEqualsItsDelta) {
  CString f = Folder("pixel");
  CString in = MakeFilledZID(f, {Effelsberg(), Onsala()}, 2, 16, {{0, 3600, 1, 0}}, 600);
  ASSERT_FALSE(in.IsEmpty());
  // The pixel of row 2, column 0 lies at x = -0.4, y = 0.3 arcseconds.
  CString map = WriteMap(f + "one.exm", {{2, 0, 1.25f}}, -0.4, 0.4, -0.3, 0.3);
  ASSERT_FALSE(map.IsEmpty());
  CString viaMap = f + "map.zid";
  // FillFromMap changes the file it is given, so it gets a copy and the delta run below starts
  // from the same untouched input.
  std::filesystem::copy_file(in.GetString(), viaMap.GetString());
  AMWorkLink link = Link();
  ASSERT_EQ(FillFromMap(viaMap, map, 0, 0, link), 1);
  AComponents comps;
  // The same point in polar form: the distance is sqrt(0.4^2 + 0.3^2) = 0.5, and the angle
  // atan2(x, y) is about -53.13 degrees. x comes first because the angle is counted from the y
  // axis.
  comps.Add(Comp(ACompItem::kPoint, 1.25, 0, std::atan2(-0.4, 0.3) * 180 / M_PI, 0.5));
  AMUVXItem uvx;
  uvx.zidIn = in;
  uvx.zidOut = f + "delta.zid";
  uvx.addType = 1;
  uvx.fast = 0;
  ASSERT_EQ(AMModelRun(&comps, &uvx, AMModelRun::kComponents).Run(link), 1);
  std::vector<ZIDRecord> a = ReadRecords(viaMap), b = ReadRecords(uvx.zidOut);
  ASSERT_EQ(a.size(), 6u);
  ASSERT_EQ(a.size(), b.size());
  double spread = 0;
  for (size_t r = 0; r < a.size(); ++r)
    for (int k = 0; k < a[r].v.count(); ++k) {
      const AUVXComplex x = a[r].v.lpArray()[k], y = b[r].v.lpArray()[k];
      // The limit is 1e-5 of the flux 1.25.
      EXPECT_LT(std::abs(std::complex<double>(x.re - y.re, x.im - y.im)), 1.25e-5);
      spread = std::max(spread, std::abs((double)x.im));
    }
  EXPECT_GT(spread, 0.5);  // the offset shows in the phases
  // A map of zeros gives nothing and leaves the file alone.
  const std::string before = Bytes(viaMap);
  EXPECT_EQ(FillFromMap(viaMap, WriteMap(f + "zero.exm", {}), 0, 0, link), 0);
  EXPECT_EQ(Bytes(viaMap), before);
}

TEST_F(ModelFill, MapSeriesSwitchesByTimeAndWraps) {
  CString f = Folder("series");
  CString in = MakeFilledZID(f, {Effelsberg(), Westerbork()}, 1, 1, {{0, 2400, 1, 0}}, 100);
  ASSERT_FALSE(in.IsEmpty());
  // The shift shows where the series starts counting. Counted from time 0, a record at 1000.7 s
  // would fall into the second 600 s slot and take b.exm, while the first records must take a.exm.
  ShiftTimes(in, 1000.7);
  CString maps = f + "maps/";
  std::filesystem::create_directories(maps.GetString());
  // Names out of creation order: the list is sorted by name.
  ASSERT_FALSE(WriteMap(maps + "c.exm", {{1, 1, 3}}).IsEmpty());
  ASSERT_FALSE(WriteMap(maps + "a.exm", {{1, 1, 1}}).IsEmpty());
  ASSERT_FALSE(WriteMap(maps + "b.exm", {{1, 1, 2}}).IsEmpty());
  { std::ofstream(maps.str() + "notes.txt") << "x"; }
  std::vector<CString> list;
  // The extension filter drops notes.txt. The folder is passed without its slash, yet the names
  // come back as full paths.
  ASSERT_TRUE(ListMapFiles(f + "maps", "exm", list));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], maps + "a.exm");
  AMUVXItem uvx;
  uvx.zidIn = in;
  uvx.zidOut = f + "out.zid";
  uvx.addType = 1;
  AMWorkLink link = Link();
  // No component list is passed because the components come from the maps. The last argument is
  // the time in seconds that each map lasts.
  ASSERT_EQ(AMModelRun(nullptr, &uvx, AMModelRun::kMapSeries, f + "maps", 600).Run(link), 1);
  std::vector<ZIDRecord> out = ReadRecords(uvx.zidOut);
  ASSERT_EQ(out.size(), 24u);
  for (const ZIDRecord& r : out) {
    const double t = r.g.time;
    // Each map holds one central pixel, so the real part names the map in use. The slots change at
    // 1600, 2200 and 2800 s, after which the series begins again: a record at 2900.7 s has the
    // value 1 of a.exm.
    const float want = t < 1600 ? 1 : t < 2200 ? 2 : t < 2800 ? 3 : 1;
    EXPECT_FLOAT_EQ(r.v.lpArray()[0].re, want) << t;
  }
  // A map of the series without components stops the fill with its name.
  ASSERT_FALSE(WriteMap(maps + "b.exm", {}).IsEmpty());
  // Clearing here makes the count below cover the failing run alone.
  messages.clear();
  EXPECT_EQ(AMModelRun(nullptr, &uvx, AMModelRun::kMapSeries, f + "maps", 600).Run(link), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error create map comps file: " + maps + "b.exm");
}

TEST_F(ModelFill, StopsAtRandomPointsLeaveTheOutputAsItWas) {
  CString f = Folder("stops");
  CString in = MakeFilledZID(f, {Effelsberg(), Westerbork(), Onsala()}, 2, 16, {{0, 1200, 1, 0}}, 20);
  ASSERT_FALSE(in.IsEmpty());
  // The second pixel lies away from the centre, so the map run has two components to compute.
  CString map = WriteMap(f + "m.exm", {{1, 1, 1}, {0, 2, 0.5f}});
  AComponents comps;
  comps.Add(Comp(ACompItem::kGaussian, 1, 0.01));
  AMUVXItem uvx;
  uvx.zidIn = in;
  uvx.zidOut = f + "old.zid";
  { std::ofstream(uvx.zidOut.GetString()) << "old output"; }
  const std::string before = Bytes(in);
  // A fixed seed keeps the stopping points the same from one run to the next, so a failure can be
  // repeated.
  std::mt19937 rng(11);
  for (int trial = 0; trial < 6; ++trial) {
    int polls = 0;
    // 180 is the number of records in the input: 3 baselines x 60 epochs. The points thus reach
    // from the first poll to late in the run, and a result of 0 is expected even for the largest.
    const int at = std::uniform_int_distribution<int>(0, 180)(rng);
    AMWorkLink link = Link();
    // The answer is true from poll number at + 1 onwards: 0 stops at the first poll, 5 lets five
    // pass. polls and at are captured by reference and are declared before the link, so they
    // outlive it.
    link.stopped = [&] { return polls++ >= at; };
    EXPECT_EQ(AMModelRun(&comps, &uvx, AMModelRun::kComponents).Run(link), 0) << at;
    // The second run shares the link, so without the reset it would already be stopped at its
    // first poll.
    polls = 0;
    EXPECT_EQ(AMModelRun(nullptr, &uvx, AMModelRun::kMap, map).Run(link), 0) << at;
    EXPECT_EQ(Bytes(uvx.zidOut), "old output");
    EXPECT_EQ(FilesIn(f).size(), 3u);  // input, old output, map: no scratch file
  }
  EXPECT_EQ(Bytes(in), before);
}

}  // namespace fill_model_fill_test
