// A new user's first session on the sample: Make, "Color map" of the dirty map, CLEAN with the defaults, and
// "Color+contour map" of the CLEAN map, zoomed in on the sources. Pictures only with SKYMAP_SHOTS_DIR; the
// screen too under xcb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb SKYMAP_SHOTS_DIR=shots
//     build/test/bin/skymap_tests --gtest_filter='NewUser*'

#include <QImage>
#include <QtGlobal>

#include <cstdlib>
#include <filesystem>

#include <interaction/dialogs/ACLNParamDlg.h>

#include <axes/ABAxis.h>
#include <windows/AAxisWnd.h>

#include "maps/AIColLev.h"
#include "maps/MapWndIds.h"
#include "skymap_test_util.h"

namespace skymap_newuser_shots_test {

using namespace skymaptest;

namespace {

// Walks through a whole session on the sample observation with real commands and dialogs: make the
// maps, show the dirty map in colour, run CLEAN, then draw the colour and contour map and zoom in.
// Each stage needs the files of the one before, so the test pumps messages until the expected map
// file appears before it goes on. Pictures are saved along the way for a person to look at, while
// the checks cover the files, the windows and the title.
class NewUserTest : public SkymapTest {};

TEST_F(NewUserTest, MakeColourMapCleanAndColourContour) {
  const char* d = getenv("SKYMAP_SHOTS_DIR");
  if (!d || !*d) GTEST_SKIP() << "SKYMAP_SHOTS_DIR not set";
  const std::string dir = std::string(d) + "/";
  std::filesystem::create_directories(dir);
  // The screen pictures come from the X root window, which exists only under xcb. The frame
  // picture is grabbed from the window itself and needs no real screen.
  const bool real = qEnvironmentVariable("QT_QPA_PLATFORM") == "xcb";
  auto save = [&](HWND h, const char* name) { EXPECT_TRUE(Grab(h).save(QString::fromStdString(dir + name))); };
  auto screen = [&](const char* name) {
    if (real) {
      EXPECT_EQ(std::system(("import -window root '" + dir + name + "'").c_str()), 0);
    }
  };
  const std::string work = TempPath("run/").str();
  std::filesystem::create_directories(work);
  // Works on a copy, so that the maps are written to the temporary work folder and not beside the
  // test data.
  std::filesystem::copy_file(std::string(SUITE_TESTDATA) + "/sample/sample.zid", work + "sample.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  for (UINT id : {ID_MAKE_MAP, ID_CLEAN}) {
    AFX_CMDHANDLERINFO handler{nullptr};
    // With a handler structure passed in, OnCmdMsg only looks for a handler and does not run the
    // command.
    if (!f->OnCmdMsg(id, CN_COMMAND, nullptr, &handler)) GTEST_SKIP() << "no command " << id << " in this build";
  }
  CSkymapApp::OpenArgument(f, (work + "sample.zid").c_str());
  f->SelectWorkFolder(work.c_str());
  // The answer is set up before the command is sent, because the dialog is modal and the command
  // would otherwise wait in it.
  OnNextDialog("Make map parameters", [&](HWND h) { Command(h, IDOK); });
  Command(f->m_hWnd, ID_MAKE_MAP);
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(work + "00_04_dm.amap"); }, 60000));
  Pump();
  // Selects the tree entry of the first map number's file of the given kind. ASSERT and FAIL leave
  // only this lambda, not the test.
  auto select = [&](int kind) {
    AIWorkArray& w = f->Workspace();
    const int m = w.FindNumber(0);
    ASSERT_GE(m, 0);
    for (int k = 0; k < w(m).FileCount(); ++k)
      if (w(m).File(k).kind == kind) {
        ASSERT_TRUE(f->Tree().SelectCode(SelectionCode(m, k)));
        Pump();
        return;
      }
    FAIL() << "no map of kind " << kind;
  };
  select(4);
  Command(f->m_hWnd, ID_COLOR_MAP);
  Pump();
  ASSERT_EQ(f->GetChildList().count(), 1);
  screen("newuser_dirty_screen.png");

  OnNextDialog(ACLNParamDlg::IDD, [&](HWND h) { Command(h, IDOK); });
  Command(f->m_hWnd, ID_CLEAN);
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(work + "00_05_cln.amap"); }, 120000));
  Pump();
  select(5);
  OnNextDialog(AIColLevDlg::IDD, [&](HWND h) { Command(h, IDOK); });
  Command(f->m_hWnd, ID_COLOR_CONTOUR_MAP);
  Pump();
  AChildWndList& l = f->GetChildList();
  ASSERT_GE(l.count(), 2);
  CString title;
  l(l.count() - 1)->GetWindowText(title);
  // Find must return 0, so the title has to begin with this text; anything may follow it.
  EXPECT_EQ(title.Find("Color&Contour maps (00_05_cln.amap, 00_05_cln.amap)"), 0) << title.str();
  Pump();
  save(f->m_hWnd, "newuser_frame.png");
  screen("newuser_screen.png");
  // four zooms at the centre show the sources
  auto* w = dynamic_cast<AAxisWnd*>(l(l.count() - 1)->GetChild());
  ASSERT_NE(w, nullptr);
  for (int k = 0; k < 4; ++k) {
    w->SendMessage(WM_COMMAND, ID_AI_ZOOM);
    ABAxis* a = w->GetAxis();
    // Axis value 0 is converted to a pixel again on every turn, since each zoom changes the scale.
    Click(w->m_hWnd, CPoint(a->RPXtoGPX(0), a->RPYtoGPY(0)));
    Pump();
  }
  screen("newuser_zoomed_screen.png");
}

}  // namespace

}  // namespace skymap_newuser_shots_test
