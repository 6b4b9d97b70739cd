// Pictures of skymap as a user sees it: the main frame with a file chosen, "View toolbars", a list dialog, the
// About box and a make on the sample. Saved only when SKYMAP_SHOTS_DIR names a folder, which also gets the fixture
// file for a run of the program itself.
#include <QImage>
#include <QtGlobal>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <interaction/dialogs/ACLNParamDlg.h>

#include "maps/AIColLev.h"
#include "skymap_test_util.h"

namespace skymap_shots_test {

using namespace skymaptest;

namespace {

class ShotsTest : public SkymapTest {
protected:
  void SetUp() override {
    SkymapTest::SetUp();
    const char* d = getenv("SKYMAP_SHOTS_DIR");
    if (!d || !*d) GTEST_SKIP() << "SKYMAP_SHOTS_DIR not set";
    dir_ = std::string(d) + "/";
    std::filesystem::create_directories(dir_);
  }
  void Save(HWND h, const char* name) { EXPECT_TRUE(Grab(h).save(QString::fromStdString(dir_ + name))); }
  std::string dir_;
};

TEST_F(ShotsTest, MainFrameAndDialogs) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  f->SetWindowPos(nullptr, 0, 0, 1180, 720, SWP_NOZORDER);
  const std::string path = WriteFixture("two.zid");
  std::filesystem::copy_file(path, dir_ + "two.zid", std::filesystem::copy_options::overwrite_existing);
  CSkymapApp::OpenArgument(f, path.c_str());
  Pump();
  Save(f->m_hWnd, "frame.png");

  OnNextDialog(IDD_TOOLBAR_VIEW, [&](HWND dlg) {
    Pump();
    Save(dlg, "toolbars.png");
    Command(dlg, IDCANCEL);
  });
  Command(f->m_hWnd, ID_TOOLBARS);
  f->SelectWorkFolder("/data/vlbi/maps");
  f->SelectWorkFolder("/data/vlbi/session 2");
  OnNextDialog(IDD_LIST_EDIT, [&](HWND dlg) {
    ::SendMessage(FindById(dlg, IDC_LIST), LB_SETSEL, TRUE, 1);
    ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_SELCHANGE), (LPARAM)FindById(dlg, IDC_LIST));
    Pump();
    Save(dlg, "folders.png");
    Command(dlg, IDCANCEL);
  });
  Command(f->m_hWnd, ID_EDIT_DIR_LIST);
  OnNextDialog(IDD_ABOUTBOX, [&](HWND dlg) {
    Pump();
    Save(dlg, "about.png");
    Command(dlg, IDOK);
  });
  Command(f->m_hWnd, ID_APP_ABOUT);
}

TEST_F(ShotsTest, WorkspaceFilled) {
  const std::string work = TempPath("work/").str();
  std::filesystem::create_directories(work);
  for (const char* n : {"00_make.mpr", "00_01_grdbm.amap", "00_02_grd.amap", "00_03_bm.amap", "00_04_dm.amap",
                        "00_05_cln.amap", "05_make.mpr", "07_03_bm.amap", "07_08_rm.amap", "x^clean.exm",
                        "x^res.exm", "plain.exm", "ab_x.amap", "3C_279.amap"})
    std::ofstream(work + n) << n;
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  f->SetWindowPos(nullptr, 0, 0, 1180, 720, SWP_NOZORDER);
  f->SelectWorkFolder(work.c_str());
  AMapsTreeCtl& t = f->Tree();
  for (HTREEITEM h = t.GetRootItem(); h; h = t.GetNextSiblingItem(h)) t.Expand(h, TVE_EXPAND);
  t.SelectCode(SelectionCode(0, 3));
  Pump();
  Save(f->m_hWnd, "workspace.png");
}

// Make with the defaults on a copy of the sample, the colour map of its dirty map, CLEAN with the defaults and
// the colour and contour map of the CLEAN map, at the frame's first size; under a real display the whole screen
// is taken as well.
TEST_F(ShotsTest, MadeOnTheSample) {
  const std::string work = TempPath("run/").str();
  std::filesystem::create_directories(work);
  std::filesystem::copy_file(std::string(SUITE_TESTDATA) + "/sample/sample.zid", work + "sample.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  CSkymapApp::OpenArgument(f, (work + "sample.zid").c_str());
  f->SelectWorkFolder(work.c_str());
  OnNextDialog("Make map parameters", [&](HWND h) {
    Pump();
    Save(h, "make_sheet.png");
    Command(h, IDOK);
  });
  Command(f->m_hWnd, ID_MAKE_MAP);
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(work + "00_04_dm.amap"); }, 60000));
  AMapsTreeCtl& t = f->Tree();
  for (HTREEITEM h = t.GetRootItem(); h; h = t.GetNextSiblingItem(h)) t.Expand(h, TVE_EXPAND);
  Pump();
  Save(f->m_hWnd, "made.png");
  const bool real = qEnvironmentVariable("QT_QPA_PLATFORM") == "xcb";
  if (real) {
    EXPECT_EQ(std::system(("import -window root '" + dir_ + "made_screen.png'").c_str()), 0);
  }
  Command(f->m_hWnd, ID_COLOR_MAP);  // of the dirty map, selected after the make

  OnNextDialog(ACLNParamDlg::IDD, [&](HWND h) {
    Pump();
    Save(h, "clean_parameters.png");
    Command(h, IDOK);
  });
  Command(f->m_hWnd, ID_CLEAN);
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(work + "00_05_cln.amap"); }, 60000));
  OnNextDialog(AIColLevDlg::IDD, [&](HWND h) {
    Pump();
    Save(h, "color_contour_choice.png");
    Command(h, IDOK);
  });
  Command(f->m_hWnd, ID_COLOR_CONTOUR_MAP);  // of the CLEAN map, selected after the CLEAN
  f->MDITile(MDITILE_VERTICAL);
  Pump();
  Save(f->m_hWnd, "cleaned.png");
  if (real) {
    EXPECT_EQ(std::system(("import -window root '" + dir_ + "cleaned_screen.png'").c_str()), 0);
  }
}

}  // namespace

}  // namespace skymap_shots_test
