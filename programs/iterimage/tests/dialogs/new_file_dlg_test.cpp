// "New parameters": the proposed prefixes, the shrunk dialog that grows when the sample is loaded, the checks of
// OK, "Apply all" and "Default", and "New..." of the main dialog through the buttons. With PLAT_SHOTS naming a
// folder the pictures of the dialog before and after loading are kept there (under a display the screen too).
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <platgui/modal.h>
#include <plattest/GuiTest.h>

#include "app/ZorFFMainDlg.h"
#include "dialogs/ZorFFNewFileDlg.h"
#include "iterimage_test_util.h"
#include "project/ZorFFParFile.h"
#include "res/resource.h"

namespace dialogs_new_file_dlg_test {
using namespace itertest;

namespace {

void KeepShot(plat::test::GuiTest& t, HWND h, const char* name) {
  const char* dir = std::getenv("PLAT_SHOTS");
  if (!dir || !*dir) return;
  const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
  t.Grab(h).save(QString("%1/%2-%3.png").arg(dir, name, screen ? "xvfb-grab" : "offscreen"));
  if (screen) QProcess::execute("import", {"-window", "root", QString("%1/%2-screen.png").arg(dir, name)});
}

class NewFileDlgTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 60000;
  }
  static int Height(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r.bottom - r.top;
  }
  static bool On(HWND h, int id) { return IsWindowEnabled(GetDlgItem(h, id)) != 0; }
  static std::string Text(HWND h, int id) {
    char buf[4096] = {0};
    GetDlgItemText(h, id, buf, sizeof buf);
    return buf;
  }
};

}  // namespace

TEST(NewFilePrefix, ProposedFromTheFileAndTheSource) {
  EXPECT_EQ(ZorFFNewFileDlg::ProposedPrefix("/d/run1.zid").str(), "run1_SC");
  EXPECT_EQ(ZorFFNewFileDlg::ProposedPrefix("C:\\d\\run1.zid").str(), "run1_SC");
  ZorFFProject p;
  ZorFFParItem item;
  std::snprintf(item.source.name, sizeof item.source.name, "3C345 ");
  p.params.Add(item);
  ZorFFNewFileDlg dlg(p);
  dlg.OnAsSource();
  EXPECT_EQ(dlg.m_project.prefix.str(), "3C345_SC");
}

// Shrunk without a file; the sample loaded gives it its full height, the sources, the prefix and the folder.
TEST_F(NewFileDlgTest, ShrunkUntilTheSampleIsLoaded) {
  ZorFFNewFileDlg dlg{ZorFFProject()};
  bool ran = false;
  OnNextDialog(IDD_NEW_PARAMETERS, [&](HWND h) {
    ran = true;
    Pump();
    EXPECT_EQ(dlg.IsShrunk(), 1);
    const int shrunk = Height(h);
    EXPECT_FALSE(On(h, IDOK));
    KeepShot(*this, h, "new-parameters-shrunk");
    ASSERT_EQ(dlg.LoadZID(SAMPLE_ZID), 1);
    Pump();
    EXPECT_EQ(dlg.IsShrunk(), 0);
    EXPECT_GT(Height(h), shrunk + 100);
    EXPECT_EQ(Text(h, IDC_NF_PREFIX), "sample_SC");
    EXPECT_NE(Text(h, IDC_NF_ZID).find("sample.zid"), std::string::npos);
    EXPECT_TRUE(On(h, IDOK) && On(h, IDC_NF_BROWSE_FOLDER));
    EXPECT_FALSE(On(h, IDC_NF_APPLY_ALL)) << "one source";
    EXPECT_TRUE(On(h, IDC_NF_DEFAULT));
    KeepShot(*this, h, "new-parameters-full");
    Command(h, IDOK);
    Pump();
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(ran);
  EXPECT_EQ(dlg.m_project.params.count(), 1);
  std::string codes;
  for (int k = 0; k < dlg.m_project.params.products.count(); ++k)
    codes += std::to_string(dlg.m_project.params.products(k).GetStokesID()) + " ";
  codes += "/ ";
  for (int k = 0; k < dlg.m_project.params.mixes.count(); ++k)
    codes += std::to_string(dlg.m_project.params.mixes(k).GetStokesID()) + " ";
  EXPECT_EQ(codes, "-1 -2 / -1 -2 ") << "RR and LL";
  EXPECT_EQ(dlg.m_project.prefix.str(), "sample_SC");
}

// The checks of OK: each failing one keeps the dialog open with its message; "baseline" only warns.
TEST_F(NewFileDlgTest, ChecksOfOK) {
  struct Case {
    const char* what;
    std::function<void(ZorFFNewFileDlg&, HWND)> spoil;
    const char* message;
    bool closes;
  };
  const Case cases[] = {
      {"empty prefix", [](ZorFFNewFileDlg&, HWND h) { SetDlgItemText(h, IDC_NF_PREFIX, "  "); }, "Prefix empty", false},
      {"no source", [](ZorFFNewFileDlg& d, HWND) { d.m_project.params(0).selected = 0; }, "source", false},
      {"no group", [](ZorFFNewFileDlg& d, HWND) { d.m_project.params(0).groups.Free(); }, "freq", false},
      {"no baseline",
       [](ZorFFNewFileDlg& d, HWND) {
         ABaseLine& b = d.m_project.params(0).baselines;
         for (int k = 0; k < b.count(); ++k) b(k).flag = 1;
       },
       "baseline", true},
  };
  for (const Case& c : cases) {
    ZorFFNewFileDlg dlg{ZorFFProject()};
    OnNextDialog(IDD_NEW_PARAMETERS, [&](HWND h) {
      Pump();
      ASSERT_EQ(dlg.LoadZID(SAMPLE_ZID), 1);
      c.spoil(dlg, h);
      ExpectBox(IDOK, c.message);
      Command(h, IDOK);
      Pump();
      if (!c.closes) {
        EXPECT_TRUE(IsWindow(h)) << c.what;
        Command(h, IDCANCEL);
      }
    });
    EXPECT_EQ(dlg.DoModal(), c.closes ? IDOK : IDCANCEL) << c.what;
  }
}

// "Default" gives the current source its groups and baselines from the file again; "Apply all" copies them.
TEST_F(NewFileDlgTest, DefaultRebuildsTheSource) {
  ZorFFNewFileDlg dlg{ZorFFProject()};
  OnNextDialog(IDD_NEW_PARAMETERS, [&](HWND h) {
    Pump();
    ASSERT_EQ(dlg.LoadZID(SAMPLE_ZID), 1);
    const int groups = dlg.m_project.params(0).Groups(), baselines = dlg.m_project.params(0).baselines.count();
    dlg.m_project.params(0).groups.Free();
    dlg.m_project.params(0).baselines(0).flag = 1;
    dlg.OnDefault();
    EXPECT_EQ(dlg.m_project.params(0).Groups(), groups);
    EXPECT_EQ(dlg.m_project.params(0).baselines.count(), baselines);
    EXPECT_EQ(dlg.m_project.params(0).baselines(0).flag, 0);
    Command(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// "New..." of the main dialog through the buttons: the sample chosen in the dialog, OK, and the project's
// parameter file and initial files are made.
TEST_F(NewFileDlgTest, NewProjectThroughTheButtons) {
  const std::string folder = TempPath("np/").str();
  std::filesystem::create_directories(folder);
  ZorFFMainDlg main;
  main.m_profilePath = TempPath("iterimage.ini");
  bool asked = false;
  OnNextDialog(IDD_ITERIMAGE_DIALOG, [&](HWND h) {
    Pump();
    OnNextDialog(IDD_NEW_PARAMETERS, [&](HWND d) {
      asked = true;
      Pump();
      auto* dlg = static_cast<ZorFFNewFileDlg*>(CWnd::FromHandle(d));
      ASSERT_TRUE(dlg);
      ASSERT_EQ(dlg->LoadZID(SAMPLE_ZID), 1);
      dlg->m_project.workFolder = folder.c_str();
      Command(d, IDOK);
    });
    Command(h, ID_FILE_NEW);
    PumpUntil([&] { return !main.IsRunning(); }, 60000);
    Pump();
    EXPECT_TRUE(std::filesystem::exists(folder + "sample_SC.sfp"));
    EXPECT_TRUE(std::filesystem::exists(folder + "sample_SC_I.zid"));
    EXPECT_TRUE(std::filesystem::exists(folder + "sample_SC_sglog.log"));
    plat::EndModalLoop(h, IDCANCEL);
  });
  main.DoModal();
  EXPECT_TRUE(asked);
}

// The self-calibration fixture through the main dialog's buttons: "Initialize", then "Run process" up to 3; the
// convergence list holds a line per gain step and one per work item, and the picture of the dialog is kept.
TEST_F(NewFileDlgTest, ThreeIterationsThroughTheButtons) {
  // The dialog's loop runs as long as the waits below together; the guard only catches a hang beyond them.
  ModalGuardMs = 60000 + 120000 + 240000 + 60000;
  const std::string dir = TempPath("fx/").str();
  std::filesystem::create_directories(dir);
  const std::string zid = dir + "run1.zid", truth = dir + "truth.zid", gains = dir + "gains.txt";
  ASSERT_EQ(std::system((std::string(MAKE_SELFCAL_PROGRAM) + " '" + SAMPLE_ZID + "' '" + zid + "' '" + truth + "' '" +
                         gains + "' phase > /dev/null")
                            .c_str()),
            0);
  ZorFFProject p;
  ASSERT_TRUE(buildProject(p, zid, dir, "run1_SC"));
  ZorFFIterCounter c;
  const std::string sfp = dir + "run1_SC.sfp";
  ASSERT_EQ(CreateNewParFile(sfp.c_str(), p, c), 1);
  const std::string ini = TempPath("iterimage.ini").str();
  writeAll(ini, "[ZorFF-FILES]\nParameter file=" + sfp + "\n");
  ZorFFMainDlg main;
  main.m_profilePath = ini.c_str();
  std::vector<std::string> lines;
  OnNextDialog(IDD_ITERIMAGE_DIALOG, [&](HWND h) {
    Pump();
    ASSERT_EQ(main.StartProcess(0), 1);
    ASSERT_TRUE(PumpUntil([&] { return !main.IsRunning(); }, 60000));
    Pump();
    // (a run starts on a worker: done is its end, not a moment before it began)
    Command(h, IDC_INITIALIZE);
    ASSERT_TRUE(PumpUntil([&] { return !main.IsRunning() && Text(h, IDC_SHOWN) != "0"; }, 120000));
    Pump();
    EXPECT_EQ(Text(h, IDC_SHOWN), "1");
    SetDlgItemText(h, IDC_RUN_UP_TO, "3");
    Command(h, IDC_RUN);
    ASSERT_TRUE(PumpUntil([&] { return !main.IsRunning() && Text(h, IDC_SHOWN) != "1"; }, 240000));
    Pump();
    EXPECT_EQ(Text(h, IDC_SHOWN), "4") << "status \"" << main.LineText(ZorFFRun::kStatus).GetString() << "\", stage \""
                                       << main.LineText(ZorFFRun::kStage).GetString() << "\"";
    HWND box = GetDlgItem(h, IDC_CONVERGENCE);
    const int n = (int)SendMessage(box, CB_GETCOUNT, 0, 0);
    for (int k = 0; k < n; ++k) {
      char buf[256] = {0};
      SendMessage(box, CB_GETLBTEXT, (WPARAM)k, (LPARAM)buf);
      lines.push_back(buf);
    }
    KeepShot(*this, h, "main-after-iteration-3");
    plat::EndModalLoop(h, IDCANCEL);
  });
  main.DoModal();
  // Initialize and three iterations, each a step line and a result line per work item (RR, LL).
  ASSERT_EQ(lines.size(), 12u);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(lines[(size_t)(3 * s)], "Iteration = " + std::to_string(s)) << s;
    for (int k = 1; k <= 2; ++k) EXPECT_NE(lines[(size_t)(3 * s + k)].find(", "), std::string::npos) << lines[(size_t)(3 * s + k)];
  }
}

}  // namespace dialogs_new_file_dlg_test
