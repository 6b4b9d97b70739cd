// The bandpass task through the chain: the page's defaults and checks, the target's spectra flat after the run,
// the channel ranges beside the input, stops at any point, and pictures of the page, the work dialog and a
// target spectrum before and after.
#include <QGuiApplication>
#include <QImage>

#include <array>
#include <cstring>
#include <cstdlib>

#include <foundation/Convert.h>
#include <axes/A2DAxisMulti.h>
#include <axes/AGraph.h>
#include <platcore/UiScript.h>
#include <platgui/Surface.h>
#include <platgui/drawing.h>
#include <platgui/qtbridge.h>
#include <zid/AUVXTableHeader.h>

#include "amplitude_sim.h"
#include <platcore/files.h>

#include "ampfix_test_util.h"
#include "bandpass/BandpassRanges.h"
#include "pages/AmpfixPage14.h"

namespace tasks_ampfix_task14_test {

namespace {

using namespace ampfixtest;
using ampsim::Record;
using ampsim::Value;
using cplx = std::complex<double>;

// Each run gets a new dialog with task 14 as its only entry, so the first status in the list is
// the status of that run.
class Task14Test : public AmpfixTest {
protected:
  // Adds task 14 with the interval and (optionally) the range box ticked, runs the chain.
  std::string RunTask(const std::string& input, const std::string& out, const char* interval, bool ranges,
                      const std::function<void(HWND)>& during = nullptr, const std::function<void(HWND)>& page = nullptr) {
    ScriptedDlg dlg;
    std::string status;
    Run(dlg, input, [&](HWND h) {
      SetText(GetDlgItem(h, IDC_OUTPUT), out.c_str());
      HWND p = dlg.m_pages.m_page14.m_hWnd;
      SetText(GetDlgItem(p, AmpfixPage14::IDC_INTERVAL), interval);
      if (ranges) CheckDlgButton(p, AmpfixPage14::IDC_RANGES, BST_CHECKED);
      // The page hook runs after the controls are filled and before the task is added, so it can
      // still change what the task will take from the page or prepare the run itself.
      if (page) page(p);
      AddTask(dlg, 14);
      EXPECT_EQ(Listed(dlg), std::vector<int>{14});
      // The hook must be registered before Run is pressed, because the work dialog opens inside
      // that command and the status is read as soon as the command returns.
      if (during) OnNextDialog(IDD_BPASS_RUN, during);
      Command(h, IDC_RUN);
      status = Statuses(dlg).front();
    });
    return status;
  }
};

// Worst rms / mean of the target's parallel-hand amplitudes over channels, and worst phase in degrees.
void Flatness(const std::vector<Record>& recs, double& flat, double& phase) {
  // Both results are maxima over all target baselines, IFs and parallel hands, so one bad spectrum
  // is enough to raise them. The phase is measured from zero, not from the spectrum's mean, so a
  // constant offset counts too.
  flat = phase = 0;
  for (const Record& r : recs) {
    if (r.g.source != 2 || r.g.ant1 == r.g.ant2) continue;
    for (int i = 0; i < r.v.IFs(); ++i)
      for (int s = 0; s < 2; ++s) {
        double sum = 0, sq = 0;
        for (int c = 0; c < r.v.channels(); ++c) {
          const double a = std::abs(Value(r, c, i, s));
          sum += a, sq += a * a;
          phase = std::max(phase, std::fabs(std::arg(Value(r, c, i, s))) * 180 / calsim::kPi);
        }
        const double mean = sum / r.v.channels();
        // The spread comes from the mean square minus the squared mean. Amplitudes 0.9 and 1.1
        // give 1.01 - 1 = 0.01, so an rms of 0.1 over a mean of 1. The inner max keeps rounding on
        // a flat spectrum from putting a negative number under the root.
        flat = std::max(flat, std::sqrt(std::max(0.0, sq / r.v.channels() - mean * mean)) / mean);
      }
  }
}

// The target's RR amplitude and phase (degrees) against channel on baseline 1-2, IF 1, at the first time,
// before and after, as four panels of the kit's multi-panel axis.
void SpectrumPicture(const std::vector<Record>& before, const std::vector<Record>& after, const QString& path) {
  A2DAxisMulti axis(1, 1, nullptr, 0);
  const char* names[4] = {"Amplitude before, Jy", "Phase before, deg", "Amplitude after, Jy", "Phase after, deg"};
  int panel = 0;
  // Each pass fills two panels, amplitude then phase, and panel runs on from 0 to 3 in the order
  // of names.
  for (const std::vector<Record>* recs : {&before, &after}) {
    const Record* r = nullptr;
    for (const Record& x : *recs)
      if (x.g.source == 2 && x.g.ant1 == 1 && x.g.ant2 == 2) {
        r = &x;
        break;
      }
    // Without a target record on baseline 1-2 there is nothing to plot, and no picture is written.
    if (!r) return;
    const int C = r->v.channels();
    for (int part = 0; part < 2; ++part, ++panel) {
      double* xs = new double[(size_t)C];
      double* ys = new double[(size_t)C];
      for (int c = 0; c < C; ++c) {
        xs[c] = c;
        ys[c] = part == 0 ? std::abs(Value(*r, c, 0, 0)) : std::arg(Value(*r, c, 0, 0)) * 180 / calsim::kPi;
      }
      TMinMax range;
      range.x = TMnMx(0, C - 1);
      // The ranges are fixed instead of fitted to the data, so the panels before and after share
      // one scale and can be compared by eye.
      range.y = part == 0 ? TMnMx(0, 1.0) : TMnMx(-180, 180);
      new AGraphXYLine(&axis, xs, ys, C, &range, 0, 1, RGB(0, 0, 160), 0);
      axis.item(panel)->setOYName(names[panel]);
    }
  }
  plat::Surface surface(640, 640);
  CDC dc;
  dc.Attach(surface.CreateDC());
  CRect rect(0, 0, 640, 640);
  CBrush white(RGB(255, 255, 255));
  // The background is painted first, since the axis is then drawn over it.
  dc.FillRect(&rect, &white);
  axis.draw(dc, rect);
  plat::SurfaceImage(surface).save(path);
}

TEST_F(Task14Test, ThePageShowsTheFirstMinuteAndRefusesABadStartTime) {
  const std::string in = Work("p.zid");
  calsim::Observation o = calsim::BandpassArray(false, 2);
  // Both sources start at 3725 s, which is 1:02:05. The page is expected to offer the start of
  // that minute, 3720 s or 1:02:00.
  o.scans = {{1, 1, 3725, 60}, {2, 1, 3725, 60}};
  ASSERT_EQ(calsim::Write(in, o), 1);
  ScriptedDlg dlg;
  plat::UiScript ui;
  Run(dlg, in, [&](HWND h) {
    HWND p = dlg.m_pages.m_page14.m_hWnd;
    EXPECT_EQ(Text(p, AmpfixPage14::IDC_START), std::string(timeToStr(3720, 0)));
    EXPECT_EQ(SendMessage(GetDlgItem(p, AmpfixPage14::IDC_METHOD), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessage(GetDlgItem(p, AmpfixPage14::IDC_GAIN_TYPE), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessage(GetDlgItem(p, AmpfixPage14::IDC_SOURCE), CB_GETCOUNT, 0, 0), 2);
    // The second entry of the source list is chosen here, before the refused attempt, and must
    // still be in force when the task is finally added as source 2.
    SendMessage(GetDlgItem(p, AmpfixPage14::IDC_SOURCE), CB_SETCURSEL, 1, 0);
    SetText(GetDlgItem(p, AmpfixPage14::IDC_START), "nonsense");
    AddTask(dlg, 14);
    EXPECT_TRUE(Listed(dlg).empty());
    ASSERT_EQ(ui.boxCount(), 1);
    EXPECT_EQ(std::string(ui.boxes().front().text.str()), "Invalid start time");
    // 1:02:10 is 3600 + 120 + 10 = 3730 s, the value expected in m_tStart once the page has been
    // read.
    SetText(GetDlgItem(p, AmpfixPage14::IDC_START), "1:02:10");
    SetText(GetDlgItem(p, AmpfixPage14::IDC_INTERVAL), "30");
    AddTask(dlg, 14);
    EXPECT_EQ(Listed(dlg), std::vector<int>{14});
    EXPECT_EQ(dlg.m_pages.m_page14.m_tStart, 3730);
    EXPECT_EQ(dlg.m_pages.m_page14.m_tInterval, 30);
    EXPECT_EQ(dlg.m_pages.m_page14.m_sourceId, 2);
    const char* dir = std::getenv("PLAT_SHOTS");
    if (dir && *dir) {
      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
      dlg.m_pages.ShowPage(13, 1);
      Pump();
      Grab(h).save(QString("%1/ampfix-page14-%2.png").arg(dir, screen ? "xvfb" : "offscreen"));
    }
  });
}

// The target is not compared with a simulated truth: after the bandpass is removed its spectra
// must be flat to 1% in amplitude and within one degree of zero phase.
TEST_F(Task14Test, TheTargetComesOutFlat) {
  const std::string in = Work("x.zid"), out = Work("x_bp.zid");
  ASSERT_EQ(calsim::Write(in, calsim::BandpassArray(false, 7)), 1);
  const char* dir = std::getenv("PLAT_SHOTS");
  ASSERT_EQ(RunTask(in, out, "20", false,
                    [&](HWND h) {
                      if (!dir || !*dir) return;
                      HWND bar = GetDlgItem(h, IDC_RUN_PROGRESS);
                      // A quick run may close its dialog before the bar reaches 40, so the wait
                      // accepts either, and the window is checked again before the grab.
                      PumpUntil([&] { return !IsWindow(bar) || SendMessage(bar, PBM_GETPOS, 0, 0) >= 40; }, 20000);
                      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
                      if (IsWindow(h))
                        Grab(h).save(QString("%1/ampfix-bpass-run-%2.png").arg(dir, screen ? "xvfb" : "offscreen"));
                    }),
            " Success");
  const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
  ASSERT_EQ(before.size(), after.size());
  double flat, phase;
  Flatness(after, flat, phase);
  EXPECT_LT(flat, 0.01);
  EXPECT_LT(phase, 1.0);
  if (dir && *dir) SpectrumPicture(before, after, QString("%1/ampfix-bpass-spectrum.png").arg(dir));
  AUVXFile a, b;
  ASSERT_TRUE(a.Open(in.c_str(), 0) && b.Open(out.c_str(), 0));
  // The task must neither drop a table nor add one, so both files list the same number.
  EXPECT_EQ(AUVXTableHeader(a).count(), AUVXTableHeader(b).count());
}

TEST_F(Task14Test, ChannelRangesBesideTheInput) {
  struct Case {
    const char* text;
  } cases[] = {{"# comment\n\na,b,c\n0,-1,0\n"}, {"#\n3,10,20\n"}};
  int n = 0;
  for (const Case& c : cases) {
    // n is raised here, so it is 1 during the first case and 2 during the second. The test of n
    // further down relies on this.
    const std::string name = "r" + std::to_string(n++);
    const std::string in = Work((name + ".zid").c_str()), out = Work((name + "_bp.zid").c_str());
    const calsim::Observation o = calsim::BandpassArray(false, 9);
    ASSERT_EQ(calsim::Write(in, o), 1);
    // The ranges file has the stem of the input and lies in the same folder. It must exist before
    // the run, since the page is only given a tick and no path.
    writeAll(Work((name + ".bph").c_str()), c.text);
    AArray<ABPCHRange> ranges;
    EXPECT_EQ(ReadBandpassRanges(in.c_str(), ranges), 1);
    ASSERT_EQ(RunTask(in, out, "20", true), " Success");
    const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
    ASSERT_EQ(before.size(), after.size());
    for (size_t k = 0; k < after.size(); ++k) {
      const Record &x = before[k], &y = after[k];
      // Only the target's baselines from antenna 1 to another antenna are checked, so antenna 3's
      // range shows up on baseline 1-3 alone.
      if (y.g.source != 2 || y.g.ant1 != 1 || y.g.ant2 == 1) continue;
      for (int i = 0; i < 2; ++i) {
        if (n == 1) {  // every amplitude bandpass 1: amplitudes stay, phases are flattened
          for (int ch = 0; ch < 64; ++ch) {
            EXPECT_NEAR(std::abs(Value(y, ch, i, 0)), std::abs(Value(x, ch, i, 0)), 1e-5);
            EXPECT_LT(std::fabs(std::arg(Value(y, ch, i, 0))), 1.0 * calsim::kDeg);
          }
        } else if (y.g.ant2 == 3) {  // channels 11-19 of antenna 3 on the line between 10 and 20
          const auto B = [&](int ch) { return std::abs(o.band(3, 0, 1, i, ch)); };
          for (int ch = 11; ch < 20; ++ch) {
            // Inside the range the solution follows a straight line in power, not in amplitude.
            // With B(10) = 1 and B(20) = 1.2, channel 15 gets 1 + 5 * 0.44 / 10 = 1.22, so the
            // amplitude divisor is about 1.105.
            const double L = B(10) * B(10) + (ch - 10) * (B(20) * B(20) - B(10) * B(10)) / 10;
            // The antenna's true response is divided only by that line, so B / sqrt(L) remains in
            // the spectrum. Channel 5 lies outside the range and gives the fully corrected level
            // to scale it by.
            const double want = B(ch) / std::sqrt(L) * std::abs(Value(y, 5, i, 0)) / 1.0;
            EXPECT_NEAR(std::abs(Value(y, ch, i, 0)), want, 2e-3 * want) << ch;
          }
        } else {  // other antennas flat
          // A range for antenna 3 must not disturb the others: the same channels are held to
          // within 1% of channel 5.
          for (int ch = 11; ch < 20; ++ch)
            EXPECT_NEAR(std::abs(Value(y, ch, i, 0)), std::abs(Value(y, 5, i, 0)), 0.01 * std::abs(Value(y, 5, i, 0)));
        }
      }
    }
  }
}

// A disk with no room, or with room for part of the output: one message naming the output and the system's
// reason, the task failed, and neither the output nor a scratch file left.
TEST_F(Task14Test, AFullDiskIsToldOnceAndLeavesNothing) {
  const std::string in = Work("full.zid"), out = Work("full_bp.zid");
  ASSERT_EQ(calsim::Write(in, calsim::BandpassArray(false, 3)), 1);
  // The folder is listed after the input is written and before the run, so any output or scratch
  // file left behind shows up as a difference.
  const std::set<std::string> files = FolderOf(in);
  // With no room the first write fails; with 64 KiB the output is begun and fails part of the way
  // through.
  for (int64_t room : {(int64_t)0, (int64_t)(64 << 10)}) {
    SCOPED_TRACE(room);
    ExpectBox(IDOK, ("Can`t write " + out + ": No space left on device").c_str());
    // The limit is set through the page hook, after the dialog has opened on the input and before
    // the task runs.
    const std::string status = RunTask(in, out, "60", false, nullptr, [room](HWND) { plat::setWriteBudget(room); });
    // The limit is lifted right after the run, so that it does not carry over into the next pass
    // or into later tests.
    plat::setWriteBudget(-1);
    EXPECT_EQ(status, " Error/Abort");
    EXPECT_EQ(FolderOf(in), files);
  }
}

TEST_F(Task14Test, AStopAtAnyPointLeavesTheOldOutputAndNoScratch) {
  const std::string in = Work("s.zid"), out = Work("old.zid");
  ASSERT_EQ(calsim::Write(in, calsim::BandpassArray(false, 4)), 1);
  // The helper receives the whole run as a function and supplies the stopping hook itself, so each
  // stop acts on the same input, output and 20 s interval.
  ExpectStopsLeaveTheOldOutput(out, 14, [&](const std::function<void(HWND)>& during) {
    return RunTask(in, out, "20", false, during);
  });
}

// Lines that do not yield three integers are skipped without an error, and reading goes on with
// the next line. Text after the third number is ignored, as is the carriage return of a Windows
// line end.
TEST(BandpassRanges, LinesOfThreeIntegers) {
  struct Case {
    const char* text;
    std::vector<std::array<int, 3>> want;  // antenna, first, last
  } cases[] = {
      {"3,10,20\n", {{3, 10, 20}}},
      {"# 1,2,3\n\na,b,c\n0,-1,0\r\n", {{0, -1, 0}}},
      {" 4, 5,6 and more\n4 ,5,6\n", {{4, 5, 6}}},  // blanks before a number only, as in "%d,%d,%d"
      {"1,2\n99999999999,1,2\n", {}},               // too few numbers; a number past int
  };
  for (const Case& c : cases) {
    AArray<ABPCHRange> ranges;
    // The parser gets the length along with the text, so it works on a block of bytes and not on a
    // terminated string.
    ParseBandpassRanges(c.text, std::strlen(c.text), ranges);
    ASSERT_EQ((size_t)ranges.count(), c.want.size()) << c.text;
    for (int k = 0; k < ranges.count(); ++k) {
      EXPECT_EQ(ranges(k).antenna, c.want[(size_t)k][0]);
      EXPECT_EQ(ranges(k).first, c.want[(size_t)k][1]);
      EXPECT_EQ(ranges(k).last, c.want[(size_t)k][2]);
    }
  }
  // A line past 127 characters: its first 127 are read, the rest is skipped.
  const std::string longLine = "1,2," + std::string(123, '3') + "4\n5,6,7\n";
  AArray<ABPCHRange> ranges;
  // "1,2," and 123 digits fill the 127 characters that are read, and that third number is far too
  // big for an int, so the line gives no range. The final 4 must be skipped too, and not taken as
  // the start of another line; only 5,6,7 remains.
  ParseBandpassRanges(longLine.data(), longLine.size(), ranges);
  ASSERT_EQ(ranges.count(), 1);
  EXPECT_EQ(ranges(0).antenna, 5);
  // The folder and stem are kept and only the extension changes.
  EXPECT_EQ(BandpassRangesPath("/data/obs/x.zid").str(), "/data/obs/x.bph");
}

}  // namespace

}  // namespace tasks_ampfix_task14_test
