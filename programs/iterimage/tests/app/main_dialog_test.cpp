// The main dialog with a two-source, two-combination project: the enable rules idle and running, the caption,
// the profile, the block picture's double-click, "Break" at random points with both answers, the stop
// countdown that restarts only once the worker has ended, "New...", the convergence list, the map files' lock,
// and the map view and "Times" dialogs it opens. With PLAT_SHOTS naming a folder the pictures of the dialog,
// the map view and "Times" are kept there (and under a display the screen too).
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include <platcore/paths.h>
#include <platgui/CMenu.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include <algorithm>

#include <axes/A2_3DAxis.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <foundation/Convert.h>

#include "app/ZorFFMainDlg.h"
#include "dialogs/ZorFFInvertParDlg.h"
#include "dialogs/ZorFFSelfCalParDlg.h"
#include "iterimage_test_util.h"
#include "project/ZIDOperations.h"
#include "project/ZorFFInitModelPar.h"
#include "project/ZorFFMakeParameters.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "project/ZorFFSelfCalPar.h"
#include "res/resource.h"
#include "views/ZorFFMapViewDlg.h"
#include "views/ZorFFTimesDlg.h"

namespace app_main_dialog_test {

using namespace itertest;

namespace {

// Stub stages: each waits a little; the gain step waits for release while hold is set (and, with deaf set,
// does not look at the stop flag).
class StubDlg : public ZorFFMainDlg {
public:
  std::atomic<int> hold{0}, deaf{0}, release{0}, stages{0}, gainSteps{0};
  std::vector<UINT> commands;
  bool realCommands = false;  // the dialog's own parameter commands
  // The answer of the new-parameters dialog: the project chosen, or none (cancelled).
  std::function<int(ZorFFProject&)> newParameters;
  int newAsked = 0;
  void ParameterCommand(UINT id) override {
    if (realCommands) ZorFFMainDlg::ParameterCommand(id);
    else commands.push_back(id);
  }
  int NewParameters(ZorFFProject& p) override {
    ++newAsked;
    return newParameters ? newParameters(p) : IDCANCEL;
  }
  void Show(int line, const char* text) { SetLine(line, text); }
  std::vector<std::string> Convergence() {
    std::vector<std::string> lines;
    CWnd* box = GetDlgItem(IDC_CONVERGENCE);
    const int n = box ? (int)box->SendMessage(CB_GETCOUNT, 0, 0) : 0;
    for (int k = 0; k < n; ++k) {
      char buf[256] = {0};
      box->SendMessage(CB_GETLBTEXT, (WPARAM)k, (LPARAM)buf);
      lines.push_back(buf);
    }
    return lines;
  }
  int CurrentConvergence() {
    CWnd* box = GetDlgItem(IDC_CONVERGENCE);
    return box ? (int)box->SendMessage(CB_GETCURSEL, 0, 0) : -2;
  }

protected:
  int wait() {
    ++stages;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !stop.load();
  }
  int FullSelfCalibrate() override {
    while (hold && !release && (deaf || !stop)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    CString line;
    line.Format("Iteration = %d", ++gainSteps);
    AddConvergence(line);
    return deaf ? 1 : wait();
  }
  int CleanItem(const ZorFFWorkItem&, ZorFFCleanPar&, const ZorFFSelfCalPar&, int, int) override {
    wait();
    return 1;
  }
  int AddMapToZID(const ZorFFWorkItem&, const AObjArray<ZorFFMapNameItem>&, int, int) override { return wait(); }
  int CopyCorrectedToResidual() override { return wait(); }
  int SubtractModel() override { return wait(); }
  int MakeAll(const CString&, int) override { return wait(); }
};

// Keeps a picture of a window in PLAT_SHOTS (and under a display the screen too).
void KeepShot(plat::test::GuiTest& t, HWND h, const char* name) {
  const char* dir = std::getenv("PLAT_SHOTS");
  if (!dir || !*dir) return;
  const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
  t.Grab(h).save(QString("%1/%2-%3.png").arg(dir, name, screen ? "xvfb-grab" : "offscreen"));
  if (screen) QProcess::execute("import", {"-window", "root", QString("%1/%2-screen.png").arg(dir, name)});
}

class MainDialogTest : public plat::test::GuiTest {
protected:
  std::string sfp, zid;
  ZorFFProject project;

  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 60000;
    zidsim::Observation o;
    o.stokes = {-1, -2};
    o.runs = {{1, 1, 60}, {2, 1, 60}};
    o.name = "J0001+002";
    zid = TempPath("two.zid").str();
    sfp = TempPath("P.sfp").str();
    ZorFFIterCounter c;
    ASSERT_TRUE(zidsim::writeZID(zid, o));
    ASSERT_TRUE(buildProject(project, zid, TempFolder().str(), "P"));
    ASSERT_EQ(CreateNewParFile(sfp.c_str(), project, c), 1);
    ASSERT_EQ(project.CountWorkItems(), 4);
  }
  void SetCounter(int n, int runUpTo = 10) {
    ZorFFParFile f;
    ASSERT_EQ(f.Open(sfp.c_str(), 0), 1);
    ASSERT_EQ(f.WriteCounter(ZorFFIterCounter{n, runUpTo, 0}), 1);
  }
  ZorFFIterCounter Counter() {
    ZorFFParFile f;
    ZorFFIterCounter c{-1, -1, -1};
    if (f.Open(sfp.c_str(), 0)) f.ReadCounter(c);
    return c;
  }
  void Backups(std::initializer_list<int> ks) {
    for (int k : ks) std::filesystem::copy_file(sfp, ZorFFRun::BackupName(sfp.c_str(), k).GetString());
  }
  // The profile naming the parameter file (or a missing one).
  std::string Profile(const std::string& parFile) {
    const std::string ini = TempPath("iterimage.ini").str();
    writeAll(ini, "[ZorFF-FILES]\nParameter file=" + parFile + "\n[ZorFF-UNDOC]\nVALUE=0\nCLASSIC=1\n");
    return ini;
  }
  void Run(ZorFFMainDlg& dlg, const std::string& ini, const std::function<void(HWND)>& fn) {
    dlg.m_profilePath = ini.c_str();
    bool ran = false;
    OnNextDialog(IDD_ITERIMAGE_DIALOG, [&](HWND h) {
      ran = true;
      Pump();
      fn(h);
      if (IsWindow(h) && plat::IsInModalLoop(h)) plat::EndModalLoop(h, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(ran);
  }
  static std::string Text(HWND h, int id) {
    char buf[1024] = {0};
    GetDlgItemText(h, id, buf, sizeof buf);
    return buf;
  }
  static bool On(HWND h, int id) { return IsWindowEnabled(GetDlgItem(h, id)) != 0; }
  static std::string Caption(HWND h) {
    char buf[1024] = {0};
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }
  // The run controls' states: Break, Run process, Initialize, Restart, Back one iter., Postponed stop, Run up to,
  // Priority.
  static std::string States(HWND h) {
    std::string s;
    for (int id : {IDC_BREAK, IDC_RUN, IDC_INITIALIZE, IDC_RESTART, IDC_BACK, IDC_POSTPONED, IDC_RUN_UP_TO, IDC_PRIORITY})
      s += On(h, id) ? '1' : '0';
    return s;
  }
  bool WaitIdle(StubDlg& dlg, DWORD ms = 20000) {
    return PumpUntil([&] { return !dlg.IsRunning(); }, ms);
  }
};

TEST_F(MainDialogTest, EnableRulesIdleAndRunning) {
  struct Case {
    int counter;
    std::initializer_list<int> backups;
    const char* idle;     // as States()
    const char* running;
  };
  const Case cases[] = {
      {0, {}, "00100011", "10000000"},
      {1, {}, "01010011", "10000100"},
      {2, {0, 1}, "01010011", "10000100"},  // going back needs n - 1 >= 2
      {3, {1, 2}, "01011011", "10000100"},
      {5, {}, "01010011", "10000100"},
      {5, {3}, "01010011", "10000100"},
      {5, {3, 4}, "01011011", "10000100"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(TempPath("b").str());
    for (int k = 0; k < 8; ++k) std::filesystem::remove(ZorFFRun::BackupName(sfp.c_str(), k).GetString());
    SetCounter(c.counter);
    Backups(c.backups);
    StubDlg dlg;
    dlg.hold = 1;
    Run(dlg, Profile(sfp), [&](HWND h) {
      EXPECT_EQ(Text(h, IDC_SHOWN), std::to_string(c.counter));
      EXPECT_EQ(States(h), c.idle) << "counter " << c.counter;
      ASSERT_EQ(dlg.StartProcess(3), 1);
      EXPECT_EQ(dlg.StartProcess(3), 0) << "one worker at a time";
      EXPECT_EQ(States(h), c.running) << "counter " << c.counter;
      dlg.release = 1;
      EXPECT_TRUE(WaitIdle(dlg));
      EXPECT_EQ(States(h), c.idle) << "counter " << c.counter << " after the run";
    });
  }
}

TEST_F(MainDialogTest, CaptionProfileAndMissingFile) {
  StubDlg dlg;
  const std::string ini = Profile(sfp);
  Run(dlg, ini, [&](HWND h) {
    EXPECT_EQ(Caption(h), "Qel Self-calibrate - P (" + TempFolder().str() + ")");
    EXPECT_EQ(dlg.m_parPath.str(), sfp);
    EXPECT_EQ(dlg.m_compare, 0);
    EXPECT_EQ(dlg.m_classic, 1);
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_CLASSIC), (UINT)BST_CHECKED);
    Click(GetDlgItem(h, IDC_CLASSIC), {2, 2});
    Pump();
    EXPECT_EQ(dlg.m_classic, 0) << "the box changes the flag at once";
  });
  const std::string back = readAll(ini);
  EXPECT_NE(back.find("Parameter file=" + sfp), std::string::npos) << back;
  EXPECT_NE(back.find("CLASSIC=0"), std::string::npos) << back;
  EXPECT_NE(back.find("VALUE=0"), std::string::npos) << back;

  StubDlg missing;
  Run(missing, Profile(TempPath("none.sfp").str()), [&](HWND h) {
    EXPECT_EQ(missing.m_parPath.str(), "");
    EXPECT_EQ(Text(h, IDC_SHOWN), "0");
    EXPECT_EQ(States(h), "00000011") << "as the template makes them";
  });
}

// The profile is "iterimage.ini" beside the program; where that folder cannot be written, the settings go to the
// user's configuration folder and come back from there.
TEST_F(MainDialogTest, ProfileBesideTheProgramElseInTheConfigurationFolder) {
  EXPECT_EQ(StubDlg().m_profilePath, plat::ProgramFolder() + "iterimage.ini");
  const std::string unwritable = "/nonexistent-program-folder/iterimage.ini";
  StubDlg first;
  Run(first, unwritable, [&](HWND h) {
    Click(GetDlgItem(h, IDC_CLASSIC), {2, 2});
    Pump();
  });
  const std::string stored = readAll((plat::ConfigFolder() + "iterimage.ini").str());
  EXPECT_NE(stored.find("CLASSIC=1"), std::string::npos) << stored;
  StubDlg second;
  Run(second, unwritable, [&](HWND h) { EXPECT_EQ(IsDlgButtonChecked(h, IDC_CLASSIC), (UINT)BST_CHECKED); });
}

// "Help / ... on the Web" opens the README installed under the prefix; the build's program has none, and the
// item is not there.
TEST_F(MainDialogTest, TheWebHelpItemOnlyWithAnInstalledReadme) {
  StubDlg dlg;
  Run(dlg, Profile(sfp), [&](HWND h) {
    HMENU menu = ::GetMenu(h);
    ASSERT_TRUE(menu);
    EXPECT_EQ(::GetMenuState(menu, ID_HELP_WEB, MF_BYCOMMAND), (UINT)-1);
    EXPECT_NE(::GetMenuState(menu, ID_ABOUT, MF_BYCOMMAND), (UINT)-1);
  });
}

TEST_F(MainDialogTest, DoubleClickOnBlocks) {
  StubDlg dlg;
  dlg.hold = 1;
  Run(dlg, Profile(sfp), [&](HWND) {
    HWND pic = dlg.m_picture.m_hWnd;
    ASSERT_TRUE(pic);
    RECT client;
    ::GetClientRect(pic, &client);
    auto centre = [&](int b) {
      const RECT r = dlg.m_picture.ScreenRect(b, client);
      return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    ASSERT_EQ(dlg.StartProcess(3), 1);
    DoubleClick(pic, centre(2));
    Pump();
    EXPECT_TRUE(dlg.commands.empty()) << "nothing opens while a run goes on";
    dlg.release = 1;
    ASSERT_TRUE(WaitIdle(dlg));
    for (int b : {2, 0, 5, 12, 1, 3}) DoubleClick(pic, centre(b));
    Pump();
    EXPECT_EQ(dlg.commands, (std::vector<UINT>{ID_CLEAN_PAR, ID_INIT_MODEL_PAR, ID_SELFCAL_PAR, ID_INVERT_PAR}));
  });
}

// "Break" after a random delay while "Run process" goes on: the question comes once; No keeps the counter where
// the last whole iteration left it, Yes takes the project back to its beginning.
TEST_F(MainDialogTest, BreakAtRandomPoints) {
  std::mt19937 rng(571);
  for (int trial = 0; trial < 6; ++trial) {
    for (int k = 0; k < 102; ++k) std::filesystem::remove(ZorFFRun::BackupName(sfp.c_str(), k).GetString());
    SetCounter(1);
    const int answer = trial % 2 ? IDYES : IDNO;
    int questions = 0;
    Script().onBox([&](const plat::MessageBoxCall& call) {
      if (call.text.str().find("The iteration was stopped.") == 0) ++questions;
      return answer;
    });
    StubDlg dlg;
    Run(dlg, Profile(sfp), [&](HWND h) {
      SetText(GetDlgItem(h, IDC_RUN_UP_TO), "100");
      Command(h, IDC_RUN);
      ASSERT_TRUE(dlg.IsRunning());
      const int wait = std::uniform_int_distribution<int>(0, 40)(rng);
      PumpUntil([] { return false; }, (DWORD)wait);
      Command(h, IDC_BREAK);
      EXPECT_TRUE(WaitIdle(dlg));
      EXPECT_EQ(questions, 1) << "trial " << trial;
      const int n = Counter().iteration;
      if (answer == IDNO) {
        EXPECT_GE(n, 1);
        EXPECT_EQ(Text(h, IDC_SHOWN), std::to_string(n));
        EXPECT_FALSE(std::filesystem::exists(ZorFFRun::BackupName(sfp.c_str(), n).GetString()));
      } else {
        EXPECT_EQ(n, 0);
        EXPECT_EQ(Text(h, IDC_SHOWN), "0");
        EXPECT_TRUE(On(h, IDC_INITIALIZE));
      }
      EXPECT_EQ(Text(h, IDC_LIGHT_COUNTDOWN), "");
    });
  }
}

// A worker that does not stop: after ten ticks the question; Yes waits for the worker to end before the project
// goes back to its beginning.
TEST_F(MainDialogTest, CountdownRestartsOnlyAfterTheWorkerEnds) {
  SetCounter(3, 5);
  ExpectBox(IDYES, "After 10 second process not cancel. Do you abort it?");
  StubDlg dlg;
  dlg.hold = 1;
  dlg.deaf = 1;
  Run(dlg, Profile(sfp), [&](HWND h) {
    ASSERT_EQ(dlg.StartProcess(3), 1);
    Command(h, IDC_BREAK);
    for (int k = 0; k < 10; ++k) {
      FireTimer(h, 2);
      Pump();
    }
    EXPECT_EQ(Text(h, IDC_LIGHT_COUNTDOWN), "1");
    EXPECT_TRUE(Boxes().empty());
    FireTimer(h, 2);
    Pump();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(dlg.IsRunning()) << "the worker still runs";
    EXPECT_EQ(dlg.LineText(ZorFFRun::kStatus).str(), "Waiting for the run to stop...");
    EXPECT_EQ(Counter().iteration, 3) << "nothing is restarted under a live worker";
    PostMessage(h, WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_TRUE(IsWindow(h) && plat::IsInModalLoop(h)) << "Escape does not close the dialog under a worker";
    dlg.release = 1;
    ASSERT_TRUE(WaitIdle(dlg));
    Pump();
    EXPECT_EQ(Counter().iteration, 0);
    EXPECT_EQ(Text(h, IDC_SHOWN), "0");
  });
}

// Leaves under a node: "label=path" each, depth first.
void Leaves(ATreeItem* item, const std::string& at, std::vector<std::string>& out) {
  for (; item; item = item->next) {
    const std::string here = at + "/" + item->label.str();
    if (item->firstChild) Leaves(item->firstChild, here, out);
    else out.push_back(here + "=" + item->path.str());
  }
}

// The run tree: eight maps per work item under "Maps", six files under "Other", the information pane naming
// the selected file, and the selection kept across a refresh.
TEST_F(MainDialogTest, RunTree) {
  StubDlg dlg;
  Run(dlg, Profile(sfp), [&](HWND) {
    std::vector<std::string> leaves;
    Leaves(dlg.m_tree.tree.Node(), "", leaves);
    ASSERT_EQ(leaves.size(), 4u * 8u + 6u);
    const std::string base = TempFolder().str() + "P";
    int maps = 0, others = 0;
    for (auto& l : leaves) {
      if (l.find("/Maps/") == 0) ++maps;
      if (l.find("/Other/") == 0) ++others;
    }
    EXPECT_EQ(maps, 32);
    EXPECT_EQ(others, 6);
    auto has = [&](const std::string& want) {
      return std::find(leaves.begin(), leaves.end(), want) != leaves.end();
    };
    EXPECT_TRUE(has("/Maps/J0001+002/RR/Freq. ID 1/Freq. group 0/Dirty Map=" +
                    project.MapName(0, 0, 0, 0, ZorFFProject::kDirtyMap).str()));
    EXPECT_TRUE(has("/Maps/J0001+002/LL/Freq. ID 1/Freq. group 0/CLEAN Total component Map=" +
                    project.MapName(0, 1, 0, 0, ZorFFProject::kTotalComponentMap).str()));
    for (const char* o : {"/Other/Input ZID-File=", "/Other/Corrected ZID-File=", "/Other/Model ZID-File=",
                          "/Other/Residual ZID-File=", "/Other/Log file=", "/Other/Calibrate coeff. file="})
      EXPECT_TRUE(std::any_of(leaves.begin(), leaves.end(), [&](auto& l) { return l.find(o) == 0; })) << o;
    EXPECT_TRUE(has("/Other/Input ZID-File=" + zid));
    EXPECT_TRUE(has("/Other/Log file=" + base + "_log.log"));

    // The tool bar follows the selected item: its kind and whether its file exists.
    ASSERT_TRUE(dlg.m_tree.hasWorkBar);
    auto buttons = [&](const char* leafLabel, bool fileThere) {
      ATreeItem* found = nullptr;
      std::function<void(ATreeItem*)> find = [&](ATreeItem* i) {
        for (; i && !found; i = i->next) {
          if (i->firstChild) find(i->firstChild);
          else if (i->label == CString(leafLabel)) found = i;
        }
      };
      find(dlg.m_tree.tree.Node());
      EXPECT_TRUE(found) << leafLabel;
      if (!found) return std::string();
      if (fileThere) writeAll(found->path.str(), "x");
      else std::filesystem::remove(found->path.str());
      dlg.m_tree.SendSelectItem(found);
      std::string on;
      for (int id : {ZorFFTreeWorkFrm::ID_VIEW_MAP, ZorFFTreeWorkFrm::ID_VIEW_TEXT, ZorFFTreeWorkFrm::ID_SAVE_MAP_AS})
        on += dlg.m_tree.workBar.GetToolBarCtrl().SendMessage(TB_ISBUTTONENABLED, id, 0) ? '1' : '0';
      return on;
    };
    EXPECT_EQ(buttons("Dirty Map", false), "000") << "a map not made yet";
    EXPECT_EQ(buttons("Dirty Map", true), "101");
    EXPECT_EQ(buttons("Model ZID-File", true), "000") << "a ZID file";
    EXPECT_EQ(buttons("Calibrate coeff. file", true), "000") << "the gain table";
    EXPECT_EQ(buttons("Log file", true), "010");
    dlg.m_tree.SendSelectItem(nullptr);
    EXPECT_EQ(buttons("Log file", false), "000");
  });
}

// Two selected sources of one name share their tree entries: the tree keeps one entry per path and frees the
// others (the sanitizer's leak check sees any it keeps nowhere).
TEST_F(MainDialogTest, RunTreeOfRepeatedSourceNames) {
  ZorFFProject twice = project;
  AUVXFile f;
  ASSERT_TRUE(f.Open(zid.c_str(), 0) && twice.params.Build(f));
  ASSERT_EQ(twice.CountWorkItems(), 8);
  ZorFFTree tree;
  tree.Fill(twice, nullptr);
  std::vector<std::string> leaves;
  Leaves(tree.Node(), "", leaves);
  EXPECT_EQ(leaves.size(), 4u * 8u + 6u);
}

// "Save map as...": the copy and the record, a path too long for the record, a cancelled dialog.
TEST_F(MainDialogTest, SaveMapAs) {
  StubDlg dlg;
  Run(dlg, Profile(sfp), [&](HWND) {
    ZorFFTreeItem* dirty = nullptr;
    std::function<void(ATreeItem*)> find = [&](ATreeItem* i) {
      for (; i && !dirty; i = i->next) {
        if (i->firstChild) find(i->firstChild);
        auto* m = dynamic_cast<ZorFFTreeItem*>(i);
        if (m && m->record == 1 && m->label == CString("Dirty Map")) dirty = m;
      }
    };
    find(dlg.m_tree.tree.Node());
    ASSERT_TRUE(dirty);
    writeAll(dirty->path.str(), "map bytes");
    auto record = [&] {
      ZorFFParFile f;
      ZorFFInitModelPar r;
      EXPECT_TRUE(f.Open(sfp.c_str(), 0) && f.SeekRecord(sfp::kInitModel, 1) && r.Load(f));
      return std::make_pair((int)r.kind, std::string(r.path));
    };
    const std::string fine = TempPath("saved.exm").str();
    const std::string tooLong = TempFolder().str() + std::string(128 - TempFolder().GetLength(), 'x');
    struct Case {
      const char* what;
      const char* answer;  // null: cancelled
      int result;
      bool boxShown;
    };
    const Case cases[] = {{"a path too long", tooLong.c_str(), 0, true},
                          {"cancelled", nullptr, 0, false},
                          {"saved", fine.c_str(), 1, false}};
    for (const Case& c : cases) {
      const size_t boxes = Boxes().size();
      if (c.answer) AnswerFileDialog(c.answer);
      else Script().answerFileDialogs({});
      if (c.boxShown) AllowUnexpectedBoxes(true);
      EXPECT_EQ(dlg.m_tree.SaveMapAs(dirty), c.result) << c.what;
      EXPECT_EQ(Boxes().size() > boxes, c.boxShown) << c.what;
      if (c.boxShown) { EXPECT_EQ(Boxes().back().text.str(), "Path too long for the model record"); }
      AllowUnexpectedBoxes(false);
    }
    EXPECT_FALSE(std::filesystem::exists(tooLong));
    EXPECT_EQ(readAll(fine), "map bytes");
    EXPECT_EQ(record(), std::make_pair(0, fine));
  });
}

// The dialog with the project open and block 12 lit with its beam, as a user sees it during an invert.
TEST_F(MainDialogTest, Pictures) {
  StubDlg dlg;
  dlg.hold = 1;
  Run(dlg, Profile(sfp), [&](HWND h) {
    ASSERT_EQ(dlg.StartProcess(3), 1);
    dlg.MarkBlocks({{ZorFFRun::kInvert, 1}, {ZorFFRun::kBeam, 1}});
    dlg.Show(ZorFFRun::kSource, "J0001+002");
    dlg.Show(ZorFFRun::kStokes, "RR");
    dlg.Show(ZorFFRun::kFqId, "1");
    dlg.Show(ZorFFRun::kGroup, "0");
    dlg.Show(ZorFFRun::kStatus, "Save beam map...");
    Pump();
    RECT client;
    GetClientRect(h, &client);
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT r;
      GetWindowRect(c, &r);
      MapWindowPoints(nullptr, h, (POINT*)&r, 2);
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
          << "control " << GetDlgCtrlID(c) << " lies outside the dialog";
    }
    // The tree opened at a work item's eight maps and at "Other".
    CTreeCtrl& t = dlg.m_tree.treeCtrl;
    for (HTREEITEM top = t.GetRootItem(); top; top = t.GetNextSiblingItem(top)) {
      t.Expand(top, TVE_EXPAND);
      HTREEITEM h = t.GetChildItem(top);
      while (h && t.GetChildItem(h)) {
        t.Expand(h, TVE_EXPAND);
        h = t.GetChildItem(h);
      }
      if (h) t.SelectItem(h);
    }
    Pump();
    EXPECT_TRUE(dlg.m_picture.HasPicture());
    EXPECT_EQ(dlg.m_picture.Count(), 17);
    const QImage grab = Grab(h);
    EXPECT_EQ(grab.width(), client.right);
    KeepShot(*this, h, "iterimage-dialog");
    dlg.release = 1;
    EXPECT_TRUE(WaitIdle(dlg));
  });
}

// The leaf of a map kind of one work item in the run tree.
ZorFFTreeItem* MapLeaf(ATreeItem* node, const char* title, int record) {
  for (; node; node = node->next) {
    auto* m = dynamic_cast<ZorFFTreeItem*>(node);
    if (m && !node->firstChild && m->record == record && node->label == CString(title)) return m;
    if (node->firstChild)
      if (ZorFFTreeItem* found = MapLeaf(node->firstChild, title, record)) return found;
  }
  return nullptr;
}

// A map of rows x columns with a bright pixel at (row, column) over a gentle slope.
void WriteMap(const std::string& path, int rows, int columns, int row, int column) {
  AMatrix<float> m((unsigned)rows, (unsigned)columns);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) m(i, j) = 0.01f * (float)(i + j);
  m(row, column) = 2.5f;
  AMapFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 1));
  AMapHeader h;
  h.SetUnit("Jy/Beam");
  TMinMax range;
  range.x = TMnMx(-32.0, 31.0);
  range.y = TMnMx(-24.0, 23.0);
  ASSERT_TRUE(h.Store(f) && f.PutMinMax(range));
  ASSERT_TRUE(f.PutMatrix(m));
}

// "View map" on a dirty map of the run tree: the map's pixels, its unit, the program's context menu; a map
// that is missing or cut short shows the message and no matrix.
TEST_F(MainDialogTest, MapView) {
  StubDlg dlg;
  Run(dlg, Profile(sfp), [&](HWND) {
    ZorFFTreeItem* dirty = MapLeaf(dlg.m_tree.tree.Node(), "Dirty Map", 1);
    ASSERT_TRUE(dirty);
    WriteMap(dirty->path.str(), 48, 64, 20, 40);
    dlg.m_tree.SendSelectItem(dirty);
    bool shown = false;
    OnNextDialog(AMapViewDlg::IDD, [&](HWND m) {
      shown = true;
      auto* view = dynamic_cast<ZorFFMapViewDlg*>(CWnd::FromHandle(m));
      ASSERT_TRUE(view);
      EXPECT_EQ(Caption(m), "Dirty Map");
      const AMatrix<float>* px = view->Pixels();
      ASSERT_TRUE(px);
      ASSERT_EQ(px->rows(), 48u);
      ASSERT_EQ(px->columns(), 64u);
      EXPECT_EQ((*px)(20, 40), 2.5f);
      EXPECT_EQ((*px)(3, 5), 0.08f);
      auto* axis = dynamic_cast<A2_3DAxis*>(view->mapWnd.GetAxis());
      ASSERT_TRUE(axis);
      EXPECT_EQ(axis->getNameOZ(), CString("[Jy/Beam]"));
      EXPECT_EQ(view->mapWnd.GetMenuID(), IDR_MAP_MENU);
      ChooseInNextMenu(0);
      RightClick(view->mapWnd.m_hWnd, {40, 40});
      ASSERT_FALSE(Menus().empty());
      std::vector<std::string> texts;
      for (auto& it : Menus().back().items)
        if (!it.text.IsEmpty()) texts.push_back(it.text.str());
      EXPECT_EQ(texts, (std::vector<std::string>{"&Cut region", "Precision", "Fast", "Copy to Clipboard",
                                                 "Copy to BMP...", "Play colors...", "Invert colors", "Execute",
                                                 "Cancel"}));
      Pump();
      KeepShot(*this, m, "iterimage-mapview");
      plat::EndModalLoop(m, IDCANCEL);
    });
    Command(dlg.m_tree.m_hWnd, ZorFFTreeWorkFrm::ID_VIEW_MAP);
    Pump();
    EXPECT_TRUE(shown);

    const std::string path = dirty->path.str();
    const std::string whole = readAll(path);
    struct Case {
      const char* what;
      std::string bytes;  // empty: no file
    };
    const Case cases[] = {{"missing", ""}, {"cut in the pixels", whole.substr(0, whole.size() / 2)},
                          {"cut in the header", whole.substr(0, 40)}};
    for (const Case& c : cases) {
      std::filesystem::remove(path);
      if (!c.bytes.empty()) writeAll(path, c.bytes);
      ExpectBox(IDOK, "ZorFFMapViewDlg::OnInitDialog()");
      ZorFFMapViewDlg view("Dirty Map", path.c_str(), &dlg);
      EXPECT_EQ(view.DoModal(), IDCANCEL) << c.what;
      EXPECT_EQ(view.Pixels(), nullptr) << c.what;
      EXPECT_EQ(view.mapWnd.GetAxis(), nullptr) << c.what;
      EXPECT_EQ(Boxes().size(), (size_t)(&c - cases + 1)) << c.what;
    }
  });
}

// "Time table...": the times list of the parameter file in the "Times" dialog, one row per item.
TEST_F(MainDialogTest, TimeTable) {
  ZorFFUVXTimes times;
  const ZorFFUVXTimesItem items[] = {{1, 1, 0, 9, 0, 12.5, 0x7}, {2, 1, 10, 14, 0, 300.0, 0x1b}, {1, 2, 15, 15, 0, 4000.25, 0x1}};
  for (auto& it : items) ASSERT_GE(times.Add(it), 0);
  {
    ZorFFParFile f;
    ASSERT_TRUE(f.Open(sfp.c_str(), 0) && f.WriteTimes(times));
  }
  StubDlg dlg;
  dlg.realCommands = true;
  Run(dlg, Profile(sfp), [&](HWND h) {
    bool shown = false;
    OnNextDialog(IDD_TIMES, [&](HWND t) {
      shown = true;
      EXPECT_EQ(Caption(t), "Times");
      auto* table = dynamic_cast<ZorFFTimesTbl*>(CWnd::FromHandle(FindById(t, IDC_TIMES_TABLE)));
      ASSERT_TRUE(table);
      EXPECT_TRUE(GetWindowLong(table->m_hWnd, GWL_STYLE) & WS_BORDER);
      ASSERT_EQ(table->rows(), 3);
      struct Cell {
        int row, col;
        const char* text;
      };
      const Cell cells[] = {{0, 1, "Time [s]"}, {0, 2, "Source ID"}, {0, 3, "Freq. ID"}, {0, 4, "Positions"},
                            {0, 5, "Telescopes"}, {1, 0, "1 "}, {3, 0, "3 "}, {1, 2, "1"}, {1, 4, "0-9"},
                            {1, 5, "3"}, {2, 2, "2"}, {2, 4, "10-14"}, {2, 5, "4"}, {3, 3, "2"}, {3, 4, "15-15"},
                            {3, 5, "1"}};
      for (const Cell& c : cells) {
        const CString got = c.row == 0 || c.col == 0 ? table->hdrCellAsStr(c.row, c.col, nullptr)
                                                     : table->cellAsStr(c.row, c.col, nullptr);
        EXPECT_EQ(got.str(), c.text) << c.row << "," << c.col;
      }
      EXPECT_EQ(table->cellAsStr(1, 1, nullptr), valToStr(12.5));
      EXPECT_EQ(table->cellAsStr(3, 1, nullptr), valToStr(4000.25));
      EXPECT_EQ(table->cellAsStr(4, 1, nullptr), CString()) << "past the last row";
      RECT tr, dr;
      GetWindowRect(table->m_hWnd, &tr);
      GetWindowRect(t, &dr);
      EXPECT_TRUE(tr.left >= dr.left && tr.right <= dr.right && tr.bottom <= dr.bottom);
      Pump();
      KeepShot(*this, t, "iterimage-times");
      plat::EndModalLoop(t, IDOK);
    });
    Command(h, ID_TIME_TABLE);
    Pump();
    EXPECT_TRUE(shown);
  });
}

// "New...": the chosen project's parameter file is made under its base path and becomes the dialog's, the
// convergence list is emptied and the initial files are made; a cancelled dialog or a file that cannot be made
// changes nothing, and nothing is asked while a worker runs.
TEST_F(MainDialogTest, NewProject) {
  const std::string folder = TempPath("new/").str();
  std::filesystem::create_directories(folder);
  struct Case {
    const char* what;
    int answer;
    bool zidThere;
    bool made;
  };
  const Case cases[] = {{"cancelled", IDCANCEL, true, false},
                        {"input missing", IDOK, false, false},
                        {"made", IDOK, true, true}};
  for (const Case& c : cases) {
    StubDlg dlg;
    dlg.newParameters = [&](ZorFFProject& p) {
      EXPECT_EQ(p.prefix, CString("P")) << "the dialog starts from the current project";
      ZorFFProject chosen;
      if (!buildProject(chosen, zid, folder, "Q")) return IDCANCEL;
      if (!c.zidThere) chosen.zidPath = TempPath("gone.zid");
      p = chosen;
      return c.answer;
    };
    if (!c.zidThere) ExpectBox(IDOK, "CreateNewParFile zid");
    Run(dlg, Profile(sfp), [&](HWND h) {
      dlg.AddConvergence("Iteration = 7");
      Command(h, ID_FILE_NEW);
      EXPECT_TRUE(WaitIdle(dlg)) << c.what;
      Pump();
      const std::string made = folder + "Q.sfp";
      EXPECT_EQ(std::filesystem::exists(made), c.made) << c.what;
      EXPECT_EQ(dlg.m_parPath.str(), c.made ? made : sfp) << c.what;
      EXPECT_EQ(Caption(h), c.made ? "Qel Self-calibrate - Q (" + folder + ")"
                                   : "Qel Self-calibrate - P (" + TempFolder().str() + ")")
          << c.what;
      EXPECT_EQ(dlg.Convergence().size(), c.made ? 0u : 1u) << c.what;
      if (c.made) {
        EXPECT_EQ(dlg.m_mode, 0) << "the initial files are made";
        EXPECT_TRUE(std::filesystem::exists(folder + "Q_I.zid"));
        EXPECT_EQ(Text(h, IDC_SHOWN), "0");
        EXPECT_EQ(States(h), "00100011") << "only Initialize";
        // A second "New..." while a run goes on asks nothing.
        dlg.hold = 1;
        ASSERT_EQ(dlg.StartProcess(3), 1);
        const int asked = dlg.newAsked;
        Command(h, ID_FILE_NEW);
        EXPECT_EQ(dlg.newAsked, asked);
        dlg.release = 1;
        EXPECT_TRUE(WaitIdle(dlg));
      }
    });
    EXPECT_EQ(dlg.newAsked, 1) << c.what;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
}

// "Break" at random points while "New..." makes the initial files: the run ends, and the initial work file is
// either whole or absent, with no scratch file beside it.
TEST_F(MainDialogTest, BreakWhileMakingTheInitialFiles) {
  std::mt19937 rng(5757);
  const std::string folder = TempPath("brk/").str();
  for (int trial = 0; trial < 5; ++trial) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    StubDlg dlg;
    dlg.newParameters = [&](ZorFFProject& p) {
      ZorFFProject chosen;
      if (!buildProject(chosen, zid, folder, "B")) return IDCANCEL;
      p = chosen;
      return IDOK;
    };
    Run(dlg, Profile(sfp), [&](HWND h) {
      Command(h, ID_FILE_NEW);
      PumpUntil([] { return false; }, (DWORD)std::uniform_int_distribution<int>(0, 30)(rng));
      if (dlg.IsRunning()) Command(h, IDC_BREAK);
      EXPECT_TRUE(WaitIdle(dlg));
      Pump();
      const std::set<std::string> names = filesIn(folder);
      for (const std::string& n : names) EXPECT_TRUE(n == "B.sfp" || n == "B_I.zid" || n == "B_sglog.log") << n;
      if (names.count("B_I.zid")) {
        AUVXFile f;
        EXPECT_TRUE(f.Open((folder + "B_I.zid").c_str(), 0)) << "trial " << trial;
      }
      EXPECT_EQ(Text(h, IDC_LIGHT_COUNTDOWN), "");
    });
  }
}

// The convergence list: a line per gain step, the newest shown; emptied when the project goes back to its
// beginning.
TEST_F(MainDialogTest, ConvergenceList) {
  SetCounter(1);
  StubDlg dlg;
  Run(dlg, Profile(sfp), [&](HWND h) {
    SetText(GetDlgItem(h, IDC_RUN_UP_TO), "3");
    Command(h, IDC_RUN);
    ASSERT_TRUE(WaitIdle(dlg));
    Pump();
    EXPECT_EQ(dlg.Convergence(), (std::vector<std::string>{"Iteration = 1", "Iteration = 2", "Iteration = 3"}));
    EXPECT_EQ(dlg.CurrentConvergence(), 2);
    Command(h, IDC_RESTART);
    Pump();
    EXPECT_TRUE(dlg.Convergence().empty());
    EXPECT_EQ(Text(h, IDC_SHOWN), "0");
  });
}

// The map files' lock is one per name across the program, and a wait on it ends: while another thread holds
// it a step, the map view and "Save map as..." get "Map files are busy"; once released the step locks it, and
// the scope unlocks it again.
TEST_F(MainDialogTest, MapLockIsSharedAndBounded) {
  StubDlg dlg;
  dlg.m_mapWaitMs = 50;
  Run(dlg, Profile(sfp), [&](HWND) {
    std::atomic<int> held{0}, letGo{0};
    std::thread other([&] {
      CMutex m(FALSE, ZorFFMainDlg::kMapMutexName);
      m.Lock(1000);
      held = 1;
      while (!letGo) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      m.Unlock();
      held = 0;
    });
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
      ZorFFMapsLock busy(&dlg);
      EXPECT_EQ(busy.Locked(), 0);
      EXPECT_EQ(dlg.LineText(ZorFFRun::kStatus).str(), "Map files are busy");
    }
    // The map view and "Save map as..." read no map file meanwhile, and say nothing more.
    ZorFFTreeItem* dirty = MapLeaf(dlg.m_tree.tree.Node(), "Dirty Map", 0);
    ASSERT_TRUE(dirty);
    WriteMap(dirty->path.str(), 8, 8, 1, 1);
    dlg.m_tree.ViewMap(dirty);
    const std::string copy = TempPath("copy.exm").str();
    AnswerFileDialog(copy.c_str());
    EXPECT_EQ(dlg.m_tree.SaveMapAs(dirty), 0);
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(Boxes().empty());
    letGo = 1;
    other.join();
    {
      ZorFFMapsLock lock(&dlg);
      EXPECT_EQ(lock.Locked(), 1);
    }
    std::thread again([&] {
      CMutex m(FALSE, ZorFFMainDlg::kMapMutexName);
      EXPECT_TRUE(m.Lock(0)) << "the scope unlocked it";
      m.Unlock();
    });
    again.join();
  });
}

// The "Undocumented" button at the top right edge is drawn as a button: a face with an edge and three dots,
// never an empty white box.
// "Create GAIN file..." after a "Break" of a run writes the file (the command's stop flag is its own, down when it
// starts); a file that cannot be made says why: corrected data that do not match the initial file, an output in a
// folder that is not there.
TEST_F(MainDialogTest, CreateGainFileAfterBreak) {
  ASSERT_TRUE(CopyZIDFile(zid.c_str(), project.InitialZIDName(), nullptr, nullptr, 0));
  ASSERT_TRUE(CopyZIDFile(zid.c_str(), project.CorrectedZIDName(), nullptr, nullptr, 0));
  StubDlg dlg;
  dlg.hold = 1;
  Run(dlg, Profile(sfp), [&](HWND h) {
    ASSERT_EQ(dlg.StartProcess(3), 1);
    Command(h, IDC_BREAK);
    EXPECT_TRUE(WaitIdle(dlg));
    EXPECT_EQ(dlg.stop.load(), 1) << "the run's flag stays up until the next run";
    const std::string out = TempPath("ratio_G.zid").str();
    AnswerFileDialog(out.c_str());
    const size_t boxes = Boxes().size();
    Command(h, ID_GAIN_FILE);
    EXPECT_EQ(Boxes().size(), boxes);
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(recordsOf(out).size(), recordsOf(zid).size());
    struct Case {
      const char* what;
      std::string answer;
      std::string starts;
    };
    const std::string other = TempPath("other.zid").str();
    zidsim::Observation o;
    o.runs = {{1, 1, 5}};
    ASSERT_TRUE(zidsim::writeZID(other, o));
    const Case cases[] = {
        {"an output in a missing folder", TempPath("none/G.zid").str(), "The gain file was not made. Can`t write "},
        {"corrected data of another file", TempPath("G2.zid").str(),
         "The gain file was not made. The corrected file does not match the initial work file"},
    };
    for (const Case& c : cases) {
      if (c.answer.find("G2") != std::string::npos) {
        ASSERT_TRUE(CopyZIDFile(other.c_str(), project.CorrectedZIDName(), nullptr, nullptr, 0));
      }
      AnswerFileDialog(c.answer.c_str());
      AllowUnexpectedBoxes(true);
      const size_t before = Boxes().size();
      Command(h, ID_GAIN_FILE);
      AllowUnexpectedBoxes(false);
      ASSERT_EQ(Boxes().size(), before + 1) << c.what;
      EXPECT_EQ(Boxes().back().text.str().rfind(c.starts, 0), 0u) << c.what << ": " << Boxes().back().text.str();
      EXPECT_FALSE(std::filesystem::exists(c.answer)) << c.what;
    }
  });
}

TEST_F(MainDialogTest, UndocumentedButtonIsDrawn) {
  StubDlg dlg;
  Run(dlg, Profile(sfp), [&](HWND h) {
    HWND b = GetDlgItem(h, IDC_UNDOC);
    ASSERT_TRUE(b);
    RECT r;
    GetWindowRect(b, &r);
    MapWindowPoints(nullptr, h, (POINT*)&r, 2);
    Pump();
    const QImage img = Grab(h);
    const QColor face = QColor::fromRgb(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                                        GetBValue(GetSysColor(COLOR_BTNFACE)));
    int white = 0, faces = 0, dark = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x) {
        const QColor c = img.pixelColor(x, y);
        if (c == QColor(Qt::white)) ++white;
        if (c == face) ++faces;
        if (c.lightness() < 60) ++dark;
      }
    EXPECT_EQ(white, 0);
    EXPECT_GT(faces, (r.right - r.left - 4) * (r.bottom - r.top - 4) / 2);
    EXPECT_GE(dark, 3) << "the three dots";
    bool opened = false;
    OnNextDialog(IDD_UNDOC, [&](HWND u) {
      opened = true;
      plat::EndModalLoop(u, IDCANCEL);
    });
    Click(b, {3, 5});
    Pump();
    EXPECT_TRUE(opened);
  });
}

// "Self-calibration parameters...": the switches go back to the file after "Close" with the reserved field at 0;
// "Initial model parameters..." opens its dialog.
TEST_F(MainDialogTest, SelfCalibrationParameters) {
  {
    ZorFFParFile f;
    ZorFFSelfCalPar sc;
    sc.amplitude = 0;
    sc.phase = 1;
    sc.reserved = 9;
    ASSERT_TRUE(f.Open(sfp.c_str(), 0) && f.SeekSection(sfp::kSelfCal) && sc.Store(f));
  }
  StubDlg dlg;
  dlg.realCommands = true;
  Run(dlg, Profile(sfp), [&](HWND h) {
    bool shown = false;
    OnNextDialog(ZorFFSelfCalParDlg::IDD, [&](HWND s) {
      shown = true;
      EXPECT_EQ(IsDlgButtonChecked(s, ZorFFSelfCalParDlg::IDC_AMPLITUDE), (UINT)BST_UNCHECKED);
      EXPECT_EQ(IsDlgButtonChecked(s, ZorFFSelfCalParDlg::IDC_PHASE), (UINT)BST_CHECKED);
      Click(GetDlgItem(s, ZorFFSelfCalParDlg::IDC_AMPLITUDE), {2, 2});
      Click(GetDlgItem(s, ZorFFSelfCalParDlg::IDC_PHASE), {2, 2});
      Pump();
      Click(GetDlgItem(s, IDOK), {3, 3});
    });
    ::SendMessage(h, WM_COMMAND, ID_SELFCAL_PAR, 0);
    Pump();
    EXPECT_TRUE(shown);
    bool initial = false;
    OnNextDialog(163, [&](HWND m) {
      initial = true;
      plat::EndModalLoop(m, IDOK);
    });
    ::SendMessage(h, WM_COMMAND, ID_INIT_MODEL_PAR, 0);
    Pump();
    EXPECT_TRUE(initial) << "the initial-model dialog";
  });
  ZorFFParFile f;
  ZorFFSelfCalPar back;
  back.amplitude = back.phase = back.reserved = -1;
  ASSERT_TRUE(f.Open(sfp.c_str(), 0) && f.SeekSection(sfp::kSelfCal) && back.Load(f));
  EXPECT_EQ(back.amplitude, 1);
  EXPECT_EQ(back.phase, 0);
  EXPECT_EQ(back.reserved, 0);
  EXPECT_EQ(back.timeAverage, 1);
}

// "Invert parameters...": the sheet lists the selected sources left of its tabs; a record edited on its row is
// written to its own slot after OK, Cancel leaves the file as it was, and "Aplly to all sources" copies the
// imaging parameters only. A missing input file gives the message and no sheet.
TEST_F(MainDialogTest, InvertParameters) {
  auto records = [&] {
    std::vector<ZorFFMakeParameters> r(2);
    ZorFFParFile f;
    EXPECT_TRUE(f.Open(sfp.c_str(), 0));
    for (int k = 0; k < 2; ++k) EXPECT_TRUE(f.SeekRecord(sfp::kMake, k) && r[k].Load(f)) << k;
    return r;
  };
  const std::vector<ZorFFMakeParameters> before = records();
  ASSERT_NE(before[0].mapNX, 512);
  ASSERT_GT(const_cast<ABaseLine&>(before[0].baselines).count(), 0);
  struct Case {
    const char* what;
    UINT close;
    bool applyAll;
  };
  for (const Case& c : {Case{"OK", IDOK, false}, Case{"Cancel", IDCANCEL, false}, Case{"to all", IDOK, true}}) {
    const std::string bytes = bytesOf(sfp);
    StubDlg dlg;
    dlg.realCommands = true;
    Run(dlg, Profile(sfp), [&](HWND h) {
      bool shown = false;
      OnNextDialog("Make map parameters", [&](HWND s) {
        shown = true;
        auto* sheet = dynamic_cast<ZorFFInvertParDlg*>(CWnd::FromHandlePermanent(s));
        ASSERT_TRUE(sheet);
        RECT panel;
        ::GetWindowRect(sheet->panel.m_hWnd, &panel);
        ::MapWindowPoints(nullptr, s, (POINT*)&panel, 2);
        const CRect tab = sheet->GetTabRect();
        EXPECT_LE(panel.right, tab.left) << "the source panel lies left of the tabs";
        EXPECT_GE(panel.left, 0);
        EXPECT_EQ(sheet->sources.GetID(0), 1);
        EXPECT_EQ(sheet->sources.GetID(1), 2);
        EXPECT_EQ(sheet->sources.GetName(0).str(), "J0001+002");
        EXPECT_EQ(sheet->sources.GetName(1).str(), "SRC-2");
        if (c.close == IDOK && !c.applyAll) KeepShot(*this, s, "iterimage-invert-sheet");
        // The table's selection moved to the second source shows its record.
        sheet->sources.SetSelectOneCell(2, 1);
        Pump();
        ASSERT_EQ(sheet->Row(), 1);
        EXPECT_EQ(sheet->params, sheet->Record());
        sheet->params->mapNX = sheet->params->mapNY = 512;
        sheet->SelectRow(0);
        sheet->SelectRow(1);
        EXPECT_EQ(sheet->params->mapNX, 512) << "the edit of the row is kept";
        if (c.applyAll) {
          sheet->Record()->baselines.Free();
          sheet->sources.SendMessage(WM_COMMAND, ZorFFInvertSorceTbl::kApplyToAll, 0);
        }
        Command(s, c.close);
      });
      ::SendMessage(h, WM_COMMAND, ID_INVERT_PAR, 0);
      Pump();
      EXPECT_TRUE(shown) << c.what;
    });
    const std::vector<ZorFFMakeParameters> after = records();
    if (c.close == IDCANCEL) {
      EXPECT_EQ(bytesOf(sfp), bytes) << "Cancel writes nothing";
      continue;
    }
    EXPECT_EQ(after[1].mapNX, 512) << c.what;
    EXPECT_EQ(after[1].srcID, 2) << c.what;
    EXPECT_EQ(after[0].srcID, 1) << c.what;
    EXPECT_STREQ(after[0].sourceName, before[0].sourceName) << c.what;
    EXPECT_EQ(after[0].mapNX, c.applyAll ? 512 : before[0].mapNX) << c.what;
    EXPECT_EQ(after[0].baselines.count(), const_cast<ABaseLine&>(before[0].baselines).count()) << c.what << ": each keeps its baselines";
  }

  // The input file gone: the message, no sheet.
  std::filesystem::rename(zid, zid + ".away");
  StubDlg dlg;
  dlg.realCommands = true;
  ExpectBox(IDOK, ("Can`t open ZID-File: " + zid).c_str());
  Run(dlg, Profile(sfp), [&](HWND h) { ::SendMessage(h, WM_COMMAND, ID_INVERT_PAR, 0); });
  std::filesystem::rename(zid + ".away", zid);
}

// No visible control of the dialog is a blank white patch (a control made but never drawn or filled), with and
// without a project; the "Undocumented" button has its template's size at the dialog's right edge.
TEST_F(MainDialogTest, NoBlankControls) {
  for (bool withProject : {false, true}) {
    StubDlg dlg;
    Run(dlg, Profile(withProject ? sfp : TempPath("none.sfp").str()), [&](HWND h) {
      Pump();
      const QImage img = Grab(h);
      RECT client;
      GetClientRect(h, &client);
      for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        char cls[64] = {0};
        GetClassName(c, cls, sizeof cls);
        if (std::string(cls) == "msctls_progress32") continue;  // an empty bar is white by nature
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, h, (POINT*)&r, 2);
        int white = 0, all = 0;
        for (int y = std::max(0, (int)r.top + 2); y < std::min((int)r.bottom - 2, img.height()); ++y)
          for (int x = std::max(0, (int)r.left + 2); x < std::min((int)r.right - 2, img.width()); ++x) {
            ++all;
            if (img.pixelColor(x, y) == QColor(Qt::white)) ++white;
          }
        EXPECT_TRUE(all == 0 || white < all) << "control " << GetDlgCtrlID(c) << " (" << cls << ") is a blank white box"
                                             << (withProject ? " with a project" : " without a project");
      }
      RECT at{509, 7, 0, 0}, size{0, 0, 10, 21};
      MapDialogRect(h, &at);
      MapDialogRect(h, &size);
      RECT got;
      GetWindowRect(GetDlgItem(h, IDC_UNDOC), &got);
      MapWindowPoints(nullptr, h, (POINT*)&got, 2);
      EXPECT_EQ(got.left, at.left);
      EXPECT_EQ(got.top, at.top);
      EXPECT_EQ(got.right - got.left, size.right);
      EXPECT_EQ(got.bottom - got.top, size.bottom);
      EXPECT_LE(client.right - got.right, got.right - got.left) << "at the right edge";
    });
  }
}

}  // namespace

}  // namespace app_main_dialog_test
