// The programs skymap starts beside itself, their start failures, the conversions' file dialogs, and the import
// hand-off.
#include <filesystem>

#include <foundation/FilePath.h>
#include <platcore/paths.h>

#include "skymap_test_util.h"

namespace skymap_programs_test {

using namespace skymaptest;

namespace {

// Checks which program each menu command starts, with which arguments, and what the user is told
// when a start fails. File dialogs, message boxes and program starts are scripted by the test
// base: answers are set up first, then a command is sent, then the recorded dialogs and starts are
// compared. Nothing but the records is needed to judge a start, so the chosen paths need not
// exist. The last tests cover the message that hands over an imported file and the change log
// opened from the About box.
class ProgramsTest : public SkymapTest {};

TEST_F(ProgramsTest, TimeAveragingStartsRebinnerWithTheChosenPathAsOneArgument) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  // The blank in the folder name would split the path if it were passed through a command line; it
  // must arrive as one argument.
  const std::string path = TempPath("a b/x.zid").str();
  AnswerFileDialog(path.c_str());
  Command(f->m_hWnd, ID_TIME_AVERAGING);
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs()[0].title.str(), "Input ZID file");
  EXPECT_EQ(FileDialogs()[0].initialPath.str(), "*.zid") << "no current file: the current folder";
  EXPECT_NE(FileDialogs()[0].filter.Find("Qel files (*.ZID)|*.zid|All files (*.*)|*.*||"), -1);
  ASSERT_EQ(ProgramStarts().size(), 1u);
  // getExePath ends with a separator, so the program name is simply appended.
  EXPECT_EQ(ProgramStarts()[0].program.str(), (getExePath() + "rebinner").str());
  ASSERT_EQ(ProgramStarts()[0].args.size(), 1u);
  EXPECT_EQ(ProgramStarts()[0].args[0].str(), path);
}

TEST_F(ProgramsTest, BandCutStartsChanslice_TheToolsStartWithoutArguments) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  AnswerFileDialog(TempPath("y.zid"));
  Command(f->m_hWnd, ID_BAND_CUT);
  // Only one answer was set up and the first command used it, so this dialog counts as cancelled.
  Command(f->m_hWnd, ID_BAND_CUT);  // cancelled: nothing starts
  struct {
    UINT id;
    const char* program;
  } tools[] = {{ID_CONVERT_IDI_UVF, "mapconv"}, {ID_CONVERT_IMAGE_EXM, "picmap"}, {ID_ZID_SPLIT, "joiner"},
               {ID_CALIBRATION, "ampfix"},      {ID_PULSAR_BANDPASS, "phasebin"}, {ID_FRINGE_FITTING, "delayfit"},
               {ID_SELF_CALIBRATION, "iterimage"}, {ID_MFS, "multiband"},      {ID_INTERPOLATION, "gapfill"},
               {ID_MODELING, "skysim"}};
  for (auto& t : tools) Command(f->m_hWnd, t.id);
  auto starts = ProgramStarts();
  // One start for the band cut plus ten tools makes 11; a start after the cancelled dialog would
  // make it 12.
  ASSERT_EQ(starts.size(), 1u + std::size(tools));
  EXPECT_EQ(starts[0].program.str(), (getExePath() + "chanslice").str());
  for (size_t i = 0; i < std::size(tools); ++i) {
    // Entry 0 is the band cut, so tool i is found at i + 1.
    EXPECT_EQ(starts[i + 1].program.str(), (getExePath() + tools[i].program).str());
    // This holds for ampfix too, because no ZID file is current here; the next test selects one
    // and expects its path.
    EXPECT_TRUE(starts[i + 1].args.empty()) << tools[i].program;
  }
}

TEST_F(ProgramsTest, CalibrationStartsAmpfixWithTheCurrentZIDFile) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  const std::string path = WriteFixture("cal ib.zid");
  ASSERT_EQ(f->SelectZIDFile(path.c_str()), 1);
  Command(f->m_hWnd, ID_CALIBRATION);
  ASSERT_EQ(ProgramStarts().size(), 1u);
  EXPECT_EQ(ProgramStarts()[0].program.str(), (getExePath() + "ampfix").str());
#ifdef AMPFIX_PROGRAM
  EXPECT_EQ(ProgramStarts()[0].program.str(), std::filesystem::path(AMPFIX_PROGRAM).string()) << "the program built beside";
  EXPECT_TRUE(std::filesystem::exists(AMPFIX_PROGRAM));
#endif
  ASSERT_EQ(ProgramStarts()[0].args.size(), 1u) << "one argument, blanks and all";
  EXPECT_EQ(ProgramStarts()[0].args[0].str(), path);
}

TEST_F(ProgramsTest, AProgramThatCannotStartSaysWhy) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  // Makes the start itself fail, whether or not the program file exists. The text then depends on
  // what is found at the path, hence the two expectations below.
  Script().setStartResult(false);
  // ampfix is built beside skymap: the file is there, but it did not start.
#ifdef AMPFIX_PROGRAM
  const char* why = "The .exe file is invalid.";
#else
  const char* why = "The specified file was not found.";
#endif
  ExpectBox(IDOK, why);
  Command(f->m_hWnd, ID_CALIBRATION);
  // Exactly one box: the failure is reported once.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text.str(), why);
  struct {
    std::string program;
    // From the top: the folder is missing, the folder is there but the file is not, and the file
    // is there. Each step further along the path gives another text.
    const char* text;
  } cases[] = {{TempPath("none/prog").str(), "The specified path was not found."},
               {TempPath("prog").str(), "The specified file was not found."},
               {plat::ProgramFolder().str() + "skymap_tests", "The .exe file is invalid."}};
  for (auto& c : cases) EXPECT_EQ(CMainFrame::StartFailureText(c.program.c_str()).str(), c.text) << c.program;
}

TEST_F(ProgramsTest, TheTextConversionStartsTilewarpHidden) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  AnswerFileDialog(TempPath("eht.txt"));
  Command(f->m_hWnd, ID_CONVERT_TEXT_EXM);
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs()[0].title.str(), "Input EHT-text file");
  EXPECT_EQ(FileDialogs()[0].initialPath.str(), "*.txt");
  ASSERT_EQ(ProgramStarts().size(), 1u);
  EXPECT_EQ(ProgramStarts()[0].program.str(), (getExePath() + "tilewarp").str());
  // Show value 0 is SW_HIDE, so no window of the converter appears.
  EXPECT_EQ(ProgramStarts()[0].show, 0);
}

TEST_F(ProgramsTest, TheImportDialogStartsInTheFitsFolder) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  // No answer is set up, so the dialog is cancelled, yet its title, folder and filter are still
  // recorded.
  Command(f->m_hWnd, ID_CONVERT_UVF_ZID);  // cancelled
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs()[0].title.str(), "Input FITS file");
  EXPECT_EQ(FileDialogs()[0].initialPath.str(), (getExePath() + ".").str()) << "a fresh profile's FITS folder";
  EXPECT_NE(FileDialogs()[0].filter.Find("*.fts;*.fits;*.uvf;*.uvfits"), -1);
}

// The import hands the new file over in-process; a file that is current already changes nothing.
TEST_F(ProgramsTest, AnImportedFileBecomesCurrent) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  const std::string path = WriteFixture("imported.zid");
  // The message carries a bare pointer. SendMessage returns only after the handler is done, so the
  // string outlives its use.
  f->SendMessage(WM_ZID_IMPORTED, 0, (LPARAM)path.c_str());
  EXPECT_EQ(f->CurrentZID().str(), path);
  EXPECT_EQ(f->ZIDFiles().size(), 1u);
  f->SendMessage(WM_ZID_IMPORTED, 0, (LPARAM)path.c_str());
  EXPECT_EQ(f->ZIDFiles().size(), 1u);
  // The fixture holds two sources; a second hand-over that filled the combo again without clearing
  // it would show four.
  EXPECT_EQ(f->SourceCombo().GetCount(), 2);
}

TEST_F(ProgramsTest, TheAboutBoxOpensTheChangeLogInTheTextEditor) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  const std::string log = (getExePath() + "qel_changelog.txt").str();
  ASSERT_TRUE(std::filesystem::exists(log)) << "installed beside the program";
  // The handler runs while the box is open. The change log is opened first, and IDOK then ends the
  // modal loop so that the command can return.
  OnNextDialog(IDD_ABOUTBOX, [&](HWND dlg) {
    EXPECT_EQ(TitleOf(CWnd::FromHandle(dlg)), "About QelImager");
    Command(dlg, IDC_CHANGE_LOG);
    Command(dlg, IDOK);
  });
  Command(f->m_hWnd, ID_APP_ABOUT);
  // Opening the log is recorded as a program start, with the log's path as its only argument.
  ASSERT_EQ(ProgramStarts().size(), 1u);
  ASSERT_EQ(ProgramStarts()[0].args.size(), 1u);
  EXPECT_EQ(ProgramStarts()[0].args[0].str(), log);
}

}  // namespace

}  // namespace skymap_programs_test
