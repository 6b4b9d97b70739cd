// Frequency-time maps of one baseline: the DFT plan, the rearranged transforms, the delay-rate peak of a
// synthetic fringe, the sums in a cell, the one-channel range, the map file's unit and the window title.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <axes/AMatrixAccess.h>
#include <maps/ACMapFile.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <zid/AUVXFile.h>

#include "analysis/AFqTimeMap.h"
#include "zid_sim.h"

namespace analysis_skymap_fqtime_test {

namespace {

using cfloat = std::complex<float>;
using zidsim::kPi;

// Compares the plan with a direct sum for a power of two, a composite length and a prime. The sum
// has the sign -2 pi i and no scaling, so any factor of 1 / n has to come from the caller of the
// plan.
TEST(FqTimeDFT, PlanEqualsTheBruteForceTransform) {
  for (int n : {8, 12, 13}) {
    ADFTPlan plan;
    ASSERT_TRUE(plan.Init(n));
    std::vector<cfloat> x(n), X(n);
    for (int k = 0; k < n; ++k) x[k] = cfloat((float)std::cos(0.7 * k * k + 1), (float)std::sin(1.3 * k) - 0.2f);
    for (int k = 0; k < n; ++k) {
      // The reference is summed in double, so the error measured is that of the plan; the
      // tolerance grows with n.
      std::complex<double> s = 0;
      for (int j = 0; j < n; ++j) s += std::complex<double>(x[j]) * std::polar(1.0, -2 * kPi * k * j / n);
      X[k] = cfloat(s);
    }
    // Forward works in place, so the reference X has to be complete before this call destroys the
    // input.
    ASSERT_EQ(plan.Forward(x.data()), 1);
    for (int k = 0; k < n; ++k) EXPECT_LT(std::abs(x[k] - X[k]), 1e-5 * n) << "n " << n << " bin " << k;
  }
  // A plan that could not be set up must refuse to run, not touch the data with a length of 0.
  ADFTPlan none;
  EXPECT_FALSE(none.Init(0));
  std::vector<cfloat> y(4, 1.0f);
  EXPECT_EQ(none.Forward(y.data()), 0);
}

// A fringe of bin k along a column lands on row R div 2 + k (k counted from -R div 2), scaled by 1 / R; the
// same along a row, for even and odd lengths.
TEST(FqTimeDFT, ZeroBinInTheMiddleForEvenAndOddLengths) {
  // The bins include both ends of the output: for n = 8, k = -4 lands on 4 - 4 = 0 and k = 3 on 7;
  // for n = 9, where 9 / 2 is 4, k = -4 lands on 0 and k = 4 on 8. Length 1 has its only bin at 0.
  struct Case {
    int n, k;
  } cases[] = {{8, 0}, {8, 3}, {8, -4}, {9, 0}, {9, 4}, {9, -4}, {5, -2}, {5, 2}, {1, 0}};
  for (const Case& c : cases) {
    for (int axis = 0; axis < 2; ++axis) {
      // The other dimension is 3 long and is not transformed, so the same peak must appear in each
      // of its three lines.
      const int R = axis == 0 ? c.n : 3, C = axis == 0 ? 3 : c.n;
      AMatrix<cfloat> m((unsigned)R, (unsigned)C);
      for (int r = 0; r < R; ++r)
        for (int col = 0; col < C; ++col) {
          const int i = axis == 0 ? r : col;
          m((unsigned)r, (unsigned)col) = cfloat(std::polar(2.0, 2 * kPi * c.k * i / c.n));
        }
      ADFTPlan rows, cols;
      // A row holds C elements and a column R, so the plan for rows has length C and the one for
      // columns length R.
      rows.Init(C);
      cols.Init(R);
      TransformFqTimeMap(m, axis == 1, axis == 0, rows, cols);
      const int want = c.n / 2 + c.k;
      for (int r = 0; r < R; ++r)
        for (int col = 0; col < C; ++col) {
          const int i = axis == 0 ? r : col;
          // The fringe has amplitude 2, and the scaling by the length brings its peak back to 2
          // instead of 2 n.
          EXPECT_NEAR(std::abs(m((unsigned)r, (unsigned)col)), i == want ? 2.0 : 0.0, 1e-5)
              << "n " << c.n << " k " << c.k << " axis " << axis << " at " << r << "," << col;
        }
    }
  }
}

// One baseline with a unit fringe whose phase is 2 pi (f tau + t rho). The lambda holds this and
// reads tau and rho only when the file is written, so a test may set them after construction but
// before it builds the FqTimeFile. For the same reason a Fringe must not be copied: the copy's
// lambda would still read the first object.
struct Fringe {
  zidsim::Observation obs;
  double tau = 0, rho = 0;  // s, Hz
  Fringe() {
    obs.antennas = 2;
    obs.channels = 32;
    obs.runs = {{1, 1, 64}};
    obs.tweak = [this](int, AUVXGroup& g, AUVXVisibility& vis) {
      for (int c = 0; c < obs.channels; ++c) {
        const double f = obs.Freq(1, 0, c);
        vis(c, 0, 0) = AUVXComplex(0, 0, 1);
        const std::complex<double> z = std::polar(1.0, 2 * kPi * (f * tau + g.time * rho));
        vis(c, 0, 0) = AUVXComplex(z.real(), z.imag(), 1);
      }
    };
  }
};

// The order of the members matters: zid is built from dir, and on destruction the file goes before
// the folder it lies in. The checks in the constructor are EXPECT, since ASSERT returns a
// value-less return that a constructor does not allow.
struct FqTimeFile {
  zidsim::TempDir dir;
  std::string zid;
  AUVXFile file;
  AIFqTimeParam par;
  explicit FqTimeFile(const zidsim::Observation& obs) : zid(dir.folder() + "f.zid") {
    EXPECT_EQ(zidsim::writeZID(zid, obs), 1);
    EXPECT_EQ(file.Open(zid.c_str(), 0), 1);
    par.Init(file, 1);
  }
};

// Returns null when the map cannot be opened, leaving h and r untouched. The caller owns the
// matrix, which outlives the file object closed on return.
std::unique_ptr<AMatrix<float>> readMap(const CString& path, AMapHeader* h = nullptr, TMinMax* r = nullptr) {
  AMapFile f;
  if (!f.Open(path, 0)) return nullptr;
  if (h) h->Load(f);
  if (r) *r = f.GetMinMax();
  return std::unique_ptr<AMatrix<float>>(f.GetMatrix());
}

TEST(FqTimeMap, DelayRatePeakInTheCellNearestTheFringe) {
  struct Case {
    double kDelay, kRate;  // in bins of the transforms
  } cases[] = {{5, 3}, {-7, -2}, {0, 0}, {2.4, -9.3}};
  for (const Case& c : cases) {
    Fringe fr;
    // One bin is one turn over the whole band or the whole time: 64 records at 10 s make T = 640
    // s, so a rate of 3 bins is 3 / 640 Hz.
    const double span = fr.obs.chanStep * 32, T = 10.0 * 64;
    fr.tau = c.kDelay / span;
    fr.rho = c.kRate / T;
    FqTimeFile f(fr.obs);
    EXPECT_EQ(f.par.mapSizeX, 32);
    EXPECT_EQ(f.par.mapSizeY, 64) << "records per baseline";
    AFqTimeResult res;
    CString err;
    ASSERT_EQ(MakeFqTimeMap(f.par, f.file, 1, f.dir.folder().c_str(), nullptr, res, err), 1) << (const char*)err;
    AMapHeader h;
    TMinMax r;
    auto m = readMap(res.path, &h, &r);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->rows(), 64u);
    ASSERT_EQ(m->columns(), 32u);
    int br = 0, bc = 0;
    // The strict comparison keeps the first cell if several are equal.
    for (unsigned i = 0; i < 64; ++i)
      for (unsigned j = 0; j < 32; ++j)
        if ((*m)(i, j) > (*m)((unsigned)br, (unsigned)bc)) br = (int)i, bc = (int)j;
    // The axis has n - 1 steps between its end cells, so a cell is 1 / (31 chanStep) while a bin
    // is 1 / (32 chanStep). A delay of 5 bins lies at 16 + 5 * 31 / 32 = 20.84 and rounds to
    // column 21, which is 16 + 5.
    const double wx = (r.x.max - r.x.min) / 31, wy = (r.y.max - r.y.min) / 63;
    EXPECT_EQ(bc, (int)std::lround((fr.tau - r.x.min) / wx)) << c.kDelay;
    EXPECT_EQ(br, (int)std::lround((fr.rho - r.y.min) / wy)) << c.kRate;
    EXPECT_DOUBLE_EQ(r.x.min, -16 / (fr.obs.chanStep * 31));
    // Row 32 is the zero rate, which leaves 31 rows above it, each 1 / (63 * 10 s) high.
    EXPECT_DOUBLE_EQ(r.y.max, 31 / 630.0);
    EXPECT_EQ(h.Unit(), "Jy");
    EXPECT_EQ(h.Source(), "SIM-SOURCE");
    EXPECT_EQ(h.epoch, 1 | (2 << 8)) << "the baseline's antenna bytes";
    EXPECT_DOUBLE_EQ(h.freq, fr.obs.freq0);
    EXPECT_EQ(res.title, "SIM-SOURCE, FqS 1,  " + h.mix.asString() + ", 1-2 (Color)");
    AFqTimeAccess acc(res.path);
    CString line = acc.GetHeaderStr(nullptr);
    EXPECT_EQ(line.Find("Start frequency 5000MHz, Baseline 1-2, Max. val.: "), (int)strlen("SIM-SOURCE, ") +
                                                                                     h.mix.asString().GetLength() + 2)
        << (const char*)line;
  }
}

// Even and odd sizes: the cell of the zero bin (n div 2) lies at 0 on both axes, and the ranges span n - 1 cells
// of 1 / span each.
TEST(FqTimeMap, TheZeroBinCellLiesAtZeroOnBothAxes) {
  struct Case {
    int channels, records;
  } cases[] = {{32, 64}, {31, 63}, {32, 63}, {31, 64}, {3, 5}};
  for (const Case& c : cases) {
    Fringe fr;
    fr.obs.channels = c.channels;
    fr.obs.runs = {{1, 1, c.records}};
    FqTimeFile f(fr.obs);
    ASSERT_EQ(f.par.mapSizeX, c.channels);
    ASSERT_EQ(f.par.mapSizeY, c.records);
    AFqTimeResult res;
    CString err;
    ASSERT_EQ(MakeFqTimeMap(f.par, f.file, 1, f.dir.folder().c_str(), nullptr, res, err), 1) << (const char*)err;
    TMinMax r;
    auto m = readMap(res.path, nullptr, &r);
    ASSERT_TRUE(m);
    const int C = c.channels, R = c.records;
    // For C = 32 the zero column is 16 and the range runs from -16 to 15 cells; for C = 31 it is
    // 15 and the range is symmetric, -15 to 15.
    const double wx = 1 / (fr.obs.chanStep * (C - 1)), wy = 1 / (10.0 * (R - 1));
    EXPECT_NEAR(r.x.min, -(C / 2) * wx, 1e-9 * wx) << C;
    EXPECT_NEAR(r.x.max, (C - 1 - C / 2) * wx, 1e-9 * wx) << C;
    EXPECT_NEAR(r.y.min, -(R / 2) * wy, 1e-9 * wy) << R;
    EXPECT_NEAR(r.y.max, (R - 1 - R / 2) * wy, 1e-9 * wy) << R;
    AMnMxMCTransform t(r, R, C);
    EXPECT_NEAR(t.MPXtoRPX(C / 2), 0, 1e-9 * wx) << C;
    EXPECT_NEAR(t.MPYtoRPY(R / 2), 0, 1e-9 * wy) << R;
    // No delay and no rate: the peak is in that cell.
    unsigned br = 0, bc = 0;
    for (unsigned i = 0; i < m->rows(); ++i)
      for (unsigned j = 0; j < m->columns(); ++j)
        if ((*m)(i, j) > (*m)(br, bc)) br = i, bc = j;
    EXPECT_EQ(br, (unsigned)(R / 2));
    EXPECT_EQ(bc, (unsigned)(C / 2));
  }
}

// Map type and visibility part: the title's ending and the unit.
TEST(FqTimeMap, TitleAndUnitByMapTypeAndPart) {
  // Type selects colour, gray or vector; part selects real, imaginary, amplitude or phase. The
  // last case shows that vector mode ignores the part: with part 3 it still has the unit Jy and no
  // "Phase" in the title.
  struct Case {
    int type, part;
    const char* ending;
    const char* unit;
  } cases[] = {{0, 0, " Re. (Color)", "Jy"},  {1, 0, " Re. (Gray)", "Jy"},     {1, 1, " Im. (Gray)", "Jy"},
               {0, 2, " (Color)", "Jy"},      {0, 3, " Phase (Color)", "Rad"}, {2, 3, " (Vector)", "Jy"}};
  Fringe fr;
  fr.obs.runs = {{1, 1, 8}};
  FqTimeFile f(fr.obs);
  for (const Case& c : cases) {
    f.par.mapType = c.type;
    f.par.visibilityAs = c.part;
    AFqTimeResult res;
    CString err;
    ASSERT_EQ(MakeFqTimeMap(f.par, f.file, 1, f.dir.folder().c_str(), nullptr, res, err), 1);
    EXPECT_TRUE(std::string((const char*)res.title).ends_with(c.ending)) << (const char*)res.title;
    EXPECT_EQ(res.unit, c.unit);
  }
}

// Frequency and time axes (no transforms): two records at one time and channel add up; one marked channel
// spans one channel width.
TEST(FqTimeMap, CellsHoldSumsAndOneChannelIsOneChannelWide) {
  zidsim::Observation obs;
  obs.antennas = 2;
  obs.channels = 4;
  obs.runs = {{1, 1, 6}};
  obs.tweak = [](int n, AUVXGroup& g, AUVXVisibility& vis) {
    // The times become 0, 0, 20, 30, 40 and 50, so with six rows of 10 s row 0 gets two records
    // and row 1 none.
    g.time = n < 2 ? 0.0 : 10.0 * n;  // records 0 and 1 at the same time
    for (int c = 0; c < 4; ++c) vis(c, 0, 0) = AUVXComplex(1 + n + 10 * c, 0, 1);
  };
  FqTimeFile f(obs);
  f.par.axisX = f.par.axisY = 0;
  f.par.visibilityAs = 0;
  f.par.mapSizeY = 6;
  TMinMax r;
  AMatrix<cfloat> m;
  ASSERT_EQ(BuildFqTimeMap(f.par, f.file, r, nullptr, m), 1);
  // Channel 2 of records 0 and 1 holds 21 and 22, so the cell is their sum 43, not their mean.
  EXPECT_FLOAT_EQ(m(0, 2).real(), (1 + 0 + 20) + (1 + 1 + 20));
  EXPECT_DOUBLE_EQ(r.x.min, obs.freq0);
  EXPECT_DOUBLE_EQ(r.x.max, obs.freq0 + 3 * obs.chanStep);
  EXPECT_DOUBLE_EQ(r.y.max, 50);

  // Assigning 0 clears the whole mask; the next line marks channel 2 alone.
  f.par.ifMask = 0;
  f.par.ifMask(2, 1);
  f.par.mapSizeX = 3;
  ASSERT_EQ(BuildFqTimeMap(f.par, f.file, r, nullptr, m), 1);
  EXPECT_DOUBLE_EQ(r.x.min, obs.Freq(1, 0, 2));
  // A single channel would give a range of zero width, so the upper end is moved up by one channel
  // step. Over three columns the channel falls into column 0 and the others stay empty.
  EXPECT_DOUBLE_EQ(r.x.max, obs.Freq(1, 0, 2) + obs.chanStep);
  EXPECT_FLOAT_EQ(m(5, 0).real(), 1 + 5 + 20);
  EXPECT_FLOAT_EQ(m(5, 1).real(), 0);
  EXPECT_FLOAT_EQ(m(5, 2).real(), 0);
}

// Three antennas give three baselines, so the 30 records of source 1 make 10 rows; the 9 records
// of source 2 do not count. Two IFs of four channels make 8 columns.
TEST(FqTimeMap, InitSizesAndMissingRecords) {
  zidsim::Observation obs;
  obs.antennas = 3;
  obs.IFs = 2;
  obs.channels = 4;
  obs.runs = {{1, 1, 30}, {2, 1, 9}};
  FqTimeFile f(obs);
  EXPECT_EQ(f.par.baselines.count(), 3);
  EXPECT_EQ(f.par.mapSizeY, 10);
  EXPECT_EQ(f.par.mapSizeX, 8);
  EXPECT_EQ(f.par.ifMask.count(), 8);
  AArray<AStokesMix> list;
  EXPECT_EQ(f.par.GetStokesList(list), 1);
  EXPECT_TRUE(f.par.GetStokes() == list(0));

  AIFqTimeParam none;
  none.mapSizeY = 0;
  none.baselineIndex = 5;
  EXPECT_EQ(none.Init(f.file, 42), 1) << "a source without baselines";
  EXPECT_EQ(none.mapSizeY, 0) << "kept as it was";
  EXPECT_EQ(none.baselineIndex, 0);

  f.par.source = 7;  // no index row of this source
  AMatrix<cfloat> m;
  TMinMax r;
  CString err;
  EXPECT_EQ(BuildFqTimeMap(f.par, f.file, r, nullptr, m, &err), 0);
  EXPECT_EQ(err, "No records of this source and setup");
  // The valid source is restored first, so that the empty mask is the cause of the failure.
  f.par.source = 1;
  f.par.ifMask = 0;
  EXPECT_EQ(BuildFqTimeMap(f.par, f.file, r, nullptr, m, &err), 0);
}

TEST(FqTimeMap, GraphFloorsTheValueRangeOnlyWithItsFlag) {
  Fringe fr;
  fr.obs.runs = {{1, 1, 8}};
  fr.tau = 1e-7;
  FqTimeFile f(fr.obs);
  f.par.axisX = f.par.axisY = 0;
  f.par.visibilityAs = 0;
  AFqTimeResult res;
  CString err;
  ASSERT_EQ(MakeFqTimeMap(f.par, f.file, 1, f.dir.folder().c_str(), nullptr, res, err), 1);
  AFqTimeGraph g(nullptr, 0);
  g.SetAccess(new AFqTimeAccess(res.path));
  TMinMax r;
  g.getMinMax(r);
  EXPECT_LT(r.z.min, -0.5);
  // Same graph and same map, so the new lower limit can only come from the flag.
  g.fqTimeGraph = 1;
  g.getMinMax(r);
  EXPECT_EQ(r.z.min, 0);
}

}  // namespace

}  // namespace analysis_skymap_fqtime_test
