// The solpeek program: its arguments, the gain view of a file named on the command line, the message for a file
// that is no gain file, and the open dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <plattest/GuiTest.h>

#include "CSolpeekApp.h"
#include "gain_test_util.h"
#include "interaction/dialogs/AGainGraphDlg.h"
#include "interaction/dialogs/AGainMeanInfoDlg.h"
#include "interaction/dialogs/SolpeekDlg.h"
#include "mark_test_util.h"
#include "platcore/paths.h"

namespace solpeek_test {

namespace {

class SolpeekTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 30000;
  }
};

// Two IFs and two Stokes products of three telescopes, 30 items of 60 s each.
AGainArray Fixture() {
  // Telescope a has the constant amplitude 1 + 0.1 a, so 1.1, 1.2 and 1.3, while the phase makes
  // about one turn over the 30 items. The offsets 0.3 i and 0.2 s make each IF and Stokes product
  // differ, so values stored under the wrong index would show.
  AGainArray g(2, 2);
  for (int k = 0; k < 30; ++k)
    for (int a = 1; a <= 3; ++a)
      g.Add(gaintest::Item(g, 60.0 * k, 60, 1, 1, a, 1, gaintest::Freq, [k, a](int i, int s, int c) {
        const double t = k / 29.0 * 6.28;
        if (c == 0) return (1 + 0.1 * a) * std::cos(t + 0.3 * i + 0.2 * s);
        if (c == 1) return (1 + 0.1 * a) * std::sin(t + 0.3 * i + 0.2 * s);
        return c == 2 ? 1e-3 * k : 0.0;
      }));
  return g;
}

}  // namespace

// A switch takes no value: after "-x" the next argument is already the input. A blank inside a
// path is kept, a second file is ignored, and switches alone or no arguments give the empty
// string.
TEST(SolpeekArguments, TheFirstArgumentThatIsNoSwitch) {
  struct {
    std::vector<CString> args;
    const char* input;
  } cases[] = {{{"-reg"}, ""}, {{"-x", "/d/a b.gnd"}, "/d/a b.gnd"}, {{"sol.gnd", "other.gnd"}, "sol.gnd"}, {{}, ""}};
  for (auto& c : cases) EXPECT_EQ(CSolpeekApp::InputOf(c.args).str(), c.input);
}

// "solpeek F/N.gnd": the view is the main window; averaged and saved as F/N_ga.gnd, which reads back equal.
TEST_F(SolpeekTest, ShowsTheFileNamedAveragesAndSavesAs) {
  AGainArray g = Fixture();
  const std::string path = TempPath("sol.gnd").str();
  ASSERT_TRUE(gaintest::WriteGnd(path, g));
  AGainArray averaged;
  bool seen = false;
  // Run blocks in DoModal, so everything done to the view is registered here beforehand and runs
  // while the dialog is open. The nested dialogs follow the same order: first the handler, then
  // the command that opens them.
  OnNextDialog(SolpeekDlg::IDD, [&](HWND h) {
    seen = true;
    Pump();
    char caption[512] = {0};
    GetWindowText(h, caption, sizeof caption);
    EXPECT_EQ(std::string(caption), "Gain View: " + path);
    ASSERT_NE(AfxGetApp()->m_pMainWnd, nullptr);
    EXPECT_EQ(AfxGetApp()->m_pMainWnd->m_hWnd, h) << "the view is the main window";
    auto* view = dynamic_cast<SolpeekDlg*>(CWnd::FromHandle(h));
    ASSERT_NE(view, nullptr);
    OnNextDialog(AGainMeanInfoDlg::IDD, [&](HWND m) {
      dynamic_cast<AGainMeanInfoDlg*>(CWnd::FromHandle(m))->Table().setCellStr(1, 4, "300");
      Command(m, IDOK);
    });
    Command(h, SolpeekDlg::IDC_AVERAGE);
    Pump();
    // 30 items of 60 s span 1800 s; means over 300 s leave 6 per telescope, and 6 x 3 telescopes =
    // 18.
    EXPECT_EQ(view->GetGains()->count(), 18);
    // A copy, because the view is gone once Run returns and the saved file is compared only then.
    averaged = *view->GetGains();
    // The graph over the view, as the desktop shows it.
    OnNextDialog(AGainGraphDlg::IDD, [&](HWND graph) {
      Pump();
      Select(GetDlgItem(graph, AGainGraphDlg::IDC_VIEW), 5);
      Pump();
      marktest::KeepShot(marktest::Grab(graph), "solpeek-graph");
      marktest::KeepShot(marktest::Grab(h), "solpeek-view");
      Command(graph, IDCANCEL);
    });
    Command(h, SolpeekDlg::IDC_GRAPH);
    Pump();
    // The answer has to be waiting before Save As opens its dialog.
    AnswerFileDialog(TempPath("sol_ga.gnd"));
    Command(h, SolpeekDlg::IDC_SAVE_AS);
    Pump();
    Command(h, IDCANCEL);
  });
  const char* argv[] = {"solpeek", path.c_str()};
  plat::SetCommandLine(2, argv);
  EXPECT_EQ(CSolpeekApp::Run(plat::CommandArguments()), 0);
  EXPECT_TRUE(seen);
  // A single entry also proves that the path on the command line kept the open dialog away.
  ASSERT_EQ(FileDialogs().size(), 1u) << "only the save dialog";
  EXPECT_STREQ(FileDialogs()[0].initialPath, TempPath("sol_ga.gnd"));
  AGainArray reread;
  ASSERT_TRUE(gaintest::ReadGnd(TempPath("sol_ga.gnd").str(), reread));
  gaintest::ExpectSameGains(averaged, reread);
  // Run must have cleared the pointer to its local dialog.
  EXPECT_EQ(AfxGetApp()->m_pMainWnd, nullptr);
}

TEST_F(SolpeekTest, AFileThatIsNoGainFileGivesTheMessageAndNoView) {
  const std::string path = TempPath("notes.txt").str();
  kittest::writeAll(path, "This is a text file, not gains.\n");
  // The box is announced before Run, which shows it from inside the call.
  ExpectBox(IDOK, ("Error open gain file: " + path).c_str());
  EXPECT_EQ(CSolpeekApp::Run({CString(path)}), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_STREQ(Boxes()[0].text, ("Error open gain file: " + path).c_str());
}

// No answer is prepared for the dialog. The result 0 without a message box is the cancelled path:
// a chosen file that could not be read would give the box and 1.
TEST_F(SolpeekTest, WithoutAFileTheOpenDialogAsks) {
  EXPECT_EQ(CSolpeekApp::Run({}), 0);
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs()[0].title.str(), "Open File");
  EXPECT_NE(FileDialogs()[0].filter.Find("Qel gain files (*.GND)|*.gnd"), -1);
  EXPECT_EQ(FileDialogs()[0].defaultExt.str(), "gnd");
  EXPECT_EQ(FileDialogs()[0].initialPath.str(), ".gnd");
  EXPECT_TRUE(FileDialogs()[0].open);
  EXPECT_EQ(FileDialogs()[0].flags, (DWORD)(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace solpeek_test
