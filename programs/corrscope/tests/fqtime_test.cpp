// The delay / fringe-rate map window: its title line (first of equal peaks, the box peak, both SNRs and the
// cases without them), the title against the run's table line, the region table, "Save as external map...".
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include <axes/ABAxis.h>
#include <foundation/Convert.h>
#include <maps/AMapFile.h>
#include <plattest/GuiTest.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>

#include "cr_fixture.h"
#include "frmap/AFqTimeAccess.h"
#include "frmap/CorrscopeFRMap.h"
#include "frmap/Corrscope_FqTimeWnd.h"
#include "results/ABMapTable.h"

namespace fqtime_test {

namespace {

namespace fs = std::filesystem;
using namespace corrscope;

// A rows x cols map over x 0..(cols-1) and y 10..10+(rows-1)/2 with the given oversampling code.
std::string writeMap(const std::string& path, std::vector<float> px, int rows, int cols, double code) {
  AMapFile f;
  EXPECT_TRUE(f.Open(path.c_str(), 1));
  AMapHeader h;
  h.SetSource("3C 84");
  h.epoch = 1 | (2 << 8);
  h.mix = AStokesMix(0, AStokesItem(0, -1), AStokesItem(-1, 0));
  h.freq = 5.0e9;
  h.obsDate = code;
  AMatrix<float> m(rows, cols);
  std::memcpy(m.lpMatrix(), px.data(), px.size() * sizeof(float));
  TMinMax r;
  r.x = TMnMx(0, cols - 1);
  r.y = TMnMx(10, 10 + (rows - 1) / 2.0);
  r.z = TMnMx(0, 1);
  EXPECT_TRUE(h.Store(f) && f.PutMinMax(r) && f.PutMatrix(m));
  f.Close();
  return path;
}

class FqTimeTest : public plat::test::GuiTest {
protected:
  std::unique_ptr<Corrscope_FqTimeWnd> Window(const std::string& path) {
    auto w = std::make_unique<Corrscope_FqTimeWnd>();
    EXPECT_TRUE(w->SetParameters(path.c_str(), kXDelay, kYFringeRate, 1));
    w->GetAxis()->createMinMax();
    return w;
  }
  std::string Title(Corrscope_FqTimeWnd& w) { return w.Access()->GetHeaderStr(w.GetAxis()->child(0)).str(); }
};

// Equal highest cells report the first in row-major order; the brightest 3 x 3 box (Y oversampling 1) and its
// peak; "SNR" only with a code below 1e30, a box size above 0 and more than one finite cell.
TEST_F(FqTimeTest, TitleLine) {
  const int R = 8, C = 8;
  std::vector<float> px((size_t)R * C, 0.f);
  for (size_t k = 0; k < px.size(); ++k) px[k] = 0.01f * (float)(k % 7);
  px[2 * C + 5] = 9;    // first of the two highest in row-major order
  px[5 * C + 1] = 9;
  for (int i = 4; i <= 6; ++i)
    for (int j = 4; j <= 6; ++j) px[(size_t)(i * C + j)] = 5;  // the brightest box
  px[5 * C + 6] = 6;
  const std::string map = writeMap(TempPath("a.exm").str(), px, R, C, 1 * 128 + 2);
  auto w = Window(map);
  const std::string t = Title(*w);
  EXPECT_EQ(t.rfind("3C 84, ", 0), 0u) << t;
  EXPECT_NE(t.find(", Start frequency 5000MHz, Baseline 1-2, Max. val.: 9 at (5,11)[6,12.5]\n SNR = "),
            std::string::npos) << t;
  AFqTimeAccess& a = *w->Access();
  a.Assign(a.minmax());
  const AFqTimePeak p = a.Search(AMatrixRect(0, 0, R - 1, C - 1), 128 + 2);
  a.Close();
  double s = 0, s2 = 0;
  for (float v : px) s += v, s2 += (double)v * v;
  const double A = 1.0 / (R * C - 1), mo = (s - 9) * A, mv = (s - 6) * A;
  EXPECT_EQ(p.box, 3);
  EXPECT_NEAR(p.snr, (9 - mo) / std::sqrt((s2 - 81) * A - mo * mo), 1e-9);
  EXPECT_NEAR(p.boxSnr, 6 / std::sqrt((s2 - 36) * A - mv * mv), 1e-9);

  struct {
    const char* what;
    double code;
    int finite;
  } none[] = {{"no code", 1e30, R * C}, {"code 0: no box", 2, R * C}, {"one finite cell", 130, 1}};
  for (auto& c : none) {
    SCOPED_TRACE(c.what);
    std::vector<float> q = px;
    if (c.finite == 1) {
      for (float& v : q) v = NAN;
      q[3] = 1;
    }
    auto v = Window(writeMap(TempPath("b.exm").str(), q, R, C, c.code));
    const std::string title = Title(*v);
    EXPECT_EQ(title.find("SNR"), std::string::npos) << title;
    EXPECT_NE(title.find("Max. val.: "), std::string::npos) << title;
  }
}

// The title's peak position is the one the run's table line gives.
TEST_F(FqTimeTest, TitlePeakIsTheTableLinesPeak) {
  const std::string zid = TempPath("cr.zid").str();
  ASSERT_TRUE(fringesim::write(zid, cr_fixture::params(64)));
  AUVXFile file;
  AUVXFqTbl fq;
  ABitArray IFs;
  ASSERT_TRUE(file.Open(zid.c_str(), 0));
  fq.Init(file, 1);
  IFs.reSize(fq.GetIFs());
  for (int i = 0; i < IFs.count(); ++i) IFs(i, 1);
  FRMapWork work;
  work.in.file = &file;
  work.in.fq = &fq;
  work.in.IFs = &IFs;
  work.in.ant1 = 1;
  work.in.ant2 = 2;
  work.in.sourceName = "FRINGE-SRC";
  work.p.xType = kXDelay;
  work.p.yType = kYFringeRate;
  work.p.nx = 128;
  work.p.ny = 64;
  work.p.start = 0;
  work.p.stop = 63 * 4;
  FRMapResult r;
  ASSERT_EQ(work.Grid(r), 0);
  const std::string map = TempPath("fr.exm").str(), cmap = TempPath("frc.exm").str();
  ASSERT_TRUE(work.Write(map.c_str(), cmap.c_str(), r));
  auto w = Window(map);
  const std::string t = Title(*w);
  const std::string at = " at (" + nValToStr(r.peakX, 4).str() + "," + nValToStr(r.peakY, 4).str() + ")";
  EXPECT_NE(t.find(at), std::string::npos) << t << " / " << FRTableLine(r).str();
  EXPECT_NEAR(r.peakX, cr_fixture::kTau, 31.25e-9 / work.p.xOver);
  EXPECT_NEAR(r.peakY, cr_fixture::kRateDeg / 360, 1.0 / (64 * 4 * work.p.yOver));
  EXPECT_NE(t.find("\n SNR = "), std::string::npos) << t;
}

// A one-cell rectangle gives one table row; a block gives its cells row by row with their axis values.
TEST_F(FqTimeTest, RegionTable) {
  const int R = 4, C = 5;
  std::vector<float> px((size_t)R * C);
  for (size_t k = 0; k < px.size(); ++k) px[k] = (float)k;
  const std::string map = writeMap(TempPath("t.exm").str(), px, R, C, 1e30);
  struct {
    int i0, i1, j0, j1, rows;
  } cases[] = {{2, 2, 3, 3, 1}, {1, 2, 0, 4, 10}};
  for (auto& c : cases) {
    ABMapTable t;
    t.SetParameters(new AFqTimeAccess(map.c_str(), 0), c.i0, c.i1, c.j0, c.j1, "Delay [s]", "Fringe rate [Hz]",
                    "Value");
    ASSERT_EQ(t.rows(), c.rows);
    EXPECT_EQ(t.columns(), 5);
    EXPECT_EQ(t.hdrCellAsStr(0, 3, nullptr).str(), "Fringe rate [Hz]");
    EXPECT_EQ(t.hdrCellAsStr(0, 4, nullptr).str(), "Delay [s]");
    for (int k = 1; k <= t.rows(); ++k) {
      int I, J;
      t.Cell(k, I, J);
      EXPECT_EQ(t.cellAsStr(k, 1, nullptr).str(), std::to_string(I));
      EXPECT_EQ(t.cellAsStr(k, 2, nullptr).str(), std::to_string(J));
      EXPECT_EQ(t.cellAsStr(k, 3, nullptr).str(), valToStr(10 + I * 0.5).str());
      EXPECT_EQ(t.cellAsStr(k, 4, nullptr).str(), valToStr((double)J).str());
      EXPECT_EQ(t.cellAsStr(k, 5, nullptr).str(), valToStr((float)(I * C + J)).str());
    }
    int I, J;
    t.Cell(t.rows(), I, J);
    EXPECT_EQ(I, c.i1);
    EXPECT_EQ(J, c.j1);
  }
  EXPECT_TRUE(fs::exists(map)) << "a duplicate access leaves the window's map";
}

// The shown part of a zoomed map saved as a map of its own reopens with the zoomed ranges and those cells; a
// path that cannot be made fails and leaves nothing.
TEST_F(FqTimeTest, SaveShownMap) {
  const int R = 16, C = 12;
  std::vector<float> px((size_t)R * C);
  for (size_t k = 0; k < px.size(); ++k) px[k] = (float)k;
  const std::string map = writeMap(TempPath("s.exm").str(), px, R, C, 1e30);
  auto w = Window(map);
  TMinMax& shown = w->GetAxis()->getMinMax();
  shown.x = TMnMx(2, 7);
  shown.y = TMnMx(11, 14);
  const std::string out = TempPath("part.exm").str();
  ASSERT_TRUE(w->SaveShownMap(out.c_str()));
  AMapFile f;
  ASSERT_TRUE(f.Open(out.c_str(), 0));
  const TMinMax r = f.GetMinMax();
  EXPECT_DOUBLE_EQ(r.x.min, 2);
  EXPECT_DOUBLE_EQ(r.x.max, 7);
  EXPECT_DOUBLE_EQ(r.y.min, 11);
  EXPECT_DOUBLE_EQ(r.y.max, 14);
  int rows = 0, cols = 0;
  ASSERT_TRUE(f.GetDims(rows, cols));
  EXPECT_EQ(rows, 7);  // y 11..14 in steps of 0.5
  EXPECT_EQ(cols, 6);
  std::unique_ptr<AMatrix<float>> m(f.GetMatrix());
  ASSERT_TRUE(m);
  EXPECT_EQ((*m)(0, 0), px[2 * C + 2]);
  EXPECT_EQ((*m)(6, 5), px[8 * C + 7]);
  EXPECT_DOUBLE_EQ(r.z.min, px[2 * C + 2]);
  EXPECT_DOUBLE_EQ(r.z.max, px[8 * C + 7]);
  f.Close();
  EXPECT_FALSE(w->SaveShownMap(TempPath("no/such/part.exm")));
  EXPECT_FALSE(fs::exists(TempPath("no").str()));
  const std::string path = w->MapPath().str();
  w.reset();
  EXPECT_FALSE(fs::exists(path)) << "the window takes its map";
}

}  // namespace

}  // namespace fqtime_test
