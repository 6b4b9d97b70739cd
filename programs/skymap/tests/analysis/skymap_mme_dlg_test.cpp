// "MME..." on a project of the work folder, the dialog scripted: the flux preset from the component map, a
// finished run closing the dialog with both maps written, and a bad SEFD path keeping it open.
#include <QImage>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <platcore/files.h>
#include <zid/AUVXFile.h>

#include "analysis/AIMMEDlg.h"
#include "make/AIMMPar.h"
#include "maps_test_util.h"
#include "skymap_test_util.h"
#include "workspace/AIWorkArray.h"

namespace analysis_skymap_mme_dlg_test {

using namespace skymaptest;

namespace {

// Builds a complete project in a work folder before the frame selects it: a simulated ZID file,
// the project file with its parameters, and three maps. The tests then send the command and script
// its dialog, or first remove one of these files to see how the command reacts.
class MMEDlgTest : public SkymapTest {
protected:
  void SetUp() override {
    SkymapTest::SetUp();
    Start();
    folder_ = TempPath("work/").str();
    std::filesystem::create_directories(folder_);
    zid_ = folder_ + "sim.zid";
    zidsim::Observation obs;
    obs.uvRadius = 2e7;
    obs.runs = {{1, 1, 300}};
    obs.points = {{1.0, 0.004, 0.002}, {0.5, -0.01, -0.006}};
    ASSERT_EQ(zidsim::writeZID(zid_, obs), 1);
    AUVXFile f;
    ASSERT_EQ(f.Open(zid_.c_str(), 0), 1);
    AIMMPar par;
    par.Update(f, 1, 1);
    // Parameters are taken from the ZID file just written, so that file has to exist and open
    // first. The second argument of ProjectFileName picks the kind of file; 0 is the project file
    // itself.
    ASSERT_EQ(WriteProjectParFile((folder_ + ProjectFileName(0, 0).str()).c_str(), zid_.c_str(), par), 1);
    TMinMax r;
    r.x = {-0.031, 0.031};
    r.y = {-0.031, 0.031};
    r.z = {0, 1};
    ASSERT_TRUE(mapstest::writeMap(folder_ + ProjectFileName(0, 3).str(), 16, 16, [](int, int) { return 0.2; }, r));
    ASSERT_TRUE(mapstest::writeMap(folder_ + ProjectFileName(0, 4).str(), 16, 16, [](int, int) { return 0.1; }, r));
    // Only two pixels are set, 1.0 and 0.5, so this map sums to 1.5. The constant maps sum to 0.2
    // * 256 = 51.2 and 0.1 * 256 = 25.6, so a flux preset from the wrong map would show.
    ASSERT_TRUE(mapstest::writeMap(folder_ + ProjectFileName(0, 7).str(), 16, 16,
                                   [](int i, int j) { return i == 3 && j == 4 ? 1.0 : (i == 9 && j == 9 ? 0.5 : 0.0); },
                                   r));
    frame_->SelectWorkFolder(folder_.c_str());
    Pump();
  }
  static CString Text(HWND d, int id) {
    // Text beyond 255 characters is cut, which limits the length of a path that can be compared.
    char buf[256] = {0};
    ::GetWindowText(FindById(d, id), buf, sizeof buf);
    return buf;
  }
  // Serves messages until the worker of the dialog has ended.
  void WaitForRun(AIMMEDlg* dlg) {
    // Waits at least 30 s (3000 sleeps of 10 ms) before giving up, and then returns without a
    // failure, so the caller has to check the state itself. The window is tested first, because a
    // finished run may already have closed it.
    for (int k = 0; k < 3000; ++k) {
      Pump();
      if (!::IsWindow(dlg->m_hWnd) || ::IsWindowEnabled(FindById(dlg->m_hWnd, AIMMEDlg::IDC_EXECUTE))) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::string folder_, zid_;
};

TEST_F(MMEDlgTest, FinishedRunClosesTheDialogWithBothMaps) {
  // Only the start of the text is given, since the time that follows differs from run to run.
  ExpectBox(IDOK, "Time = ");
  bool shown = false;
  OnNextDialog(AIMMEDlg::IDD, [&](HWND d) {
    shown = true;
    Pump();
    EXPECT_NEAR(std::atof(Text(d, AIMMEDlg::IDC_FLUX)), 1.5, 1e-9) << "the sum of the component map";
    EXPECT_EQ(Text(d, IDCANCEL), "Cancel");
    EXPECT_FALSE(::IsWindowEnabled(FindById(d, AIMMEDlg::IDC_BROWSE)));
    const char* shots = getenv("SKYMAP_SHOTS_DIR");
    if (shots && *shots) {
      std::filesystem::create_directories(shots);
      EXPECT_TRUE(Grab(d).save(QString::fromStdString(std::string(shots) + "/mme_dialog.png")));
    }
    SetText(FindById(d, AIMMEDlg::IDC_ALPHA1), "20000");
    // The handler does not wait for the run: a successful one closes the dialog by itself, and the
    // command below can then return.
    Command(d, AIMMEDlg::IDC_EXECUTE);
  });
  Command(frame_->m_hWnd, ID_MME);
  Pump();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(plat::fileExists((folder_ + "MME_NU_I.exm").c_str()));
  EXPECT_TRUE(plat::fileExists((folder_ + "MME_NU_RES.exm").c_str()));
}

TEST_F(MMEDlgTest, FluxOutOfRangeAndBadSEFDPathKeepTheDialogOpen) {
  const std::string bad = folder_ + "no such.txt";
  AnswerFileDialog(bad.c_str());
  // Boxes are expected in the order in which they appear: first the refused flux, then the SEFD
  // file that cannot be opened.
  ExpectBox(IDOK);  // the data exchange refuses flux 0
  ExpectBox(IDOK, "Error open SEFD-file: ");
  OnNextDialog(AIMMEDlg::IDD, [&](HWND d) {
    auto* dlg = dynamic_cast<AIMMEDlg*>(CWnd::FromHandle(d));
    ASSERT_TRUE(dlg);
    SetText(FindById(d, AIMMEDlg::IDC_FLUX), "0");
    Command(d, AIMMEDlg::IDC_EXECUTE);
    Pump();
    EXPECT_TRUE(::IsWindowEnabled(FindById(d, AIMMEDlg::IDC_EXECUTE))) << "nothing started";
    SetText(FindById(d, AIMMEDlg::IDC_FLUX), "1.5");
    ::SendMessage(FindById(d, AIMMEDlg::IDC_USE_SEFD), BM_SETCHECK, BST_CHECKED, 0);
    Command(d, AIMMEDlg::IDC_USE_SEFD);
    EXPECT_TRUE(::IsWindowEnabled(FindById(d, AIMMEDlg::IDC_BROWSE)));
    Command(d, AIMMEDlg::IDC_BROWSE);
    EXPECT_EQ(Text(d, AIMMEDlg::IDC_SEFD_PATH), bad);
    Command(d, AIMMEDlg::IDC_EXECUTE);
    WaitForRun(dlg);
    ASSERT_TRUE(::IsWindow(d)) << "a failed run leaves the dialog open";
    EXPECT_EQ(Text(d, IDCANCEL), "Close");
    // After a failed run nothing else closes the dialog, and the menu command would not return
    // without this.
    Command(d, IDCANCEL);
  });
  Command(frame_->m_hWnd, ID_MME);
  Pump();
  // An ASSERT, because the next line reads the second entry.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, "Error open SEFD-file: " + bad);
  EXPECT_FALSE(plat::fileExists((folder_ + "MME_NU_RES.exm").c_str()));
}

}  // namespace

namespace {

TEST_F(MMEDlgTest, WithoutTheBeamMapTheCommandIsOff) {
  std::filesystem::remove(folder_ + ProjectFileName(0, 3).str());
  // No handler and no box are queued, as the command must do nothing at all.
  Command(frame_->m_hWnd, ID_MME);
  Pump();
  EXPECT_TRUE(Boxes().empty()) << "no dialog, no message";
}

// Unlike a missing beam map, a missing project file leaves the command available; it ends with one
// message and no dialog.
TEST_F(MMEDlgTest, WithoutTheProjectFileTheCommandSaysSo) {
  std::filesystem::remove(folder_ + ProjectFileName(0, 0).str());
  ExpectBox(IDOK, "Can`t open make parameters.");
  Command(frame_->m_hWnd, ID_MME);
  Pump();
  EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace

}  // namespace analysis_skymap_mme_dlg_test
