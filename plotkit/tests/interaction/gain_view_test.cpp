// The gain view: value modes and edits, the fringe-rate copy, averaging and saving through scratch files, the
// text list, and the gain graph with its panels, lists and print-out.
#include <QImage>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <foundation/Convert.h>
#include <platgui/CDialog.h>
#include <plattest/GuiTest.h>
#include <plattest/PdfReader.h>

#include "axes/A2DAxisMulti.h"
#include "gain_test_util.h"
#include "interaction/dialogs/AGainGraphDlg.h"
#include "interaction/dialogs/AGainMeanInfoDlg.h"
#include "interaction/dialogs/AGanViewFRateDlg.h"
#include "interaction/dialogs/SolpeekDlg.h"
#include "kit_test_util.h"
#include "mark_test_util.h"
#include "print_test_util.h"

namespace interaction_gain_view_test {

namespace {

using gaintest::Freq;
using gaintest::Item;

// Each test follows one pattern. It writes or builds an array, hands it to a dialog, and registers
// a callback with OnNextDialog before DoModal, because DoModal blocks and the callback is the
// place where the open window can be driven. The callback has to end the modal loop, or press a
// button that does, before the checks after DoModal can run.
class GainViewTest : public plat::test::GuiTest {
protected:
  // A file of the array in the test folder.
  std::string Write(const char* name, AGainArray& g) {
    std::string p = TempPath(name).GetString();
    // A failed write is reported here but the path is still returned, so the test stops at its own
    // assertion on SetParameters.
    EXPECT_TRUE(gaintest::WriteGnd(p, g));
    return p;
  }
  // Column 0 of the values table holds the row labels, so this reads the name of a coefficient and
  // not its value.
  static CString Label(SolpeekDlg& dlg, int row) { return dlg.ValsTable().hdrCellAsStr(row, 0, nullptr); }
  static bool Enabled(HWND h, int id) { return IsWindowEnabled(GetDlgItem(h, id)) != 0; }
};

// Two IFs, two Stokes products; term 1 of parameter p is (3 + p, 4), term 5 is (5, 0).
AGainArray TwoByTwo() {
  AGainArray g(2, 2);
  // The items start at 0, 60 and 120 s and belong to telescopes 1, 2 and 3. Source, setup and
  // model stay 1.
  for (int k = 0; k < 3; ++k)
    g.Add(Item(g, 60.0 * k, 60, 1, 1, 1 + k, 1, Freq, [](int i, int s, int c) {
      // The IF is the slow index: IF #2 with Stokes #1 is i = 1, s = 0, so p = 2, which the values
      // table shows in column p + 1 = 3.
      const int p = 2 * i + s;
      // c counts single coefficients. Term t keeps its real part at 2(t - 1) and its imaginary
      // part right after it, so term 5 sits at 8 and 9.
      switch (c) {
        case 0: return 3.0 + p;
        case 1: return 4.0;
        case 2: return 0.5 + p;   // fringe rate
        case 3: return -0.25;
        case 8: return 5.0;
        default: return 0.0;
      }
    }));
  return g;
}

// Follows the same stored pairs through both value modes. The table converts on display and on
// entry, while the array keeps real and imaginary parts, so each edit is checked in the array
// through references and not just in the cell text.
TEST_F(GainViewTest, ModesRelabelAndShowTheSamePairsAndEditsStoreThem) {
  AGainArray g = TwoByTwo();
  const std::string path = Write("two.gnd", g);
  SolpeekDlg dlg;
  ASSERT_EQ(dlg.SetParameters(path.c_str()), 1);
  OnNextDialog(SolpeekDlg::IDD, [&](HWND h) {
    Pump();
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(std::string(caption), "Gain View: " + path);
    EXPECT_TRUE(Enabled(h, SolpeekDlg::IDC_AS_TEXT));
    // Nothing has been averaged yet, so there is nothing to save or to reset.
    EXPECT_FALSE(Enabled(h, SolpeekDlg::IDC_SAVE_EXIT));
    EXPECT_FALSE(Enabled(h, SolpeekDlg::IDC_RESET));
    AGainValsTbl& vals = dlg.ValsTable();
    // Two leading rows plus twelve coefficients give 14 rows. Coefficient c is therefore in row c
    // + 3, and parameter p in column p + 1.
    EXPECT_EQ(vals.rows(), 14);
    EXPECT_EQ(vals.columns(), 4);
    EXPECT_STREQ(vals.hdrCellAsStr(0, 3, nullptr), "IF #2, Stokes #1");
    EXPECT_STREQ(Label(dlg, 5), "F. Rate (re)");
    EXPECT_STREQ(vals.cellAsStr(3, 1, nullptr), "3");
    EXPECT_STREQ(vals.cellAsStr(4, 1, nullptr), "4");

    Select(GetDlgItem(h, SolpeekDlg::IDC_VIEW), 1);
    EXPECT_EQ(vals.GetMode(), 1);
    const char* const ampl[] = {"G0 (Ampl)",    "G0 (Phase)",         "F. Rate (Ampl)",     "F. Rate (Phase)",
                                "Delay (Ampl)", "Delay (Phase)",      "Delay_Rate (Ampl)",  "Delay_Rate (Phase)",
                                "F. Rate2 (Ampl)", "F. Rate2 (Phase)", "Delay2 (Ampl)",     "Delay2 (Phase)"};
    for (int row = 3; row <= 14; ++row) EXPECT_STREQ(Label(dlg, row), ampl[row - 3]) << row;
    EXPECT_STREQ(Label(dlg, 1), "T0");
    EXPECT_STREQ(vals.cellAsStr(3, 1, nullptr), "5");  // |(3, 4)|
    // atan2(4, 3) is about 0.927, so the phase is shown in radians. The float overload matches the
    // stored precision, as the two texts must be identical.
    EXPECT_STREQ(vals.cellAsStr(4, 1, nullptr), valToStr(std::atan2(4.0f, 3.0f)));
    // A reference into the dialog's own array, so the checks further down see each edit without
    // fetching the item again.
    const AGainParItem& p0 = (*dlg.GetGains())(0).pars(0);
    EXPECT_EQ(p0.c[0], 3.0f) << "showing changes nothing stored";
    EXPECT_EQ(p0.c[1], 4.0f);

    // Term 5 of parameter 2 is (5, 0): its amplitude to 2.5, then a phase of 0 for term 1 of parameter 1.
    const AGainParItem& p1 = (*dlg.GetGains())(0).pars(1);
    // A copy taken before the edits, against which the ten untouched coefficients are compared.
    const AGainParItem was = p1;
    // Row 11 is coefficient 8 and column 2 is parameter 1. Setting the amplitude keeps the phase:
    // (5, 0) has phase 0, so the pair becomes (2.5, 0).
    vals.setCellStr(11, 2, "2.5");
    EXPECT_EQ(p1.c[8], 2.5f);
    EXPECT_EQ(p1.c[9], 0.0f);
    for (int c = 0; c < 12; ++c)
      if (c != 8 && c != 9) {
        EXPECT_EQ(p1.c[c], was.c[c]) << "only term 5 changes, coefficient " << c;
      }
    // Setting the phase keeps the amplitude of 2.5, so the pair turns to about (2.194, 1.199) and
    // both stored parts change from one typed number.
    vals.setCellStr(12, 2, "0.5");
    EXPECT_FLOAT_EQ(p1.c[8], 2.5f * std::cos(0.5f));
    EXPECT_FLOAT_EQ(p1.c[9], 2.5f * std::sin(0.5f));
    // The pair (3, 4) has amplitude 5, so phase 0 turns it into (5, 0).
    vals.setCellStr(4, 1, "0");
    EXPECT_FLOAT_EQ(p0.c[0], 5.0f);
    EXPECT_EQ(p0.c[1], 0.0f);
    // Real and imaginary mode edits one part; rows 1 and 2 stay read-only.
    Select(GetDlgItem(h, SolpeekDlg::IDC_VIEW), 0);
    // Row 6 is coefficient 3, the imaginary fringe rate. Its real partner in row 5 must keep 0.5,
    // unlike in amplitude and phase mode, where one entry rewrites both.
    vals.setCellStr(6, 1, "-7");
    EXPECT_EQ(p0.c[3], -7.0f);
    EXPECT_EQ(p0.c[2], 0.5f);
    EXPECT_EQ(vals.isEnableAutoEdit(2, 1), 0);
    EXPECT_EQ(vals.isEnableAutoEdit(3, 1), 1);
    EXPECT_EQ(dlg.IsChanged(), 0) << "edits leave the changed flag";
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
}

// Selecting a row in the item table must switch the values table to that item. Rows count from 1
// and GetItem from 0, so row 3 gives item 2.
TEST_F(GainViewTest, ItemTableDrivesTheValuesTable) {
  AGainArray g = TwoByTwo();
  SolpeekDlg dlg;
  ASSERT_EQ(dlg.SetParameters(Write("t.gnd", g).c_str()), 1);
  OnNextDialog(SolpeekDlg::IDD, [&](HWND h) {
    Pump();
    AGainItemTbl& items = dlg.ItemTable();
    EXPECT_EQ(items.rows(), 3);
    EXPECT_STREQ(items.hdrCellAsStr(0, 5, nullptr), "Tlsc.#");
    EXPECT_STREQ(items.hdrCellAsStr(2, 0, nullptr), "2 ");
    EXPECT_STREQ(items.cellAsStr(3, 5, nullptr), "3");
    // The second item starts at 60 s, shown as hours, minutes and seconds.
    EXPECT_STREQ(items.cellAsStr(2, 1, nullptr), "0:01:00");
    items.SetSelectOneCell(3, 2);
    Pump();
    EXPECT_EQ(dlg.ValsTable().GetItem(), 2);
    marktest::KeepShot(marktest::Grab(h), "gain-view");
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
}

// Covers the whole path of the copy: the dialog offers the remembered answer, the button handler
// applies it to the array, and FRateTo is then called directly for the inputs that must change
// nothing.
TEST_F(GainViewTest, FringeRateCopyGoesToListedIFsOfModelOneItems) {
  AGainArray g = TwoByTwo();
  // An item of another model keeps its term.
  g.Add(Item(g, 300, 60, 1, 1, 1, 0, Freq, [](int i, int, int c) { return c == 2 ? 10.0 + i : 0.0; }));
  SolpeekDlg dlg;
  ASSERT_EQ(dlg.SetParameters(Write("fr.gnd", g).c_str()), 1);
  // The remembered answers are static and outlive a dialog, so the test sets both and does not
  // depend on which tests ran before. Index 5 is beyond the two IFs on purpose: the list has to
  // fall back to its last entry, 1.
  AGanViewFRateDlg::lastRefIF = 5;
  AGanViewFRateDlg::lastDest = "";
  OnNextDialog(SolpeekDlg::IDD, [&](HWND h) {
    Pump();
    OnNextDialog(AGanViewFRateDlg::IDD, [&](HWND f) {
      HWND list = GetDlgItem(f, AGanViewFRateDlg::IDC_REF_IF);
      EXPECT_EQ(SendMessage(list, CB_GETCOUNT, 0, 0), 2);
      EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 1) << "the last reference IF, within the IF count";
      char ok[16] = {0}, cancel[32] = {0};
      GetWindowText(GetDlgItem(f, IDOK), ok, sizeof ok);
      GetWindowText(GetDlgItem(f, IDCANCEL), cancel, sizeof cancel);
      EXPECT_EQ(std::string(ok), "OK");
      EXPECT_EQ(std::string(cancel), "Cancel");
      Select(list, 0);
      // Destinations are typed counting from 1, while the reference is a list index from 0. With
      // two IFs, just the 2 names an existing one; 3 and 5 must be passed over without spoiling
      // the copy.
      SetText(GetDlgItem(f, AGanViewFRateDlg::IDC_DEST), "2,3,5");
      Command(f, IDOK);
    });
    Click(GetDlgItem(h, SolpeekDlg::IDC_FRATE), {5, 5});
    Pump();
    EXPECT_EQ(AGanViewFRateDlg::lastRefIF, 0);
    EXPECT_STREQ(AGanViewFRateDlg::lastDest, "2,3,5");
    const AGainArray& a = *dlg.GetGains();
    // The term is scaled by the ratio of the IF frequencies. The ratio is rounded to float before
    // multiplying because the checks below ask for exact equality, and a product with a double
    // factor could differ in the last bit.
    const float factor = (float)(Freq(1) / Freq(0));
    // Items 0 to 2 are those of model 1. Item 3, of model 0, is checked separately after the loop.
    for (int k = 0; k < 3; ++k)
      for (int s = 0; s < 2; ++s) {
        // The trace number packs both indices: 21 means item 2, Stokes index 1.
        SCOPED_TRACE(k * 10 + s);
        const AGainParItem &from = a(k).pars(a.Index(0, s)), &to = a(k).pars(a.Index(1, s));
        EXPECT_EQ(to.c[2], factor * from.c[2]);
        EXPECT_EQ(to.c[3], factor * from.c[3]);
        // The local g still holds the original values, since the dialog works on the array it read
        // from the file.
        EXPECT_EQ(from.c[2], g(k).pars(a.Index(0, s)).c[2]) << "the reference keeps its term";
        EXPECT_EQ(to.c[0], g(k).pars(a.Index(1, s)).c[0]) << "other terms stay";
      }
    // The added item has 10 + i as its real fringe rate, so IF index 1 must still read 11.
    EXPECT_EQ(a(3).pars(a.Index(1, 0)).c[2], 11.0f) << "model 0 untouched";
    EXPECT_EQ(dlg.IsChanged(), 0);

    // The reference as its own destination; then text that does not parse.
    AGainArray before = *dlg.GetGains();
    // Reference index 1 and destination "2" are the same IF. The call reports success, yet the
    // term must not be scaled by anything.
    EXPECT_EQ(SolpeekDlg::FRateTo(*dlg.GetGains(), 1, "2"), 1);
    // One unreadable entry refuses the whole list: the valid 2 after it is not applied, and the
    // result is 0 as for empty text.
    EXPECT_EQ(SolpeekDlg::FRateTo(*dlg.GetGains(), 0, "x,2"), 0);
    EXPECT_EQ(SolpeekDlg::FRateTo(*dlg.GetGains(), 0, ""), 0);
    gaintest::ExpectSameGains(before, *dlg.GetGains());

    // The next copy offers the last answer.
    OnNextDialog(AGanViewFRateDlg::IDD, [&](HWND f) {
      char text[32] = {0};
      GetWindowText(GetDlgItem(f, AGanViewFRateDlg::IDC_DEST), text, sizeof text);
      EXPECT_EQ(std::string(text), "2,3,5");
      Command(f, IDCANCEL);
    });
    Click(GetDlgItem(h, SolpeekDlg::IDC_FRATE), {5, 5});
    Pump();
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
}

// 100 items of 60 s of one telescope, source and setup.
AGainArray Hundred() {
  AGainArray g(1, 1);
  // The real part of term 1 rises by 0.01 per item, from 1.00 to 1.99, so averaged items differ
  // from one another. The other coefficients are all 0.1.
  for (int k = 0; k < 100; ++k)
    g.Add(Item(g, 60.0 * k, 60, 2, 1, 3, 1, Freq, [k](int, int, int c) { return c == 0 ? 1.0 + 0.01 * k : 0.1; }));
  return g;
}

// Runs the averaging dialog with the interval of row 1 set to seconds; answer IDOK or IDCANCEL.
void Average(GainViewTest& t, HWND view, const char* seconds, int answer, const char* shortest = "60") {
  // The callback is registered before the click below, because the click opens a modal dialog and
  // returns when that has closed.
  t.OnNextDialog(AGainMeanInfoDlg::IDD, [&, seconds, answer, shortest](HWND m) {
    t.Pump();
    auto* dlg = dynamic_cast<AGainMeanInfoDlg*>(CWnd::FromHandle(m));
    ASSERT_NE(dlg, nullptr);
    AGainMeanInfoTbl& table = dlg->Table();
    // All items share source, setup and telescope, so they form a single group and a single row.
    EXPECT_EQ(table.rows(), 1);
    EXPECT_STREQ(table.hdrCellAsStr(0, 4, nullptr), "Averrage dT [s]");
    EXPECT_STREQ(table.cellAsStr(1, 1, nullptr), "2");
    // This column shows the interval the items have now. It is 60 for the loaded file but 300 once
    // the array has been averaged to 300 s, which is why the caller can pass it.
    EXPECT_STREQ(table.cellAsStr(1, 3, nullptr), shortest);
    // Typed into the cell's editor, as a user does.
    table.SetSelectOneCell(1, 4);
    SetFocus(table.m_hWnd);
    const std::string text = seconds;
    // The text is split accordingly: for "300" the table receives "3", and the editor that this
    // opens receives "00".
    t.Type(table.m_hWnd, text.substr(0, 1).c_str());  // the first key opens the editor
    HWND editor = plat::test::GuiTest::FindById(table.m_hWnd, 1001);
    ASSERT_NE(editor, nullptr);
    t.Type(editor, text.substr(1).c_str());
    t.Key(editor, VK_RETURN);
    // Checked after Return, which closes the entry and puts the text into the cell.
    EXPECT_STREQ(table.cellAsStr(1, 4, nullptr), seconds);
    t.Command(m, answer);
  });
  t.Click(GetDlgItem(view, SolpeekDlg::IDC_AVERAGE), {5, 5});
  t.Pump();
}

// Steps through one life of the array: averaging without effect, real averaging, saving under a
// new name, averaging again and resetting. The order matters, as each step starts from the count
// and the changed flag that the one before left.
TEST_F(GainViewTest, AveragingThenSaveAsWritesTheAveragedArray) {
  AGainArray g = Hundred();
  const std::string path = Write("run.gnd", g);
  SolpeekDlg dlg;
  ASSERT_EQ(dlg.SetParameters(path.c_str()), 1);
  AGainArray averaged;
  OnNextDialog(SolpeekDlg::IDD, [&](HWND h) {
    Pump();
    // The items already last 60 s, so nothing can be merged and the count stays 100.
    Average(*this, h, "60", IDOK);
    EXPECT_EQ(dlg.GetGains()->count(), 100);
    EXPECT_EQ(dlg.IsChanged(), 0) << "the same count leaves the flag";
    EXPECT_FALSE(Enabled(h, SolpeekDlg::IDC_SAVE_EXIT));
    // Five items of 60 s fit into 300 s, so 100 items become 20. The smaller count is what raises
    // the changed flag and enables both buttons.
    Average(*this, h, "300", IDOK);
    EXPECT_EQ(dlg.GetGains()->count(), 20);
    EXPECT_EQ(dlg.ItemTable().rows(), 20);
    EXPECT_EQ(dlg.IsChanged(), 1);
    EXPECT_TRUE(Enabled(h, SolpeekDlg::IDC_SAVE_EXIT));
    EXPECT_TRUE(Enabled(h, SolpeekDlg::IDC_RESET));
    // Copied before saving, so the file can be compared with the array as it was shown.
    averaged = *dlg.GetGains();

    const std::string target = TempPath("run_ga.gnd").GetString();
    // The answer is queued before the click, because the file dialog is opened from within the
    // button's handler.
    AnswerFileDialog(target.c_str());
    Click(GetDlgItem(h, SolpeekDlg::IDC_SAVE_AS), {5, 5});
    Pump();
    ASSERT_EQ(FileDialogs().size(), 1u);
    EXPECT_STREQ(FileDialogs()[0].initialPath, TempPath("run_ga.gnd")) << "proposes folder, name and _ga.gnd";
    EXPECT_FALSE(FileDialogs()[0].open);
    EXPECT_EQ(FileDialogs()[0].flags & OFN_FILEMUSTEXIST, 0u) << "a new name is accepted";
    // Saving under another name counts as saved: the flag falls and the save button is disabled
    // again.
    EXPECT_EQ(dlg.IsChanged(), 0);
    EXPECT_FALSE(Enabled(h, SolpeekDlg::IDC_SAVE_EXIT));
    AGainArray reread;
    ASSERT_TRUE(gaintest::ReadGnd(target, reread));
    gaintest::ExpectSameGains(averaged, reread);

    // Reset reads the loaded file again.
    Average(*this, h, "600", IDOK, "300");
    EXPECT_EQ(dlg.GetGains()->count(), 10);
    // The reset goes back to run.gnd with its 100 items, not to run_ga.gnd with 20, so saving
    // under a new name does not change which file the dialog regards as loaded.
    Click(GetDlgItem(h, SolpeekDlg::IDC_RESET), {5, 5});
    Pump();
    EXPECT_EQ(dlg.GetGains()->count(), 100);
    EXPECT_EQ(dlg.ItemTable().rows(), 100);
    EXPECT_EQ(dlg.IsChanged(), 0);
    EXPECT_FALSE(Enabled(h, SolpeekDlg::IDC_RESET));
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
}

// Makes the same save fail in two ways, then lets it succeed in the same open dialog. A failure
// must leave the old file byte for byte, the averaged data in the dialog and no extra file in the
// folder.
TEST_F(GainViewTest, SaveAndExitReplacesTheFileOnlyWhenComplete) {
  AGainArray g = Hundred();
  for (const char* how : {"read-only folder", "writes refused"}) {
    SCOPED_TRACE(how);
    const bool readOnly = std::string(how) == "read-only folder";
    if (readOnly && geteuid() == 0) continue;  // root writes into any folder
    // Each way gets a folder of its own, so counting the files in it reveals a leftover scratch
    // file.
    const CString folder = TempPath(readOnly ? "ro" : "limited");
    std::filesystem::create_directory(folder.GetString());
    const std::string path = std::string(folder.GetString()) + "/g.gnd";
    ASSERT_TRUE(gaintest::WriteGnd(path, g));
    const std::string original = kittest::readAll(path);
    SolpeekDlg dlg;
    ASSERT_EQ(dlg.SetParameters(path.c_str()), 1);
    int result = -1;
    OnNextDialog(SolpeekDlg::IDD, [&](HWND h) {
      Pump();
      Average(*this, h, "300", IDOK);
      // The message box is expected to mention the path, and is answered with OK.
      ExpectBox(IDOK, path.c_str());
      struct rlimit saved{};
      getrlimit(RLIMIT_FSIZE, &saved);
      // By default, writing beyond the file size limit ends the process with SIGXFSZ. With the
      // signal ignored the write returns an error instead, which is the case to be tested.
      auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
      if (readOnly) {
        // Mode 0555 forbids creating or renaming entries in the folder.
        chmod(folder.GetString(), 0555);
      } else {
        struct rlimit small = saved;
        // Lowering just the soft limit allows an unprivileged process to raise it again. Writes
        // beyond 64 bytes of a file then fail, so the save breaks off partway.
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
      }
      Click(GetDlgItem(h, SolpeekDlg::IDC_SAVE_EXIT), {5, 5});
      Pump();
      // The limit, the signal handler and the folder mode are restored before the checks. The
      // limit holds for the whole process, and the second save below needs all of them back to
      // normal.
      setrlimit(RLIMIT_FSIZE, &saved);
      std::signal(SIGXFSZ, oldHandler);
      chmod(folder.GetString(), 0755);
      EXPECT_EQ(Boxes().size(), 1u);
      EXPECT_TRUE(IsWindow(h)) << "the dialog stays";
      EXPECT_EQ(dlg.GetGains()->count(), 20) << "and its data";
      EXPECT_EQ(kittest::readAll(path), original);
      int files = 0;
      for (auto& e : std::filesystem::directory_iterator(folder.GetString())) files += e.is_regular_file() ? 1 : 0;
      EXPECT_EQ(files, 1) << "no scratch file is left";
      // Now it can write: the file is replaced and the dialog ends.
      Click(GetDlgItem(h, SolpeekDlg::IDC_SAVE_EXIT), {5, 5});
      Pump();
    });
    result = (int)dlg.DoModal();
    EXPECT_EQ(result, IDOK);
    AGainArray reread;
    ASSERT_TRUE(gaintest::ReadGnd(path, reread));
    // 20 items instead of 100 show that the averaged array has replaced the original.
    EXPECT_EQ(reread.count(), 20);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(folder.GetString())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
  }
}

// The second item has a start beyond 24 hours (90000 s is 25 h) and a negative source number, so
// neither may upset the line format.
TEST_F(GainViewTest, TextListHasOneLinePerItem) {
  AGainArray g(1, 1);
  g.Add(Item(g, 3723.5, 60, 4, 2, 7, 1, Freq, [](int, int, int) { return 0.0; }));
  g.Add(Item(g, 90000, 120, -1, 3, 8, 1, Freq, [](int, int, int) { return 0.0; }));
  const std::string path = Write("list.gnd", g);
  SolpeekDlg dlg;
  ASSERT_EQ(dlg.SetParameters(path.c_str()), 1);
  OnNextDialog(SolpeekDlg::IDD, [&](HWND h) {
    Pump();
    AnswerFileDialog(TempPath("items.txt"));
    Click(GetDlgItem(h, SolpeekDlg::IDC_AS_TEXT), {5, 5});
    Pump();
    ASSERT_EQ(FileDialogs().size(), 1u);
    // The proposed name comes from the loaded file, list.gnd, while the text goes to the name
    // chosen in the dialog, items.txt.
    EXPECT_STREQ(FileDialogs()[0].initialPath, TempPath("list_info.txt"));
    EXPECT_STREQ(FileDialogs()[0].title, "Save File");
    EXPECT_EQ(FileDialogs()[0].flags & OFN_FILEMUSTEXIST, 0u);
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
  // A line holds start and length as times, then setup, source, telescope, model and the start in
  // plain seconds. Setup comes before source here, the reverse of the order in which Item takes
  // them. The times go through timeToStr, so this test fixes the layout and not the time format.
  const std::string expected = std::string(timeToStr(3723.5, 2)) + "\t" + std::string(timeToStr(60, 2)) +
                               ",\t2,\t4,\t7,\t1,\t3723.5\n" + std::string(timeToStr(90000, 2)) + "\t" +
                               std::string(timeToStr(120, 2)) + ",\t3,\t-1,\t8,\t1,\t90000\n";
  EXPECT_EQ(kittest::readAll(TempPath("items.txt").GetString()), expected);
}

TEST_F(GainViewTest, FilesThatDoNotReadLeaveTheLoadedArray) {
  AGainArray g = TwoByTwo();
  const std::string path = Write("ok.gnd", g);
  const std::string text = TempPath("text.gnd").GetString();
  kittest::writeAll(text, "not a gain file at all\n");
  std::string cut = kittest::readAll(path);
  // Ten bytes short: the beginning reads correctly and the data runs out at the end, so a reader
  // that filled the loaded array as it went would damage it.
  cut.resize(cut.size() - 10);
  const std::string shortFile = TempPath("short.gnd").GetString();
  kittest::writeAll(shortFile, cut);
  SolpeekDlg dlg;
  ASSERT_EQ(dlg.SetParameters(path.c_str()), 1);
  // Comparing this pointer later shows that a failed load keeps the same array object, not just an
  // equal count.
  AGainArray* loaded = dlg.GetGains();
  for (const std::string& bad : {std::string(TempPath("missing.gnd").GetString()), text, shortFile}) {
    EXPECT_EQ(dlg.SetParameters(bad.c_str()), 0) << bad;
    EXPECT_EQ(dlg.GetGains(), loaded);
    EXPECT_EQ(dlg.GetGains()->count(), 3);
  }
}

// ---- the graph

// Three telescopes; telescope 3 has items of source 5 only; source 5 has setups 4 and 2.
AGainArray ThreeTelescopes() {
  AGainArray g(2, 2);
  // Six time steps with four items each, 24 in all. Telescopes 1 and 2 observe source 1,
  // telescopes 3 and 1 source 5.
  for (int k = 0; k < 6; ++k) {
    auto value = [k](int i, int s, int c) {
      // The imaginary part of term 1 is 1e-17, small enough for the graph to show it as 0. The
      // remaining coefficients follow the time step.
      return c == 0 ? 1.0 + 0.1 * i + 0.01 * s + 0.2 * std::sin(k) : (c == 1 ? 1e-17 : 0.2 + 0.05 * k);
    };
    g.Add(Item(g, 600.0 * k, 600, 1, 1, 1, 1, Freq, value));
    g.Add(Item(g, 600.0 * k + 10, 600, 1, 1, 2, 1, Freq, value));
    g.Add(Item(g, 600.0 * k, 600, 5, 4, 3, 1, Freq, value));
    g.Add(Item(g, 600.0 * k, 600, 5, 2, 1, 1, Freq, value));
  }
  // Within a time step the items are added at +0, +10, +0 and +0 s, so they are not in time order
  // until sorted.
  g.SortByTime();
  return g;
}

// Walks through the lists in order, and the selections add up: the view of both parts chosen
// halfway is still in force when source and setup change, which is why one telescope then counts
// as two panels.
TEST_F(GainViewTest, GraphHasAPanelPerTelescopeWithItems) {
  AGainArray g = ThreeTelescopes();
  AGainGraphDlg dlg;
  dlg.SetParameters(&g);
  EXPECT_STREQ(dlg.caption, "Graph gains");
  OnNextDialog(AGainGraphDlg::IDD, [&](HWND h) {
    Pump();
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_STREQ(caption, "Graph gains");
    A2DAxisMulti* axis = dlg.graph.GetAxis();
    ASSERT_NE(axis, nullptr);
    ASSERT_EQ(axis->itemCount(), 2) << "telescope 3 has no items of source 1";
    // Looks the axis up again at each call, since a selection in the lists can change the panels.
    // The axis variable is fetched anew below for the same reason.
    auto item = [&](int panel) { return dynamic_cast<AGainGraphItem*>(dlg.graph.GetAxis()->item(panel)->graph(0)); };
    EXPECT_EQ(item(0)->telescope, 1);
    EXPECT_EQ(item(1)->telescope, 2);
    EXPECT_EQ(axis->getOptions(), 5);
    EXPECT_STREQ(axis->getNameOY(), "Real part");
    EXPECT_STREQ(axis->getNameOX(), "Time");
    char gain[16] = {0};
    SendMessage(GetDlgItem(h, AGainGraphDlg::IDC_GAIN), CB_GETLBTEXT, 1, (LPARAM)gain);
    EXPECT_EQ(std::string(gain), "Rate");
    marktest::KeepShot(marktest::Grab(h), "gain-graph");

    // The lower row keeps its distance from the lower edge.
    const int lower[] = {AGainGraphDlg::IDC_GAIN_LABEL, AGainGraphDlg::IDC_VIEW_LABEL, AGainGraphDlg::IDC_GAIN,
                         AGainGraphDlg::IDC_VIEW};
    // Positions are converted to the dialog's client area, so they can be compared before and
    // after resizing wherever the window is on the screen.
    auto rectOf = [&](int id) {
      CRect r;
      GetWindowRect(GetDlgItem(h, id), &r);
      MapWindowPoints(nullptr, h, (LPPOINT)&r, 2);
      return r;
    };
    std::vector<CRect> was;
    for (int id : lower) was.push_back(rectOf(id));
    const CRect top = rectOf(AGainGraphDlg::IDC_SOURCE);
    CRect wr;
    GetWindowRect(h, &wr);
    SetWindowPos(h, nullptr, 0, 0, wr.Width() + 50, wr.Height() + 40, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    // The window grows by 50 across and 40 down. The lower controls follow the height alone, hence
    // the offset (0, 40).
    for (int k = 0; k < 4; ++k) EXPECT_EQ(rectOf(lower[k]), CRect(was[k]) + CPoint(0, 40)) << lower[k];
    EXPECT_EQ(rectOf(AGainGraphDlg::IDC_SOURCE), top) << "the upper row stays";

    // Values below 1e-16 read 0: the imaginary part of G0.
    Select(GetDlgItem(h, AGainGraphDlg::IDC_VIEW), 1);
    TMinMax r;
    r.init();
    item(0)->getMinMax(r);
    ASSERT_EQ(item(0)->y.count(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(item(0)->y(i), 0.0);
    // The first item starts at 0 and lasts 600 s, so its point is drawn at 300.
    EXPECT_EQ(item(0)->x(0), 300.0) << "the middle of the interval";

    // This view shows two parts side by side: 2 telescopes times 2 parts make 4 panels, ordered by
    // telescope and then by part.
    Select(GetDlgItem(h, AGainGraphDlg::IDC_VIEW), 4);
    axis = dlg.graph.GetAxis();
    ASSERT_EQ(axis->itemCount(), 4);
    EXPECT_EQ(axis->getOptions(), 1);
    EXPECT_EQ(item(0)->kind, 0);
    EXPECT_EQ(item(1)->kind, 1);
    EXPECT_EQ(item(1)->telescope, 1);
    EXPECT_EQ(item(2)->telescope, 2);
    marktest::KeepShot(marktest::Grab(h), "gain-graph-reim");

    // The second source: its setups, ascending; its first shown, with its telescopes.
    Select(GetDlgItem(h, AGainGraphDlg::IDC_SOURCE), 1);
    HWND setups = GetDlgItem(h, AGainGraphDlg::IDC_FREQ_ID);
    ASSERT_EQ(SendMessage(setups, CB_GETCOUNT, 0, 0), 2);
    char text[16] = {0};
    SendMessage(setups, CB_GETLBTEXT, 0, (LPARAM)text);
    // Setup 4 was added before setup 2 in each time step, so finding 2 first shows that the list
    // is sorted.
    EXPECT_EQ(std::string(text), "2");
    EXPECT_EQ(SendMessage(setups, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(dlg.source, 5);
    EXPECT_EQ(dlg.freqId, 2);
    // Setup 2 of source 5 has telescope 1 alone, with its two parts.
    ASSERT_EQ(dlg.graph.GetAxis()->itemCount(), 2);
    EXPECT_EQ(item(0)->telescope, 1);
    Select(setups, 1);
    ASSERT_EQ(dlg.graph.GetAxis()->itemCount(), 2);
    EXPECT_EQ(item(0)->telescope, 3);
    Select(GetDlgItem(h, AGainGraphDlg::IDC_IF), 1);
    Select(GetDlgItem(h, AGainGraphDlg::IDC_STOKES), 1);
    // IF index 1 and Stokes index 1 give parameter 2 * 1 + 1 = 3.
    EXPECT_EQ(item(0)->param, 3);
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
}

// With no item there is no panel at all, and with one item a single panel whose value range has no
// width. Resizing makes both cases lay out and draw again.
TEST_F(GainViewTest, GraphOfNoItemsOrOnePointDrawsWithoutACurve) {
  for (int n : {0, 1}) {
    SCOPED_TRACE(n);
    AGainArray g(1, 1);
    if (n) g.Add(Item(g, 100, 50, 1, 1, 1, 1, Freq, [](int, int, int) { return 2.0; }));
    AGainGraphDlg dlg;
    dlg.SetParameters(&g);
    OnNextDialog(AGainGraphDlg::IDD, [&](HWND h) {
      Pump();
      EXPECT_EQ(dlg.graph.GetAxis()->itemCount(), n);
      CRect r;
      GetWindowRect(h, &r);
      SetWindowPos(h, nullptr, 0, 0, r.Width() + 40, r.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
      Pump();
      EXPECT_FALSE(marktest::Grab(h).isNull());
      plat::EndModalLoop(h, IDCANCEL);
    });
    dlg.DoModal();
  }
}

TEST_F(GainViewTest, GraphPrintsItsPagesToPdf) {
  ModalGuardMs = printtest::kJobGuardMs;
  // Looked up at the start but acted on after the dialog has closed, so the printing itself still
  // runs where the PDF tools are absent.
  const std::string missing = plat::test::PdfToolsMissing();
  AGainArray g = ThreeTelescopes();
  const CString pdf = TempPath("gains.pdf");
  AGainGraphDlg dlg;
  dlg.SetParameters(&g);
  OnNextDialog(AGainGraphDlg::IDD, [&](HWND h) {
    Pump();
    Select(GetDlgItem(h, AGainGraphDlg::IDC_VIEW), 5);
    Select(GetDlgItem(h, AGainGraphDlg::IDC_SOURCE), 1);
    // Both answers are queued before the click, as the print dialog and the file dialog open from
    // within the handler of the print button.
    AnswerPrintDialog(plat::PrintDialogCall());
    AnswerFileDialog(pdf);
    Click(GetDlgItem(h, AResizeMultiAxisDlg::IDC_PRINT), {10, 5});
    Pump();
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
  if (!missing.empty()) GTEST_SKIP() << missing;
  // The first setup of source 5 has items of telescope 1 alone, so its panels fit on one page.
  ASSERT_EQ(plat::test::PdfPageCount(pdf.GetString()), 1);
  const std::string text = plat::test::PdfPageText(pdf.GetString(), 1);
  EXPECT_NE(text.find("Telescope #1"), std::string::npos) << text;
  EXPECT_NE(text.find("Figure 1 (Graph gains)"), std::string::npos) << text;
}

}  // namespace

}  // namespace interaction_gain_view_test
