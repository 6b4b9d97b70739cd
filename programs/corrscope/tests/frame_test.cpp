// corrscope's main frame offscreen on the test's profile: its bars, the workspace coming back after a
// restart, the buttons that need a child window, and the pictures of the frame.
#include <QImage>

#include <cstdlib>
#include <filesystem>

#include <plattest/GuiTest.h>

#include <platcore/CWinApp.h>
#include <platgui/CDialog.h>
#include <platgui/winapi.h>

#include "CCorrscopeApp.h"
#include <axes/A2_3DAxis.h>

#include "CMainFrame.h"
#include "frmap/CorrscopeMapWnd.h"
#include "fringe_sim.h"
#include "res/resource.h"

namespace {

class CorrscopeFrameTest : public plat::test::GuiTest {
protected:
  void TearDown() override {
    Close();
    GuiTest::TearDown();
  }
  CMainFrame* Start() {
    frame_ = CCorrscopeApp::CreateMainFrame(SW_SHOW);
    Pump();
    return frame_;
  }
  void Close() {
    if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
    if (frame_ && ::IsWindow(frame_->m_hWnd)) {
      frame_->SendMessage(WM_CLOSE);
      Pump();
    }
    frame_ = nullptr;
  }
  std::string Fixture(const char* name) {
    std::string p = TempPath(name).str();
    fringesim::Fringe fr;
    fr.sigma = 0.3;
    zidsim::Observation o = fringesim::observation(fr);
    o.runs = {{1, 1, 64}, {2, 1, 64}};
    o.antennas = 3;
    EXPECT_TRUE(zidsim::writeZID(p, o));
    return p;
  }
  static std::string Text(CComboBox& c, int i) {
    CString s;
    if (i >= 0 && i < c.GetCount()) c.GetLBText(i, s);
    return s.str();
  }
  CMainFrame* frame_ = nullptr;
};

TEST_F(CorrscopeFrameTest, BarsAndCombos) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  struct {
    UINT id;
    std::vector<UINT> items;
  } bars[] = {
      {IDR_MAIN_BAR, {IDC_FILE_COMBO, 57601, ID_EDIT_ZID_LIST, ID_ZID_INFO, 0, IDC_SOURCE_COMBO}},
      {IDR_WORK_BAR, {ID_WORK_FIRST, 0, IDC_VISKIND_COMBO, 0, ID_CROSS_SPECTRUM, ID_CORRELATION, 0, ID_RESULTS_DROP, 0,
                      ID_PRINT_WINDOWS, ID_INTERSECT, ID_WORK_224, ID_DELAY_RATE, ID_SHOW_BAND, ID_RRLL}},
  };
  for (auto& b : bars) {
    auto* bar = dynamic_cast<CToolBar*>(f->GetControlBar(b.id));
    ASSERT_NE(bar, nullptr) << b.id;
    ASSERT_EQ(bar->GetCount(), (int)b.items.size()) << b.id;
    for (size_t i = 0; i < b.items.size(); ++i) EXPECT_EQ(bar->GetItemID((int)i), b.items[i]) << b.id << " " << i;
  }
  ASSERT_EQ(f->VisKindCombo().GetCount(), 4);
  // "Amplitude" at creation, then the profile's "Type" (0 on a fresh profile)
  EXPECT_EQ(Text(f->VisKindCombo(), 2), "Amplitude");
  EXPECT_EQ(Text(f->VisKindCombo(), f->VisKindCombo().GetCurSel()), "Re. part");
  CControlBar* ws = f->GetControlBar(ID_VIEW_WORKSPACE);
  ASSERT_NE(ws, nullptr);
  EXPECT_TRUE(ws->IsVisible());
  // Commands of later dialogs, and the map search without a file, do nothing.
  for (UINT id : {(UINT)ID_SHOW_BAND, (UINT)ID_RRLL, (UINT)ID_DELAY_RATE, (UINT)ID_CROSS_SPECTRUM, 1004u})
    f->SendMessage(WM_COMMAND, id);
  Pump();
  EXPECT_TRUE(Boxes().empty());
}

// A first start (no placement in the profile) puts the whole frame on the work area at a useful size.
TEST_F(CorrscopeFrameTest, FirstStartPlacesTheFrameOnTheScreen) {
  RECT work{};
  ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  CRect r;
  f->GetWindowRect(&r);
  EXPECT_GE(r.left, work.left);
  EXPECT_GE(r.top, work.top);
  EXPECT_LE(r.right, work.right);
  EXPECT_LE(r.bottom, work.bottom);
  EXPECT_GE(r.Width(), (work.right - work.left) * 8 / 10);
  EXPECT_GE(r.Height(), (work.bottom - work.top) * 8 / 10);
}

TEST_F(CorrscopeFrameTest, WorkspaceComesBackAfterARestart) {
  const std::string a = Fixture("a.zid"), b = Fixture("b.zid"), c = Fixture("c.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  for (const std::string& p : {a, b, c}) ASSERT_TRUE(f->OpenZidFile(p.c_str()));
  f->SelectSource(1);
  EXPECT_EQ(f->SourceCombo().GetCurSel(), 1);
  EXPECT_EQ(f->BaselineTable().RowText(1).str(), "1-2 (TLSC1-TLSC2)");
  Close();
  f = Start();
  ASSERT_TRUE(f);
  ASSERT_EQ(f->FileCombo().GetCount(), 3);
  EXPECT_EQ(Text(f->FileCombo(), 0), c);
  EXPECT_EQ(Text(f->FileCombo(), 2), a);
  EXPECT_EQ(f->FileCombo().GetCurSel(), 0);
  EXPECT_EQ(f->SourceCombo().GetCurSel(), 1);
  CString title;
  f->GetWindowText(title);
  EXPECT_NE(title.str().find(" - QelCorrscope (" + c + ")"), std::string::npos) << title.str();
}

TEST_F(CorrscopeFrameTest, FileWatchAsksOncePerChange) {
  const std::string a = Fixture("a.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->OpenZidFile(a.c_str()));
  EXPECT_TRUE(Boxes().empty());  // the start's activation asked nothing
  std::filesystem::resize_file(a, std::filesystem::file_size(a) + 16);
  ExpectBox(IDNO, "Current ZID-File changed. Do you want reread this file?");
  f->CheckCurrentFileChanged();
  f->CheckCurrentFileChanged();
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(CorrscopeFrameTest, PrintAndIntersectFollowTheChildren) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  CToolBarCtrl& bar = f->WorkBar().GetToolBarCtrl();
  EXPECT_FALSE(bar.IsButtonEnabled(ID_PRINT_WINDOWS));
  EXPECT_FALSE(bar.IsButtonEnabled(ID_INTERSECT));
  auto open = [&](const char* title) {
    auto* c = new AMDIChildFrame;
    c->SetChild(nullptr);
    EXPECT_TRUE(c->Create(nullptr, title, f->GetNewChildStyle(), CFrameWnd::rectDefault, f));
    return c;
  };
  AMDIChildFrame* a = open("one");
  AMDIChildFrame* b = open("two");
  Pump();
  EXPECT_TRUE(bar.IsButtonEnabled(ID_PRINT_WINDOWS));
  EXPECT_TRUE(bar.IsButtonEnabled(ID_INTERSECT));
  a->SendMessage(WM_CLOSE);
  Pump();
  EXPECT_TRUE(bar.IsButtonEnabled(ID_PRINT_WINDOWS));
  b->SendMessage(WM_CLOSE);
  Pump();
  EXPECT_FALSE(bar.IsButtonEnabled(ID_PRINT_WINDOWS));
  EXPECT_FALSE(bar.IsButtonEnabled(ID_INTERSECT));
}

// 32776 shows the viewer of the current file.
TEST_F(CorrscopeFrameTest, InfoShowsTheViewerOfTheCurrentFile) {
  const std::string a = Fixture("info.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  bool seen = false;
  ASSERT_TRUE(f->OpenZidFile(a.c_str()));
  OnNextDialog(("PEEKFILE (" + a + ")").c_str(), [&](HWND sheet) {
    seen = true;
    ::SendMessage(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  f->SendMessage(WM_COMMAND, ID_ZID_INFO);
  Pump();
  EXPECT_TRUE(seen);
}

// 32792 in its loop: "Return to dialog after drawing" shows the dialog again, each run opens a map child on
// its own scratch map in the temporary folder, the frame keeps the run's kinds, and a closed child takes
// its map away.
TEST_F(CorrscopeFrameTest, DelayRateLoopOpensMapChildren) {
  const std::string a = Fixture("fringe.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->OpenZidFile(a.c_str()));
  auto set = [](HWND h, int xType, int yType, bool again) {
    ::SendDlgItemMessage(h, IDC_FR_XTYPE, CB_SETCURSEL, xType, 0);
    ::SendDlgItemMessage(h, IDC_FR_YTYPE, CB_SETCURSEL, yType, 0);
    ::CheckDlgButton(h, IDC_FR_RETURN, again ? BST_CHECKED : BST_UNCHECKED);
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
  int shown = 0;
  OnNextDialog(IDD_DELAY_FR, [&](HWND h) {
    ++shown;
    OnNextDialog(IDD_DELAY_FR, [&](HWND h2) {
      ++shown;
      set(h2, 1, 1, false);
    });
    set(h, 0, 0, true);
  });
  EXPECT_EQ(f->RunDelayFR(), 2);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(f->Workspace().kinds.xType, 1);
  EXPECT_EQ(f->Workspace().kinds.yType, 1);
  Pump();
  std::vector<std::string> maps;
  AChildWndList& list = f->GetChildList();
  ASSERT_EQ(list.count(), 2);
  for (int k = 0; k < 2; ++k) {
    AMDIChildFrame* child = list(k);
    ASSERT_NE(child, nullptr);
    auto* w = dynamic_cast<CorrscopeMapWnd*>(child->GetChild());
    ASSERT_NE(w, nullptr);
    maps.push_back(w->MapPath().str());
    EXPECT_TRUE(std::filesystem::exists(maps.back()));
    EXPECT_EQ(std::filesystem::path(maps.back()).parent_path(),
              std::filesystem::path(corrscope::ScratchFolder().str()).parent_path());
  }
  EXPECT_NE(maps[0], maps[1]);
  if (const char* d = getenv("CORRSCOPE_SHOTS_DIR"); d && *d) {
    f->SetWindowPos(nullptr, 0, 0, 1180, 760, SWP_NOZORDER);
    f->MDITile(MDITILE_VERTICAL);
    Pump();
    Grab(f->m_hWnd).save(QString::fromStdString(std::string(d) + "/corrscope-map-child.png"));
  }
  for (int k = 1; k >= 0; --k) list(k)->SendMessage(WM_CLOSE);
  Pump();
  for (const std::string& m : maps) EXPECT_FALSE(std::filesystem::exists(m)) << m;
}

// The windows the map windows ask for: a child frame each, titled by its kind and the suffix.
TEST_F(CorrscopeFrameTest, CrossSectionAndProjectionWindows) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->OpenCrossSectionWindow(TempPath("cut.dat"), "Delay [%ss]", "Amplitude", "3C 84", "head", 1));
  ASSERT_TRUE(f->OpenProjectionWindow(new A2_3DAxis(1, 1, nullptr, ABAxis::afDIB), "3C 84"));
  Pump();
  AChildWndList& list = f->GetChildList();
  ASSERT_EQ(list.count(), 2);
  const char* titles[] = {"CrossSecton, 3C 84", "Projection, 3C 84"};
  for (int k = 0; k < 2; ++k) {
    CString t;
    list(k)->GetWindowText(t);
    EXPECT_EQ(t.str().rfind(titles[k], 0), 0u) << t.str();
  }
}

// The frame with a file and its second source; saved when CORRSCOPE_SHOTS_DIR names a folder.
TEST_F(CorrscopeFrameTest, Shot) {
  const char* d = getenv("CORRSCOPE_SHOTS_DIR");
  if (!d || !*d) GTEST_SKIP() << "CORRSCOPE_SHOTS_DIR not set";
  std::filesystem::create_directories(d);
  const std::string a = Fixture("fringe.zid");
  std::filesystem::copy_file(a, std::string(d) + "/fringe.zid", std::filesystem::copy_options::overwrite_existing);
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  f->SetWindowPos(nullptr, 0, 0, 1180, 720, SWP_NOZORDER);
  ASSERT_TRUE(f->OpenZidFile(a.c_str()));
  f->SelectSource(1);
  Pump();
  EXPECT_TRUE(Grab(f->m_hWnd).save(QString::fromStdString(std::string(d) + "/corrscope-frame.png")));
}

}  // namespace
