// The main frame's file commands on small files: saving and squeezing by both rules, deleting time intervals
// and weight flagging.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

#include <platcore/paths.h>

#include "app/AEWFlagDlg.h"
#include "app/CDatadeskApp.h"
#include "app/CMainFrame.h"
#include "frame_test.h"
#include "res/resource.h"
#include "time/AETimeTbl.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

namespace app_file_commands_test {

namespace {

using ddtest::Text;

// The frame's file commands are sent as WM_COMMAND and the resulting files are read back record by
// record. Dialog answers and expected message boxes are set up before the command, because the
// modal windows run inside the SendMessage call. Generated records lie 10 s apart, so a list of
// times shows which records survived. Tests of refused operations compare the whole file byte for
// byte instead.
struct Rec {
  double time;
  int flags;
  std::vector<float> weights;
};

// For each record the seek comes first, then the group, then its visibilities. The weights are
// copied out because the next load reuses vis. Reading stops at the first record that fails, so a
// damaged file shows up as a short list, and a file that does not open gives a test failure and an
// empty list.
std::vector<Rec> Records(const std::string& path) {
  std::vector<Rec> out;
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) {
    ADD_FAILURE() << "cannot open " << path;
    return out;
  }
  AUVXVisibility vis(f);
  for (int r = 0; r < f.count(); ++r) {
    AUVXGroup g;
    if (!f.SeekUVGroup(r) || !g.load(f) || !vis.load(f)) break;
    Rec rec{g.uvTime(), g.flags, {}};
    for (int k = 0; k < vis.count(); ++k) rec.weights.push_back(vis.lpArray()[k].weight);
    out.push_back(rec);
  }
  return out;
}

std::vector<double> Times(const std::string& path) {
  std::vector<double> t;
  for (const Rec& r : Records(path)) t.push_back(r.time);
  return t;
}

class FileCommandsTest : public ddtest::FrameTest {};

// Records 0 clean, 1 with one of two values flagged, 2 with both flagged, 3 with its flag byte set.
void Mixed(int n, AUVXGroup& g, AUVXVisibility& vis) {
  // A weight of -1 stands for a flagged value. With five records, number 4 matches no case and
  // stays clean like 0.
  if (n == 1) vis.lpArray()[0].weight = -1;
  if (n == 2) vis.lpArray()[0].weight = vis.lpArray()[1].weight = -1;
  if (n == 3) g.flags = 1;
}

}  // namespace

// The records lie at 0, 10, 20, 30 and 40 s. The plain rule drops 20, where both values are
// flagged, and 30, whose flag byte is set. The strict rule also drops 10, where one flagged value
// is enough.
TEST_F(FileCommandsTest, SaveAndSqueezeByBothRules) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 5, Mixed, 2), 1);
  Open(x);
  std::string plain = Path("plain.zid"), strict = Path("strict.zid");
  AnswerFileDialog(plain.c_str());
  frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_SQ);
  EXPECT_EQ(Times(plain), (std::vector<double>{0, 10, 40}));
  AnswerFileDialog(strict.c_str());
  frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_SQ_MOD);
  EXPECT_EQ(Times(strict), (std::vector<double>{0, 40}));
  ASSERT_EQ(FileDialogs().size(), 2u);
  EXPECT_FALSE(FileDialogs()[0].open);
  EXPECT_EQ(FileDialogs()[0].initialPath.str(), x) << "the dialog starts on the current file";
  EXPECT_EQ(frame->currentFile.str(), x) << "editing goes on in the unsqueezed file";
  EXPECT_EQ(Records(x).size(), 5u);
  EXPECT_EQ(frame->statusBar.GetPaneText(0).str(), "Ready");
}

TEST_F(FileCommandsTest, SavingOntoTheCurrentNameSqueezesItInPlace) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 5, Mixed, 2), 1);
  Open(x);
  AnswerFileDialog(x.c_str());
  frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_SQ);
  EXPECT_EQ(Times(x), (std::vector<double>{0, 10, 40}));
  EXPECT_EQ(frame->currentFile.str(), x);
  // The command is still available, so the squeezed file is open again under its old name.
  EXPECT_EQ(frame->CommandState(ID_FILE_SAVE_SQ), 1);
  EXPECT_EQ(frame->sourceCombo.GetCount(), 1);
}

TEST_F(FileCommandsTest, AnOutputThatCannotBeWrittenLeavesEverythingAsItWas) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 5, Mixed, 2), 1);
  const std::string before = readAll(x);
  Open(x);
  // Creating a file under /proc fails for root as well, so at least one output is refused on every
  // run.
  std::vector<std::string> outputs{"/proc/datadesk-test/out.zid"};
  std::string locked = Path("locked");
  std::filesystem::create_directory(locked);
  // A folder without write permission stops only users without the right to override it.
  if (geteuid() != 0) outputs.push_back(locked + "/out.zid");
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  for (const std::string& out : outputs) {
    AnswerFileDialog(out.c_str());
    ExpectBox(IDOK, "Error save file");
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_SQ);
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // The permissions have to come back before the folder can be checked and later removed.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  EXPECT_TRUE(std::filesystem::is_empty(locked));
  // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary file.
  EXPECT_TRUE(readAll(x) == before);
}

TEST_F(FileCommandsTest, WithNoCurrentFileTheSaveCommandsDoNothing) {
  const char* argv[] = {"datadesk"};
  plat::SetCommandLine(1, argv);
  frame = CDatadeskApp::Start(*AfxGetApp());
  ASSERT_TRUE(frame);
  frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_SQ);
  frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_SQ_MOD);
  // No file dialog was recorded, so the commands gave up before asking for a name.
  EXPECT_TRUE(FileDialogs().empty());
}

// ---- deleting time intervals through the command
TEST_F(FileCommandsTest, MarkingEveryIntervalKeepsNothingAndChangesNothing) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 200), 1);  // 0 .. 1990 s: four steps of 600 s from 0 to 1990
  const std::string before = readAll(x);
  Open(x);
  OnNextDialog(IDD_TIME_DELETE, [&](HWND dlg) {
    HWND table = FindById(dlg, IDC_INTERVAL_TABLE);
    auto* t = dynamic_cast<AETimeTbl*>(CWnd::FromHandlePermanent(table));
    // EXPECT with a guard instead of ASSERT: a fatal check would leave the lambda before IDOK is
    // sent, and the modal dialog would stay open.
    EXPECT_TRUE(t);
    if (t) { EXPECT_EQ(t->intervals->count(), 4); }
    if (t) { EXPECT_EQ(t->from, 0); }
    if (t) { EXPECT_EQ(t->to, 1990); }
    // Marking is a command of the table window, while OK goes to the dialog.
    Command(table, ID_TT_MARK_ALL);
    Command(dlg, IDOK);
  });
  ExpectBox(IDOK, "No saved time interval.");
  frame->SendMessage(WM_COMMAND, ID_TIME_DELETE);
  EXPECT_TRUE(readAll(x) == before);
}

TEST_F(FileCommandsTest, TheMarkedIntervalsAreDeletedAndTheFileReopened) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 200), 1);
  Open(x);
  OnNextDialog(IDD_TIME_DELETE, [&](HWND dlg) {
    auto* t = dynamic_cast<AETimeTbl*>(CWnd::FromHandlePermanent(FindById(dlg, IDC_INTERVAL_TABLE)));
    EXPECT_TRUE(t);
    // Intervals 0 and 2 cover 0 to 590 and 1200 to 1790, 60 records each, which leaves 200 - 120 =
    // 80.
    if (t) t->SetMark(0, true), t->SetMark(2, true);
    // Repaint so that the picture taken next shows the marks.
    if (t) t->Invalidate(FALSE);
    KeepCleanShot(*this, dlg, "datadesk-time-delete");
    Command(dlg, IDOK);
  });
  frame->SendMessage(WM_COMMAND, ID_TIME_DELETE);
  std::vector<double> times = Times(x);
  ASSERT_EQ(times.size(), 80u);  // 600 .. 1190 and 1800 .. 1990
  EXPECT_EQ(times.front(), 600);
  // The checks sit on both sides of the gap: a record on a boundary belongs to the interval that
  // starts there, so 600 and 1800 are kept while 1200 is deleted.
  EXPECT_EQ(times[59], 1190);
  EXPECT_EQ(times[60], 1800);
  EXPECT_TRUE(frame->IsWindowEnabled());
  EXPECT_EQ(frame->currentFile.str(), x);
  EXPECT_EQ(frame->sourceCombo.GetCount(), 1);
}

// ---- weight flagging
namespace {

// Two values a record; weights per record (both values), flag bytes per record.
void Weights(int n, AUVXGroup& g, AUVXVisibility& vis) {
  static const float w[] = {0.5f, 0.4999f, 0.0f, -0.7f, 0.9f, 0.2f};
  // Records 4 and 5 start with other bits set, to show the difference between a byte that is kept
  // and one that is replaced.
  static const int flags[] = {0, 0, 0, 0, 0x80, 0x06};
  // Only the second value takes w[n]; the first keeps the weight it was written with.
  vis.lpArray()[1].weight = w[n];
  g.flags = (uint8_t)flags[n];
}

}  // namespace

// With threshold 0.5, record 0 is equal and passes, while 0.4999, 0 and -0.7 get flag 1. Record 4
// passes with 0.9 and keeps 0x80; record 5 fails with 0.2 and its 0x06 becomes 1, not 0x07.
TEST_F(FileCommandsTest, WeightFlaggingMarksRecordsBelowTheThreshold) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 6, Weights, 2), 1);
  OnNextDialog(IDD_WEIGHT_FLAG, [&](HWND dlg) {
    EXPECT_EQ(Text(FindById(dlg, IDC_WEIGHT)).str(), "0.9");
    SetText(FindById(dlg, IDC_WEIGHT), "0.5");
    KeepCleanShot(*this, dlg, "datadesk-weight-flag");
    Command(dlg, IDOK);
  });
  AEWFlagDlg dlg;
  dlg.filePath = x.c_str();
  ASSERT_EQ(dlg.DoModal(), IDOK);
  std::vector<Rec> r = Records(x);
  ASSERT_EQ(r.size(), 6u);
  std::vector<int> flags;
  for (const Rec& e : r) flags.push_back(e.flags);
  // equal to the threshold stays; below it, no data and flagged values are flagged; the byte becomes 1; a
  // record that passes keeps its byte
  EXPECT_EQ(flags, (std::vector<int>{0, 1, 1, 1, 0x80, 1}));
}

TEST_F(FileCommandsTest, WeightFlaggingRefusesAThresholdOutOfRange) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 6, Weights, 2), 1);
  const std::string before = readAll(x);
  // The refusal may raise a message box, whose text is not part of this test.
  AllowUnexpectedBoxes();
  OnNextDialog(IDD_WEIGHT_FLAG, [&](HWND dlg) {
    SetText(FindById(dlg, IDC_WEIGHT), "1.5");
    Command(dlg, IDOK);
    // OK must leave the dialog open after a refused value, so the lambda has to end it with
    // Cancel.
    EXPECT_TRUE(::IsWindow(dlg));
    Command(dlg, IDCANCEL);
  });
  AEWFlagDlg dlg;
  dlg.filePath = x.c_str();
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(readAll(x) == before);
}

// Break stops the worker and keeps the dialog; the next OK runs from record 0 to the end.
TEST_F(FileCommandsTest, BreakStopsTheRunAndASecondOkStartsAgain) {
  std::string x = Path("x.zid");
  // The file must be large enough for the worker to be still busy when Break arrives; a small one
  // would be finished first.
  const int n = 200000;
  // A weight of 0.1 lies below the dialog's initial 0.9, so every record gets flagged without
  // touching the threshold.
  ASSERT_EQ(ddtest::WriteZID(x, n, [](int, AUVXGroup&, AUVXVisibility& v) { v.lpArray()[0].weight = 0.1f; }), 1);
  int firstRun = -1;
  OnNextDialog(IDD_WEIGHT_FLAG, [&](HWND dlg) {
    ::PostMessage(dlg, WM_COMMAND, IDOK, 0);
    ::PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    // Both messages are queued before either is handled, so IDCANCEL follows directly behind IDOK
    // and acts as Break on the running worker.
    Pump();
    EXPECT_TRUE(::IsWindow(dlg)) << "Break keeps the dialog";
    EXPECT_TRUE(::IsWindowEnabled(FindById(dlg, IDOK)));
    EXPECT_EQ(Text(FindById(dlg, IDCANCEL)).str(), "Cancel");
    firstRun = 0;
    // A flagged record has the byte 1, so the sum is the number of records the first run reached.
    for (const Rec& r : Records(x)) firstRun += r.flags;
    Command(dlg, IDOK);
  });
  AEWFlagDlg dlg;
  dlg.filePath = x.c_str();
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_LT(firstRun, n) << "the first run stopped early";
  int flagged = 0;
  for (const Rec& r : Records(x)) flagged += r.flags;
  // All n records are flagged, those before the stopping point and those after it.
  EXPECT_EQ(flagged, n);
}

}  // namespace app_file_commands_test
