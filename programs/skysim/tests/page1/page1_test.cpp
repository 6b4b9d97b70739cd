// The VLBI configuration page: "Create"'s checks, the source fields, the UV-plane dialog answered from the worker,
// and stopping the coverage run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include <foundation/FilePath.h>
#include <interaction/dialogs/AThreadDialog.h>
#include <platgui/modal.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>

#include "page1/AMUVTableDlg.h"
#include "skysim_frame_util.h"
#include "skysim_test_util.h"


namespace page1_page1_test {
using namespace skysimtest;

namespace {

// Drives the configuration page through its real window. SetUp starts the frame, and Ready fills
// an observation that passes Create's checks, which a test then spoils or runs. Answers to message
// boxes, file dialogs and modal dialogs are queued before the call that opens them, because that
// call returns only once they close. The tests compare the page's return value, the fields of
// frame->obs and, through Files, what is left on disk.
class SkysimPage1 : public FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(Start());
  }
  HWND Page() { return Page1().m_hWnd; }
  AMObsPar& Obs() { return frame->obs; }
  // Two ground telescopes over one interval, the output in the test's folder.
  void Ready(double stop = 600, double step = 60) {
    // NewObs comes first so that a loop can call Ready once per case: the interval added below is
    // then row 1 again, and one added by a case is row 2.
    Page1().NewObs();
    Obs().tlscs.Add(Effelsberg());
    Obs().tlscs.Add(Westerbork());
    Obs().times.Add(AMTimeItem{0, stop, 1, 0});
    Obs().times.step = step;
    Obs().zidPath = TempPath("TestSrc_mdl.zid");
    // The position goes in through the controls, so it passes the page's own parsing on its way to
    // the observation.
    SetText(::GetDlgItem(Page(), IDC_RA), "3:19:48.16");
    SetText(::GetDlgItem(Page(), IDC_DEC), "41:30:42.1");
  }
  std::vector<std::string> Files() {
    std::vector<std::string> out;
    // Profile and data files lie in the same folder; without them the list holds just outputs and
    // forgotten scratch files.
    for (const auto& e : std::filesystem::directory_iterator(TempFolder().GetString()))
      if (e.is_regular_file() && e.path().extension() != ".dat" && e.path().extension() != ".ini")
        out.push_back(e.path().filename().string());
    // A directory iterator promises no order, and the callers compare whole vectors.
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace

TEST_F(SkysimPage1, CreateReportsItsChecksInOrderAndSelectsTheFaultyCell) {
  const struct {
    const char* name;
    // Takes the window as well as the observation, since the last two cases spoil only the text of
    // a control.
    std::function<void(AMObsPar&, HWND)> spoil;
    const char* message;
    int row, col;  // the time table's selected cell, 0 when not checked
  } cases[] = {
      {"one telescope", [](AMObsPar& o, HWND) { o.tlscs.DeleteItems(1, 1); }, "Select telescopes must be greater 1.", 0,
       0},
      {"no interval", [](AMObsPar& o, HWND) { o.times.Free(); }, "Time interval(s) not found.", 0, 0},
      {"no product", [](AMObsPar& o, HWND) { o.products.Free(); }, "Please select one or more polarization/Stokes.", 0,
       0},
      {"setup 2 of one", [](AMObsPar& o, HWND) { o.times.Add(AMTimeItem{700, 900, 2, 0}); },
       "Time interval contains invalid Freq. ID. ", 2, 3},
      {"stop before start", [](AMObsPar& o, HWND) { o.times.Add(AMTimeItem{900, 800, 1, 0}); },
       "Start time must be less or equal stop time.", 2, 2},
      {"right ascension", [](AMObsPar&, HWND p) { ::SetDlgItemText(p, IDC_RA, "25:00:00"); }, "Invalid Right ascension.",
       0, 0},
      {"declination past the pole", [](AMObsPar&, HWND p) { ::SetDlgItemText(p, IDC_DEC, "91:00:00"); },
       "Invalid Declination.", 0, 0},
  };
  for (const auto& c : cases) {
    Ready();
    c.spoil(Obs(), Page());
    // Queued before Create, which shows the box and waits for its answer.
    ExpectBox(IDOK, c.message);
    EXPECT_EQ(Page1().Create(), 0) << c.name;
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text, c.message) << c.name;
    // Row 2 is the interval the case added behind the valid one; column 2 holds the stop time and
    // column 3 the frequency setup.
    if (c.row) {
      EXPECT_EQ(Page1().timeTbl.getSelectRect().anchorRow, c.row) << c.name;
      EXPECT_EQ(Page1().timeTbl.getSelectRect().anchorCol, c.col) << c.name;
    }
  }
  EXPECT_EQ(Files(), std::vector<std::string>{}) << "no check writes a file";
}

TEST_F(SkysimPage1, SourceFieldsTakeOnlyPositionsInRangeAndTheNameNamesTheOutput) {
  Page1().NewObs();
  // Both limits belong to the range. Right ascension is kept in seconds of time (12:30:00 is 12.5
  // x 3600 = 45000) and declination in seconds of arc (90 x 3600 = 324000).
  const struct {
    int id;
    const char* text;
    bool taken;
    double value;
  } cases[] = {
      {IDC_RA, "24:00:00", true, 86400},   {IDC_RA, "24:00:00.1", false, 0}, {IDC_RA, "12:30:00", true, 45000},
      {IDC_DEC, "90:00:00", true, 324000}, {IDC_DEC, "-90:00:00", true, -324000},
      {IDC_DEC, "90:00:00.1", false, 0},   {IDC_DEC, "-180:00:00", false, 0},
  };
  for (const auto& c : cases) {
    double& field = c.id == IDC_RA ? Obs().source.ra : Obs().source.dec;
    // A marker that no accepted case stores: if it is still 1 afterwards, the text was refused and
    // the old value kept.
    field = 1;
    SetText(::GetDlgItem(Page(), c.id), c.text);
    EXPECT_EQ(field, c.taken ? c.value : 1.0) << c.text;
  }
  Obs().zidPath = "/d/sim/old_mdl.zid";
  // Cleared here so that the 1 expected below comes from the name edit alone.
  Page1().modified = 0;
  SetText(::GetDlgItem(Page(), IDC_SRC_NAME), "3C84");
  // Only the file name follows the source; the folder and the "_mdl.zid" ending stay.
  EXPECT_EQ(Obs().zidPath, "/d/sim/3C84_mdl.zid");
  EXPECT_EQ(Text(Page(), IDC_ZID_PATH), "/d/sim/3C84_mdl.zid");
  EXPECT_EQ(Page1().modified, 1);
  // A name cannot leave the output's folder, and it is cut to its field.
  SetText(::GetDlgItem(Page(), IDC_SRC_NAME), "../up");
  // Both dots and the slash each become an underscore, so "../up" turns into "___up".
  EXPECT_EQ(Obs().zidPath, "/d/sim/___up_mdl.zid");
  SetText(::GetDlgItem(Page(), IDC_SRC_NAME), "A_name_of_forty_characters_for_a_source");
  // 39 characters are typed and the first 31 are kept.
  EXPECT_EQ(Obs().source.name, "A_name_of_forty_characters_for_");
  EXPECT_EQ(Obs().source.name.GetLength(), skysim::kSourceNameChars);
}

TEST_F(SkysimPage1, AnOutputPathTooLongForTheObservationFileIsRefused) {
  Page1().NewObs();
  const CString before = Obs().zidPath;
  // 130 characters pass the limit of 127 whatever the length of the test's folder.
  const CString longPath = TempFolder() + CString('x', 130) + ".zid";
  AnswerFileDialog(longPath);
  ExpectBox(IDOK, "The path is longer than 127 characters");
  Command(Page(), IDC_ZID_BROWSE);
  // A refused path leaves the observation and the change mark as they were; the short path after
  // it proves that the same command does work.
  EXPECT_EQ(Obs().zidPath, before);
  EXPECT_EQ(Page1().modified, 0);
  AnswerFileDialog(TempPath("short.zid"));
  Command(Page(), IDC_ZID_BROWSE);
  EXPECT_EQ(Obs().zidPath, TempPath("short.zid"));
  EXPECT_EQ(Text(Page(), IDC_ZID_PATH), TempPath("short.zid"));
  EXPECT_EQ(Page1().modified, 1);
}

TEST_F(SkysimPage1, ASourceFromTheCatalogueFillsTheFieldsWithoutMarkingAChange) {
  Page1().NewObs();
  OnNextDialog(IDD_SELECT_SOURCE, [&](HWND d) {
    Pump();
    Command(d, IDOK);  // the first row, first name
  });
  Command(Page(), IDC_SRC_LIST);
  EXPECT_EQ(Obs().source.name, "3C84");
  EXPECT_NEAR(Obs().source.ra, 3 * 3600 + 19 * 60 + 48.16, 1e-6);
  EXPECT_NEAR(Obs().source.dec, 41 * 3600 + 30 * 60 + 42.1, 1e-6);
  // The chosen name reaches the output path just as a typed one does.
  EXPECT_EQ(getfName(Obs().zidPath), "3C84_mdl");
  EXPECT_EQ(Page1().modified, 0);
  // With no change marked the page may go on without asking, so no box answer is queued.
  EXPECT_EQ(Page1().QuerySaveObs(), 1);
}

TEST_F(SkysimPage1, TheUVPlaneDialogFromTheWorkerDecidesWhetherTheFileIsWritten) {
  // Cancel has to come first: its check wants an empty folder, and the file written by the OK pass
  // is opened after the loop.
  for (int answer : {IDCANCEL, IDOK}) {
    Ready();
    bool shown = false;
    OnNextDialog(IDD_UV_PLANE, [&](HWND d) {
      shown = true;
      Pump();
      // 10 epochs of one baseline (t = 0 is skipped).
      EXPECT_EQ(Text(d, IDC_UV_POINTS), "10");
      EXPECT_NE(::GetDlgItem(d, IDC_PLACE1021), nullptr);
      // "Table..." lists the same points.
      OnNextDialog(IDD_UVW_TABLE, [&](HWND t) {
        Pump();
        // Looks up the C++ object attached to the window; the cast gives null if the dialog is of
        // another class, and the assertion then leaves this handler only.
        auto* table = dynamic_cast<AMUVTableDlg*>(CWnd::FromHandlePermanent(t));
        ASSERT_TRUE(table);
        EXPECT_EQ(table->table.rows(), 10);
        EXPECT_EQ(table->table.cellAsStr(1, 2, nullptr), "1-2");
        Command(t, IDOK);
      });
      Command(d, IDC_UV_TABLE);
      // The dialog's result is the answer under test: Create goes on to write the file for IDOK
      // and returns 0 for IDCANCEL.
      plat::EndModalLoop(d, answer);
    });
    EXPECT_EQ(Page1().Create(), answer == IDOK ? 1 : 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Files(), answer == IDOK ? std::vector<std::string>{"TestSrc_mdl.zid"} : std::vector<std::string>{})
        << "the scratch file goes in both cases";
  }
  AUVXFile z;
  ASSERT_TRUE(z.Open(TempPath("TestSrc_mdl.zid"), 0));
  // The file holds as many records as the dialog announced points.
  EXPECT_EQ(AUVXHeader(z).count, 10);
}

TEST_F(SkysimPage1, CancelAtAnyPointOfTheRunLeavesNoFile) {
  // A fixed seed repeats the same series of waits from run to run, so a failing wait, printed with
  // the check, can be met again.
  std::mt19937 rng(76);
  for (int k = 0; k < 5; ++k) {
    // A day at one second: far longer than the wait before Cancel.
    Ready(86400, 1);
    const int waitMs = std::uniform_int_distribution<int>(0, 250)(rng);
    OnNextDialog(10000u, [&](HWND d) {
      // Cancel is taken once the worker runs (it starts 100 ms after the dialog opens).
      auto* work = dynamic_cast<AThreadDialog*>(CWnd::FromHandlePermanent(d));
      ASSERT_TRUE(work);
      ASSERT_TRUE(PumpUntil([&] { return work->running != 0; }));
      // The condition is never true, so this just handles messages for waitMs, and Cancel meets
      // the worker at a different stage in each pass.
      PumpUntil([] { return false; }, (DWORD)waitMs);
      Command(d, IDCANCEL);
    });
    EXPECT_EQ(Page1().Create(), 0) << waitMs;
    // Checked within the loop, so that a file left by one pass is reported with its own wait.
    EXPECT_EQ(Files(), std::vector<std::string>{}) << waitMs;
  }
}

}  // namespace page1_page1_test
