#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include <platcore/files.h>
#include <vector>

#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXFqTbl.h>

#include "fringe_sim.h"
#include "frmap/CorrscopeFRMap.h"
#include "test_util.h"

namespace frmap_test {

using namespace corrscope;

namespace {

struct Fixture {
  TempDir dir;
  std::string path = dir.path("fringe.zid");
  AUVXFile file;
  AUVXFqTbl fq;
  ABitArray IFs;
  FRMapWork work;
  explicit Fixture(const fringesim::Fringe& fr, int marked = 3) {
    EXPECT_TRUE(fringesim::write(path, fr));
    EXPECT_TRUE(file.Open(path.c_str(), 0));
    fq.Init(file, 1);
    IFs.reSize(fq.GetIFs());
    for (int i = 0; i < fq.GetIFs(); ++i) IFs(i, (marked >> i) & 1);
    work.in.file = &file;
    work.in.fq = &fq;
    work.in.IFs = &IFs;
    work.in.ant1 = 1;
    work.in.ant2 = 2;
    work.in.sourceName = "SIM-SOURCE  ";
    work.in.unit = "JY";
    work.p.nx = 64;
    work.p.ny = 256;
    work.p.start = fr.t0;
    work.p.stop = fr.t0 + fr.step * (fr.records - 1);
  }
};

}  // namespace

TEST(FRMapCentre, EvenSwapsHalvesOddPutsZeroAtMiddle) {
  for (int n : {1, 2, 4, 5, 7}) {
    std::vector<std::complex<float>> v(n);
    for (int k = 0; k < n; ++k) v[k] = (float)k;
    centre(v.data(), n, 1);
    for (int k = 0; k < n; ++k) EXPECT_EQ(v[(k + n / 2) % n].real(), (float)k) << n;
  }
}

// Injected tau and nu with noise: the peak lies within a cell of them and the SNR is the Rayleigh one.
TEST(FRMapSearch, DelayRatePeakAndSnr) {
  fringesim::Fringe fr;
  fr.sigma = 6.0;
  Fixture s(fr);
  s.work.p.xType = kXDelay;
  s.work.p.yType = kYFringeRate;
  FRMapResult r;
  ASSERT_EQ(s.work.Grid(r), 0) << r.error.GetString();
  EXPECT_EQ(r.nx2, 128);
  EXPECT_EQ(r.ny2, 512);
  const double cellX = (r.range.x.max - r.range.x.min) / (r.nx2 - 1);
  const double cellY = (r.range.y.max - r.range.y.min) / (r.ny2 - 1);
  EXPECT_LE(cellX, 1 / (2 * 32e6));
  // the peak cell without interpolation: the nearest one, within half a cell
  EXPECT_NEAR(r.peakX, fr.tau, cellX / 2);
  EXPECT_NEAR(r.peakY, fr.nu, cellY / 2);
  const double theory = fr.A * std::sqrt((double)r.gridded) / (fr.sigma * std::sqrt(2 - M_PI / 2));
  EXPECT_GT(theory, 15);
  EXPECT_LT(theory, 40);
  EXPECT_NEAR(r.snr / theory, 1.0, 0.10) << r.snr << " vs " << theory;
}

// The axis kinds on a noiseless fringe; each kind finds what its axes can show.
TEST(FRMapSearch, AxisKinds) {
  struct Case {
    int xType, yType, nx2, ny2;
    bool findTau, findNu;
  } cases[] = {
      {kXDelay, kYFringeRate, 128, 512, true, true},
      {kXDelay, kYTime, 128, 256, true, false},
      {kXFrequency, kYFringeRate, 64, 512, false, true},
      {kXFrequency, kYTime, 64, 256, false, false},
  };
  fringesim::Fringe fr;
  Fixture s(fr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xType * 10 + c.yType);
    s.work.p.xType = c.xType;
    s.work.p.yType = c.yType;
    s.work.p.xOver = s.work.p.yOver = 2;
    FRMapResult r;
    ASSERT_EQ(s.work.Grid(r), 0);
    EXPECT_EQ(r.nx2, c.nx2);
    EXPECT_EQ(r.ny2, c.ny2);
    const double cellX = (r.range.x.max - r.range.x.min) / (r.nx2 - 1);
    const double cellY = (r.range.y.max - r.range.y.min) / (r.ny2 - 1);
    if (c.findTau) {
      EXPECT_NEAR(r.peakX, fr.tau, cellX / 2);
    }
    if (c.findNu) {
      EXPECT_NEAR(r.peakY, fr.nu, cellY / 2);
    }
    if (c.xType == kXFrequency) {
      EXPECT_DOUBLE_EQ(r.range.x.min, 5e9);
      EXPECT_DOUBLE_EQ(r.range.x.max, 5e9 + 63e6);
    }
    if (c.yType == kYTime) {
      EXPECT_DOUBLE_EQ(r.range.y.min, fr.t0);
    }
    if (c.xType == kXFrequency && c.yType == kYTime) {
      EXPECT_NEAR(r.peak, 1.0, 1e-5);  // mean amplitude of a cell
    }
  }
}

TEST(FRMapSearch, SingleChannelWidensAndRefusesDelay) {
  fringesim::Fringe fr;
  fr.IFs = 1;
  fr.channels = 1;
  Fixture s(fr, 1);
  s.work.p.nx = 1;
  s.work.p.xType = kXDelay;
  FRMapResult r;
  EXPECT_EQ(s.work.Grid(r), 1);
  EXPECT_STREQ(r.error.GetString(), "Change axis X type.");
  EXPECT_DOUBLE_EQ(r.lowest, 5e9 - 0.5e6);
  EXPECT_DOUBLE_EQ(r.highest, 5e9 + 0.5e6);
  s.work.p.xType = kXFrequency;
  EXPECT_EQ(s.work.Grid(r), 0);
}

// In step-time mode a record at exactly start + ny x step still falls in (the stop gets 1e-7 more).
TEST(FRMapSearch, StepModeKeepsTheRecordAtTheEnd) {
  fringesim::Fringe fr;
  fr.records = 11;
  Fixture s(fr);
  s.work.p.stepMode = 1;
  s.work.p.ny = 10;
  s.work.p.step = 2.0;
  s.work.p.stop = -1;
  FRMapResult r;
  ASSERT_EQ(s.work.Grid(r), 0);
  EXPECT_DOUBLE_EQ(r.stop, fr.t0 + 20 + 1e-7);
  // All 11 records are gridded, the last on the last row.
  EXPECT_EQ(r.gridded, 11 * 64);
  EXPECT_GT(s.work.count(9, 0), 0.9f);
  s.work.p.stepMode = 0;
  s.work.p.stop = fr.t0 + 18;
  ASSERT_EQ(s.work.Grid(r), 0);
  EXPECT_EQ(r.gridded, 9 * 64);  // with a plain stop the record at the stop maps to row ny and is left out
}

TEST(FRMapSearch, LogOfEmptyCellIsNaNAndLeftOut) {
  fringesim::Fringe fr;
  Fixture s(fr, 1);        // only IF 1: the upper half of the band stays empty
  s.work.p.nx = 64;      // columns over the one IF's 32 channels, every other one empty
  s.work.p.visAs = kVisLogAmpl;
  FRMapResult r;
  ASSERT_EQ(s.work.Grid(r), 0);
  int nans = 0;
  for (int x = 0; x < r.nx2; ++x) nans += std::isnan(s.work.map(0, x));
  EXPECT_EQ(nans, 32);
  EXPECT_TRUE(std::isfinite(r.snr));
  EXPECT_NEAR(r.peak, 0.0, 1e-5);  // log10 of amplitude 1
  EXPECT_FALSE(std::isnan(s.work.map(r.peakRow, r.peakCol)));
}

TEST(FRMapSearch, StopsWhenCancelled) {
  fringesim::Fringe fr;
  Fixture s(fr);
  std::atomic<bool> stop{false};
  s.work.cancel = &stop;
  std::mt19937 gen(3);
  for (int k = 0; k < 5; ++k) {
    int at = std::uniform_int_distribution<int>(0, 255)(gen);
    struct Ctx {
      std::atomic<bool>* stop;
      int at;
    } ctx{&stop, at};
    stop = false;
    s.work.progressCtx = &ctx;
    s.work.progress = [](void* c, int n) {
      auto* x = static_cast<Ctx*>(c);
      if (n >= x->at) x->stop->store(true);
    };
    FRMapResult r;
    EXPECT_EQ(s.work.Grid(r), 2) << at;
    EXPECT_EQ(r.gridded, at * 64) << at;
  }
}

// A choice without data: a baseline, source or setup without records, no IF marked, a time range before the first
// record, every record flagged. Each is refused with a message and no value gridded.
TEST(FRMapSearch, AChoiceWithoutDataIsRefused) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> choose;
  } cases[] = {
      {"baseline 1-3", [](Fixture& s) { s.work.in.ant2 = 3; }},
      {"source 2", [](Fixture& s) { s.work.in.source = 2; }},
      {"setup 2", [](Fixture& s) { s.work.in.fqId = 2; }},
      {"no IF", [](Fixture& s) { for (int i = 0; i < s.IFs.count(); ++i) s.IFs(i, 0); }},
      {"before the records", [](Fixture& s) { s.work.p.start = 0, s.work.p.stop = 50; }},
      {"every record flagged", [](Fixture& s) {
         for (int n = 0; n < s.file.count(); ++n) {
           AUVXGroup g;
           ASSERT_TRUE(s.file.SeekUVGroup(n) && g.load(s.file));
           g.flags = 1;
           ASSERT_TRUE(s.file.SeekUVGroup(n) && g.store(s.file));
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fringesim::Fringe fr;
    Fixture s(fr);
    s.file.Close();
    ASSERT_TRUE(s.file.Open(s.path.c_str(), 1));
    c.choose(s);
    FRMapResult r;
    EXPECT_EQ(s.work.Grid(r), 1);
    EXPECT_EQ(std::string(r.error.GetString()).rfind("Not find data for this baseline", 0), 0u) << r.error.GetString();
    EXPECT_EQ(r.gridded, 0);
  }
}

// The autocorrelations of the baseline's antennas are summed per side; other antennas are ignored.
TEST(FRMapSearch, AutocorrelationSums) {
  fringesim::Fringe fr;
  fr.autoRecords = true;
  fr.records = 16;
  Fixture s(fr);
  s.work.p.ny = 16;
  s.work.p.autoCorr = 1;
  FRMapResult r;
  ASSERT_EQ(s.work.Grid(r), 0);
  EXPECT_DOUBLE_EQ(r.acSum[0] / r.acCount[0], 10.0);
  EXPECT_DOUBLE_EQ(r.acSum[1] / r.acCount[1], 20.0);
  EXPECT_EQ(r.gridded, 15 * 64);
  // The table line gives the peak's X and Y positions to the printed digits.
  CString line = FRTableLine(r);
  double v[8];
  char a[32], b[32];
  ASSERT_EQ(std::sscanf(line.GetString(), "%31s %31s %lf %lf %lf %lf %lf %lf %lf %lf", a, b, &v[0], &v[1], &v[2],
                        &v[3], &v[4], &v[5], &v[6], &v[7]),
            10);
  EXPECT_NEAR(v[4], r.peakX, std::fabs(r.peakX) * 1e-5);
  EXPECT_NEAR(v[5], r.peakY, std::fabs(r.peakY) * 1e-5);
  EXPECT_DOUBLE_EQ(v[6], 10.0);
  EXPECT_DOUBLE_EQ(v[7], 20.0);
}

// The maps reopen with the map file class and byte by byte.
TEST(FRMapFiles, HeaderBytesAndLayout) {
  fringesim::Fringe fr;
  Fixture s(fr);
  s.work.p.xType = kXDelay;
  s.work.p.yType = kYFringeRate;
  s.work.in.stokesIndex = 0;
  s.work.in.stokesCode = 1;
  FRMapResult r;
  ASSERT_EQ(s.work.Grid(r), 0);
  std::string mapPath = s.dir.path("map.exm"), cPath = s.dir.path("corrscope_map.exm");
  ASSERT_TRUE(s.work.Write(mapPath.c_str(), cPath.c_str(), r));
  std::string bytes = readAll(mapPath);
  ASSERT_EQ(bytes.size(), 168u + 4u * r.nx2 * r.ny2);
  auto at = [&](size_t o, auto v) {
    std::memcpy(&v, bytes.data() + o, sizeof(v));
    return v;
  };
  EXPECT_EQ(bytes.substr(0, 11), std::string("SIM-SOURCE\0", 11));
  EXPECT_EQ(at(16, int32_t()), 1 + 256 * 2);
  EXPECT_EQ(at(24, int64_t()), 0);
  EXPECT_EQ(at(32, int64_t()), 0);
  EXPECT_EQ(bytes.substr(40, 3), std::string("JY\0", 3));
  EXPECT_EQ(at(56, int16_t()), 0);
  EXPECT_EQ(at(58, int8_t()), 0);
  EXPECT_EQ(at(59, int8_t()), 1);
  EXPECT_EQ(at(60, int8_t()), -1);
  EXPECT_DOUBLE_EQ(at(64, double()), 5e9);
  EXPECT_DOUBLE_EQ(at(104, double()), 2 * 128 + 2);
  EXPECT_DOUBLE_EQ(at(112, double()), r.range.x.min);
  EXPECT_DOUBLE_EQ(at(136, double()), r.range.y.max);
  EXPECT_EQ(at(160, int32_t()), r.ny2);
  EXPECT_EQ(at(164, int32_t()), r.nx2);
  const size_t peak = 168 + 4 * ((size_t)r.peakRow * r.nx2 + r.peakCol);
  EXPECT_FLOAT_EQ(at(peak, float()), (float)r.peak);

  AMapFile m;
  ASSERT_TRUE(m.Open(mapPath.c_str(), 0));
  AMapHeader h;
  ASSERT_TRUE(h.Load(m));
  EXPECT_STREQ(h.Unit().GetString(), "JY");
  EXPECT_EQ(m.GetMatrixSize().cx, r.nx2);
  EXPECT_NEAR(m.GetMinMax().z.max, r.peak, 1e-6);
  EXPECT_EQ(readAll(cPath).size(), 168u + 8u * r.nx2 * r.ny2);

  s.work.p.visAs = kVisLogAmpl;
  ASSERT_EQ(s.work.Grid(r), 0);
  ASSERT_TRUE(s.work.Write(mapPath.c_str(), cPath.c_str(), r));
  EXPECT_EQ(readAll(mapPath).substr(40, 4), std::string("Log\0", 4));
}

TEST(FRMapFiles, ScratchMapsAreFreshAndInTheTemporaryFolder) {
  CString a = NewScratchMapPath(), b = NewScratchMapPath();
  ASSERT_FALSE(a.IsEmpty());
  EXPECT_NE(std::string(a.GetString()), std::string(b.GetString()));
  EXPECT_EQ(std::string(a.GetString()).rfind(ScratchFolder().GetString(), 0), 0u);
  std::remove(a);
  std::remove(b);
}

// Three runs append three lines under one head; the table appears at its path only when closed. A failed
// write is reported once and leaves no table.
TEST(FRMapFiles, TextTable) {
  TempDir dir;
  const std::string path = dir.path("peaks.txt");
  fringesim::Fringe fr;
  Fixture s(fr);
  s.work.p.xType = kXDelay;
  s.work.p.yType = kYFringeRate;
  const CString head = FRTableHead("OBS", s.path.c_str(), "SIM-SOURCE", "TLSC1", "TLSC2", "1-2", 32, 2.0, 2460000.5,
                                   " IF1(5000MHz) + IF2(5032MHz)", "RR", kXDelay, kYFringeRate);
  EXPECT_NE(std::string(head.GetString()).find("Start date: 25-02-2023\n"), std::string::npos) << head.GetString();
  EXPECT_NE(std::string(head.GetString()).find("\tDelay    \tF.Rate   \tACorr ampl1\tACorr ampl2\n"), std::string::npos);
  {
    FRTextTable table;
    ASSERT_TRUE(table.Open(path.c_str(), head));
    for (int k = 0; k < 3; ++k) {
      FRMapResult r;
      ASSERT_EQ(s.work.Grid(r), 0);
      ASSERT_TRUE(table.Append(FRTableLine(r)));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(table.Close());
  }
  const std::string text = readAll(path);
  EXPECT_EQ(text.rfind("Experiment: OBS\n", 0), 0u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10 + 3);
  EXPECT_EQ(text.find("Experiment"), text.rfind("Experiment"));

  const std::string bad = dir.path("short.txt");
  FRTextTable table;
  ASSERT_TRUE(table.Open(bad.c_str(), head));
  plat::setWriteBudget(0);
  FRMapResult r;
  ASSERT_EQ(s.work.Grid(r), 0);
  EXPECT_FALSE(table.Append(FRTableLine(r)));
  EXPECT_FALSE(table.Append(FRTableLine(r)));
  plat::setWriteBudget(-1);
  EXPECT_EQ(std::string(table.error.GetString()), "Can`t create out text file: " + bad);
  EXPECT_FALSE(table.Close());
  EXPECT_FALSE(std::filesystem::exists(bad));
  // no scratch file is left beside the table of the first part
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()), std::filesystem::directory_iterator()), 1);
}

}  // namespace frmap_test
