// The delay and fringe-rate dialog: its automatic sizes, the record scan with its refusals, the scans and
// baselines lists, a run to its map, a "Break" at random points of a run, and its picture.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <chrono>

#include <platcore/CProgressCtrl.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>
#include <foundation/Convert.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSkanList.h>
#include <zid/AUVXTable.h>

#include "dialog_check.h"
#include "fringe_sim.h"
#include "gui_fixture.h"
#include "frmap/Corrscope_DelayFRDlg.h"
#include "frmap/DelayFRAuto.h"
#include "res/resource.h"

namespace delayfr_dialog_test {

using namespace corrscope;

namespace {

TEST(CorrscopeAutoSizes, TimeSpanOfRecordTimes) {
  struct {
    std::vector<double> times;
    int ok;
    double start, stop, step;
  } cases[] = {
      {{}, 0, 0, 0, 0},
      {{7.5, 7.5}, 0, 0, 0, 0},  // a step of 0
      {{1.00005, 3.00005, 4.00005}, 1, 1.0, 4.0001, 1.0},
      {{12.25}, 1, 12.25, 12.25, 1e38},
  };
  for (auto& c : cases) {
    TimeSpan s;
    CString error;
    ASSERT_EQ(AutoTimeSpan(c.times, s, error), c.ok) << c.times.size();
    if (!c.ok) {
      EXPECT_EQ(std::string(error.GetString()), "Not find data for this baseline");
      continue;
    }
    EXPECT_NEAR(s.start, c.start, 1e-9);
    EXPECT_NEAR(s.stop, c.stop, 1e-9);
    EXPECT_NEAR(s.step, c.step, 1e-9 * c.step);
  }
}

class DelayFRDialogTest : public gui_fixture::DialogTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 60000;
  }
  // The fixture's file and the inputs the main frame gives the dialog.
  struct Subject {
    AUVXFile file;
    AUVXFqTbl fq;
    ABitArray IFs;
    AUVXAntenns antennas;
    ABaseLine baselines;
    Corrscope_DelayFRDlg dlg;
  };
  void Open(const fringesim::Fringe& fr, const zidsim::Observation* o = nullptr) {
    const std::string path = TempPath("fringe.zid").str();
    s = std::make_unique<Subject>();
    if (o)
      ASSERT_TRUE(zidsim::writeZID(path, *o));
    else
      ASSERT_TRUE(fringesim::write(path, fr));
    ASSERT_TRUE(s->file.Open(path.c_str(), 0));
    s->fq.Init(s->file, 1);
    s->IFs.reSize(s->fq.GetIFs());
    for (int i = 0; i < s->fq.GetIFs(); ++i) s->IFs(i, 1);
    std::unique_ptr<AUVXTable> an(s->file.GetTable("AN"));
    if (an) s->antennas = AUVXAntenns(*an);
    s->baselines.Add(ABaseLineItem(1, 2, false));
    AUVXHeader h;
    ASSERT_TRUE(h.load(s->file));
    Corrscope_DelayFRDlg& d = s->dlg;
    d.in.file = &s->file;
    d.in.fq = &s->fq;
    d.in.IFs = &s->IFs;
    d.in.sourceName = "SIM";
    d.in.unit = "JY";
    d.baseline = ABaseLineItem(1, 2, false);
    d.baselines = &s->baselines;
    d.antennas = &s->antennas;
    d.jd = h.info.obsDate;
    d.path = path.c_str();
  }
  // Runs the dialog with fn inside it; returns the dialog's code.
  int Run(const std::function<void(HWND)>& fn) { return DialogTest::Run(s->dlg, IDD_DELAY_FR, fn); }
  static std::string Text(HWND h, int id) { return gui_fixture::Text(h, id); }
  // Adds an "SL" table of three scans (records first..last each) in days from two days before the
  // observation; the file's records lie every step seconds from t0.
  static int AddThreeScans(const std::string& path, const fringesim::Fringe& fr, const int (&bounds)[3][2]) {
    AUVXFile f;
    if (!f.Open(path.c_str(), 0)) return 0;
    AUVXHeader h;
    if (!h.load(f)) return 0;
    std::unique_ptr<AUVXTable> t(fringesim::scanList(h.info.obsDate, fr, bounds).ToZIDTable());
    if (!t) return 0;
    f.AddTable(*t);
    return !f.Failed() && f.Close();
  }
  static int Sel(HWND h, int id) { return (int)::SendDlgItemMessage(h, id, CB_GETCURSEL, 0, 0); }

  std::unique_ptr<Subject> s;
};

// Opening: X "Auto" over both IFs, the interval, ny from it, the default kinds, the lists and the enabling.
TEST_F(DelayFRDialogTest, OpensWithItsAutoSizesAndLists) {
  fringesim::Fringe fr;
  Open(fr);
  Run([&](HWND h) {
    EXPECT_EQ(Text(h, IDC_FR_NX), "64");
    const TimeSpan& iv = s->dlg.interval;
    ASSERT_GT(iv.step, 0);
    EXPECT_LE(iv.start, fr.t0);
    EXPECT_GE(iv.stop, fr.t0 + fr.step * (fr.records - 1));
    EXPECT_EQ(Text(h, IDC_FR_NY), std::to_string((int)((iv.stop - iv.start) / iv.step + 1.1)));
    EXPECT_NE(Text(h, IDC_FR_INTERVAL).find(" - "), std::string::npos);
    EXPECT_NE(Text(h, IDC_FR_INTERVAL).find(" / "), std::string::npos);
    struct {
      int id, sel;
    } combos[] = {{IDC_FR_XTYPE, 0},   {IDC_FR_YTYPE, 0}, {IDC_FR_VISAS, 2},    {IDC_FR_GRIDAS, 1},
                  {IDC_FR_MAPTYPE, 0}, {IDC_FR_XOVER, 1}, {IDC_FR_GRIDTYPE, 0}, {IDC_FR_SCANS, 0}};
    for (auto& c : combos) EXPECT_EQ(Sel(h, c.id), c.sel) << c.id;
    EXPECT_EQ(::SendDlgItemMessage(h, IDC_FR_SCANS, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(Sel(h, IDC_FR_BASELINES), 0);
    char b[64] = {0};
    ::SendDlgItemMessage(h, IDC_FR_BASELINES, CB_GETLBTEXT, 0, (LPARAM)b);
    EXPECT_EQ(std::string(b).rfind("1-2 (", 0), 0u) << b;
    // Frequency and Time: no oversampling; stop mode: the stop and Y "Auto" on, the step off.
    EXPECT_FALSE(IsWindowEnabled(FindById(h, IDC_FR_XOVER)));
    EXPECT_FALSE(IsWindowEnabled(FindById(h, IDC_FR_YOVER)));
    EXPECT_TRUE(IsWindowEnabled(FindById(h, IDC_FR_STOP)));
    EXPECT_FALSE(IsWindowEnabled(FindById(h, IDC_FR_STEP)));
    ::SendDlgItemMessage(h, IDC_FR_XTYPE, CB_SETCURSEL, 1, 0);
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_FR_XTYPE, CBN_SELCHANGE), (LPARAM)FindById(h, IDC_FR_XTYPE));
    ::CheckRadioButton(h, IDC_FR_STOP_MODE, IDC_FR_STEP_MODE, IDC_FR_STEP_MODE);
    Press(h, IDC_FR_STEP_MODE);
    EXPECT_TRUE(IsWindowEnabled(FindById(h, IDC_FR_XOVER)));
    EXPECT_FALSE(IsWindowEnabled(FindById(h, IDC_FR_STOP)));
    EXPECT_FALSE(IsWindowEnabled(FindById(h, IDC_FR_AUTO_Y)));
    EXPECT_TRUE(IsWindowEnabled(FindById(h, IDC_FR_STEP)));
  });
}

// Y "Auto" on records of the baseline: a narrowed start and stop are kept and ny follows them; a time out of
// order or repeated shows its message once and keeps the times before it (one time alone: a step of 1e38).
TEST_F(DelayFRDialogTest, RecordScanOfTheBaseline) {
  struct {
    const char* name;
    int badRecord;     // -1: none, -2: every record
    double badTime;    // the time put there
    const char* box;   // the message expected, or null
    int ny;            // after "Auto", 0: not checked
  } cases[] = {
      {"sound", -1, 0, nullptr, 54},  // 120 s to the last record at 226 s, every 2 s
      {"out of order", 40, 90.0, "cur pos=40, prev pos=39, cur time=", 0},
      {"a time repeated", 40, 100.0 + 2.0 * 39, "cur pos=40, prev pos=39, cur time=", 0},
      {"equal times", -2, 100.0, "cur pos=1, prev pos=0, cur time=", 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    fringesim::Fringe fr;
    fr.records = 64;
    zidsim::Observation o = fringesim::observation(fr);
    const int bad = c.badRecord;
    const double badTime = c.badTime;
    o.tweak = [fr, bad, badTime](int n, AUVXGroup& g, AUVXVisibility& vis) {
      g.time = n == bad || bad == -2 ? badTime : fr.t0 + fr.step * n;
      g.ant1 = 1;
      g.ant2 = 2;
      for (int i = 0; i < fr.IFs; ++i)
        for (int k = 0; k < fr.channels; ++k) vis(k, i, 0) = AUVXComplex(1, 0, 1);
    };
    Open(fr, &o);
    const size_t before = Boxes().size();
    if (c.box) ExpectBox(IDOK, c.box);
    Run([&](HWND h) {
      SetDlgItemText(h, IDC_FR_START, "0:02:00");  // 120 s
      SetDlgItemText(h, IDC_FR_STOP, "0:05:20");   // 320 s
      Press(h, IDC_FR_AUTO_Y);
      Pump();
      if (c.ny) {
        EXPECT_EQ(Text(h, IDC_FR_NY), std::to_string(c.ny));
        EXPECT_EQ(Text(h, IDC_FR_START).rfind("0:02:00", 0), 0u);
        EXPECT_EQ(Text(h, IDC_FR_STOP).rfind("0:03:46", 0), 0u);
        EXPECT_EQ(s->dlg.interval.step, fr.step);
      }
      if (bad == 40) { EXPECT_EQ(s->dlg.interval.stop, fr.t0 + fr.step * 39); }
      if (bad == -2) { EXPECT_EQ(s->dlg.interval.step, 1e38); }
      // the times are read once: a second "Auto" asks nothing more
      Press(h, IDC_FR_AUTO_Y);
      Pump();
    });
    // the time-order message once
    EXPECT_EQ(Boxes().size() - before, (size_t)(c.box ? 1 : 0));
  }
}

// The record scan through the index moves its bar to the end, and tells of records it could not read (the file cut
// short under it) once, with their count.
TEST_F(DelayFRDialogTest, RecordScanMovesItsBarAndTellsOfFailedReads) {
  fringesim::Fringe fr;
  fr.records = 64;
  Open(fr);
  Run([&](HWND h) {
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Attach(FindById(h, IDC_FR_PROGRESS)));
    bar.SetPos(0);
    RecordScan scan;
    ScanRecordTimes(s->file, 1, 1, 1, 2, scan, &bar);
    EXPECT_EQ(scan.times.size(), 64u);
    EXPECT_EQ(bar.GetPos(), 100);
    EXPECT_EQ(scan.failedReads, 0);
    EXPECT_TRUE(scan.ReadErrors().IsEmpty());
    bar.Detach();
  });
  const std::string path = TempPath("fringe.zid").str();
  const int64_t record = s->file.recSize();
  const int64_t keep = (int64_t)std::filesystem::file_size(path) - 20 * record - 2 * record;
  std::filesystem::resize_file(path, (uintmax_t)keep);
  RecordScan scan;
  ScanRecordTimes(s->file, 1, 1, 1, 2, scan);
  EXPECT_GT(scan.failedReads, 0) << scan.times.size() << " " << scan.message.GetString();
  EXPECT_LT(scan.times.size(), 64u);
  EXPECT_EQ(std::string(scan.ReadErrors().GetString()).rfind("Error uvg.load(*m_zid)", 0), 0u)
      << scan.ReadErrors().GetString();
}

// The scans combo of a file with three scans: the whole interval, then each scan; a chosen scan puts its
// start and stop, in seconds of the file's time axis, within 1 ms of the record times into the edits.
TEST_F(DelayFRDialogTest, ScansOfTheListInSecondsOfTheFile) {
  fringesim::Fringe fr;
  fr.records = 60;
  const int bounds[3][2] = {{0, 9}, {20, 29}, {40, 59}};
  Open(fr);
  s->file.Close();
  ASSERT_TRUE(AddThreeScans(TempPath("fringe.zid").str(), fr, bounds));
  ASSERT_TRUE(s->file.Open(TempPath("fringe.zid").GetString(), 0));
  Run([&](HWND h) {
    ASSERT_EQ(::SendDlgItemMessage(h, IDC_FR_SCANS, CB_GETCOUNT, 0, 0), 4);
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      ::SendDlgItemMessage(h, IDC_FR_SCANS, CB_SETCURSEL, k + 1, 0);
      ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_FR_SCANS, CBN_SELCHANGE), (LPARAM)FindById(h, IDC_FR_SCANS));
      double start = 0, stop = 0;
      ASSERT_TRUE(strToTime(Text(h, IDC_FR_START).c_str(), start)) << Text(h, IDC_FR_START);
      ASSERT_TRUE(strToTime(Text(h, IDC_FR_STOP).c_str(), stop)) << Text(h, IDC_FR_STOP);
      EXPECT_NEAR(start, fr.t0 + fr.step * bounds[k][0], 1e-3);
      EXPECT_NEAR(stop, fr.t0 + fr.step * bounds[k][1], 1e-3);
    }
  });
}

// A run: Delay and Fringe Rate ends the dialog with the map in the temporary folder and the peak at (tau, nu).
TEST_F(DelayFRDialogTest, RunWritesTheMapAndEnds) {
  fringesim::Fringe fr;
  fr.sigma = 0.5;
  Open(fr);
  const int code = Run([&](HWND h) {
    ::SendDlgItemMessage(h, IDC_FR_XTYPE, CB_SETCURSEL, 1, 0);
    ::SendDlgItemMessage(h, IDC_FR_YTYPE, CB_SETCURSEL, 1, 0);
    Press(h, IDOK);
  });
  ASSERT_EQ(code, IDOK);
  const std::string map = s->dlg.mapFile.GetString();
  ASSERT_FALSE(map.empty());
  EXPECT_EQ(std::filesystem::path(map).parent_path(), std::filesystem::path(ScratchFolder().GetString()).parent_path());
  EXPECT_GT(std::filesystem::file_size(map), 168u);
  const double cellX = (s->dlg.result.range.x.max - s->dlg.result.range.x.min) / (s->dlg.result.nx2 - 1);
  const double cellY = (s->dlg.result.range.y.max - s->dlg.result.range.y.min) / (s->dlg.result.ny2 - 1);
  EXPECT_NEAR(s->dlg.result.peakX, fr.tau, cellX);
  EXPECT_NEAR(s->dlg.result.peakY, fr.nu, cellY);
  std::filesystem::remove(map);
}

// "Break" at random points of the run: the dialog stays open with no map, reads "Cancel" and runs again.
TEST_F(DelayFRDialogTest, BreakAtRandomPointsOfTheRun) {
  fringesim::Fringe fr;
  fr.records = 512;
  Open(fr);
  std::mt19937 gen(70);
  std::uniform_int_distribution<int> at(0, fr.records - 1);
  Run([&](HWND h) {
    for (int k = 0; k < 6; ++k) {
      const int stopAt = at(gen);
      // the worker waits at its record until the pumped "Break" has been taken
      s->dlg.onRecord = [&, stopAt](int record) {
        if (record != stopAt) return;
        ::PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        for (int w = 0; w < 500 && !s->dlg.Break(); ++w) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      };
      Press(h, IDOK);
      Pump();
      ASSERT_TRUE(IsWindow(h) && plat::IsInModalLoop(h)) << stopAt;
      SCOPED_TRACE(stopAt);
      EXPECT_TRUE(s->dlg.Break());
      EXPECT_FALSE(s->dlg.IsRunning());
      EXPECT_TRUE(s->dlg.mapFile.IsEmpty());
      EXPECT_EQ(Text(h, IDCANCEL), "Cancel");
      EXPECT_TRUE(IsWindowEnabled(FindById(h, IDOK)));
    }
    s->dlg.onRecord = nullptr;
    Press(h, IDOK);
    Pump();
    EXPECT_FALSE(plat::IsInModalLoop(h));
  });
  ASSERT_FALSE(s->dlg.mapFile.IsEmpty());
  EXPECT_TRUE(std::filesystem::exists(s->dlg.mapFile.GetString()));
  std::filesystem::remove(s->dlg.mapFile.GetString());
}

// With PLAT_SHOTS naming a folder the picture is kept there (and under a display the screen too).
TEST_F(DelayFRDialogTest, Picture) {
  fringesim::Fringe fr;
  Open(fr);
  const char* dir = std::getenv("PLAT_SHOTS");
  Run([&](HWND h) {
    dialog_check::ExpectControlsInside(h, "Delay and fringe rate");
    RECT client;
    GetClientRect(h, &client);
    const QImage grab = Grab(h);
    EXPECT_EQ(grab.width(), client.right);
    if (dir && *dir) {
      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
      grab.save(QString("%1/corrscope-delayfr-%2.png").arg(dir, screen ? "xvfb-grab" : "offscreen"));
      if (screen) QProcess::execute("import", {"-window", "root", QString("%1/corrscope-delayfr-screen.png").arg(dir)});
    }
  });
}

}  // namespace

}  // namespace delayfr_dialog_test
