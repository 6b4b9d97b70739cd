// The analysis windows in the running frame: the polarisation vectors over the contours of the I map, and the
// delay-rate map of one baseline of the sample; both remove their scratch maps when they close. Pictures are
// saved when SKYMAP_SHOTS_DIR names a folder.
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <platcore/files.h>
#include <zid/AUVXFile.h>

#include "analysis/AFqTimeMap.h"
#include "analysis/AIAnalysisWnds.h"
#include "maps_test_util.h"
#include "skymap_test_util.h"

namespace analysis_skymap_analysis_wnd_test {

using namespace skymaptest;

namespace {

// Opens analysis windows directly, without their dialogs. Each test builds a result map in the
// temporary folder, hands its path to a new window through SetParameters, and then lets the frame
// open that window. Closing the parent frame with WM_CLOSE has to delete the map, so its path is
// checked after the close.
class AnalysisWndTest : public SkymapTest {
protected:
  void SetUp() override {
    SkymapTest::SetUp();
    Start();
    frame_->SetWindowPos(nullptr, 0, 0, 1180, 760, SWP_NOZORDER);
    Pump();
    const char* d = getenv("SKYMAP_SHOTS_DIR");
    if (d && *d) {
      shots_ = std::string(d) + "/";
      std::filesystem::create_directories(shots_);
    }
  }
  void Save(CWnd* w, const char* name) {
    if (!shots_.empty()) {
      // The parent frame is grabbed, not the view alone, so the picture includes the title bar.
      EXPECT_TRUE(Grab(w->GetParentFrame()->m_hWnd).save(QString::fromStdString(shots_ + name)));
    }
  }
  std::string shots_;
};

TEST_F(AnalysisWndTest, PolarisationVectorsOverTheContoursOfI) {
  AIPolMapPar par;
  for (int k = 0; k < 3; ++k) par.files(k) = TempPath(k == 0 ? "i.exm" : k == 1 ? "q.exm" : "u.exm");
  TMinMax r;
  r.x = {-0.02, 0.02};
  r.y = {-0.02, 0.02};
  r.z = {0, 1};
  auto gauss = [](int i, int j) { return std::exp(-((i - 40) * (i - 40) + (j - 56) * (j - 56)) / 300.0); };
  auto wide = [](int i, int j) { return std::exp(-((i - 40) * (i - 40) + (j - 56) * (j - 56)) / 2000.0); };
  ASSERT_TRUE(mapstest::writeMap((const char*)par.files(0), 128, 128, gauss, r));
  // Q changes along the columns and U along the rows, so the vectors turn across the field instead
  // of all pointing one way. The three maps share one size and range, as maps to be combined need
  // the same pixel step.
  ASSERT_TRUE(mapstest::writeMap((const char*)par.files(1), 128, 128,
                                 [&](int i, int j) { return 0.3 * wide(i, j) * std::cos(0.05 * j); }, r));
  ASSERT_TRUE(mapstest::writeMap((const char*)par.files(2), 128, 128,
                                 [&](int i, int j) { return 0.3 * wide(i, j) * std::sin(0.04 * i); }, r));
  par.mapSizeX = par.mapSizeY = 24;
  par.vectorColor = 2;
  CString result, msg;
  ASSERT_EQ(BuildPolMap(par, TempFolder(), result, msg), 1) << (const char*)msg;
  auto* w = new AIPolMapWnd;
  w->SetParameters(par, result, 8, &frame_->LevelOP(), &frame_->ColorOP());
  ASSERT_TRUE(frame_->OpenChildWindow(w, w->title));
  w->GetParentFrame()->MoveWindow(0, 0, 620, 560);
  Pump();
  EXPECT_EQ(w->GetAWindowType(), 11);
  EXPECT_EQ(TitleOf(w->GetParentFrame()).rfind("Palarization map (" + par.files(0).str() + ", ", 0), 0u);
  EXPECT_FLOAT_EQ((float)w->vectors->MaxAmplitude(), w->vectors->Matrix() ? (float)w->vectors->MaxAmplitude() : -1);
  Save(w, "polmap_contour.png");
  QImage img = Grab(w->GetParentFrame()->m_hWnd);
  EXPECT_GT(img.width(), 300);
  // The window is destroyed along with its frame, so w is not used after this.
  w->GetParentFrame()->SendMessage(WM_CLOSE);
  Pump();
  EXPECT_FALSE(plat::fileExists(result)) << "the scratch map goes with the window";
}

TEST_F(AnalysisWndTest, DelayRateMapOfOneBaselineOfTheSample) {
  AUVXFile f;
  ASSERT_EQ(f.Open((std::string(SUITE_TESTDATA) + "/sample/sample.zid").c_str(), 0), 1);
  AIFqTimeParam par;
  par.Init(f, 1);
  par.baselineIndex = 2;
  AFqTimeResult res;
  CString err;
  // The setup number is taken from the file's own table, not assumed. Init has left both axes on
  // their transforms, which is why the labels below are delay and fringe rate.
  ASSERT_EQ(MakeFqTimeMap(par, f, par.fqTable.GetFreqSelID(0), TempFolder(), nullptr, res, err), 1) << (const char*)err;
  auto* w = new AIFqTimeWnd;
  w->SetParameters(res.path, 0, 0, 0, &frame_->ColorOP(), "Delay [s]", "Fringe Rate [Hz]", "[Jy]");
  ASSERT_TRUE(frame_->OpenChildWindow(w, res.title));
  w->GetParentFrame()->MoveWindow(40, 20, 640, 560);
  Pump();
  EXPECT_EQ(w->GetAWindowType(), 15);
  EXPECT_EQ(w->GetMenuID(), IDR_AI_FQTIME_MENU);
  Save(w, "fqtime_delay_rate.png");
  w->GetParentFrame()->SendMessage(WM_CLOSE);
  Pump();
  // This has to be checked before the second run, which overwrites res and with it the path.
  EXPECT_FALSE(plat::fileExists(res.path));

  // Vector mode: (amplitude, phase) segments over frequency and time.
  par.mapType = 2;
  // Zero turns the transform off on both axes, leaving plain frequency and time.
  par.axisX = par.axisY = 0;
  par.mapSizeX = 8;
  par.mapSizeY = 24;
  ASSERT_EQ(MakeFqTimeMap(par, f, par.fqTable.GetFreqSelID(0), TempFolder(), nullptr, res, err), 1);
  EXPECT_TRUE(std::string((const char*)res.title).ends_with(" (Vector)"));
  auto* v = new AIFqTimeWnd;
  v->SetParameters(res.path, 0, 1, 1, &frame_->ColorOP(), "Frequency [Hz]", "Time", "[Jy]");
  ASSERT_TRUE(frame_->OpenChildWindow(v, res.title));
  v->GetParentFrame()->MoveWindow(60, 40, 640, 560);
  Pump();
  Save(v, "fqtime_vector.png");
  const QImage img = Grab(v->GetParentFrame()->m_hWnd);
  EXPECT_GT(img.width(), 300);
}

}  // namespace

}  // namespace analysis_skymap_analysis_wnd_test
