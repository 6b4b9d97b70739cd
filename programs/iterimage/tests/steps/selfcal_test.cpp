// Self-calibration on the fixture made from the sample (antenna phases, and amplitudes, put in per 300 s): the
// fixture's repeatability, the gain search of one interval against the true gains with its three files read
// back by the suite's readers and by plain struct reads, the gathered gains of a Stokes I project reaching RR
// and LL, and whole projects driven from "New" to iteration 4 (phases, amplitudes and closure phases against the
// truth), with a stop during the gain step.
#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include <foundation/AFile.h>
#include <gains/AGainArray.h>
#include <gains/AGainFileHdr.h>
#include <gains/AGainItem.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <platcore/files.h>
#include <plattest/GuiTest.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXTable.h>

#include "dialogs/ZorFFSelfCalParDlg.h"
#include "gains/ZorFFYTNFile.h"
#include "iterimage_test_util.h"
#include "progress_spy.h"
#include "write_faults.h"
#include "project/ZIDOperations.h"
#include "project/ZorFFCleanPar.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "project/ZorFFSelfCalPar.h"
#include "project/ZorFFUVXTimes.h"
#include "run/ZorFFRun.h"
#include "steps/ZorFFGainInitParFile.h"
#include "steps/ZorFFGainStep.h"
#include "steps/ZorFFGainZID.h"
#include "steps/selfcal_fixture.h"

namespace steps_selfcal_test {
using namespace itertest;

namespace {

double wrap(double x) { return std::remainder(x, 2 * std::numbers::pi); }

// Phase rms and amplitude rms after one overall scale (and that scale) of a file's values against the truth,
// over the values whose true amplitude is above 0.3.
// The same of the means over each baseline and 300 s gain interval (x conj(t) over |t|^2), where the values'
// own noise is averaged away and what stays is the error of the gains.
struct Fit {
  double phaseRms = 0, ampRms = 0, scale = 0;
  double meanPhaseRms = 0, meanAmpRms = 0;
  int values = 0;
};
Fit Compare(const std::string& path, const std::string& truth) {
  const auto a = recordsOf(path), b = recordsOf(truth);
  Fit f;
  if (a.size() != b.size() || a.empty()) return f;
  double p2 = 0, num = 0, den = 0;
  std::vector<std::pair<double, double>> amps;
  for (size_t r = 0; r < a.size(); ++r)
    for (size_t k = 0; k < a[r].v.size(); ++k) {
      const cd x(a[r].v[k].re, a[r].v[k].im), t(b[r].v[k].re, b[r].v[k].im);
      if (std::abs(t) <= 0.3 || !(a[r].v[k].weight > 0)) continue;
      p2 += std::pow(wrap(std::arg(x) - std::arg(t)), 2);
      amps.push_back({std::abs(x), std::abs(t)});
      num += std::abs(x) * std::abs(t);
      den += std::abs(t) * std::abs(t);
    }
  f.values = (int)amps.size();
  if (!f.values) return f;
  f.phaseRms = std::sqrt(p2 / f.values);
  f.scale = num / den;
  double a2 = 0;
  for (auto [x, t] : amps) a2 += std::pow(x / (f.scale * t) - 1, 2);
  f.ampRms = std::sqrt(a2 / f.values);
  // The fixture's intervals start half a record step (30 s) before the first record.
  double t0 = a[0].g.time;
  for (const Record& r : a) t0 = std::min(t0, r.g.time);
  std::map<std::tuple<int, int, long>, std::pair<cd, double>> means;
  for (size_t r = 0; r < a.size(); ++r)
    for (size_t k = 0; k < a[r].v.size(); ++k) {
      const cd x(a[r].v[k].re, a[r].v[k].im), t(b[r].v[k].re, b[r].v[k].im);
      if (std::abs(t) <= 0.3 || !(a[r].v[k].weight > 0)) continue;
      auto& m = means[{a[r].g.ant1, a[r].g.ant2, (long)std::floor((a[r].g.time - t0 + 30) / 300)}];
      m.first += x * std::conj(t);
      m.second += std::norm(t);
    }
  double mp2 = 0, ma2 = 0;
  for (auto& [key, m] : means) {
    const cd ratio = m.first / m.second;
    mp2 += std::pow(std::arg(ratio), 2);
    ma2 += std::pow(std::abs(ratio) / f.scale - 1, 2);
  }
  f.meanPhaseRms = std::sqrt(mp2 / (double)means.size());
  f.meanAmpRms = std::sqrt(ma2 / (double)means.size());
  return f;
}

// The largest difference of the closure phases of every triangle and record time between two files, from the
// raw records of the first product of channel 0 (RR).
double ClosureDifference(const std::string& p, const std::string& q, int* triangles) {
  auto closures = [](const std::string& path) {
    std::map<std::tuple<double, int, int>, cd> v;
    for (const Record& r : recordsOf(path))
      if (r.g.flags == 0 && r.v[0].weight > 0) v[{r.g.time, r.g.ant1, r.g.ant2}] = cd(r.v[0].re, r.v[0].im);
    std::map<std::tuple<double, int, int, int>, double> c;
    for (auto& [k, ab] : v) {
      auto [t, a, b] = k;
      for (int x = b + 1; x <= 63; ++x) {
        auto bc = v.find({t, b, x}), ac = v.find({t, a, x});
        if (bc != v.end() && ac != v.end()) c[{t, a, b, x}] = std::arg(ab * bc->second * std::conj(ac->second));
      }
    }
    return c;
  };
  const auto a = closures(p), b = closures(q);
  double worst = a.size() == b.size() ? 0 : 1e9;
  for (auto& [k, x] : a) {
    auto it = b.find(k);
    worst = std::max(worst, it == b.end() ? 1e9 : std::abs(wrap(x - it->second)));
  }
  if (triangles) *triangles = (int)a.size();
  return worst;
}

// A map of a work item against the sky of the fixture (1 Jy at the centre, 0.4 Jy 4 mas east and 3 mas north)
// convolved with the restoring beam of its header: rms of the difference, the peak, the rms more than three
// beam widths from both points (and of the difference within them), and the flux of the components within 1 mas
// of the second point.
struct MapFit {
  double rms = 0, onRms = 0, peak = 0, truePeak = 0, offRms = 0, second = 0, total = 0;
  bool ok = false;
};
MapFit CompareMap(const std::string& restored, const std::string& components) {
  MapFit f;
  AMapFile file;
  AMapHeader h;
  if (!file.Open(restored.c_str(), 0) || !h.Load(file)) return f;
  const TMinMax r = file.GetMinMax();
  std::unique_ptr<AMatrix<float>> m(file.GetMatrix());
  if (!m || m->rows() < 2 || m->columns() < 2 || !(h.beam.bmaj > 0) || !(h.beam.bmin > 0)) return f;
  const unsigned R = m->rows(), C = m->columns();
  const double dx = (r.x.max - r.x.min) / (C - 1), dy = (r.y.max - r.y.min) / (R - 1);
  const double pa = h.beam.bpa * std::numbers::pi / 180;
  const double sky[2][3] = {{1.0, 0, 0}, {0.4, 0.004, 0.003}};  // Jy, arcsec east, arcsec north
  auto beam = [&](double x, double y) {
    const double a = x * std::sin(pa) + y * std::cos(pa), b = x * std::cos(pa) - y * std::sin(pa);
    return std::exp(-4 * std::log(2.0) * (a * a / (h.beam.bmaj * h.beam.bmaj) + b * b / (h.beam.bmin * h.beam.bmin)));
  };
  double d2 = 0, o2 = 0, n2 = 0;
  long offPixels = 0, onPixels = 0;
  for (unsigned i = 0; i < R; ++i)
    for (unsigned j = 0; j < C; ++j) {
      const double x = r.x.min + j * dx, y = r.y.min + i * dy;
      double t = 0;
      bool far = true;
      for (const auto& p : sky) {
        t += p[0] * beam(x - p[1], y - p[2]);
        far = far && std::hypot(x - p[1], y - p[2]) > 3 * h.beam.bmaj;
      }
      const double v = (*m)(i, j);
      d2 += (v - t) * (v - t);
      f.peak = std::max(f.peak, v);
      f.truePeak = std::max(f.truePeak, t);
      if (far) {
        o2 += v * v;
        ++offPixels;
      } else {
        n2 += (v - t) * (v - t);
        ++onPixels;
      }
    }
  f.rms = std::sqrt(d2 / ((double)R * C));
  f.offRms = offPixels ? std::sqrt(o2 / offPixels) : 0;
  f.onRms = onPixels ? std::sqrt(n2 / onPixels) : 0;
  AMapFile cf;
  AMapHeader ch;
  if (!cf.Open(components.c_str(), 0) || !ch.Load(cf)) return f;
  const TMinMax cr = cf.GetMinMax();
  std::unique_ptr<AMatrix<float>> c(cf.GetMatrix());
  if (!c || c->rows() != R || c->columns() != C) return f;
  for (unsigned i = 0; i < R; ++i)
    for (unsigned j = 0; j < C; ++j) {
      if (std::hypot(cr.x.min + j * dx - 0.004, cr.y.min + i * dy - 0.003) <= 0.001) f.second += (*c)(i, j);
      f.total += (*c)(i, j);
    }
  f.ok = true;
  return f;
}

class SelfCal : public plat::test::GuiTest {};

}  // namespace

TEST(SelfCalFixture, SameBytesTwiceAndTheGainsAreInTheData) {
  Fixture a("amp"), b("amp");
  ASSERT_TRUE(a.ok && b.ok);
  EXPECT_TRUE(bytesOf(a.zid) == bytesOf(b.zid));
  EXPECT_TRUE(bytesOf(a.truth) == bytesOf(b.truth));
  EXPECT_EQ(bytesOf(a.gains), bytesOf(b.gains));
  // Each record is the sample's value times g_a conj(g_b) of its interval.
  const auto g = a.Gains();
  const auto sample = recordsOf(SAMPLE_ZID), bad = recordsOf(a.zid);
  ASSERT_EQ(sample.size(), bad.size());
  ASSERT_EQ(g.size(), 8u);
  double worst = 0, phases = 0;
  int n = 0;
  for (size_t r = 0; r < sample.size(); r += 97) {
    auto gainAt = [&](int ant, double t) { return std::prev(g.at(ant).upper_bound(t))->second; };
    const cd gg = gainAt(sample[r].g.ant1, sample[r].g.time) * std::conj(gainAt(sample[r].g.ant2, sample[r].g.time));
    const cd want = gg * cd(sample[r].v[0].re, sample[r].v[0].im), got(bad[r].v[0].re, bad[r].v[0].im);
    worst = std::max(worst, std::abs(got - want));
    phases += std::abs(std::arg(gg));
    ++n;
  }
  EXPECT_LT(worst, 1e-5);
  EXPECT_GT(phases / n, 0.3) << "the phases are really changed";
}

// The first interval of the fixture: the gains found against the truth are the true gains referred to the
// interval's first antenna; the sub-gain file, the gain start file and the gain table read back alike through
// the suite's readers and plain reads.
// "Preview table..." of the sample with 300 s intervals against a count made here over the records: per
// interval the distinct times and the antennas seen.
TEST_F(SelfCal, PreviewOfTheSampleIntervals) {
  Fixture f("amp");
  ASSERT_TRUE(f.ok);
  TempDir work;
  HeadlessRun run;
  ASSERT_EQ(NewProject(run, f, work.dir(), "run1"), 1);
  ASSERT_EQ(run.RunProcess(0), 1);
  ZorFFParFile file;
  ASSERT_EQ(file.Open(run.parPath, 0), 1);
  ZorFFSelfCalParDlg dlg(file, run.project);
  ASSERT_TRUE(dlg.Create(ZorFFSelfCalParDlg::IDD, nullptr));
  ASSERT_EQ(dlg.SelectIndex(0), 1);
  AUVXTIntervalPM ti;
  ASSERT_EQ(dlg.ReadRecord(0, ti), 1);
  ti.TD = 300;
  ti.AT = 0;
  ASSERT_EQ(dlg.WriteRecord(0, ti), 1);
  const int source = dlg.selected->source, fqId = dlg.selected->fqId;
  std::unique_ptr<ZorFFTimeInfoArray> info = dlg.PreviewInfo();
  dlg.DestroyWindow();
  ASSERT_TRUE(info);

  std::map<long, std::pair<std::set<double>, uint64_t>> want;
  for (const Record& r : recordsOf(f.zid)) {
    if (r.g.source != source || r.g.fqSel != fqId || r.g.time < ti.TS || r.g.time > ti.TE) continue;
    auto& w = want[(long)std::floor((r.g.time - ti.TS) / 300)];
    w.first.insert(r.g.time);
    w.second |= ZorFFUVXTimesItem::AntennaBit((uint8_t)r.g.ant1) | ZorFFUVXTimesItem::AntennaBit((uint8_t)r.g.ant2);
  }
  ASSERT_EQ(info->count(), (int)want.size());
  EXPECT_LE(info->count(), 72) << "six hours in 300 s intervals";
  int k = 0, fewest = 64, most = 0;
  for (auto& [bin, w] : want) {
    const ZorFFTimeInfoItem& it = (*info)(k++);
    EXPECT_DOUBLE_EQ(it.start, ti.TS + 300.0 * (double)bin) << bin;
    EXPECT_EQ(it.count, (int)w.first.size()) << bin;
    EXPECT_EQ(it.mask, w.second) << bin;
    fewest = std::min(fewest, std::popcount(it.mask));
    most = std::max(most, std::popcount(it.mask));
  }
  std::printf("preview: %d intervals of 300 s, %d to %d telescopes\n", info->count(), fewest, most);
}

TEST_F(SelfCal, GainSearchOfTheFirstIntervalFindsTheTrueGains) {
  Fixture f("amp");
  ASSERT_TRUE(f.ok);
  TempDir work;
  HeadlessRun run;
  ASSERT_EQ(NewProject(run, f, work.dir(), "run1"), 1);
  ASSERT_EQ(run.RunProcess(0), 1);
  ZorFFParFile file;
  ASSERT_EQ(file.Open(run.parPath, 0), 1);
  ZorFFUVXTimes all;
  ASSERT_EQ(file.ReadTimes(all), 1);
  AUVXTIntervalPM ti;
  ASSERT_TRUE(file.SeekRecord(sfp::kInterval, 0) && ti.Load(file));
  EXPECT_EQ(ti.TD, 300);
  // Only the first interval's times.
  ZorFFUVXTimes first;
  for (int k = 0; k < all.count(); ++k)
    if (all(k).time < ti.TS + 300) first.Add(all(k));
  ASSERT_GT(first.count(), 2);
  ASSERT_TRUE(CopyZIDFile(run.project.InitialZIDName(), run.project.CorrectedZIDName(), nullptr, nullptr, 0));
  AUVXFile obs, truth;
  ASSERT_TRUE(obs.Open(run.project.CorrectedZIDName().GetString(), 0) && truth.Open(f.truth.c_str(), 0));
  AUVXFqTbl fq(obs);
  ZorFFSelfCalPar sc;
  sc.amplitude = 1;
  int good = 0;
  ZorFFYTNFile table(run.project.GainTableName().GetString(), 1);
  std::unique_ptr<AUVXTable> an(obs.GetTable("AN"));
  ASSERT_TRUE(an);
  ASSERT_EQ(table.WriteHeader(ZorFFYTNFile::MakeHeader(AUVXAntenns(*an))), 1);
  ASSERT_EQ(table.SeekRecord(0), 1);
  ASSERT_EQ(run.SearchGains(run.project, 0, &obs, &truth, &fq, &first, &ti, sc, 1, 0, 0, 7, 0, nullptr, &table, &good,
                            nullptr),
            1);
  EXPECT_EQ(good, 1);
  ASSERT_EQ(run.convergence.size(), 1u);
  EXPECT_NE(run.convergence[0].find(", "), std::string::npos);

  // The sub-gain file by the suite's reader.
  const auto g = f.Gains();
  AFile sub;
  ASSERT_EQ(sub.Open(run.project.GainDataName(0).GetString(), 0x8000), 1);
  int32_t n = 0;
  ASSERT_TRUE(sub.ReadL(&n, 4));
  ASSERT_GE(n, 3);
  std::vector<AGainItem> items((size_t)n);
  for (AGainItem& it : items) ASSERT_EQ(it.Load(sub), 1);
  const int ref = items[0].antenna;
  const double t0 = g.at(1).begin()->first;
  // The amplitudes come scaled to a mean of 1 over the antennas: the true ones are compared after the same.
  double meanGot = 0, meanWant = 0;
  for (const AGainItem& it : items) {
    meanGot += std::abs(cd(it.pars(0).c[0], it.pars(0).c[1])) / n;
    meanWant += std::abs(g.at(it.antenna).at(t0)) / n;
  }
  EXPECT_NEAR(meanGot, 1.0, 1e-6);
  double worstPhase = 0, worstAmp = 0;
  for (const AGainItem& it : items) {
    EXPECT_EQ(it.refAnt, ref);
    EXPECT_DOUBLE_EQ(it.time, ti.TS);
    EXPECT_DOUBLE_EQ(it.length, 300);
    ASSERT_EQ(it.count(), 1);
    const cd got(it.pars(0).c[0], it.pars(0).c[1]);
    const cd want = g.at(it.antenna).at(t0) * std::polar(1.0 / meanWant, -std::arg(g.at(ref).at(t0)));
    worstPhase = std::max(worstPhase, std::abs(wrap(std::arg(got) - std::arg(want))));
    worstAmp = std::max(worstAmp, std::abs(std::abs(got) / std::abs(want) - 1));
  }
  std::printf("first interval: %d antennas, worst phase %.2e rad, worst amplitude %.2e (true mean amplitude %.4f)\n",
              n, worstPhase, worstAmp, meanWant);
  EXPECT_LT(worstPhase, 0.02);
  EXPECT_LT(worstAmp, 0.02);

  // The same bytes read as plain structs.
  const std::string bytes = bytesOf(run.project.GainDataName(0).str());
  ASSERT_EQ(bytes.size(), 4 + (size_t)n * 104);
  for (int k = 0; k < n; ++k) {
    const char* p = bytes.data() + 4 + k * 104;
    int32_t ant, refAnt, count;
    double t0File, f0;
    float c[2];
    std::memcpy(&ant, p + 24, 4);
    std::memcpy(&refAnt, p + 28, 4);
    std::memcpy(&count, p + 36, 4);
    std::memcpy(&t0File, p + 40, 8);
    std::memcpy(&f0, p + 48, 8);
    std::memcpy(c, p + 56, 8);
    EXPECT_EQ(ant, items[(size_t)k].antenna);
    EXPECT_EQ(refAnt, ref);
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(t0File, ti.TS);
    EXPECT_DOUBLE_EQ(f0, fq.GetFreq(0, 0));
    EXPECT_EQ(c[0], items[(size_t)k].pars(0).c[0]);
  }

  // The gain start file holds the solution of every antenna of the interval as the search found it (the next
  // search starts there), before the scaling of the amplitudes; the others their defaults.
  ZorFFGainInitParFile start;
  ASSERT_EQ(start.Open(run.project.SelfCalLogName()), 1);
  EXPECT_EQ(start.Blocks(), run.project.CountWorkItems());
  ZorFFGainInitParFile::Block block;
  ASSERT_EQ(start.ReadBlock(0, block), 1);
  const std::string raw = bytesOf(run.project.SelfCalLogName().str());
  ASSERT_EQ(raw.size(), 4 + (size_t)start.Blocks() * 6144);
  const double unscaled = block[ref].c[0][0] / items[0].pars(0).c[0];
  EXPECT_GT(std::abs(unscaled - 1), 1e-3) << "the start file keeps the solution before the scaling";
  for (const AGainItem& it : items) {
    double re = 0;
    std::memcpy(&re, raw.data() + 4 + it.antenna * 96, 8);
    EXPECT_EQ(re, block[it.antenna].c[0][0]);
    EXPECT_NEAR(re, unscaled * it.pars(0).c[0], 1e-6);
  }
  EXPECT_EQ(block[0].c[0][0], 1.0) << "antenna 0 is no antenna";
  ASSERT_EQ(start.ReadBlock(1, block), 1);
  EXPECT_EQ(block[1].c[0][0], 1.0);
  EXPECT_EQ(start.ReadBlock(start.Blocks(), block), 0);

  // The gain table: one record of the interval.
  ZorFFYTNHeader h = table.Header();
  h.records = good;
  ASSERT_EQ(table.WriteHeader(h), 1);
  table.Close();
  ZorFFYTNFile back(run.project.GainTableName().GetString(), 0);
  ASSERT_EQ(back.IsGood(), 1);
  EXPECT_EQ(back.Header().records, 1);

  // "Every point": intervals of length 0 with no time terms; an empty time list: count 0 and "ERROR, Unknown".
  AUVXTIntervalPM every = ti;
  every.AT = 1;
  ASSERT_EQ(run.SearchGains(run.project, 1, &obs, &truth, &fq, &first, &every, sc, 1, 0, 0, 7, 0, nullptr, nullptr,
                            nullptr, nullptr),
            1);
  AFile pts;
  ASSERT_EQ(pts.Open(run.project.GainDataName(1).GetString(), 0x8000), 1);
  ASSERT_TRUE(pts.ReadL(&n, 4));
  EXPECT_GT(n, 3);
  for (int k = 0; k < n; ++k) {
    AGainItem it;
    ASSERT_EQ(it.Load(pts), 1);
    EXPECT_EQ(it.length, 0);
    EXPECT_EQ(it.pars(0).c[2], 0.0f);
    EXPECT_EQ(it.pars(0).c[3], 0.0f);
  }
  ZorFFUVXTimes none;
  run.convergence.clear();
  ASSERT_EQ(run.SearchGains(run.project, 2, &obs, &truth, &fq, &none, &ti, sc, 1, 0, 0, 7, 0, nullptr, nullptr, nullptr,
                            nullptr),
            1);
  EXPECT_EQ(run.convergence, std::vector<std::string>{"ERROR, Unknown"});
  EXPECT_EQ(bytesOf(run.project.GainDataName(2).str()), std::string(4, '\0'));
  EXPECT_EQ(back.Header().count, AUVXAntenns(*an).count());
}

// Case P (phase only, the default switches) and case A (phase only for iterations 1 and 2, then amplitude and
// phase): "New" with all sources, RR and LL, 300 s intervals, initial model kind 0; mode 0; "Initialize"; "Run
// process" up to 4. After every gain step the closure phases of "_C.zid" are those of "_I.zid".
TEST_F(SelfCal, ProjectsFromNewToIterationFour) {
  for (const char* kind : {"phase", "amp"}) {
    const bool amp = std::string(kind) == "amp";
    Fixture f(kind);
    ASSERT_TRUE(f.ok);
    TempDir work;
    HeadlessRun run;
    ASSERT_EQ(NewProject(run, f, work.dir(), "run1"), 1);
    ASSERT_EQ(run.RunProcess(0), 1);
    ASSERT_EQ(ModerateClean(run.parPath, run.project.CountWorkItems()), 1);
    const Fit before = Compare(run.project.InitialZIDName().str(), f.truth);
    std::printf("%s before: phase rms %.4f rad over %d values\n", kind, before.phaseRms, before.values);
    EXPECT_GT(before.phaseRms, 0.5);
    ASSERT_EQ(run.RunProcess(1), 1);
    std::vector<Fit> fits = {Compare(run.project.CorrectedZIDName().str(), f.truth)};
    for (int n = 1; n <= 4; ++n) {
      if (amp && n == 3) { ASSERT_EQ(SetSelfCal(run.parPath, 1, 1), 1); }
      int triangles = 0;
      EXPECT_LT(ClosureDifference(run.project.CorrectedZIDName().str(), run.project.InitialZIDName().str(), &triangles),
                1e-4)
          << kind << " before iteration " << n;
      EXPECT_GT(triangles, 1000);
      ASSERT_EQ(SelfCalSchedule(run.parPath, run.project.CountWorkItems(), n), 1);
      run.runUpTo = n;
      ASSERT_EQ(run.RunProcess(2), 1) << kind << " iteration " << n;
      for (const std::string& t : run.statusTexts) EXPECT_EQ(t.find("without"), std::string::npos) << t;
      run.statusTexts.clear();
      fits.push_back(Compare(run.project.CorrectedZIDName().str(), f.truth));
    }
    EXPECT_LT(ClosureDifference(run.project.CorrectedZIDName().str(), run.project.InitialZIDName().str(), nullptr), 1e-4);
    for (size_t k = 0; k < fits.size(); ++k)
      std::printf("%s after %s %zu: phase rms %.4f rad, amplitude rms %.4f after scale %.4f; means of the "
                  "intervals: phase rms %.4f rad, amplitude rms %.4f\n",
                  kind, k ? "iteration" : "initialize", k, fits[k].phaseRms, fits[k].ampRms, fits[k].scale,
                  fits[k].meanPhaseRms, fits[k].meanAmpRms);
    // The sample's own noise against the truth is the floor of both figures.
    const Fit floor = Compare(SAMPLE_ZID, f.truth);
    std::printf("%s noise floor: phase rms %.4f rad, amplitude rms %.4f\n", kind, floor.phaseRms, floor.ampRms);
    EXPECT_LT(fits[3].phaseRms, before.phaseRms / 5);
    EXPECT_LT(fits[4].phaseRms, fits[0].phaseRms);
    // Each value carries the sample's noise (0.05 Jy a part, about 0.056 rad against the truth), so the
    // calibrated phases can come close to that floor but not below it.
    if (!amp) {
      EXPECT_LT(fits[3].phaseRms, 1.15 * floor.phaseRms);
      EXPECT_LT(fits[4].phaseRms, 1.12 * floor.phaseRms);
      // With the noise averaged over each baseline and interval, what stays is the error of the gains, from the
      // CLEAN model they were solved against: 0.03 rad at iteration 3, still coming down (against the true sky the
      // same step leaves 0.006 rad, TrueModelGivesBackTheGains).
      EXPECT_LT(fits[3].meanPhaseRms, 0.03);
      EXPECT_LT(fits[4].meanPhaseRms, fits[3].meanPhaseRms);
    }
    if (amp) {
      EXPECT_LT(fits[4].ampRms, fits[2].ampRms);
      EXPECT_NEAR(fits[4].scale, 1.0, 0.05);
      EXPECT_LT(fits[4].meanAmpRms, 0.6 * fits[2].meanAmpRms);
    }
    // The run log: a line per gain step, one per work item.
    const std::string log = bytesOf(run.project.LogName().str());
    for (int n = 1; n <= 4; ++n) EXPECT_NE(log.find("Iteration = " + std::to_string(n) + "\n"), std::string::npos);
    EXPECT_NE(log.find("SAMPLE^RR^FID1^FGRP0 = "), std::string::npos) << log.substr(0, 300);
    EXPECT_EQ(log.find("ERROR"), std::string::npos);
  }
}

// A channel range inside IF 1 of four IFs: every item has four IF records, and only IF 1 holds a solution; with
// "Every point" the intervals have length 0 and no time terms.
TEST_F(SelfCal, ChannelRangeInsideOneOfFourIFs) {
  TempDir in, work;
  zidsim::Observation o;
  o.IFs = 4;
  o.channels = 2;
  o.stokes = {-1, -2};
  o.antennas = 4;
  o.runs = {{1, 1, 6 * 40}};
  o.tweak = [](int n, AUVXGroup& g, AUVXVisibility&) { g.time = 60.0 * (n / 6); };
  const std::string zid = in.path("four.zid");
  ASSERT_TRUE(zidsim::writeZID(zid, o));
  HeadlessRun run;
  ZorFFIterCounter c;
  ASSERT_TRUE(buildProject(run.project, zid, work.dir(), "F"));
  run.parPath = run.project.BasePath() + ".sfp";
  ASSERT_EQ(CreateNewParFile(run.parPath, run.project, c), 1);
  ASSERT_EQ(run.RunProcess(0), 1);
  ASSERT_TRUE(CopyZIDFile(run.project.InitialZIDName(), run.project.CorrectedZIDName(), nullptr, nullptr, 0));
  ZorFFParFile file;
  ASSERT_EQ(file.Open(run.parPath, 0), 1);
  ZorFFUVXTimes times;
  ASSERT_EQ(file.ReadTimes(times), 1);
  AUVXTIntervalPM ti;
  ASSERT_TRUE(file.SeekRecord(sfp::kInterval, 0) && ti.Load(file));
  file.Close();
  AUVXFile obs;
  ASSERT_TRUE(obs.Open(run.project.CorrectedZIDName().GetString(), 0));
  AUVXFqTbl fq(obs);
  ZorFFSelfCalPar sc;
  for (int every = 0; every < 2; ++every) {
    ti.AT = every;
    int good = 0;
    ASSERT_EQ(run.SearchGains(run.project, every, &obs, &obs, &fq, &times, &ti, sc, 1, 0, 2, 3, 0, nullptr, nullptr,
                              &good, nullptr),
              1);
    EXPECT_GT(good, 0) << every;
    AFile sub;
    ASSERT_EQ(sub.Open(run.project.GainDataName(every).GetString(), 0x8000), 1);
    int32_t n = 0;
    ASSERT_TRUE(sub.ReadL(&n, 4));
    ASSERT_GT(n, 0);
    for (int32_t k = 0; k < n; ++k) {
      AGainItem it;
      ASSERT_EQ(it.Load(sub), 1);
      ASSERT_EQ(it.count(), 4) << "one record per IF";
      for (int i = 0; i < 4; ++i) {
        const bool solved = std::isfinite(it.pars(i).c[0]) && std::isfinite(it.pars(i).c[1]);
        EXPECT_EQ(solved, i == 1) << "item " << k << " IF " << i;
      }
      if (every) {
        EXPECT_EQ(it.length, 0);
        EXPECT_EQ(it.pars(1).c[2], 0.0f);
        EXPECT_EQ(it.pars(1).c[3], 0.0f);
      } else {
        EXPECT_GT(it.length, 0);
      }
    }
  }
}

// The gain step against the noise-free sky as its model: what the gains leave in the means over each baseline
// and interval is the error of the gains themselves, apart from any CLEAN model.
TEST_F(SelfCal, TrueModelGivesBackTheGains) {
  Fixture f("amp");
  ASSERT_TRUE(f.ok);
  TempDir work;
  HeadlessRun run;
  ASSERT_EQ(NewProject(run, f, work.dir(), "run1"), 1);
  ASSERT_EQ(SetSelfCal(run.parPath, 1, 1), 1);
  ASSERT_EQ(run.RunProcess(0), 1);
  ASSERT_EQ(run.RunProcess(1), 1);
  const Fit before = Compare(run.project.InitialZIDName().str(), f.truth);
  std::filesystem::copy_file(f.truth, run.project.ModelZIDName().str(),
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(CopyZIDFile(run.project.InitialZIDName(), run.project.CorrectedZIDName(), nullptr, nullptr, 0));
  ASSERT_EQ(run.RunProcess(3), 1);
  const Fit after = Compare(run.project.CorrectedZIDName().str(), f.truth);
  std::printf("true model: before phase %.4f rad, amplitude %.4f; after phase %.4f rad, amplitude %.4f after scale "
              "%.4f; means of the intervals: phase %.4f rad, amplitude %.4f\n",
              before.meanPhaseRms, before.meanAmpRms, after.phaseRms, after.ampRms, after.scale, after.meanPhaseRms,
              after.meanAmpRms);
  EXPECT_LT(after.meanPhaseRms, 0.03);
  EXPECT_LT(after.meanAmpRms, 0.02);
  std::printf("true model: data scale %.4f of the input's\n", after.scale / before.scale);
  EXPECT_NEAR(after.scale / before.scale, 1.0, 0.005);
}

// The defaults a user gets after "New" (CLEAN to half the first peak, no box), phases alone for iterations 1
// and 2 and amplitudes too from iteration 3: the shallow CLEAN model lacks flux, and the amplitude solutions,
// each set scaled to a mean gain amplitude of 1, keep the input's flux scale all the same. The map of an
// iteration is made from the data the gains of the one before left: the map of iteration 3 shows the input's
// amplitudes with the phases calibrated, that of iteration 5 the result of four gain steps.
TEST_F(SelfCal, AmplitudesOnTheDefaultsKeepTheFluxScale) {
  Fixture f("amp");
  ASSERT_TRUE(f.ok);
  TempDir work;
  HeadlessRun run;
  ASSERT_EQ(NewProject(run, f, work.dir(), "run1"), 1);
  ASSERT_EQ(run.RunProcess(0), 1);
  ASSERT_EQ(run.RunProcess(1), 1);
  const Fit input = Compare(run.project.InitialZIDName().str(), f.truth);
  Fit result;
  MapFit maps[6];
  for (int n = 1; n <= 5; ++n) {
    if (n == 3) {
      ASSERT_EQ(SetSelfCal(run.parPath, 1, 1), 1);
    }
    if (n == 5) result = Compare(run.project.CorrectedZIDName().str(), f.truth);
    run.runUpTo = n;
    ASSERT_EQ(run.RunProcess(2), 1) << n;
    maps[n] = CompareMap(run.project.MapName(0, 0, 0, 0, ZorFFProject::kResultCleanMap).str(),
                         run.project.MapName(0, 0, 0, 0, ZorFFProject::kTotalComponentMap).str());
    ASSERT_TRUE(maps[n].ok) << n;
  }
  std::printf("defaults, amplitudes from iteration 3: data scale %.4f of the input's (input %.4f, result %.4f of the "
              "truth); restored peak %.4f Jy, %.4f of the input's %.4f Jy; CLEAN model %.4f Jy (%.4f before the "
              "amplitudes), second point %.4f Jy\n",
              result.scale / input.scale, input.scale, result.scale, maps[5].peak, maps[5].peak / maps[3].peak,
              maps[3].peak, maps[5].total, maps[3].total, maps[5].second);
  EXPECT_NEAR(maps[5].peak / maps[3].peak, 1.0, 0.01);
  // What stays of the data's scale comes from the shape of the shallow model, not from its flux: against the
  // sky itself the same step keeps the scale to a few parts in a thousand (TrueModelGivesBackTheGains).
  EXPECT_NEAR(result.scale / input.scale, 1.0, 0.02);
}

// The restored map of the RR item against the known sky, per iteration, beside the same CLEAN loop on the
// uncalibrated data (a project with amplitude and phase calibration off). The expected thermal noise of the map
// is 0.05 Jy over the root of the number of RR values.
TEST_F(SelfCal, MapApproachesTheTrueSky) {
  Fixture f("phase");
  ASSERT_TRUE(f.ok);
  long rrValues = 0;
  for (const Record& r : recordsOf(f.zid))
    for (size_t k = 0; k < r.v.size(); k += 2) rrValues += r.v[k].weight > 0;
  const double thermal = 0.05 / std::sqrt((double)rrValues);
  std::vector<MapFit> fits[2];
  for (int calibrate = 0; calibrate < 2; ++calibrate) {
    TempDir work;
    HeadlessRun run;
    ASSERT_EQ(NewProject(run, f, work.dir(), "run1"), 1);
    if (!calibrate) { ASSERT_EQ(SetSelfCal(run.parPath, 0, 0), 1); }
    ASSERT_EQ(run.RunProcess(0), 1);
    ASSERT_EQ(ModerateClean(run.parPath, run.project.CountWorkItems()), 1);
    ASSERT_EQ(run.RunProcess(1), 1);
    for (int n = 1; n <= 3; ++n) {
      ASSERT_EQ(SelfCalSchedule(run.parPath, run.project.CountWorkItems(), n), 1);
      run.runUpTo = n;
      ASSERT_EQ(run.RunProcess(2), 1) << n;
      fits[calibrate].push_back(CompareMap(run.project.MapName(0, 0, 0, 0, ZorFFProject::kResultCleanMap).str(),
                                           run.project.MapName(0, 0, 0, 0, ZorFFProject::kTotalComponentMap).str()));
      ASSERT_TRUE(fits[calibrate].back().ok) << n;
    }
  }
  std::printf("thermal noise %.5f Jy/beam over %ld RR values\n", thermal, rrValues);
  for (int calibrate = 0; calibrate < 2; ++calibrate)
    for (size_t n = 0; n < fits[calibrate].size(); ++n) {
      const MapFit& m = fits[calibrate][n];
      std::printf("%s iteration %zu: rms %.5f (on the sources %.5f), peak %.4f (true %.4f), off-source rms %.5f "
                  "(%.2f x thermal), second point %.4f Jy\n",
                  calibrate ? "calibrated" : "uncalibrated", n + 1, m.rms, m.onRms, m.peak, m.truePeak, m.offRms,
                  m.offRms / thermal, m.second);
    }
  const MapFit &cal = fits[1][2], &raw = fits[0][2];
  // The uncalibrated CLEAN, held to the box, leaves its scattered flux over the field.
  EXPECT_LT(cal.rms * 5, raw.rms);
  EXPECT_LT(cal.onRms * 5, raw.onRms);
  EXPECT_NEAR(cal.peak / cal.truePeak, 1.0, 0.02);
  EXPECT_NEAR(cal.second, 0.4, 0.02);
  // The map of iteration 3 is made from the data as the gains of iteration 2 left them, and their errors are
  // most of its noise: with perfect gains (the sample itself) the same CLEAN comes down to the thermal figure.
  EXPECT_LT(cal.offRms, 2 * thermal);
  for (size_t n = 1; n < fits[1].size(); ++n) EXPECT_LT(fits[1][n].offRms, fits[1][n - 1].offRms) << n;
}

// "Break" at random points of a gain step, from the first solutions to the last record applied: the corrected
// file and the gain file are one set, so both are byte for byte what they were (or, when the stop came too late
// to count, both what a whole step makes), with no scratch file left beside them.
TEST_F(SelfCal, StopDuringTheGainStepLeavesTheCorrectedFileAndTheGainFile) {
  Fixture f("phase");
  ASSERT_TRUE(f.ok);
  TempDir work;
  HeadlessRun run;
  ASSERT_EQ(NewProject(run, f, work.dir(), "run1"), 1);
  ASSERT_EQ(run.RunProcess(0), 1);
  ASSERT_EQ(run.RunProcess(1), 1);
  // The apply pass's bar moves are hook calls too, so that stops land inside that pass.
  spy::Bar bar;
  bar.onMessage = [&](const spy::Message& m) {
    if (m.msg == PBM_SETPOS && ++run.texts == run.stopAtPass) run.stop = 1;
  };
  run.passBar = &bar;
  const std::string C = run.project.CorrectedZIDName().str(), G = run.project.GainFileName().str();
  const std::pair<std::string, std::string> old{bytesOf(C), bytesOf(G)};
  ASSERT_FALSE(old.second.empty()) << "the first gain step wrote its gain file";
  auto restore = [&] {
    std::ofstream(C, std::ios::binary | std::ios::trunc) << old.first;
    std::ofstream(G, std::ios::binary | std::ios::trunc) << old.second;
  };
  // The number of hook calls of a whole step, and the pair it makes.
  run.texts = 0;
  ASSERT_EQ(run.RunProcess(3), 1);
  const long whole = run.texts, apply = run.applyAt;
  ASSERT_GT(apply, 5);
  ASSERT_GT(whole, apply + 5) << "the apply pass moves the bar";
  const std::pair<std::string, std::string> made{bytesOf(C), bytesOf(G)};
  ASSERT_TRUE(made.first != old.first && made.second != old.second) << "a whole step changes both files";
  std::mt19937 rng(79);
  int kept = 0;
  for (int trial = 0; trial < 10; ++trial) {
    restore();
    run.stop = 0;
    run.texts = 0;
    // Half the stops in the search, half in the apply pass, and one at its very end.
    run.stopAtPass = trial == 0 ? whole
                     : trial % 2 ? std::uniform_int_distribution<long>(1, apply)(rng)
                                 : std::uniform_int_distribution<long>(apply, whole)(rng);
    const int result = run.RunProcess(3);
    const std::pair<std::string, std::string> now{bytesOf(C), bytesOf(G)};
    if (result == 0) {
      EXPECT_TRUE(now == old) << "stopped at " << run.stopAtPass << " of " << whole;
      ++kept;
    } else {
      EXPECT_TRUE(now == made) << "finished after a stop at " << run.stopAtPass << " of " << whole;
    }
    for (const std::string& n : filesIn(work.dir()))
      EXPECT_TRUE(n.find(".$$$") == std::string::npos && n.find(".tmp") == std::string::npos) << n;
  }
  EXPECT_GE(kept, 8);
}

// A gain step whose gain file or corrected file cannot be written tells so once, with the file and the system's
// reason, and leaves the old pair as it was.
TEST_F(SelfCal, AFailedWriteOfTheGainStepIsToldWithItsReason) {
  Fixture f("phase");
  ASSERT_TRUE(f.ok);
  TempDir work;
  HeadlessRun run;
  ASSERT_EQ(NewProject(run, f, work.dir(), "run1"), 1);
  ASSERT_EQ(run.RunProcess(0), 1);
  ASSERT_EQ(run.RunProcess(1), 1);
  const std::string C = run.project.CorrectedZIDName().str(), G = run.project.GainFileName().str();
  const std::pair<std::string, std::string> old{bytesOf(C), bytesOf(G)};
  // The sub-gain files and the gain table before them tell their own failures; the step's last word is the one
  // that names the output.
  AllowUnexpectedBoxes();
  for (const writefaults::Fault& fault : writefaults::kFaults) {
    SCOPED_TRACE(fault.name);
    const size_t boxes = Boxes().size();
    int result;
    {
      writefaults::Armed armed(fault);
      result = run.RunProcess(3);
    }
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(std::make_pair(bytesOf(C), bytesOf(G)) == old) << "the old pair stays";
    const auto shown = Boxes();
    ASSERT_GT(shown.size(), boxes);
    const std::string text = shown.back().text.str();
    EXPECT_TRUE(text == writefaults::Message(C, fault) || text == writefaults::Message(G, fault)) << text;
    writefaults::Row("iterimage", fault, text);
    for (const std::string& n : filesIn(work.dir())) EXPECT_EQ(n.find(".$$$"), std::string::npos) << n;
  }
}

// Amplitude and phase both off: "Initialize" skips the model and the gain step and still makes the corrected
// file, the empty model and the dirty maps; a gain step then leaves "_C.zid" as it is, with no log line and no
// gain file.
TEST_F(SelfCal, NoCalibrationChosen) {
  Fixture f("phase");
  ASSERT_TRUE(f.ok);
  TempDir work;
  HeadlessRun run;
  ASSERT_EQ(NewProject(run, f, work.dir(), "run1"), 1);
  ASSERT_EQ(SetSelfCal(run.parPath, 0, 0), 1);
  ASSERT_EQ(run.RunProcess(0), 1);
  ASSERT_EQ(run.RunProcess(1), 1);
  ZorFFParFile file;
  ZorFFIterCounter c;
  ASSERT_TRUE(file.Open(run.parPath, 0) && file.ReadCounter(c));
  file.Close();
  EXPECT_EQ(c.iteration, 1);
  EXPECT_EQ(bytesOf(run.project.CorrectedZIDName().str()).size(), bytesOf(run.project.InitialZIDName().str()).size());
  EXPECT_TRUE(std::filesystem::exists(run.project.ModelZIDName().str()));
  EXPECT_TRUE(std::filesystem::exists(run.project.MapName(0, 0, 0, 0, ZorFFProject::kDirtyMap).str()));
  const std::string before = bytesOf(run.project.CorrectedZIDName().str());
  run.statusTexts.clear();
  EXPECT_EQ(run.RunProcess(3), 1);
  EXPECT_TRUE(bytesOf(run.project.CorrectedZIDName().str()) == before);
  EXPECT_FALSE(std::filesystem::exists(run.project.LogName().str()));
  EXPECT_FALSE(std::filesystem::exists(run.project.GainFileName().str()));
  EXPECT_EQ(run.statusTexts, std::vector<std::string>{"Skip initial Self-calibration"});
}

// A project that keeps Stokes I alone: its gains are carried under RR and LL too, so that they reach the data.
TEST_F(SelfCal, StokesIAloneReachesBothHands) {
  TempDir work;
  ZorFFProject p;
  ASSERT_TRUE(buildProject(p, SAMPLE_ZID, work.dir(), "I"));
  const AStokesMix I(1, AStokesItem(0, -1), AStokesItem(1, -2));
  ASSERT_EQ(I.GetStokesID(), 1);
  p.params.mixes.Free();
  p.params.mixes.Add(I);
  // One sub-gain file of one item: antenna 3, phase 0.5 rad, at Stokes index 0 (I).
  AFile out;
  ASSERT_EQ(out.Open(p.GainDataName(0).GetString(), 0x8101), 1);
  int32_t n = 1;
  ASSERT_TRUE(out.WriteL(&n, 4));
  AGainItem it;
  it.time = 100;
  it.length = 300;
  it.source = 1;
  it.freqSel = 1;
  it.antenna = 3;
  it.refAnt = 1;
  it.stokes = 0;
  AGainParItem par;
  const std::complex<float> c[6] = {std::polar(1.0f, 0.5f), 0, 0, 0, 0, 0};
  ZorFFGainParRecord(par, 100, 8.4e9, c, true);
  it.pars.Add(par);
  it.K = 1;
  ASSERT_EQ(it.Store(out), 1);
  out.Close();
  AGainArray gains;
  AArray<AStokesMix> codes(0, 0, 8);
  EXPECT_EQ(ZorFFGatherGains(p, {0}, 1, gains, codes), 0);
  ASSERT_EQ(codes.count(), 3);
  EXPECT_EQ(codes(0).GetStokesID(), 1);
  EXPECT_EQ(codes(1).GetStokesID(), -1);
  EXPECT_EQ(codes(2).GetStokesID(), -2);
  ASSERT_EQ(gains.count(), 1);
  for (int s = 0; s < 3; ++s) EXPECT_FLOAT_EQ(gains(0).pars(gains.Index(0, s)).c[1], std::sin(0.5f)) << s;
  // A gathered item that does not load is left out.
  std::filesystem::resize_file(p.GainDataName(0).str(), 4 + 50);
  AGainArray again;
  ExpectBox(IDOK, "load item err");
  EXPECT_EQ(ZorFFGatherGains(p, {0}, 1, again, codes), 1);
  EXPECT_EQ(again.count(), 0);
  // A work item that was not written in this step contributes nothing.
  EXPECT_EQ(ZorFFGatherGains(p, {}, 1, again, codes), 0);
  EXPECT_EQ(again.count(), 0);
}

// "Create GAIN file...": initial over corrected in polar form; flagged values 1 + 0i with weight -1, flagged
// records left out.
TEST(GainRatioFile, InitialOverCorrected) {
  TempDir dir;
  auto make = [&](const char* name, float amp, float deg) {
    zidsim::Observation o = oneSource(6);
    o.tweak = [=](int n, AUVXGroup& g, AUVXVisibility& vis) {
      g.flags = n == 4 ? 1 : 0;
      for (int k = 0; k < vis.count(); ++k) {
        const float ph = deg * std::numbers::pi_v<float> / 180;
        vis.lpArray()[k] = AUVXComplex(amp * std::cos(ph), amp * std::sin(ph), (n == 2 && k == 1) ? -1 : 1);
      }
    };
    EXPECT_TRUE(zidsim::writeZID(dir.path(name), o));
    return dir.path(name);
  };
  const std::string i = make("I.zid", 2, 30), c = make("C.zid", 4, 10), g = dir.path("G.zid");
  ASSERT_EQ(ZorFFWriteGainZID(i.c_str(), c.c_str(), g.c_str(), nullptr, nullptr), 1);
  const auto recs = recordsOf(g);
  ASSERT_EQ(recs.size(), 5u) << "the flagged record is left out";
  for (size_t r = 0; r < recs.size(); ++r)
    for (size_t k = 0; k < recs[r].v.size(); ++k) {
      const AUVXComplex& v = recs[r].v[k];
      if (r == 2 && k == 1) {
        EXPECT_TRUE(v.re == 1 && v.im == 0 && v.weight == -1);
        continue;
      }
      EXPECT_NEAR(std::hypot(v.re, v.im), 0.5, 1e-6);
      EXPECT_NEAR(std::atan2(v.im, v.re) * 180 / std::numbers::pi, 20, 1e-4);
      EXPECT_EQ(v.weight, 1);
    }
  // Files that do not match give no output.
  const std::string other = dir.path("O.zid");
  ASSERT_TRUE(zidsim::writeZID(other, oneSource(3)));
  EXPECT_EQ(ZorFFWriteGainZID(i.c_str(), other.c_str(), dir.path("X.zid").c_str(), nullptr, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path("X.zid")));
}

// The result line of a work item: four good intervals with misfits summing to 0.0005 and 3, 4, 4, 4 solver
// iterations, and no good interval at all.
TEST(ConvergenceLine, MeansOfTheGoodIntervals) {
  EXPECT_EQ(ZorFFConvergenceLine(0.0005, 3 + 4 + 4 + 4, 4).str(), "0.000125, 3");
  EXPECT_EQ(ZorFFConvergenceLine(0, 0, 0).str(), "ERROR, Unknown");
}

}  // namespace steps_selfcal_test
