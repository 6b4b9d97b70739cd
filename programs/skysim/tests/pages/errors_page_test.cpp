// The "Errors" page: choosing the input, typing into the error table, the checks before a run, a run in place
// under a second spelling of the input, and the profile over a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <platcore/profile.h>

#include "page3/AMSetValDlg.h"
#include "skysim_pages_util.h"

namespace pages_errors_page_test {
using namespace skysimtest;

namespace {
// Works the "Errors" page on small files made by Zid, each in a folder of its own name. Taking an
// input fills the paths, one error row per telescope and the time range in ti. The tests then
// change the rows through the table or directly, and run Apply or restart the program. Results are
// read back from the records, the folder's content and the stored profile. Table cells count from
// 1, while errors(i) counts from 0.
class ErrorsPage : public ZidPageTest {
protected:
  AMPage3& Page() { return frame->pagesWnd.page3; }
  HWND Hwnd() { return Page().m_hWnd; }
};
}  // namespace

TEST_F(ErrorsPage, ChoosingAnInputMakesItTheOutputWithIntervalsOfAtMostFiveMinutes) {
  // The interval is the file's span, but at most 300 s: 200 s make one interval, and 3600 / 300
  // make 12.
  const struct {
    const char* name;
    double stop;
    double TD;
    const char* count;
  } cases[] = {{"short", 200, 200, "(1)"}, {"long", 3600, 300, "(12)"}};
  for (const auto& c : cases) {
    const CString in = Zid(c.name, {Effelsberg(), Westerbork(), Onsala()}, 2, c.stop);
    ASSERT_FALSE(in.IsEmpty());
    AnswerFileDialog(in);
    Command(Hwnd(), AMPage3::IDC_IN_BROWSE);
    EXPECT_EQ(Page().zidIn, in) << c.name;
    EXPECT_EQ(Page().zidOut, in) << c.name;
    EXPECT_EQ(Text(Hwnd(), AMPageZID::IDC_OUT_PATH), in) << c.name;
    ASSERT_EQ(Page().errors.count(), 3) << c.name;
    EXPECT_EQ(Page().errors(2).name, "ON");
    EXPECT_EQ(Page().ti.AT, 0);
    // The file's span reaches half a step beyond the first and last record.
    EXPECT_NEAR(Page().ti.TS, -10, 1e-3) << c.name;
    EXPECT_NEAR(Page().ti.TD, c.TD, 1e-3) << c.name;
    // The exact rule behind the rounded value above, taken from the span the page itself holds.
    EXPECT_EQ(Page().ti.TD, std::min(Page().ti.TE - Page().ti.TS, 300.0)) << c.name;
    const CString text = Text(Hwnd(), AMPage3::IDC_TI_TEXT);
    EXPECT_EQ(text, Page().IntervalText());
    // The number of intervals in brackets ends the text, so only its tail is compared.
    EXPECT_EQ(text.Right((int)strlen(c.count)), c.count) << text;
    EXPECT_EQ(Title(frame->m_hWnd), "Untitled (VLBI configuration) - Skysim") << "not the current page";
  }
  // A file that is not a ZID changes nothing.
  const CString before = Page().zidIn;
  // The temporary stream closes at the end of the statement, so the text is on disk when the page
  // tries to open the file.
  std::ofstream(TempPath("junk.zid").GetString()) << "not a zid file";
  AnswerFileDialog(TempPath("junk.zid"));
  Command(Hwnd(), AMPage3::IDC_IN_BROWSE);
  EXPECT_EQ(Page().zidIn, before);
  EXPECT_EQ(Page().errors.count(), 3);
}

TEST_F(ErrorsPage, ACellTakesOnlyASimpleNumberAndCommonValuesSkipSwitchedOffColumns) {
  const CString in = Zid("cells", {Effelsberg(), Westerbork()});
  ASSERT_TRUE(Page().TakeInput(in));
  AMTlscErrTbl& t = Page().table;
  // The cases build on each other: a refused text leaves the value stored before it, so "abc",
  // "-0" and ".0" still show 2.5 and "1x" still shows -1e-3. Spaces around a number are accepted.
  const struct {
    const char* typed;
    double stored;
  } cases[] = {{"2.5", 2.5}, {"abc", 2.5}, {"-0", 2.5}, {".0", 2.5}, {"0", 0}, {" -1e-3 ", -1e-3}, {"1x", -1e-3}};
  for (const auto& c : cases) {
    // The call returns 1 for a refused text too; only the stored value tells the difference.
    EXPECT_EQ(t.setCellStr(1, 4, c.typed), 1);
    EXPECT_DOUBLE_EQ(Page().errors(0).rate, c.stored) << c.typed;
  }
  EXPECT_EQ(t.cellAsStr(1, 4, nullptr), valToStr(-1e-3));
  EXPECT_EQ(t.hdrCellAsStr(2, 0, nullptr), "WB (#2)  ");
  EXPECT_EQ(t.hdrCellAsStr(0, 3, nullptr), "Phase 0 [deg]");
  // The walk steps by the value times the integration time: a rate. The amplitude error is a fixed gain.
  EXPECT_EQ(t.hdrCellAsStr(0, 1, nullptr), "Ph. err [Deg/s]");
  EXPECT_EQ(t.hdrCellAsStr(0, 2, nullptr), "Ampl. err [dB]");

  // Phase errors off: a phase-error cell and a phase-0 cell hold one enabled cell.
  Page().errors.usePhaseErrors = 0;
  // The corners are given as row and column, twice: this is row 1, columns 1 to 3, of which column
  // 1 is switched off.
  t.getSelectRect() = ASelectRect{1, 1, 1, 3};
  int r = 0, c = 0;
  EXPECT_EQ(t.EnabledInSelection(r, c), 2);  // ampl. error and phase 0
  t.getSelectRect() = ASelectRect{1, 1, 2, 1};
  EXPECT_EQ(t.EnabledInSelection(r, c), 0);
  t.getSelectRect() = ASelectRect{2, 3, 1, 1};  // either corner first
  EXPECT_EQ(t.EnabledInSelection(r, c), 4);
  // r and c receive the first enabled cell in table order, here row 1, column 2, even though the
  // selection was anchored at its lower right corner.
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 2);
  // Writes to the four enabled cells of the last selection and skips the phase errors in column 1.
  t.SetSelected(7);
  EXPECT_DOUBLE_EQ(Page().errors(0).phaseErr, 0);
  EXPECT_DOUBLE_EQ(Page().errors(1).ampErr, 7);
  EXPECT_DOUBLE_EQ(Page().errors(1).phase0, 7);
  // With both kinds off, columns 1 and 2 are closed; phase 0 and rate have no switch and stay
  // open.
  Page().errors.useAmpErrors = 0;
  t.getSelectRect() = ASelectRect{1, 1, 2, 2};
  EXPECT_EQ(t.EnabledInSelection(r, c), 0);

  // The menu's common value: the dialog shows the first enabled cell and OK sets every enabled one.
  t.getSelectRect() = ASelectRect{1, 3, 2, 4};
  CString shown;
  OnNextDialog(AMSetValDlg::IDD, [&](HWND d) {
    shown = Text(d, 1000);
    SetText(::GetDlgItem(d, 1000), "0.125");
    Command(d, IDOK);
  });
  Command(t.m_hWnd, ID_SET_SELECTED_VALUE);
  // The first enabled cell is phase 0 of the first telescope, set to 7 above.
  EXPECT_EQ(shown, "7");
  EXPECT_DOUBLE_EQ(Page().errors(0).phase0, 0.125);
  EXPECT_DOUBLE_EQ(Page().errors(1).rate, 0.125);
}

TEST_F(ErrorsPage, ApplyRefusesAnUnreadableInputNoErrorKindABadStepAndOtherTelescopes) {
  const CString two = Zid("two", {Effelsberg(), Westerbork()});
  const CString three = Zid("three", {Effelsberg(), Westerbork(), Onsala()});
  const CString stepless = Zid("stepless", {Effelsberg(), Westerbork()});
  // Sets the step in the file to 0, and the block below makes sure that the header really holds it
  // before the case relies on it.
  SetTimeStep(stepless, 0);
  {
    AUVXFile f;
    ASSERT_TRUE(f.Open(stepless, 0));
    AUVXHeader h(f);
    ASSERT_EQ(val(h.minTimeStep), 0.0);
  }
  // The table holds two telescopes from here on, which is what makes the file with three differ.
  ASSERT_TRUE(Page().TakeInput(two));
  const auto before = ReadRecords(two);
  const struct {
    const char* name;
    CString input;
    int phase, ampl;
    const char* message;
  } cases[] = {
      {"missing", TempPath("none.zid"), 1, 1, "Can`t open Input ZID-File. Please select valid file."},
      {"no kind", two, 0, 0, "Not selected Errors type. Please select Errors type."},
      {"step 0", stepless, 1, 1, "Integration time of the file must be positive."},
      {"other telescopes", three, 1, 1, "The telescopes of the file differ from the table. Choose the input again."},
  };
  for (const auto& c : cases) {
    // Input and output are set directly, without TakeInput, so the table keeps the rows of the
    // first file.
    Page().zidIn = Page().zidOut = c.input;
    Page().errors.usePhaseErrors = c.phase;
    Page().errors.useAmpErrors = c.ampl;
    ExpectBox(IDOK, c.message);
    EXPECT_EQ(Page().Apply(), 0) << c.name;
    // The case's index plus one: each refusal shows exactly one box.
    EXPECT_EQ(Boxes().size(), (size_t)(&c - cases + 1)) << c.name;
  }
  EXPECT_EQ(ReadRecords(two).size(), before.size());
  // Just the input is left in the folder, so no refused run has put a file beside it.
  EXPECT_EQ(FilesIn(TempPath("two")).size(), 1u);
}

TEST_F(ErrorsPage, AnOutputSpelledOtherwiseIsTheInputAndIsRewrittenInPlace) {
  const CString in = Zid("place", {Effelsberg(), Westerbork()});
  ASSERT_TRUE(Page().TakeInput(in));
  Page().errors(0).phase0 = 90;
  // The same file under a different string; a plain comparison of the paths would take it for a
  // second file.
  Page().zidOut = TempPath("place") + "/./" + "TestSrc_mdl.zid";
  ASSERT_NE(Page().zidOut, Page().zidIn);
  EXPECT_EQ(Page().Apply(), 1);
  const auto recs = ReadRecords(in);
  // Without records the loop below would pass without checking anything.
  ASSERT_FALSE(recs.empty());
  for (auto r : recs) {
    // A station's phase cancels against itself, so a record of one antenna alone would show no
    // turn.
    if (r.g.ant1 == r.g.ant2) continue;
    // (1, 0) turned by +90 degrees on baseline 1-2.
    EXPECT_NEAR(r.v(0, 0, 0).re, 0, 1e-6);
    EXPECT_NEAR(r.v(0, 0, 0).im, 1, 1e-6);
  }
  EXPECT_EQ(FilesIn(TempPath("place")).size(), 1u) << "no scratch file or copy beside the input";
}

TEST_F(ErrorsPage, TheSettingsSurviveACloseAndRestart) {
  const CString in = Zid("profile", {Effelsberg(), Westerbork()});
  ASSERT_TRUE(Page().TakeInput(in));
  // Differs from the input, so the two paths are seen to be stored separately.
  Page().zidOut = TempPath("out.zid");
  Page().errors.useAmpErrors = 0;
  Page().errors(1).phaseErr = 3.5;
  // So small that it comes back only if the profile text keeps the exponent.
  Page().errors(1).delayAcc = -2e-18;
  Page().ti.TD = 120;
  Restart();
  // Page() is called anew for each check, so it goes through the frame that Restart leaves.
  EXPECT_EQ(Page().zidIn, in);
  EXPECT_EQ(Page().zidOut, TempPath("out.zid"));
  EXPECT_EQ(Page().errors.useAmpErrors, 0);
  EXPECT_EQ(Page().errors.usePhaseErrors, 1);
  ASSERT_EQ(Page().errors.count(), 2);
  EXPECT_EQ(Page().errors(1).name, "WB");
  EXPECT_DOUBLE_EQ(Page().errors(1).phaseErr, 3.5);
  EXPECT_DOUBLE_EQ(Page().errors(1).delayAcc, -2e-18);
  EXPECT_DOUBLE_EQ(Page().ti.TD, 120);
  EXPECT_NEAR(Page().ti.TS, -10, 1e-3);
  EXPECT_EQ(Text(Hwnd(), AMPage3::IDC_TI_TEXT), Page().IntervalText());
  EXPECT_EQ(Text(Hwnd(), AMPageZID::IDC_IN_PATH), in);
  // The number at the end of a key is the row counted from 0: PHASEERR1 belongs to WB, and ID0
  // holds telescope 1.
  EXPECT_EQ(ProfileValue("SKYSIM-PROCESS3", "TLSC PHASEERR1"), "3.5");
  EXPECT_EQ(ProfileValue("SKYSIM-PROCESS3", "PHASE ERR UNIT"), "Deg/s");
  EXPECT_EQ(ProfileValue("SKYSIM-PROCESS3", "NTLSCS"), "2");
  EXPECT_EQ(ProfileValue("SKYSIM-PROCESS3", "TLSC ID0"), "1");
  // Rows are read only while the input opens.
  std::filesystem::remove(in.GetString());
  // Emptied first, so that rows found afterwards could only come from LoadSettings.
  Page().errors.Free();
  Page().LoadSettings();
  EXPECT_EQ(Page().errors.count(), 0);
  // The interval is loaded from the profile even though the input is gone.
  EXPECT_DOUBLE_EQ(Page().ti.TD, 120);
}

}  // namespace pages_errors_page_test
