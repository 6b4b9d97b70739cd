// "Set CLEAN parameters" offscreen: the tree of work items, the buttons that follow the selection, the info
// text, "To process", "Apply to all" (the loop parameters only) and "Set..." with and without a dirty map
// (flags kept to their low 12 bits). With PLAT_SHOTS naming a folder the dialog's pictures are kept there.
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <cstdlib>
#include <memory>

#include <interaction/dialogs/ACLNParamDlg.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <platgui/modal.h>
#include <plattest/GuiTest.h>

#include "app/ZorFFMainDlg.h"
#include "dialogs/ZorFFCLNParDlg.h"
#include "iterimage_test_util.h"
#include "project/ZorFFCleanPar.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "res/resource.h"
#include "run/ZorFFWorkWalk.h"


namespace dialogs_clean_par_dlg_test {
using namespace itertest;

namespace {

// Each test gets a fresh fixture: tests put records in the parameter file through `file`, hand
// that same object and the project to the dialog, then reread the records to see what the dialog
// wrote.
class CleanParDlgTest : public plat::test::GuiTest {
protected:
  std::unique_ptr<TempDir> in, work;
  std::string sfp;
  ZorFFProject project;
  ZorFFParFile file;

  void SetUp() override {
    GuiTest::SetUp();
    in = std::make_unique<TempDir>();
    work = std::make_unique<TempDir>();
    const std::string zid = in->path("three.zid");
    sfp = work->path("P.sfp");
    ZorFFIterCounter c;
    // The && chain fixes the order: the ZID must exist before the project is built from it, and
    // the parameter file is made from the built project. A failure here ends SetUp, and GoogleTest
    // then skips the test body.
    ASSERT_TRUE(zidsim::writeZID(zid, threeSources()) && buildProject(project, zid, work->dir(), "P") &&
                CreateNewParFile(sfp.c_str(), project, c));
    // The tests address work items 0, 1 and 2 by number, so a smaller project would leave them
    // without a record.
    ASSERT_GE(project.CountWorkItems(), 3);
    ASSERT_EQ(file.Open(sfp.c_str(), 0), 1);
  }
  void TearDown() override {
    // The parameter file lies in the work folder, so it is closed before that folder's object is
    // released.
    file.Close();
    work.reset();
    in.reset();
    GuiTest::TearDown();
  }
  // Seeks before loading, so the result does not depend on where the dialog left the shared file.
  // A failed read is reported, but the caller still gets a record and goes on.
  ZorFFCleanPar record(int k) {
    ZorFFCleanPar p;
    EXPECT_TRUE(file.SeekRecord(sfp::kClean, k) && p.Load(file)) << k;
    return p;
  }
  // ASSERT_TRUE needs a void function and returns from this helper alone; the calling test
  // continues after a failure.
  void store(int k, ZorFFCleanPar& p) { ASSERT_TRUE(file.SeekRecord(sfp::kClean, k) && p.Store(file)) << k; }
  static void addBox(ZorFFCleanPar& p) {
    auto* box = new ARectTrackerInAxis;
    box->rect = ARect<double>(-0.01, 0.01, 0.01, -0.01);
    p.boxes.Add(box, 0);
  }
  // A dirty map of work item k: 32 x 32 pixels of 1 mas, a point at the centre.
  void writeDirtyMap(int k) {
    int s = 0, kk = 0, f = 0, g = 0;
    // Turns the item number into the four indexes MapName needs. The callback returns 1 to pass an
    // item by and 0 once the match is captured; if no number matches, the indexes stay 0.
    WalkWorkItems(project, [&](const ZorFFWorkItem& w) {
      if (w.number != k) return 1;
      s = w.source, kk = w.stokes, f = w.fq, g = w.group;
      return 0;
    });
    AMapFile m;
    ASSERT_EQ(m.Open(project.MapName(s, kk, f, g, ZorFFProject::kDirtyMap), 1), 1);
    AMapHeader h;
    h.SetUnit("Jy/Beam");
    h.beam.bmaj = 0.004;
    h.beam.bmin = 0.002;
    h.beam.bpa = 20;
    AMatrix<float> px(32, 32);
    px.Zero();
    px(16, 16) = 1;
    TMinMax r;
    // 32 pixels from -0.016 to 0.015 give 31 steps of 0.001, so pixel 16 lies at -0.016 + 16 *
    // 0.001 = 0, the centre.
    r.x = TMnMx(-0.016, 0.015);
    r.y = TMnMx(-0.016, 0.015);
    // Close is part of the check, so the map is complete on disk before a dialog looks for it.
    ASSERT_TRUE(h.Store(m) && m.PutMinMax(r) && m.PutMatrix(px) && m.Close());
  }
  HWND item(ZorFFCLNParDlg& d, int id) { return ::GetDlgItem(d.m_hWnd, id); }
  void shot(ZorFFCLNParDlg& d, const char* name) {
    const char* dir = std::getenv("PLAT_SHOTS");
    // Grabbed before the folder is looked up, so an empty picture fails the test even when no
    // pictures are kept.
    const QImage grab = Grab(d.m_hWnd);
    EXPECT_FALSE(grab.isNull());
    if (!dir || !*dir) return;
    grab.save(QString("%1/%2").arg(dir, name));
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
      QProcess::execute("import", {"-window", "root", QString("%1/screen-%2").arg(dir, name)});
  }
};

TEST_F(CleanParDlgTest, SelectionInfoAndProcess) {
  ZorFFCleanPar p = record(1);
  // Bit 8 yields "till first negative component" in the info text expected below; iterations and
  // stop level keep the values the new parameter file gave them.
  p.flags = 8;
  p.gain = 0.25;
  addBox(p);
  store(1, p);
  ZorFFCLNParDlg dlg(file, project);
  ASSERT_TRUE(dlg.Create(ZorFFCLNParDlg::IDD, nullptr));
  dlg.ShowWindow(SW_SHOW);
  Pump();
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(caption.str(), "Set CLEAN parameters");
  // Nothing selected: the three controls are off.
  for (int id : {ZorFFCLNParDlg::IDC_SET, ZorFFCLNParDlg::IDC_APPLY_ALL, ZorFFCLNParDlg::IDC_PROCESS})
    EXPECT_FALSE(::IsWindowEnabled(item(dlg, id))) << id;

  ASSERT_EQ(dlg.SelectIndex(1), 1);
  Pump();
  for (int id : {ZorFFCLNParDlg::IDC_SET, ZorFFCLNParDlg::IDC_APPLY_ALL, ZorFFCLNParDlg::IDC_PROCESS})
    EXPECT_TRUE(::IsWindowEnabled(item(dlg, id))) << id;
  EXPECT_EQ(dlg.IsDlgButtonChecked(ZorFFCLNParDlg::IDC_PROCESS), BST_CHECKED);
  CString info;
  dlg.frame.InfoWnd()->GetWindowText(info);
  EXPECT_EQ(info.str(), "gain: 0.25\niterations: 10000\nstop level: 0.5\ncondition: till first negative component\n"
                        "Has CLEAN boxes (1 box(s))");
  // The tree's levels: source, combination, FQ ID, group; the item is a leaf of the fourth level.
  EXPECT_EQ(dlg.selected->Level(), 4);
  shot(dlg, "clean-par-dialog.png");

  // An inner node (the first source): the controls go off, the check and the text are cleared.
  dlg.frame.SendSelectItem(dlg.frame.tree.Node());
  for (int id : {ZorFFCLNParDlg::IDC_SET, ZorFFCLNParDlg::IDC_APPLY_ALL, ZorFFCLNParDlg::IDC_PROCESS})
    EXPECT_FALSE(::IsWindowEnabled(item(dlg, id))) << id;
  EXPECT_EQ(dlg.IsDlgButtonChecked(ZorFFCLNParDlg::IDC_PROCESS), BST_UNCHECKED);
  dlg.frame.InfoWnd()->GetWindowText(info);
  EXPECT_TRUE(info.IsEmpty());
  // The inner node left no work item selected and the check box off, so the item is selected again
  // before the click.
  ASSERT_EQ(dlg.SelectIndex(1), 1);

  // "To process" rewrites the record.
  Click(item(dlg, ZorFFCLNParDlg::IDC_PROCESS), {2, 2});
  EXPECT_EQ(record(1).process, 0);
  // The box must survive: changing the process mark may not drop the rest of the record.
  EXPECT_EQ(record(1).boxes.count(), 1);
  dlg.DestroyWindow();

  struct Case {
    int flags, boxes;
    // Flags 12 carry both condition bits, 4 and 8, and the text names non-negativity, so bit 4
    // takes precedence.
    const char* tail;
  } cases[] = {{4, 0, "non-negativity\nNo CLEAN boxes"},
               {12, 2, "non-negativity\nHas CLEAN boxes (2 box(s))"},
               {0, 0, "none\nNo CLEAN boxes"}};
  for (const Case& c : cases) {
    ZorFFCleanPar q;
    q.flags = c.flags;
    for (int b = 0; b < c.boxes; ++b) addBox(q);
    const std::string text = ZorFFCLNParDlg::InfoText(q).str();
    // "condition: " is 11 characters long, so the comparison starts right at the condition's name
    // and runs to the end of the text.
    EXPECT_EQ(text.substr(text.find("condition: ") + 11), c.tail) << c.flags;
  }
}

TEST_F(CleanParDlgTest, ApplyToAllCopiesTheLoopParameters) {
  const int items = project.CountWorkItems();
  ZorFFCleanPar from = record(0);
  from.gain = 0.05;
  from.stopLevel = 0.125;
  from.iterations = 321;
  from.flags = 4;
  store(0, from);
  ZorFFCleanPar other = record(2);
  // Item 2 is marked with process 0 and a box of its own, neither of which item 0's copy may
  // overwrite.
  other.process = 0;
  addBox(other);
  store(2, other);

  ZorFFCLNParDlg dlg(file, project);
  ASSERT_TRUE(dlg.Create(ZorFFCLNParDlg::IDD, nullptr));
  ASSERT_EQ(dlg.SelectIndex(0), 1);
  Click(item(dlg, ZorFFCLNParDlg::IDC_APPLY_ALL), {2, 2});
  // Starts at 1 because item 0 is the source of the copy.
  for (int k = 1; k < items; ++k) {
    const ZorFFCleanPar p = record(k);
    EXPECT_EQ(p.gain, 0.05) << k;
    EXPECT_EQ(p.stopLevel, 0.125) << k;
    EXPECT_EQ(p.iterations, 321) << k;
    EXPECT_EQ(p.flags, 4) << k;
    EXPECT_EQ(p.process, k == 2 ? 0 : 1) << k;
    EXPECT_EQ(const_cast<ZorFFCleanPar&>(p).boxes.count(), k == 2 ? 1 : 0) << k;
  }
  dlg.DestroyWindow();
}

// "Set..." takes the kit's dialog over the dirty map when it exists and the small one without; what comes back
// is written with the flags cut to the low 12 bits.
TEST_F(CleanParDlgTest, SetWithAndWithoutTheDirtyMap) {
  // Item 1 alone gets a map, so the two cases below reach different dialog templates.
  writeDirtyMap(1);
  for (int k : {0, 1}) {
    ZorFFCleanPar p = record(k);
    // 0x3000 sets bits 12 and 13, above the low 12: 0x3000 & 0xFFF is 0, so the final flags hold
    // just the chosen condition, 8 or 4.
    p.flags = 0x3000;
    store(k, p);
  }
  struct Case {
    int index;
    UINT tmpl;
    const char* gain;
    int condition;  // None, Non-negativity, till first negative component
    int flags;
  } cases[] = {{0, ZorFFCLNParDlg::IDD_NO_MAP, "0.3", 2, 8}, {1, ACLNParamDlg::IDD, "0.2", 1, 4}};
  for (const Case& c : cases) {
    ZorFFCLNParDlg dlg(file, project);
    ASSERT_TRUE(dlg.Create(ZorFFCLNParDlg::IDD, nullptr));
    ASSERT_EQ(dlg.SelectIndex(c.index), 1);
    bool seen = false;
    // Registered before the click, since the modal dialog it answers opens from that click.
    OnNextDialog(c.tmpl, [&](HWND h) {
      seen = true;
      EXPECT_EQ(::IsWindowVisible(::GetDlgItem(h, ACLNParamDlg::IDC_BEAM_SHAPE)) != 0, c.tmpl == ACLNParamDlg::IDD);
      SetText(::GetDlgItem(h, ACLNParamDlg::IDC_GAIN), c.gain);
      SetText(::GetDlgItem(h, ACLNParamDlg::IDC_ITERATIONS), "77");
      Select(::GetDlgItem(h, ACLNParamDlg::IDC_CONDITION), c.condition);
      if (c.tmpl == ACLNParamDlg::IDD) {
        const char* dir = std::getenv("PLAT_SHOTS");
        if (dir && *dir) Grab(h).save(QString("%1/clean-par-set.png").arg(dir));
        if (dir && *dir && QGuiApplication::platformName() != QLatin1String("offscreen"))
          QProcess::execute("import", {"-window", "root", QString("%1/screen-clean-par-set.png").arg(dir)});
      } else {
        const char* dir = std::getenv("PLAT_SHOTS");
        if (dir && *dir) Grab(h).save(QString("%1/clean-par-nomap.png").arg(dir));
      }
      Command(h, IDOK);
    });
    Click(item(dlg, ZorFFCLNParDlg::IDC_SET), {2, 2});
    PumpUntil([&] { return seen; });
    EXPECT_TRUE(seen) << c.index;
    const ZorFFCleanPar p = record(c.index);
    EXPECT_DOUBLE_EQ(p.gain, std::atof(c.gain)) << c.index;
    EXPECT_EQ(p.iterations, 77) << c.index;
    EXPECT_EQ(p.flags, c.flags) << c.index;
    CString info;
    dlg.frame.InfoWnd()->GetWindowText(info);
    // Compares the first line alone, which shows that the info text follows the new gain without
    // another selection.
    EXPECT_EQ(info.str().substr(0, info.str().find('\n')), std::string("gain: ") + c.gain) << c.index;
    dlg.DestroyWindow();
  }
}

// The main dialog's "CLEAN parameters..." opens the dialog on its project's parameter file.
TEST_F(CleanParDlgTest, OpenedByTheMainDialog) {
  // Releases the fixture's handle, as the main dialog opens the same parameter file itself through
  // the path in the ini.
  file.Close();
  const std::string ini = work->path("iterimage.ini");
  writeAll(ini, "[ZorFF-FILES]\nParameter file=" + sfp + "\n");
  ZorFFMainDlg main;
  main.m_profilePath = ini.c_str();
  bool opened = false;
  OnNextDialog(IDD_ITERIMAGE_DIALOG, [&](HWND h) {
    Pump();
    // The inner handler is set while the main dialog is already running and before the command
    // that opens the CLEAN dialog.
    OnNextDialog(ZorFFCLNParDlg::IDD, [&](HWND d) {
      opened = true;
      char caption[64] = {0};
      ::GetWindowText(d, caption, sizeof caption);
      EXPECT_STREQ(caption, "Set CLEAN parameters");
      Command(d, IDOK);
    });
    Command(h, ID_CLEAN_PAR);
    PumpUntil([&] { return opened; });
    // Ends the main dialog's loop; without it DoModal below would keep waiting.
    plat::EndModalLoop(h, IDCANCEL);
  });
  main.DoModal();
  // The checks sit in callbacks, so this flag catches a run in which the CLEAN dialog never
  // appeared.
  EXPECT_TRUE(opened);
}

}  // namespace

}  // namespace dialogs_clean_par_dlg_test
