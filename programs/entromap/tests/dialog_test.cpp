// The main dialog with a scripted CLEAN: a whole run to its maps and log, the data exchange refusing a
// number, Cancel during the map making, closing during the iteration, and the settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <platcore/files.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "../../../convkit/tests/shots.h"
#include "CEntromapDlg.h"
#include "EntromapRun.h"
#include "clean/ACleanDlg.h"
#include "clean/ACleanTransferRec.h"
#include "mem/EntromapMem.h"
#include "res/resource.h"
#include "zid_sim.h"

namespace dialog_test {

namespace {

constexpr double kPixel = 0.0005;
// Run sets this as uMax and vMax together with ovrX = ovrY = 2.0, the same 2.0 as in the divisor,
// so a change of the oversampling has to be made in both places.
constexpr double kExtent = zidsim::kArcsec / (2 * 2.0 * kPixel);

std::string text(HWND h, int id) {
  char buf[2048] = {0};
  GetDlgItemText(h, id, buf, sizeof buf);
  return buf;
}

// Hogbom CLEAN of the record, positive components only, down to 1 % of the start peak.
void scriptedClean(ACleanTransferRec& rec) {
  AMatrix<float>& r = *rec.residual;
  const AMatrix<float>& b = *rec.dirtyBeam;
  const int ny = (int)r.rows(), nx = (int)r.columns(), by = (int)b.rows() / 2, bx = (int)b.columns() / 2;
  // The limit is fixed from the peak before the first subtraction. A residual of zeros gives a
  // limit of 0 and ends the loop at once, because its peak is not above it.
  const float stop = 0.01f * *std::max_element(r.lpMatrix(), r.lpMatrix() + r.size());
  for (int it = 0; it < rec.maxIterations; ++it) {
    const float* p = std::max_element(r.lpMatrix(), r.lpMatrix() + r.size());
    if (*p <= stop) break;
    // The matrix lies row after row: offset 1310 with 64 columns is row 20, column 30.
    const int y = (int)((p - r.lpMatrix()) / nx), x = (int)((p - r.lpMatrix()) % nx);
    // Taken as a copy, because p points into the residual that the loops below change, the peak's
    // own pixel included.
    const float c = (float)rec.gain * *p;
    (*rec.components)((unsigned)y, (unsigned)x) += c;
    for (int i = 0; i < ny; ++i)
      for (int j = 0; j < nx; ++j) {
        // Lays the beam's centre on the peak. With the peak at (20, 30) and the centre at (32,
        // 32), residual pixel (22, 29) takes beam pixel (34, 31); pixels that fall outside the
        // beam are left as they are.
        const int bi = i - y + by, bj = j - x + bx;
        if (bi >= 0 && bj >= 0 && bi < (int)b.rows() && bj < (int)b.columns())
          r((unsigned)i, (unsigned)j) -= c * b((unsigned)bi, (unsigned)bj);
      }
  }
}

// Each test gets its own simulated file and drives the real dialog through Run. The hooks collect
// the END lines in messages_ and count the scripted CLEANs in cleans_, and the tests judge by
// these and by the files left in the test folder.
class EntromapDialog : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 120000;
    zidsim::Observation s;
    s.antennas = 8;
    // Keeps the simulated coverage inside the uMax and vMax that Run sets.
    s.uvRadius = 0.8 * kExtent;
    s.runs = {{1, 1, 1500}};
    s.points = {{1.0, 0, 0}, {0.3, 8 * kPixel, 0}};
    zid_ = TempPath("two.zid").GetString();
    // A fatal failure in SetUp keeps the test body from running, so no test works on a file that
    // was not written.
    ASSERT_EQ(zidsim::writeZID(zid_, s), 1);
  }

  // A dialog on the simulated file, its settings in the test folder, with fn inside it; realClean: the imaging
  // engine's CLEAN dialog instead of the scripted CLEAN.
  void Run(const std::function<void(HWND, CEntromapDlg&)>& fn, int meIterations = 200, bool realClean = false) {
    CEntromapDlg dlg;
    dlg.settingsPath = TempPath("ENTROMAP.env");
    dlg.settings = EntromapSettings::Defaults();
    dlg.settings.zidPath = zid_.c_str();
    dlg.settings.mapFolder = TempFolder();
    dlg.settings.logPath = TempPath("MME.log");
    dlg.settings.meIterations = meIterations;
    dlg.settings.tau = 1000;
    dlg.settings.cleanIterations = 500;
    dlg.settings.params.mapNX = dlg.settings.params.mapNY = 64;
    dlg.settings.params.uMax = dlg.settings.params.vMax = kExtent;
    dlg.settings.params.ovrX = dlg.settings.params.ovrY = 2.0;
    if (!realClean)
      dlg.cleanHook = [this](ACleanTransferRec& rec) {
        ++cleans_;
        scriptedClean(rec);
      };
    dlg.messageHook = [this](const CString& t) { messages_.push_back(t.GetString()); };
    // The checks inside fn count only if the dialog came up; without this flag a dialog that never
    // opened would pass them all unseen.
    bool ran = false;
    // Registered before DoModal, which does not return until the dialog has ended.
    OnNextDialog(IDD_ENTROMAP_DIALOG, [&](HWND h) {
      ran = true;
      Pump();
      fn(h, dlg);
      Pump();
      // Some tests close the dialog themselves, so it is cancelled only if it is still up;
      // otherwise DoModal would not return.
      if (IsWindow(h) && plat::IsInModalLoop(h)) Command(h, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(ran);
  }

  bool ended() const {
    return std::find(messages_.begin(), messages_.end(), "--------- END ---------") != messages_.end();
  }
  bool exists(const char* name) const { return plat::fileExists(TempPath(name)); }

  std::string zid_;
  int cleans_ = 0;
  std::vector<std::string> messages_;
};

TEST_F(EntromapDialog, RunMakesTheMapsAndTheLog) {
  Run([&](HWND h, CEntromapDlg& dlg) {
    EXPECT_EQ(text(h, IDC_ZID_PATH), zid_);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_SHOW_MAP)));
    Command(h, IDC_RUN);
    ASSERT_TRUE(PumpUntil([&] { return ended(); }, 120000));
    EXPECT_FALSE(dlg.Running());
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_RUN)));
    // rfind from position 0 finds the text only at the very start, so this is a test for a prefix.
    EXPECT_EQ(text(h, IDC_STATUS).rfind("chi2/N = ", 0), 0u) << text(h, IDC_STATUS);  // the outcome shown
    convtest::shot(Grab(h), "entromap-main");
  });
  EXPECT_EQ(cleans_, 1);
  for (const char* n : {EntromapRun::kGridBeam, EntromapRun::kGridMap, EntromapRun::kBeamMap, EntromapRun::kDirtyMap,
                        entromem::kBeam, entromem::kDirty, entromem::kStart, entromem::kModel, entromem::kResidual,
                        entromem::kImage,
                        "MME.log"})
    EXPECT_TRUE(exists(n)) << n;
  // Comparing the whole list also catches an extra message or a second END.
  EXPECT_EQ(messages_, std::vector<std::string>{"--------- END ---------"});
  // Closing wrote the settings.
  EXPECT_EQ(std::filesystem::file_size(TempPath("ENTROMAP.env").GetString()), (uintmax_t)EntromapSettings::kFileSize);
}

TEST_F(EntromapDialog, RefusedNumbersStartNothing) {
  AllowUnexpectedBoxes();
  for (const auto& [id, value] : std::vector<std::pair<int, const char*>>{{IDC_SIGMA_E, "2"}, {IDC_SIGMA_E, "0"},
                                                                          {IDC_GAIN, "1.5"}, {IDC_ME_ITER, "0"}}) {
    // The pair's names are structured bindings, which a lambda cannot portably capture by
    // reference, so they are copied under the same names. Each value gets a fresh dialog with good
    // settings otherwise, so only that value can be the reason for the refusal.
    Run([&, id = id, value = value](HWND h, CEntromapDlg& dlg) {
      SetText(GetDlgItem(h, id), value);
      Command(h, IDC_RUN);
      Pump();
      EXPECT_FALSE(dlg.Running()) << value;
    });
  }
  EXPECT_EQ(cleans_, 0);
  EXPECT_FALSE(exists(EntromapRun::kDirtyMap));
}

TEST_F(EntromapDialog, EndMessageWithoutAWorker) {
  Run([&](HWND h, CEntromapDlg&) { SendMessage(h, WM_ENTROMAP_END, 0, 0); });
  EXPECT_EQ(messages_, (std::vector<std::string>{"-------", "--------- END ---------"}));
}

TEST_F(EntromapDialog, CancelDuringTheMapMakingEndsTheRunThere) {
  Run([&](HWND h, CEntromapDlg&) {
    Command(h, IDC_RUN);
    // Sent straight after Run without pumping in between, so the stop is raised early in the run,
    // before any CLEAN.
    Command(h, IDCANCEL);  // the stop flag; the dialog stays while the worker runs
    ASSERT_TRUE(PumpUntil([&] { return ended(); }, 60000));
    EXPECT_TRUE(IsWindow(h));
  });
  EXPECT_EQ(cleans_, 0);
  EXPECT_FALSE(exists(entromem::kImage));
  EXPECT_FALSE(exists("MME.log"));
}

TEST_F(EntromapDialog, ClosingDuringTheIterationEndsTheWorkerWithinASecond) {
  double closeMs = -1;
  Run(
      [&](HWND h, CEntromapDlg& dlg) {
        Command(h, IDC_RUN);
        // The iteration shows its step count.
        ASSERT_TRUE(PumpUntil([&] { const std::string s = text(h, IDC_STATUS); return !s.empty() && std::isdigit((unsigned char)s[0]); }, 120000));
        // The status now begins with a digit, while that of a finished run begins with "chi2/N =
        // ", so the close falls within the iteration.
        const auto t0 = std::chrono::steady_clock::now();
        // SendMessage returns only when the close has been handled, so the time includes the wait
        // for the worker, and Running must be false directly afterwards.
        SendMessage(h, WM_CLOSE, 0, 0);
        EXPECT_FALSE(dlg.Running());
        closeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      },
      2000000000);
  // Still -1 if an ASSERT left the lambda early, since that returns from the lambda alone and not
  // from the test.
  EXPECT_GE(closeMs, 0);
  EXPECT_LT(closeMs, 1000);
  EXPECT_EQ(cleans_, 1);
  EXPECT_FALSE(exists(entromem::kImage));
  EXPECT_FALSE(exists("MME.log"));
}

// The imaging engine's CLEAN dialog runs on the dialog's thread while the worker waits; the run goes on to
// the iteration after it. Closed during the CLEAN, the dialog stops the CLEAN and the worker and then ends.
TEST_F(EntromapDialog, TheCleanDialogRunsOnTheGuiThreadAndTakesTheStopFlag) {
  const std::thread::id gui = std::this_thread::get_id();
  int onGui = 0;
  Run(
      [&](HWND h, CEntromapDlg& dlg) {
        // Announced before Run is pressed, because the CLEAN dialog opens while the messages are
        // being pumped further down.
        OnNextDialog(ACleanDlg::IDD, [&](HWND c) {
          onGui += std::this_thread::get_id() == gui;
          EXPECT_TRUE(PumpUntil([&] { return !plat::IsInModalLoop(c); }, 60000)) << "the CLEAN ends by itself";
        });
        Command(h, IDC_RUN);
        ASSERT_TRUE(PumpUntil([&] { return ended(); }, 120000));
        EXPECT_FALSE(dlg.Running());
      },
      20, true);
  // Counts one CLEAN dialog, and that on this thread: a second one or one on the worker's thread
  // would give another number.
  EXPECT_EQ(onGui, 1);
  EXPECT_TRUE(exists(entromem::kImage));
  EXPECT_TRUE(exists("MME.log"));
  // The second run uses the same folder, and its checks that no image and no log exist would
  // otherwise find the files of the first.
  plat::removeFile(TempPath(entromem::kImage));
  plat::removeFile(TempPath("MME.log"));
  messages_.clear();

  double closeMs = -1;
  bool closed = false;
  Run(
      [&](HWND h, CEntromapDlg& dlg) {
        // So many iterations that the CLEAN is still at work when the close arrives 700 ms after
        // its dialog opened.
        SetText(GetDlgItem(h, IDC_CLEAN_ITER), "100000000");
        std::chrono::steady_clock::time_point t0;
        bool sent = false;
        OnNextDialog(ACleanDlg::IDD, [&](HWND c) {
          PumpUntil([] { return false; }, 700);  // the CLEAN's worker has started
          t0 = std::chrono::steady_clock::now();
          sent = true;
          // The close goes to the main dialog h, not to the CLEAN dialog c on top of it. The inner
          // modal loop has to end before the outer one can, which is why c is waited for here and
          // h only below.
          SendMessage(h, WM_CLOSE, 0, 0);
          EXPECT_TRUE(PumpUntil([&] { return !plat::IsInModalLoop(c); }, 5000)) << "the CLEAN took the stop flag";
        });
        Command(h, IDC_RUN);
        // The flag sent keeps the wait from ending before the close has gone out, when the worker
        // may not be running either.
        ASSERT_TRUE(PumpUntil([&] { return sent && !dlg.Running() && !plat::IsInModalLoop(h); }, 120000));
        closeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        closed = true;
      },
      2000000000, true);
  EXPECT_TRUE(closed);
  EXPECT_GE(closeMs, 0);
  EXPECT_LT(closeMs, 1000);
  EXPECT_FALSE(exists(entromem::kImage));
  EXPECT_FALSE(exists("MME.log"));
  // The streamed front() is evaluated only when the check fails, and then the list has an element.
  EXPECT_TRUE(messages_.empty()) << messages_.front();
}

}  // namespace

}  // namespace dialog_test
