// The main dialog with a two-source, two-combination project: the enable rules idle and running, the caption,
// the profile, the block picture's double-click, "Break" at random points with both answers, and the stop
// countdown that restarts only once the worker has ended. With PLAT_SHOTS naming a folder the dialog's
// picture is kept there (and under a display the screen too).
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include <algorithm>

#include "app/ZorFFMainDlg.h"
#include "iterimage_test_util.h"
#include "project/ZorFFInitModelPar.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "res/resource.h"

using namespace itertest;

namespace {

// Stub stages: each waits a little; the gain step waits for release while hold is set (and, with deaf set,
// does not look at the stop flag).
class StubDlg : public ZorFFMainDlg {
public:
  std::atomic<int> hold{0}, deaf{0}, release{0}, stages{0};
  std::vector<UINT> commands;
  void ParameterCommand(UINT id) override { commands.push_back(id); }
  void Show(int line, const char* text) { SetLine(line, text); }

protected:
  int wait() {
    ++stages;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !stop.load();
  }
  int FullSelfCalibrate() override {
    while (hold && !release && (deaf || !stop)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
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
      if (c.boxShown) EXPECT_EQ(Boxes().back().text.str(), "Path too long for the model record");
      AllowUnexpectedBoxes(false);
    }
    EXPECT_FALSE(std::filesystem::exists(tooLong));
    EXPECT_EQ(readAll(fine), "map bytes");
    EXPECT_EQ(record(), std::make_pair(0, fine));
  });
}

// The dialog with the project open and block 12 lit with its beam, as a user sees it during an invert.
TEST_F(MainDialogTest, Pictures) {
  const char* dir = std::getenv("PLAT_SHOTS");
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
    if (dir && *dir) {
      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
      grab.save(QString("%1/iterimage-dialog-%2.png").arg(dir, screen ? "xvfb-grab" : "offscreen"));
      if (screen) QProcess::execute("import", {"-window", "root", QString("%1/iterimage-dialog-screen.png").arg(dir)});
    }
    dlg.release = 1;
    EXPECT_TRUE(WaitIdle(dlg));
  });
}

}  // namespace
