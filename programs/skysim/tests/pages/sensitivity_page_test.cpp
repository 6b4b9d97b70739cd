// The "Sensitivity modeling" page: choosing the input, typing SEFDs, the checks before a run, a run, and the
// profile over a restart.
#include <gtest/gtest.h>

#include <zid/AUVXFqTbl.h>

#include "skysim_pages_util.h"

namespace pages_sensitivity_page_test {
using namespace skysimtest;

namespace {
class SensitivityPage : public ZidPageTest {
protected:
  AMPage4& Page() { return frame->pagesWnd.page4; }
  HWND Hwnd() { return Page().m_hWnd; }
  // Channel spacing times channel count, taken from the first IF. It needs at least two channels,
  // and returns -1 for a file that cannot be opened, which the caller's check for a positive width
  // catches.
  static double Bandwidth(const CString& path) {
    AUVXFile f;
    if (!f.Open(path, 0)) return -1;
    AUVXFqTbl fq(f);
    return (fq.GetFreq(1, 0, 0) - fq.GetFreq(0, 0, 0)) * fq.GetChannels();
  }
};
}  // namespace

TEST_F(SensitivityPage, ChoosingAnInputGivesTheSntOutputAndTheScanAndBandFromTheFile) {
  // The suffix goes before the extension and is added to an earlier one such as "_mdl", not put in
  // its place.
  EXPECT_EQ(AMPage4::OutputFor("/d/x/a.zid"), "/d/x/a_snt.zid");
  EXPECT_EQ(AMPage4::OutputFor("/sim/obs_mdl.zid"), "/sim/obs_mdl_snt.zid");
  const CString in = Zid("choose", {Effelsberg(), Westerbork(), Onsala()}, 3, 200, 20);
  ASSERT_FALSE(in.IsEmpty());
  AnswerFileDialog(in);
  Command(Hwnd(), AMPage4::IDC_IN_BROWSE);
  EXPECT_EQ(Page().zidIn, in);
  EXPECT_EQ(Page().zidOut, TempPath("choose") + "/TestSrc_mdl_snt.zid");
  EXPECT_EQ(Text(Hwnd(), AMPageZID::IDC_OUT_PATH), Page().zidOut);
  // The scan duration starts out as the file's integration time, the step of 20 given to Zid.
  EXPECT_DOUBLE_EQ(Page().sefds.scanDuration, 20);
  const double DF = Bandwidth(in);
  EXPECT_GT(DF, 0);
  EXPECT_DOUBLE_EQ(Page().sefds.bandwidth, DF);
  EXPECT_EQ(Text(Hwnd(), AMPage4::IDC_DT), "20");
  EXPECT_EQ(Text(Hwnd(), AMPage4::IDC_DF), valToStr(DF));
  // The SEFD table takes its shape from the file: one row per telescope and one column per IF.
  ASSERT_EQ(Page().sefds.count(), 3);
  EXPECT_EQ(Page().sefds(0).sefd.count(), 3);
  EXPECT_EQ(Page().table.columns(), 3);
  EXPECT_EQ(Page().table.hdrCellAsStr(0, 3, nullptr), "SEFD IF3");
  EXPECT_EQ(Page().table.hdrCellAsStr(3, 0, nullptr), "ON (#3)  ");
  // Not a ZID: nothing changes.
  std::ofstream(TempPath("junk.zid").GetString()) << "junk";
  AnswerFileDialog(TempPath("junk.zid"));
  Command(Hwnd(), AMPage4::IDC_IN_BROWSE);
  EXPECT_EQ(Page().zidIn, in);
}

TEST_F(SensitivityPage, ACellTakesOnlyASimpleNumber) {
  ASSERT_TRUE(Page().TakeInput(Zid("cells", {Effelsberg(), Westerbork()})));
  AMTlscSfdTbl& t = Page().table;
  // The cases build on each other, as the cell keeps its value between them. Refused texts such as
  // "-0", ".0" and the empty one leave the earlier 2.5, while a plain "0" is stored.
  const struct {
    const char* typed;
    double stored;
  } cases[] = {{"abc", 0}, {"2.5", 2.5}, {"-0", 2.5}, {".0", 2.5}, {"", 2.5}, {"0", 0}, {"1e3", 1000}};
  for (const auto& c : cases) {
    // The call returns 1 even for a text that is refused, so only the stored value tells the two
    // apart.
    EXPECT_EQ(t.setCellStr(2, 2, c.typed), 1);
    EXPECT_DOUBLE_EQ(Page().sefds(1).sefd(1), c.stored) << c.typed;
  }
  EXPECT_EQ(t.cellAsStr(2, 2, nullptr), "1000");
  EXPECT_EQ(t.setCellStr(2, 3, "5"), 1) << "beyond the IFs: nothing to store";
  EXPECT_EQ(Page().sefds(1).sefd.count(), 2);
}

TEST_F(SensitivityPage, ApplyChecksTheInputThenAddsNoiseToTheSntFile) {
  const CString in = Zid("run", {Effelsberg(), Westerbork()});
  const CString three = Zid("three", {Effelsberg(), Westerbork(), Onsala()});
  const CString stepless = Zid("stepless", {Effelsberg(), Westerbork()});
  // The header is patched on disk, so this needs a file apart from the one used for the real run.
  SetTimeStep(stepless, -1);
  ASSERT_TRUE(Page().TakeInput(in));
  // Both telescopes get an SEFD in both IFs before any run.
  for (int r = 0; r < 2; ++r) Page().sefds(r).sefd(0) = Page().sefds(r).sefd(1) = 1000;
  const struct {
    CString input;
    const char* message;
  } refused[] = {{TempPath("none.zid"), "Can`t open Input ZID-File. Please select valid file."},
                 {stepless, "Integration time of the file must be positive."},
                 {three, "The telescopes of the file differ from the table. Choose the input again."}};
  for (const auto& c : refused) {
    // Setting the path directly leaves the table as it was built for the first input, which is how
    // a file with three telescopes comes to disagree with it.
    Page().zidIn = c.input;
    ExpectBox(IDOK, c.message);
    EXPECT_EQ(Page().Apply(), 0) << c.message;
  }
  EXPECT_EQ(Boxes().size(), 3u);
  // The checks come before any writing, so a refused run leaves no output file.
  EXPECT_FALSE(std::filesystem::exists(Page().zidOut.GetString()));

  Page().zidIn = in;
  // Apply has to read these edit fields itself: the members still hold the values from the file
  // until it runs.
  SetText(::GetDlgItem(Hwnd(), AMPage4::IDC_DT), "100");
  SetText(::GetDlgItem(Hwnd(), AMPage4::IDC_DF), "1e6");
  EXPECT_EQ(Page().Apply(), 1);
  EXPECT_DOUBLE_EQ(Page().sefds.scanDuration, 100);
  EXPECT_DOUBLE_EQ(Page().sefds.bandwidth, 1e6);
  const auto before = ReadRecords(in), after = ReadRecords(Page().zidOut);
  ASSERT_EQ(before.size(), after.size());
  ASSERT_FALSE(after.empty());
  int changed = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    auto a = after[i], b = before[i];
    // The noise values cannot be predicted, so the test only counts the records whose first value
    // has moved.
    changed += a.v(0, 0, 0).re != b.v(0, 0, 0).re;
    EXPECT_EQ(b.v(0, 0, 0).re, 1.0f) << "the input stays";
  }
  EXPECT_GT(changed, 0);
}

TEST_F(SensitivityPage, TheSettingsSurviveACloseAndRestartWithTheStoredScanAndBand) {
  const CString in = Zid("profile", {Effelsberg(), Westerbork()}, 2);
  ASSERT_TRUE(Page().TakeInput(in));
  Page().zidOut = TempPath("noisy.zid");
  Page().sefds(0).sefd(1) = 450;
  Page().sefds(1).sefd(0) = 33.5;
  // Both numbers differ from what the file would give, for instance 60 against its step of 20, so
  // the restart must take them from the profile and not derive them again from the input.
  Page().sefds.scanDuration = 60;
  Page().sefds.bandwidth = 8e6;
  Restart();
  EXPECT_EQ(Page().zidIn, in);
  EXPECT_EQ(Page().zidOut, TempPath("noisy.zid"));
  ASSERT_EQ(Page().sefds.count(), 2);
  EXPECT_DOUBLE_EQ(Page().sefds(0).sefd(1), 450);
  EXPECT_DOUBLE_EQ(Page().sefds(1).sefd(0), 33.5);
  EXPECT_DOUBLE_EQ(Page().sefds.scanDuration, 60);
  EXPECT_DOUBLE_EQ(Page().sefds.bandwidth, 8e6);
  EXPECT_EQ(Text(Hwnd(), AMPage4::IDC_DF), valToStr(8e6));
  EXPECT_EQ(ProfileValue("SKYSIM-PROCESS4", "NIFS"), "2");
  // The key holds the telescope and then the IF, both counted from 0, so this is sefds(0).sefd(1).
  EXPECT_EQ(ProfileValue("SKYSIM-PROCESS4", "TLSC SEFD0_1"), "450");
  EXPECT_EQ(ProfileValue("SKYSIM-PROCESS4", "DT"), "60");
}

}  // namespace pages_sensitivity_page_test
