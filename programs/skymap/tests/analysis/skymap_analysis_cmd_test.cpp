// The frequency-time and polarisation commands of the frame with their dialogs scripted: the checks that keep
// a dialog open, and the windows they open.
#include <QImage>

#include <cstdlib>
#include <filesystem>

#include "analysis/AIAnalysisWnds.h"
#include "analysis/AIFqTimeDlg.h"
#include "analysis/AIPolMapDlg.h"
#include "maps_test_util.h"
#include "skymap_test_util.h"
#include "workspace/AIWorkArray.h"

namespace analysis_skymap_analysis_cmd_test {

using namespace skymaptest;

namespace {

// Keeps the frame at a fixed size for tests that drive it through menu commands. A test first
// queues its dialog handler and the message boxes it expects, and only then sends the command,
// because the dialog comes up in the course of that command. The window the command opened is
// looked up afterwards with LastWindow.
class AnalysisCmdTest : public SkymapTest {
protected:
  void SetUp() override {
    SkymapTest::SetUp();
    Start();
    frame_->SetWindowPos(nullptr, 0, 0, 1180, 760, SWP_NOZORDER);
    // An unset and an empty variable are treated alike: shots_ stays empty and Shot does nothing,
    // so a plain run writes no pictures.
    const char* d = getenv("SKYMAP_SHOTS_DIR");
    if (d && *d) {
      shots_ = std::string(d) + "/";
      std::filesystem::create_directories(shots_);
    }
  }
  void Shot(HWND h, const char* name) {
    if (!shots_.empty()) {
      EXPECT_TRUE(Grab(h).save(QString::fromStdString(shots_ + name)));
    }
  }
  static int Count(HWND combo) { return (int)::SendMessage(combo, CB_GETCOUNT, 0, 0); }
  // The child windows of the frame of one class.
  template <class W>
  W* LastWindow() {
    W* found = nullptr;
    // The loop runs at most once, since its step sets c to nullptr: only the active MDI child is
    // searched. Among its direct children the last match in Z order wins. With no active child or
    // no match the result is null, which a test can use to show that no window was opened.
    for (CWnd* c = frame_->MDIGetActive(); c; c = nullptr)
      if (auto* f = dynamic_cast<CFrameWnd*>(c))
        for (HWND h = ::GetWindow(f->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
          if (auto* w = dynamic_cast<W*>(CWnd::FromHandlePermanent(h))) found = w;
    return found;
  }
  std::string shots_;
};

TEST_F(AnalysisCmdTest, FrequencyTimeDialogChecksAndTheWindow) {
  const std::string zid = WriteFixture();
  CSkymapApp::OpenArgument(frame_, zid.c_str());
  Pump();
  ExpectBox(IDOK, "Please select Time for axis Y.");
  int shown = 0;
  OnNextDialog(AIFqTimeDlg::IDD, [&](HWND d) {
    ++shown;
    Pump();
    EXPECT_EQ(Count(FindById(d, AIFqTimeDlg::IDC_FREQ_ID)), 2) << "source 1 has two setups";
    EXPECT_TRUE(::IsWindowEnabled(FindById(d, AIFqTimeDlg::IDC_FREQ_ID)));
    EXPECT_EQ(Count(FindById(d, AIFqTimeDlg::IDC_MAP_TYPE)), 3);
    EXPECT_FALSE(::IsWindowEnabled(FindById(d, AIFqTimeDlg::IDC_AXIS_X))) << "one channel";
    Shot(d, "fqtime_dialog.png");
    // A single time point is too few for the Fringe Rate axis, so OK has to bring up the box
    // expected above and leave the dialog standing.
    SetText(FindById(d, AIFqTimeDlg::IDC_SIZE_Y), "1");
    Command(d, IDOK);
    Pump();
    // A failed ASSERT here leaves only the handler; the test body still runs on after the command.
    ASSERT_TRUE(::IsWindow(d)) << "one time point with Fringe Rate";
    SetText(FindById(d, AIFqTimeDlg::IDC_SIZE_Y), "10");
    Command(d, IDOK);
  });
  Command(frame_->m_hWnd, ID_FREQ_TIME_MAP);
  Pump();
  // The checks inside the handler would simply be skipped if the dialog never appeared; the count
  // catches that.
  EXPECT_EQ(shown, 1);
  // The shared parameters hold the accepted 10, not the refused 1.
  EXPECT_EQ(CMainFrame::FqTimeParam().mapSizeY, 10);
  auto* w = LastWindow<AIFqTimeWnd>();
  ASSERT_TRUE(w);
  EXPECT_EQ(TitleOf(w->GetParentFrame()).rfind("3C345, FqS 1,  ", 0), 0u) << TitleOf(w->GetParentFrame());
  EXPECT_TRUE(TitleOf(w->GetParentFrame()).ends_with(" (Color)"));
}

class PolMapCmdTest : public AnalysisCmdTest {
protected:
  void SetUp() override {
    AnalysisCmdTest::SetUp();
    folder_ = TempPath("pol/").str();
    std::filesystem::create_directories(folder_);
    for (int k = 0; k < 3; ++k) {
      AMapHeader h = mapstest::sampleHeader();
      h.mix = AStokesMix(k + 1, AStokesItem(0, -1), AStokesItem(-1, 0));
      paths_[k] = folder_ + (k == 0 ? "i.exm" : k == 1 ? "q.exm" : "u.exm");
      ASSERT_TRUE(mapstest::writeMap(paths_[k], 32, 32, [k](int r, int c) { return k == 0 ? 1.0 + r + c : 0.5; },
                                     mapstest::rangeOf(-1, 1, -1, 1), h));
    }
    frame_->SelectWorkFolder(folder_.c_str());
    frame_->LevelsEdit().SetWindowText("6");
    Pump();
    for (int m = 0; m < frame_->Workspace().count(); ++m)
      for (int f = 0; f < frame_->Workspace()(m).FileCount(); ++f)
        if (frame_->Workspace()(m).File(f).path.str() == paths_[0]) frame_->Tree().SelectCode(SelectionCode(m, f));
    Pump();
  }
  static AIPolMapDlg* Dlg(HWND d) { return dynamic_cast<AIPolMapDlg*>(CWnd::FromHandlePermanent(d)); }
  std::string folder_, paths_[3];
};

TEST_F(PolMapCmdTest, OkFollowsTheStokesCodesAndTheWindowOpens) {
  OnNextDialog(AIPolMapDlg::IDD, [&](HWND d) {
    Pump();
    AIPolMapDlg* dlg = Dlg(d);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->par.files(0).str(), paths_[0]) << "the selected map is the I map";
    HWND ok = FindById(d, IDOK);
    EXPECT_FALSE(::IsWindowEnabled(ok));
    // Table rows count from 1, par.files and Code from 0: row 2 is files(1), the Q map. With u.exm
    // there Code(1) is 3 where Q needs 2, so OK stays disabled although all three files are named.
    dlg->table.SetFile(2, paths_[2].c_str());  // a U map in the Q row
    dlg->table.SetFile(3, paths_[2].c_str());
    EXPECT_EQ(dlg->table.Code(1), 3);
    EXPECT_FALSE(::IsWindowEnabled(ok));
    // The answer has to be queued before changeCell, which brings up the file dialog.
    AnswerFileDialog(paths_[1].c_str());
    dlg->table.changeCell(2, 2);  // the browse column of the Q row
    EXPECT_EQ(dlg->par.files(1).str(), paths_[1]);
    EXPECT_TRUE(::IsWindowEnabled(ok));
    EXPECT_EQ(dlg->table.cellAsStr(1, 3, nullptr), "Contour");
    EXPECT_EQ(dlg->table.cellAsStr(1, 4, nullptr), "1:");
    EXPECT_EQ(dlg->table.hdrCellAsStr(2, 0, nullptr), "Q-POL ");
    Shot(d, "polmap_dialog.png");
    Command(d, IDOK);
  });
  Command(frame_->m_hWnd, ID_POLARIZATION);
  Pump();
  auto* w = LastWindow<AIPolMapWnd>();
  ASSERT_TRUE(w);
  EXPECT_EQ(TitleOf(w->GetParentFrame()), "Palarization map (" + paths_[0] + ", " + paths_[1] + ", " + paths_[2] + ")");
  EXPECT_EQ(CMainFrame::PolMapParam().files(2).str(), paths_[2]);
}

TEST_F(PolMapCmdTest, AnotherPixelStepGivesItsMessageAndTheDialogAgain) {
  AMapHeader h = mapstest::sampleHeader();
  // Code 2 is right for the Q row, so the pixel step is all that is left to refuse.
  h.mix = AStokesMix(2, AStokesItem(0, -1), AStokesItem(-1, 0));
  const std::string wide = folder_ + "q_wide.exm";
  // A range of 4 over 32 pixels, against 2 for the other maps, doubles the step.
  ASSERT_TRUE(mapstest::writeMap(wide, 32, 32, [](int, int) { return 0.5; }, mapstest::rangeOf(-2, 2, -2, 2), h));
  ExpectBox(IDOK, "Angular resoulutio not equivalence");
  int shown = 0;
  std::function<void(HWND)> second = [&](HWND d) {
    ++shown;
    EXPECT_EQ(Dlg(d)->par.files(1).str(), wide) << "the choice is kept";
    Command(d, IDCANCEL);
  };
  OnNextDialog(AIPolMapDlg::IDD, [&](HWND d) {
    ++shown;
    Pump();
    Dlg(d)->table.SetFile(2, wide.c_str());
    Dlg(d)->table.SetFile(3, paths_[2].c_str());
    // Queued before OK is sent, because the refusal brings the dialog up again within the same
    // command.
    OnNextDialog(AIPolMapDlg::IDD, second);
    Command(d, IDOK);
  });
  Command(frame_->m_hWnd, ID_POLARIZATION);
  Pump();
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(LastWindow<AIPolMapWnd>());
}

}  // namespace

}  // namespace analysis_skymap_analysis_cmd_test
