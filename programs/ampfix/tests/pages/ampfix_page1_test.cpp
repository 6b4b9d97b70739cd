// The amplitude calibrations' pages in the main dialog: the text page's checks with their messages, "Browse..."
// and "Edit...", the editor holding a text beyond 64K that "Save" writes back whole through a scratch file, and
// the table page offered only for a file with both tables. With PLAT_SHOTS naming a folder the pages and the
// editor are kept there as pictures.
#include <QGuiApplication>
#include <QImage>

#include <cstdlib>

#include "amplitude_sim.h"
#include "ampfix_test_util.h"
#include "pages/ATXTEditDlg.h"

namespace pages_ampfix_page1_test {

namespace {

using namespace ampfixtest;

class Page1Test : public AmpfixTest {};

TEST_F(Page1Test, ChecksBrowseAndEdit) {
  const std::string in = WriteFixture();
  const std::string text = Work("cal.txt");
  // The first setup's calibration text, and notes after it to beyond 64K.
  std::string big = ampsim::CalText(calsim::Fixture(5), 1);
  while (big.size() < 100000) big += "! a note on the receivers of the stations, kept with the text\r\n";
  writeAll(text, big);
  ScriptedDlg dlg;
  Run(dlg, in, [&](HWND) {
    AmpfixPage1& page = dlg.m_pages.m_page1;
    dlg.m_kindTbl.SetSelectOneCell(1, 1);
    Pump();
    ASSERT_TRUE(IsWindowVisible(page.m_hWnd));
    ASSERT_EQ(page.m_fqTbl.GetFreqSels(), 2);
    EXPECT_EQ(page.m_table.rows(), 2);
    EXPECT_EQ(page.m_table.CountUsed(), 2) << "every setup starts marked";

    // "Add task" with the texts missing: the first marked setup's cell is selected.
    ExpectBox(IDOK, "Invalid text calibration file name");
    AddTask(dlg, 1);
    EXPECT_TRUE(dlg.m_tasks.count() == 0);
    EXPECT_EQ(page.m_table.getSelectRect().anchorRow, 1);
    EXPECT_EQ(page.m_table.getSelectRect().anchorCol, 3);
    page.m_table.changeCell(1, 1);
    page.m_table.changeCell(2, 1);
    ExpectBox(IDOK, "Not found selected frequency ID.");
    AddTask(dlg, 1);
    EXPECT_EQ(page.Check(0), 0);

    // "Browse..." on the second setup, then "Edit..." on it.
    page.m_table.changeCell(2, 1);
    page.m_table.SetSelectOneCell(2, 3);
    Pump();
    AnswerFileDialog(text.c_str());
    Command(page.m_hWnd, AmpfixPage1::IDC_BROWSE_FILE);
    ASSERT_EQ(FileDialogs().size(), 1u);
    const plat::FileDialogCall call = FileDialogs()[0];
    EXPECT_TRUE(call.open);
    EXPECT_EQ(call.title.str(), "Open Calibration text file");
    EXPECT_EQ(call.filter.str().rfind("Calibration text file (*.*)|*.*|", 0), 0u);
    EXPECT_EQ(call.defaultExt.str(), "txt");
    EXPECT_EQ(page.m_names(1).str(), text);
    EXPECT_EQ(page.Check(0), 1);
    Shot(dlg.m_hWnd, "ampfix-page1");

    bool edited = false;
    OnNextDialog(IDD_TXT_EDIT, [&](HWND e) {
      edited = true;
      Pump();
      char caption[512] = {0};
      GetWindowText(e, caption, sizeof caption);
      EXPECT_EQ(std::string(caption), "Edition of the Calibration File: " + text);
      HWND box = GetDlgItem(e, ATXTEditDlg::IDC_TEXT);
      ASSERT_NE(box, nullptr);
      std::string shown((size_t)GetWindowTextLength(box) + 1, '\0');
      shown.resize((size_t)GetWindowText(box, shown.data(), (int)shown.size()));
      EXPECT_EQ(shown.size(), big.size()) << "the whole text, beyond 64K";
      EXPECT_TRUE(shown == big);
      Shot(e, "ampfix-editor");
      SetText(box, (big + "! added\r\n").c_str());
      SendMessage(box, EM_SETMODIFY, TRUE, 0);
      Command(e, IDOK);
    });
    Command(page.m_hWnd, AmpfixPage1::IDC_EDIT_FILE);
    EXPECT_TRUE(edited);
    EXPECT_TRUE(readAll(text) == big + "! added\r\n");
    EXPECT_EQ(FolderOf(text), (std::set<std::string>{"x.zid", "x.zid.json", "cal.txt"})) << "no scratch is left";

    // Cancel writes nothing; a text that cannot be opened is said.
    OnNextDialog(IDD_TXT_EDIT, [&](HWND e) {
      SetText(GetDlgItem(e, ATXTEditDlg::IDC_TEXT), "gone");
      SendMessage(GetDlgItem(e, ATXTEditDlg::IDC_TEXT), EM_SETMODIFY, TRUE, 0);
      Command(e, IDCANCEL);
    });
    Command(page.m_hWnd, AmpfixPage1::IDC_EDIT_FILE);
    EXPECT_TRUE(readAll(text) == big + "! added\r\n");
    page.m_names(1) = Work("missing.txt").c_str();
    ExpectBox(IDOK, "It is impossible to open file : ");
    Command(page.m_hWnd, AmpfixPage1::IDC_EDIT_FILE);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text.str(), "It is impossible to open file : " + Work("missing.txt"));

    // A readable text lets the task in.
    page.m_names(1) = text.c_str();
    AddTask(dlg, 1);
    EXPECT_EQ(Listed(dlg), std::vector<int>{1});
  });
}

TEST_F(Page1Test, TheTablePageIsOfferedForAFileWithBothTables) {
  calsim::Observation o = calsim::Fixture(5);
  o.withTY = false;
  const std::string without = Work("no_ty.zid");
  ASSERT_EQ(calsim::Write(without, o), 1);
  {
    ScriptedDlg dlg;
    Run(dlg, without, [&](HWND) { EXPECT_EQ(dlg.m_kinds.Kind(2).available, 0); });
  }
  ScriptedDlg dlg;
  Run(dlg, WriteFixture(), [&](HWND) {
    EXPECT_EQ(dlg.m_kinds.Kind(2).available, 1);
    dlg.m_kindTbl.SetSelectOneCell(2, 1);
    Pump();
    EXPECT_TRUE(IsWindowVisible(dlg.m_pages.m_page2.m_hWnd));
    AddTask(dlg, 2);
    EXPECT_EQ(Listed(dlg), std::vector<int>{2});
    Shot(dlg.m_hWnd, "ampfix-page2");
  });
}

}  // namespace

}  // namespace pages_ampfix_page1_test
