// Runs from the main dialog over two simulated files: the CLEAN dialog with its view of a paused CLEAN
// (Continue, then Stop), stops at random points, and "Close" during the CLEAN.
#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "../../../convkit/tests/shots.h"
#include "MultibandCleanDlg.h"
#include "MultibandClnShowDlg.h"
#include "dialog_util.h"
#include "engine/MultibandClean.h"
#include "engine/MultibandRun.h"


namespace dialog_run_test {
using namespace mfstest;

namespace {

// Runs the whole chain from the main dialog, from simulated files through the CLEAN to the written
// maps, and ends the CLEAN early in different ways. The worker iterates while the handlers pump
// messages and read the iteration count from the CLEAN dialog, and the command that starts a run
// returns only when the run is over. A stop is a normal end: the results are still restored and
// written. The list holds the suffixes expected after the prefix MFS for two terms, which need 2 x
// 2 - 1 = 3 beams.
const char* const kOutputs[] = {"^bm0.exm",      "^bm1.exm",      "^bm2.exm",        "^dm0.exm",
                                "^dm1.exm",      "^cln0.exm",     "^cln1.exm",       "^cln_res0.exm",
                                "^cln_res1.exm", "^residual0.exm", "^freqrange.txt", "^sindex.exm"};

class MultibandDialogRun : public DialogTest {
protected:
  // Two files of two IFs each; the dialog gets small maps and many iterations, so that only a stop ends
  // the CLEAN.
  void Prepare(HWND h, CMultibandDlg& d, int iterations) {
    // The values 0 and 2 give the files different pairs of IFs, so that together they cover four.
    for (int first : {0, 2}) {
      const std::string path = TempPath(first ? "high.zid" : "low.zid").str();
      ASSERT_EQ(zidsim::writeZID(path, twoIFs(first, twoPoints(), 5u + (unsigned)first)), 1);
      Add(h, path);
    }
    d.params.mapNX = d.params.mapNY = 64;
    CString n;
    n.Format("%d", iterations);
    SetText(GetDlgItem(h, IDC_ITER), n);
    SetText(GetDlgItem(h, IDC_FQCENTER), "6500");
  }
  // Text that is not a number reads as 0, so a wait for a count simply goes on until the first one
  // is displayed.
  int Iteration(HWND clean) { return std::atoi(text(clean, IDC_CLN_ITERATION).c_str()); }
  static MultibandCleanDlg& Clean(HWND h) { return *dynamic_cast<MultibandCleanDlg*>(CWnd::FromHandlePermanent(h)); }
  // CheckDlgButton changes only the state of the button and sends no notification, so the click
  // has to be sent separately.
  void ClickShow(HWND clean) {
    CheckDlgButton(clean, IDC_CLN_SHOW, 1);
    ::SendMessage(clean, WM_COMMAND, MAKEWPARAM(IDC_CLN_SHOW, BN_CLICKED), (LPARAM)GetDlgItem(clean, IDC_CLN_SHOW));
  }
  void ExpectOutputs(const char* why) {
    for (const char* s : kOutputs) EXPECT_TRUE(std::filesystem::exists(TempPath(("MFS" + std::string(s)).c_str()).str())) << s << ", " << why;
    for (auto& e : std::filesystem::directory_iterator(TempFolder().str()))
      EXPECT_NE(e.path().extension(), ".$$$") << "a scratch file is left: " << e.path();
  }
};

// Counts the views and how often the iteration count stood still during one; both have to reach 2,
// once for Continue and once for Stop.
TEST_F(MultibandDialogRun, TheViewShowsThePausedCleanAndStopStillWritesEveryOutput) {
  int views = 0, frozen = 0;
  Run([&](HWND h, CMultibandDlg& d) {
    Prepare(h, d, 1000000);
    auto view = [&](HWND v, int answer) {
      MultibandClnShowDlg& show = *dynamic_cast<MultibandClnShowDlg*>(CWnd::FromHandlePermanent(v));
      MultibandCleanDlg& clean = *d.cleanDlg;
      ++views;
      // One pause per view: views was raised just before, so the first view expects 1 and the
      // second 2.
      EXPECT_EQ(clean.pause.Pauses(), views) << "the worker waits at its pause point";
      const int at = Iteration(clean.m_hWnd);
      // The condition never holds, so messages are handled for the full limit; a worker still
      // iterating would change the displayed count.
      PumpUntil([] { return false; }, 100);
      frozen += Iteration(clean.m_hWnd) == at;
      ASSERT_TRUE(show.Restored() && show.Residual());
      // What the view shows is the state of the paused worker: R_0 and S_0 with the restoring beam.
      AMatrix<float> restored;
      // The worker's model may be read here only because the worker is paused. The same function
      // on the same input gives identical pixels, which allows the exact comparison with 0 below.
      MultibandRestore(clean.run->models[0], clean.run->restoringBeam, restored);
      ASSERT_EQ(show.Restored()->rows(), restored.rows());
      double peak = 0, diff = 0, rdiff = 0;
      for (unsigned y = 0; y < restored.rows(); ++y)
        for (unsigned x = 0; x < restored.columns(); ++x) {
          peak = std::max(peak, (double)restored(y, x));
          diff = std::max(diff, std::fabs((double)restored(y, x) - (*show.Restored())(y, x)));
          rdiff = std::max(rdiff, std::fabs((double)clean.run->residuals[0](y, x) - (*show.Residual())(y, x)));
        }
      // Without a real peak, two empty maps would pass the comparisons as well.
      EXPECT_GT(peak, 0.1);
      EXPECT_EQ(diff, 0);
      EXPECT_EQ(rdiff, 0);
      // The button is already reset while the view is open, so the next ClickShow can set it
      // again.
      EXPECT_FALSE(IsDlgButtonChecked(clean.m_hWnd, IDC_CLN_SHOW));
      if (views == 1) convtest::shot(Grab(v), "multiband-clean-view");
      // The answer decides how the CLEAN goes on: IDOK is Continue, IDCANCEL is Stop.
      plat::EndModalLoop(v, answer);
    };
    OnNextDialog(IDD_MFS_CLEAN, [&](HWND c) {
      ASSERT_TRUE(PumpUntil([&] { return Iteration(c) >= 20; }, 60000));
      char caption[64] = {0};
      GetWindowText(h, caption, sizeof caption);
      EXPECT_NE(std::string(caption).find(" - MFS"), std::string::npos) << caption;
      convtest::shot(Grab(c), "multiband-clean");
      OnNextDialog(IDD_MFS_CLEAN_SHOW, [&](HWND v) { view(v, IDOK); });
      ClickShow(c);
      const int after = Iteration(c);
      // Asks for more than five further iterations, so one late update of the display does not
      // pass for a resumed CLEAN.
      EXPECT_TRUE(PumpUntil([&] { return Iteration(c) > after + 5; }, 60000)) << "Continue resumes the CLEAN";
      OnNextDialog(IDD_MFS_CLEAN_SHOW, [&](HWND v) { view(v, IDCANCEL); });
      ClickShow(c);
      // Stop ends the worker at its next iteration, and the dialog with it.
      EXPECT_TRUE(PumpUntil([&] { return !plat::IsInModalLoop(c); }, 60000));
    });
    Command(h, IDC_RUN);
    EXPECT_EQ(views, 2);
    EXPECT_EQ(frozen, 2);
    EXPECT_EQ(text(h, IDC_STATUS), "Success");
    char caption[64] = {0};
    GetWindowText(h, caption, sizeof caption);
    EXPECT_STREQ(caption, "MFS");
    ExpectOutputs("after Stop");
    convtest::shot(Grab(h), "multiband-main");
  });
}

TEST_F(MultibandDialogRun, StoppedAtRandomPointsTheRunWritesEveryOutput) {
  // The fixed seed repeats the same three stop points with a given standard library.
  std::mt19937 gen(79);
  Run([&](HWND h, CMultibandDlg& d) {
    Prepare(h, d, 1000000);
    // All trials use one main dialog, so each run has to start with the stop cleared; a stop left
    // over would end the CLEAN before stopAt.
    for (int trial = 0; trial < 3; ++trial) {
      const int stopAt = std::uniform_int_distribution<int>(1, 400)(gen);
      int stoppedAt = 0;
      OnNextDialog(IDD_MFS_CLEAN, [&](HWND c) {
        PumpUntil([&] { return Iteration(c) >= stopAt; }, 60000);
        // Esc: the stop flag only; the worker ends at the start of its next iteration.
        Clean(c).SendMessage(WM_COMMAND, IDCANCEL);
        EXPECT_TRUE(PumpUntil([&] { return !plat::IsInModalLoop(c); }, 60000));
        stoppedAt = Iteration(c);
      });
      Command(h, IDC_RUN);
      // The worker goes on between the poll and the stop, so a run meant to stop at 137 may well
      // end at 139.
      EXPECT_GE(stoppedAt, stopAt);
      EXPECT_EQ(text(h, IDC_STATUS), "Success");
      ExpectOutputs("stopped");
    }
  });
}

TEST_F(MultibandDialogRun, CloseDuringTheCleanStopsItAndWaitsForTheWorker) {
  bool ended = false;
  Run([&](HWND h, CMultibandDlg& d) {
    Prepare(h, d, 1000000);
    OnNextDialog(IDD_MFS_CLEAN, [&](HWND c) {
      PumpUntil([&] { return Iteration(c) >= 10; }, 60000);
      // The command goes to the main dialog, not to the CLEAN dialog, while its run is still in
      // progress.
      d.SendMessage(WM_COMMAND, IDCANCEL);
      EXPECT_TRUE(PumpUntil([&] { return !plat::IsInModalLoop(c); }, 60000));
    });
    Command(h, IDC_RUN);
    // Read after the run has returned: Close must not be lost, but take effect once the worker is
    // done.
    ended = !plat::IsInModalLoop(h);
  });
  EXPECT_TRUE(ended) << "the dialog ended after the run";
  for (const char* s : {"^cln0.exm", "^cln_res1.exm", "^residual0.exm"})
    EXPECT_TRUE(std::filesystem::exists(TempPath(("MFS" + std::string(s)).c_str()).str())) << s;
  // Two files were added; the default of 0 would show that nothing was saved.
  EXPECT_EQ(AfxGetApp()->GetProfileInt("MULTIBAND-FILES", "NUVX", 0), 2u) << "the settings were saved";
}

}  // namespace

}  // namespace dialog_run_test
