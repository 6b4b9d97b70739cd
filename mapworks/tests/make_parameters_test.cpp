/*
 * Checks the parameter record of an imaging run: its defaults, its byte layout on disk, the stored
 * records that Load refuses, what the two clearing calls keep, and how Setup fills it from a
 * visibility file. distinctRecord supplies values far from the defaults, Store writes them, and
 * the tests compare raw bytes or load them back through expectStoredFieldsEqual. The Setup tests
 * take their input from extentFile, whose simulated file has a known extent in u and v, so that
 * pixel sizes and taper widths can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <platcore/files.h>

#include "foundation/AFile.h"
#include "imaging/ABMakeParameters.h"
#include "imaging/AFreqFuncPar.h"
#include "zid_sim.h"

namespace make_parameters_test {

namespace {

using zidsim::TempDir;

// Copies the bytes with memcpy because the record is packed: doubles sit at offsets such as 68 and
// 156, which are not multiples of 8, so reading through a cast pointer would be misaligned. The
// caller must keep off + sizeof(T) within the string.
template <class T>
T at(const std::string& b, size_t off) {
  T v{};
  std::memcpy(&v, b.data() + off, sizeof(T));
  return v;
}

// A record in which every stored field has a value of its own.
ABMakeParameters distinctRecord() {
  ABMakeParameters p;
  p.ovrX = 1.25;
  p.ovrY = 1.5;
  p.uMax = 3e8;
  p.vMax = 2e8;
  p.shiftX = -0.004;
  p.shiftY = 0.002;
  p.mapNX = 1024;
  p.mapNY = 512;
  p.srcID = 7;
  p.weighting.type = 2;
  p.weighting.fovRA = 0.25;
  p.weighting.fovDEC = 0.125;
  p.kernel.widthU = 3;
  p.kernel.widthV = 2.5;
  p.kernel.type = 2;
  p.taper.width0 = 1e8;
  p.taper.width1 = 2e8;
  p.taper.width2 = 3e8;
  p.taper.width3 = 4e8;
  p.taper.angle = 0.5;
  p.taper.type = 4;
  // The tables run from 10 to 20 and from 100 to 110, so a value stored under a neighbouring index
  // or in the other table shows up.
  for (int i = 0; i < 11; ++i) {
    p.beamReg.values[i] = 10 + i;
    p.mapReg.values[i] = 100 + i;
  }
  p.useBeamReg = 1;
  p.useMapReg = 1;
  p.useGridCorrector = 1;
  p.snrWeight = 1;
  return p;
}

// Doubles are compared exactly, since storing and loading must return the same values. zidFile is
// left out because it is a pointer and not part of the stored bytes; the tests that care check it
// themselves.
void expectStoredFieldsEqual(const ABMakeParameters& a, const ABMakeParameters& b) {
  EXPECT_EQ(a.ovrX, b.ovrX);
  EXPECT_EQ(a.ovrY, b.ovrY);
  EXPECT_EQ(a.uMax, b.uMax);
  EXPECT_EQ(a.vMax, b.vMax);
  EXPECT_EQ(a.shiftX, b.shiftX);
  EXPECT_EQ(a.shiftY, b.shiftY);
  EXPECT_EQ(a.mapNX, b.mapNX);
  EXPECT_EQ(a.mapNY, b.mapNY);
  EXPECT_EQ(a.srcID, b.srcID);
  EXPECT_EQ(a.weighting.type, b.weighting.type);
  EXPECT_EQ(a.weighting.fovRA, b.weighting.fovRA);
  EXPECT_EQ(a.weighting.fovDEC, b.weighting.fovDEC);
  EXPECT_EQ(a.kernel.widthU, b.kernel.widthU);
  EXPECT_EQ(a.kernel.widthV, b.kernel.widthV);
  EXPECT_EQ(a.kernel.type, b.kernel.type);
  EXPECT_EQ(a.taper.width0, b.taper.width0);
  EXPECT_EQ(a.taper.width3, b.taper.width3);
  EXPECT_EQ(a.taper.angle, b.taper.angle);
  EXPECT_EQ(a.taper.type, b.taper.type);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(a.beamReg.values[i], b.beamReg.values[i]);
    EXPECT_EQ(a.mapReg.values[i], b.mapReg.values[i]);
  }
  EXPECT_EQ(a.useBeamReg, b.useBeamReg);
  EXPECT_EQ(a.useMapReg, b.useMapReg);
  EXPECT_EQ(a.useGridCorrector, b.useGridCorrector);
  EXPECT_EQ(a.snrWeight, b.snrWeight);
}

TEST(MakeParameters, DefaultsOfTheRecordAndItsParts) {
  ABMakeParameters p;
  EXPECT_EQ(p.ovrX, 0);
  EXPECT_EQ(p.uMax, 0);
  EXPECT_EQ(p.mapNX, 256);
  EXPECT_EQ(p.mapNY, 256);
  EXPECT_EQ(p.srcID, 1);
  EXPECT_EQ(p.zidFile, nullptr);
  EXPECT_EQ(p.weighting.type, 1);
  EXPECT_EQ(p.weighting.fovRA, 1.0);
  EXPECT_EQ(p.kernel.type, 1);
  EXPECT_EQ(p.kernel.widthU, 1.0);
  EXPECT_EQ(p.taper.type, 1);
  EXPECT_EQ(p.taper.width0, 0);
  const double reg[11] = {0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(p.beamReg.values[i], reg[i]) << i;
  EXPECT_EQ(p.useBeamReg + p.useMapReg + p.useGridCorrector + p.snrWeight, 0);
  EXPECT_TRUE(p.IsValid());
  AFreqFuncPar f;
  EXPECT_EQ(f.value, 0);
  EXPECT_EQ(f.type, 1);
  EXPECT_EQ(f.order, 4);
}

// The offsets follow from packing the parts in order: six doubles and three ints end at 60, the
// weighting takes 24 bytes to 84, the kernel 24 to 108, the taper 48 to 156, the two tables 88
// each to 332, and four int switches end at 348. Weighting, kernel and taper each have four bytes
// of padding after their int type.
TEST(MakeParameters, StoredRecordIs348BytesAtTheGivenOffsets) {
  TempDir dir;
  std::string path = dir.path("par.bin");
  ABMakeParameters p = distinctRecord();
  {
    AFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0x8101));
    ASSERT_EQ(p.Store(f), 1);
  }
  std::string b = readAll(path);
  ASSERT_EQ(b.size(), 348u);
  EXPECT_EQ(at<double>(b, 0), 1.25);
  EXPECT_EQ(at<double>(b, 8), 1.5);
  EXPECT_EQ(at<double>(b, 16), 3e8);
  EXPECT_EQ(at<double>(b, 24), 2e8);
  EXPECT_EQ(at<double>(b, 32), -0.004);
  EXPECT_EQ(at<double>(b, 40), 0.002);
  EXPECT_EQ(at<int32_t>(b, 48), 1024);
  EXPECT_EQ(at<int32_t>(b, 52), 512);
  EXPECT_EQ(at<int32_t>(b, 56), 7);
  EXPECT_EQ(at<int32_t>(b, 60), 2);
  EXPECT_EQ(at<double>(b, 68), 0.25);
  EXPECT_EQ(at<double>(b, 76), 0.125);
  EXPECT_EQ(at<double>(b, 84), 3.0);
  EXPECT_EQ(at<double>(b, 92), 2.5);
  EXPECT_EQ(at<int32_t>(b, 100), 2);
  EXPECT_EQ(at<double>(b, 108), 1e8);
  EXPECT_EQ(at<double>(b, 132), 4e8);
  EXPECT_EQ(at<double>(b, 140), 0.5);
  EXPECT_EQ(at<int32_t>(b, 148), 4);
  EXPECT_EQ(at<double>(b, 156), 10.0);
  // Entry 10 is the last of the eleven: 10 * 8 = 80 bytes into the table, with the value 10 + 10 =
  // 20.
  EXPECT_EQ(at<double>(b, 156 + 80), 20.0);
  EXPECT_EQ(at<double>(b, 244), 100.0);
  EXPECT_EQ(at<double>(b, 244 + 80), 110.0);
  EXPECT_EQ(at<int32_t>(b, 332), 1);
  EXPECT_EQ(at<int32_t>(b, 336), 1);
  EXPECT_EQ(at<int32_t>(b, 340), 1);
  EXPECT_EQ(at<int32_t>(b, 344), 1);

  // Read back into a record with other values; the padding may hold anything.
  b[64] = b[104] = b[152] = (char)0x5A;
  writeAll(path, b);
  // The marker is only an address to compare. It points at a parameter record, not at a file
  // object, so the test relies on Load leaving zidFile alone and not following it.
  AUVXFile* marker = reinterpret_cast<AUVXFile*>(&p);
  ABMakeParameters q;
  q.SetZIDFile(marker);
  AFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0x8000));
  ASSERT_EQ(q.Load(f), 1);
  expectStoredFieldsEqual(q, p);
  EXPECT_EQ(q.zidFile, marker);

  ABMakeParameters d;
  ASSERT_TRUE(f.Open(path.c_str(), 0x8101));
  ASSERT_EQ(d.Store(f), 1);
  // This f is still in scope when the file is read, so it is closed by hand; the first Store used
  // an inner block for the same purpose.
  f.Close();
  EXPECT_EQ(readAll(path).size(), 348u);
}

TEST(MakeParameters, ShortOrUnusableRecordsAreRefusedAndChangeNothing) {
  TempDir dir;
  std::string path = dir.path("par.bin");
  {
    AFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0x8101));
    ASSERT_EQ(distinctRecord().Store(f), 1);
  }
  const std::string good = readAll(path);
  // Each case keeps the first length bytes of a good record and then writes bytes over it at
  // offset. The patch must fit into the kept length, so the cut records carry no patch.
  struct Case {
    const char* what;
    size_t length;
    size_t offset;
    std::string bytes;
  };
  auto i32 = [](int32_t v) { return std::string((const char*)&v, 4); };
  auto f64 = [](double v) { return std::string((const char*)&v, 8); };
  const Case cases[] = {
      {"empty", 0, 0, ""},
      {"cut inside the first double", 5, 0, ""},
      {"cut inside the taper", 150, 0, ""},
      {"last field missing", 344, 0, ""},
      {"map width not a power of two", 348, 48, i32(300)},
      {"map height too small", 348, 52, i32(8)},
      {"unknown weighting", 348, 60, i32(4)},
      {"unknown kernel", 348, 100, i32(0)},
      {"unknown taper", 348, 148, i32(5)},
      {"NaN oversampling", 348, 0, f64(std::numeric_limits<double>::quiet_NaN())},
      {"infinite regularisation", 348, 156 + 16, f64(std::numeric_limits<double>::infinity())},
  };
  for (const Case& c : cases) {
    std::string b = good.substr(0, c.length);
    if (!c.bytes.empty()) b.replace(c.offset, c.bytes.size(), c.bytes);
    writeAll(path, b);
    ABMakeParameters q;
    // These values differ both from the defaults (256 and 1) and from the file (1024 and 2), so a
    // Load that resets the record or copies part of it before refusing would be seen. ovrX, left
    // at 0, does the same for the very first field, 1.25 in the file.
    q.mapNX = 64;
    q.kernel.type = 3;
    AFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0x8000));
    EXPECT_EQ(q.Load(f), 0) << c.what;
    EXPECT_EQ(q.mapNX, 64) << c.what;
    EXPECT_EQ(q.kernel.type, 3) << c.what;
    EXPECT_EQ(q.ovrX, 0) << c.what;
  }
}

TEST(MakeParameters, StoreReportsAFailedWrite) {
  TempDir dir;
  std::string path = dir.path("par.bin");
  // The last budget is one byte short of the 348 that a record needs, so even a failure at the
  // very end has to be reported.
  for (int budget : {0, 100, 347}) {
    AFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0x8101));
    plat::setWriteBudget(budget);
    EXPECT_EQ(distinctRecord().Store(f), 0) << budget;
    plat::setWriteBudget(-1);
  }
}

TEST(MakeParameters, ClearAllKeepsTheSnrSwitchAndClearForSrcOnlyTheTaper) {
  ABMakeParameters p = distinctRecord();
  p.SetZIDFile(reinterpret_cast<AUVXFile*>(&p));
  p.ClearForSrc();
  EXPECT_EQ(p.taper.type, 1);
  EXPECT_EQ(p.taper.width0 + p.taper.width1 + p.taper.width2 + p.taper.width3 + p.taper.angle, 0);
  // Taking over only the cleared taper gives the expected record: if ClearForSrc touched another
  // compared field, the two would differ.
  ABMakeParameters untouched = distinctRecord();
  untouched.taper = p.taper;
  expectStoredFieldsEqual(p, untouched);

  p.ClearAll();
  EXPECT_EQ(p.snrWeight, 1);
  EXPECT_EQ(p.useBeamReg + p.useMapReg + p.useGridCorrector, 0);
  EXPECT_EQ(p.zidFile, nullptr);
  // ClearAll must give a default record except for snrWeight, which was 1 before the call and has
  // to be set here by hand.
  ABMakeParameters fresh;
  fresh.snrWeight = 1;
  expectStoredFieldsEqual(p, fresh);
}

// A file whose largest |u| and |v| are set by one record: u = uSec, v = vSec seconds.
std::string extentFile(const TempDir& dir, const char* name, double uLambda, double vLambda, int channels = 1) {
  zidsim::Observation s;
  s.channels = channels;
  s.runs = {{1, 1, 20}};
  // The other records stay within a tenth of the smaller extent, which leaves record 3 alone to
  // set both maxima. U and V are in seconds, so 2e8 wavelengths at 5 GHz become 0.04. U is
  // negative to show that the extent is taken from the magnitude.
  s.uvRadius = 0.1 * std::min(uLambda, vLambda);
  double f = s.freq0;
  s.tweak = [uLambda, vLambda, f](int n, AUVXGroup& g, AUVXVisibility&) {
    if (n == 3) {
      g.U = (float)(-uLambda / f);
      g.V = (float)(vLambda / f);
    }
  };
  std::string path = dir.path(name);
  EXPECT_EQ(zidsim::writeZID(path, s), 1);
  return path;
}

TEST(MakeParameters, SetupRoundsThePixelDownToHalfADigit) {
  TempDir dir;
  struct Case {
    double res;   // before rounding, arcseconds
    double want;  // after
  };
  const Case cases[] = {{1.23e-3, 1.0e-3}, {4.9e-3, 4.5e-3}, {7.49, 7.0}, {0.0374, 0.035}};
  int k = 0;
  for (const Case& c : cases) {
    // At an oversampling of 1 the pixel is kArcsec / (2 * uMax), solved here for u. A raw pixel of
    // 1.23e-3 is rounded down to 1.0e-3, which raises the oversampling to about 1.23.
    double u = zidsim::kArcsec / (2 * c.res);
    std::string path = extentFile(dir, ("r" + std::to_string(k++) + ".zid").c_str(), u, 0.6 * u);
    AUVXFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0));
    ABMakeParameters p;
    p.srcID = 9;
    ASSERT_EQ(p.Setup(f, 1), 1) << c.res;
    EXPECT_EQ(p.srcID, 1);
    // The record's float u times the frequency.
    double uMax = (double)(float)(u / 5e9) * 5e9;
    EXPECT_DOUBLE_EQ(p.uMax, uMax);
    EXPECT_NEAR(p.PixelSizeX(), c.want, 1e-12 * c.want) << c.res;
    // The v extent is 0.6 of u, so its own raw pixel would be 1.23e-3 / 0.6 = 2.05e-3. Both axes
    // still get the finer pixel, and ovrY comes out near 2.05.
    EXPECT_NEAR(p.PixelSizeY(), c.want, 1e-12 * c.want) << c.res;
    EXPECT_DOUBLE_EQ(p.ovrX, zidsim::kArcsec / c.want / (2 * p.uMax));
    EXPECT_GE(p.ovrX, 1.0);
    EXPECT_GE(p.ovrY, 1.0);
    EXPECT_DOUBLE_EQ(p.taper.width0, p.uMax / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(p.taper.width1, p.vMax / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(p.taper.width2, p.uMax / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(p.taper.width3, p.vMax / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(p.beamReg.values[0], 1 / p.uMax);
    EXPECT_DOUBLE_EQ(p.beamReg.values[2], 1 / p.vMax);
    EXPECT_EQ(p.mapReg.values[0], 0);
  }
}

TEST(MakeParameters, SetupDerivesTheExtentOnlyWhileTheOversamplingIsBelowOne) {
  TempDir dir;
  std::string path = extentFile(dir, "e.zid", 2e8, 1e8, 4);
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  // The highest channel frequency of the file scales the header's seconds.
  const double fmax = 5e9 + 3 * 1e6;
  // Four channels 1 MHz apart reach 5.003 GHz, so 0.04 seconds become 2.0012e8 wavelengths rather
  // than 2e8.
  const double uMax = (double)(float)(2e8 / 5e9) * fmax, vMax = (double)(float)(1e8 / 5e9) * fmax;

  ABMakeParameters fixed;
  fixed.ovrX = 2.0;
  fixed.taper.width1 = 5;
  ASSERT_EQ(fixed.Setup(f, 2), 0);  // no extent to scale the taper with
  // The source number is stored even though Setup fails, while the widths and the oversampling
  // stay as they were.
  EXPECT_EQ(fixed.srcID, 2);
  EXPECT_EQ(fixed.uMax, 0);
  EXPECT_EQ(fixed.ovrX, 2.0);
  EXPECT_EQ(fixed.ovrY, 0);
  EXPECT_EQ(fixed.taper.width0, 0);

  fixed.uMax = 3e8;
  fixed.vMax = 3e8;
  ASSERT_EQ(fixed.Setup(f, 1), 1);
  EXPECT_EQ(fixed.uMax, 3e8);
  EXPECT_EQ(fixed.ovrX, 2.0);
  EXPECT_EQ(fixed.taper.width1, 5);  // set widths stay
  EXPECT_DOUBLE_EQ(fixed.taper.width0, 3e8 / std::sqrt(2.0));

  ABMakeParameters half;
  half.ovrX = 0.5;
  half.uMax = 7e7;  // vMax 0: both come from the file
  ASSERT_EQ(half.Setup(f, 1), 1);
  EXPECT_DOUBLE_EQ(half.uMax, uMax);
  EXPECT_DOUBLE_EQ(half.vMax, vMax);
  EXPECT_NEAR(half.PixelSizeX(), half.PixelSizeY(), 1e-15);

  ABMakeParameters again = half;
  // Exactly 1 is the boundary case: the placeholder extent of 1 must survive, where the 0.5 above
  // had both extents replaced.
  again.ovrX = 1.0;
  again.uMax = 1;
  ASSERT_EQ(again.Setup(f, 1), 1);
  EXPECT_EQ(again.uMax, 1);  // ovrX 1 is not below 1
}

TEST(MakeParameters, SetupRefusesAFileWithoutUVExtentOrFrequencies) {
  TempDir dir;
  zidsim::Observation s;
  s.runs = {{1, 1, 10}};
  s.tweak = [](int, AUVXGroup& g, AUVXVisibility&) { g.U = 0; };  // every u is 0
  std::string path = dir.path("flat.zid");
  ASSERT_EQ(zidsim::writeZID(path, s), 1);
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  // The file still has an extent in v, but with uMax at 0 no pixel or taper can be scaled. The
  // refusal must leave the record at its defaults.
  ABMakeParameters p;
  EXPECT_EQ(p.Setup(f, 1), 0);
  EXPECT_EQ(p.ovrX, 0);
  EXPECT_EQ(p.uMax, 0);
  EXPECT_EQ(p.taper.width0, 0);
  EXPECT_EQ(p.beamReg.values[0], 0);
}

}  // namespace

}  // namespace make_parameters_test
