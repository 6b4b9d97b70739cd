// The CLEAN step inside the program's run: "Run process" CLEANs the sample's first work item in the engine's
// window, made beside the main dialog while block 2 is lit; "Break" ends it, no map is written and the block
// goes out.
// With PLAT_SHOTS naming a folder the pictures are kept there (under a display the screen too).
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <cstdlib>

#include <clean/ACleanDlg.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "app/ZorFFMainDlg.h"
#include "iterimage_test_util.h"
#include "project/ZorFFCleanPar.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "res/resource.h"


namespace steps_clean_window_test {
using namespace itertest;

namespace {

struct Invert : ZorFFRun {
  int TakeValues(int&, int&) override { return 0; }
};

class CleanWindowTest : public plat::test::GuiTest {};

TEST_F(CleanWindowTest, BesideTheMainDialogWhileBlock2IsLit) {
  ModalGuardMs = 60000;
  // The sample observation's first work item.
  const std::string zid = SAMPLE_ZID, sfp = TempPath("P.sfp").str();
  ZorFFProject project;
  ZorFFIterCounter c;
  ASSERT_TRUE(buildProject(project, zid, TempFolder().str(), "P") && CreateNewParFile(sfp.c_str(), project, c));
  {
    // A slow CLEAN, so that the window stays up; the dirty maps as the invert step leaves them.
    ZorFFParFile f;
    ASSERT_EQ(f.Open(sfp.c_str(), 0), 1);
    for (int k = 0; k < project.CountWorkItems(); ++k) {
      ZorFFCleanPar cp;
      cp.gain = 0.0005;
      cp.stopLevel = 1e-6;
      cp.iterations = 1000000;
      ASSERT_TRUE(f.SeekRecord(sfp::kClean, k) && cp.Store(f));
    }
    Invert inv;
    inv.parPath = sfp.c_str();
    inv.project = project;
    ASSERT_EQ(inv.MakeAll(zid.c_str(), 1), 1);
  }
  const std::string cm = project.MapName(0, 0, 0, 0, ZorFFProject::kCleanComponentMap).GetString();
  const std::string ini = TempPath("iterimage.ini").str();
  writeAll(ini, "[ZorFF-FILES]\nParameter file=" + sfp + "\n[ZorFF-UNDOC]\nVALUE=0\nCLASSIC=0\n");

  ZorFFMainDlg dlg;
  dlg.m_profilePath = ini.c_str();
  bool ran = false;
  OnNextDialog(IDD_ITERIMAGE_DIALOG, [&](HWND h) {
    ran = true;
    Pump();
    ExpectBox(IDNO, "The iteration was stopped");
    ASSERT_EQ(dlg.StartProcess(2), 1);
    HWND clean = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
      clean = FindByCaption("CLEAN (SAMPLE)");
      return clean && dlg.LineText(ZorFFRun::kStatus) == "CLEANing...";
    }, 30000));
    EXPECT_EQ(dlg.m_picture.Mark(ZorFFRun::kClean), 1);
    EXPECT_EQ(::GetWindowThreadProcessId(clean, nullptr), ::GetWindowThreadProcessId(h, nullptr))
        << "the CLEAN window lives on the user-interface thread";
    EXPECT_EQ(::GetWindow(clean, GW_OWNER), h);
    RECT main, win;
    ::GetWindowRect(h, &main);
    ::GetWindowRect(clean, &win);
    EXPECT_TRUE(win.left >= main.right || (win.right <= main.right && win.top >= main.top)) << "beside the dialog";
    Pump();
    const char* dir = std::getenv("PLAT_SHOTS");
    if (dir && *dir) {
      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
      Grab(h).save(QString("%1/iterimage-clean-main.png").arg(dir));
      Grab(clean).save(QString("%1/iterimage-clean-window.png").arg(dir));
      if (screen) QProcess::execute("import", {"-window", "root", QString("%1/iterimage-clean-screen.png").arg(dir)});
    }
    Click(::GetDlgItem(h, IDC_BREAK), {2, 2});
    EXPECT_TRUE(PumpUntil([&] { return !dlg.IsRunning(); }, 30000));
    EXPECT_FALSE(::IsWindow(clean));
    EXPECT_EQ(dlg.m_picture.Mark(ZorFFRun::kClean), 0);
    EXPECT_FALSE(std::filesystem::exists(cm)) << "a stop during CLEAN writes no map";
    if (IsWindow(h) && plat::IsInModalLoop(h)) plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_TRUE(ran);
}

}  // namespace

}  // namespace steps_clean_window_test
