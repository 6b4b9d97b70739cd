// The main dialog over a three-IF file: what it shows, the table edits, the runs and their bar texts, the
// refusals, Break during a run and a failed write, and its picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "ChansliceDlg.h"
#include "res/resource.h"
#include "viewer/AUVXSheet.h"
#include "viewer/ViewerEntries.h"
#include "test_util.h"
#include "write_faults.h"
#include "zid/AUVXFqTbl.h"
#include "zid_work_util.h"

namespace chanslice_dialog_test {

namespace {

using namespace zidtest;

class ChansliceDialogTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 60000;
  }

  // Four records with 1 Stokes product, 3 IFs and 16 channels. With the default name the dialog
  // proposes obs_bc.zid as output, a name the tests rely on.
  std::string WriteInput(const char* name = "obs.zid") {
    std::vector<AUVXGroup> recs;
    for (int n = 0; n < 4; ++n) recs.push_back(rec(10.0 * n, 1, 1, 2, 1));
    auto fq = freqTable(3, 16, 1);
    auto nx = indexOf(recs, 2451545.25);
    auto su = sourceTable({1});
    const std::string path = TempPath(name).str();
    EXPECT_TRUE(writeRecords(path, {1, 3, 16, 0}, recs, markedValues, {su.get(), fq.get(), nx.get()}));
    return path;
  }

  bool Run(CChansliceDlg& dlg, const std::function<void(HWND)>& fn) { return RunDialog(dlg, IDD_CHANSLICE_DIALOG, fn); }

};

// Goes the whole way of a user: defaults, table edits, the run, then the output read directly and
// once more through the viewer. The windows are 3-10 of IF 1 and 9-16 of IF 3.
TEST_F(ChansliceDialogTest, ShowsTheFileAndCutsTheChosenWindows) {
  const std::string in = WriteInput();
  CChansliceDlg dlg(in.c_str());
  EXPECT_TRUE(Run(dlg, [&](HWND h) {
    char caption[64] = {0};
    GetWindowText(h, caption, sizeof caption);
    EXPECT_STREQ(caption, "Chanslice");
    EXPECT_EQ(ItemText(h, IDC_INPUT), in);
    EXPECT_EQ(ItemText(h, IDC_OUTPUT), TempPath("obs_bc.zid").str());
    EXPECT_EQ(ItemText(h, IDC_MAX_CHANNELS), "16");
    EXPECT_EQ(ItemText(h, IDC_BAND_SIZE), "8");
    // The bar stays hidden until a run has something to show.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, IDC_PROGRESS)));
    // An assertion that ends the callback, since the table rows used next exist only if there is
    // one item per IF.
    ASSERT_EQ(dlg.m_items.count(), 3);
    // Row 0 is the heading row, so table row r belongs to IF r. Column 1 holds the tick and column
    // 2 the start channel.
    EXPECT_STREQ(dlg.m_table.hdrCellAsStr(2, 0, nullptr).GetString(), "IF#2 ");
    dlg.m_table.changeCell(2, 1);  // IF 2 unticked
    // The start channel of an unticked IF cannot be edited.
    EXPECT_EQ(dlg.m_table.isEnableAutoEdit(2, 2), 0);
    EXPECT_EQ(dlg.m_table.setCellStr(1, 2, "3"), 1);
    EXPECT_EQ(dlg.m_table.setCellStr(3, 2, "9"), 1);  // window 9-16
    // The run takes place inside the button press, so its outcome can be checked on the very next
    // line.
    PressButton(h, IDOK);
    EXPECT_EQ(ItemText(h, IDC_PROGRESS), "SUCCESS");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDOK)));
  }));
  AUVXFile f;
  ASSERT_TRUE(f.Open(TempPath("obs_bc.zid").str().c_str(), 0));
  EXPECT_EQ(f.IFs(), 2);
  EXPECT_EQ(f.channels(), 8);
  AUVXFile g;
  ASSERT_TRUE(g.Open(in.c_str(), 0));
  AUVXFqTbl before(g), after(f);
  // Start channel 3 is channel index 2 of input IF 0.
  EXPECT_DOUBLE_EQ(after.GetStartIFFq(0, 0), before.GetFreq(2, 0, 0));
  // Start channel 9 is channel index 8. Input IF 2 becomes output IF 1, because the unticked IF
  // between them is gone.
  EXPECT_DOUBLE_EQ(after.GetStartIFFq(1, 0), before.GetFreq(8, 2, 0));
  f.Close();

  // The output reopens in the viewer with the cut's shape and its two-IF frequency table.
  const std::string out = TempPath("obs_bc.zid").str();
  bool seen = false;
  // The handler must be registered before Peekfile is called: that call returns only after the
  // dialog is closed, so all checks on the viewer run from within it.
  OnNextDialog(("PEEKFILE (" + out + ")").c_str(), [&](HWND h) {
    seen = true;
    auto* sheet = static_cast<AUVXSheet*>(CWnd::FromHandle(h));
    char buf[64] = {0};
    ::GetWindowText(FindById(h, AUVXPage1::IDC_CHANNELS), buf, sizeof buf);
    EXPECT_STREQ(buf, "8");
    ::GetWindowText(FindById(h, AUVXPage1::IDC_RECORDS), buf, sizeof buf);
    EXPECT_STREQ(buf, "4");
    // The page is activated before its list is looked up, since a property sheet makes a page's
    // window when the page is first shown.
    sheet->SetActivePage(1);
    HWND tables = FindById(sheet->page2.m_hWnd, AUVXPage2::IDC_TABLES);
    int fq = -1;
    for (int k = 0; k < (int)::SendMessage(tables, LB_GETCOUNT, 0, 0); ++k) {
      char line[64] = {0};
      ::SendMessage(tables, LB_GETTEXT, (WPARAM)k, (LPARAM)line);
      // The table is found by its name in the list line and not by a fixed position, so the order
      // of tables in the file does not matter.
      if (std::string(line).find("FQ") != std::string::npos) fq = k;
    }
    ASSERT_GE(fq, 0);
    Select(tables, fq);
    int perIF = 0;
    for (int c = 0; c < sheet->page2.Cells().columns(); ++c) {
      const std::string head = sheet->page2.Cells().hdrCellAsStr(0, c, nullptr).str();
      if (head.find("IF FREQ") != std::string::npos || head.find("BANDWIDTH") != std::string::npos) {
        // A heading shows the element count in brackets, and a column with one value per IF must
        // now say 2.
        EXPECT_NE(head.find("[2"), std::string::npos) << head;
        ++perIF;
      }
    }
    // At least IF FREQ and BANDWIDTH must have been met; without this count, missing columns would
    // pass unnoticed.
    EXPECT_GE(perIF, 2);
    Command(h, IDCANCEL);
  });
  EXPECT_EQ(Peekfile(out.c_str()), 0);
  // Proves that the viewer opened and the handler ran, as its checks would otherwise be skipped
  // silently.
  EXPECT_TRUE(seen);
}

TEST_F(ChansliceDialogTest, RefusalsAndFailuresShowTheirMessages) {
  const std::string in = WriteInput();
  CChansliceDlg dlg(in.c_str());
  // The expected boxes are listed in the order of the four button presses below. The last one
  // names only a part of its text, the folder that does not exist.
  ExpectBox(IDOK, "Invalid new band size");
  ExpectBox(IDOK, "Invalid start channel for IF#1");
  ExpectBox(IDOK, "Output file is the input file.");
  ExpectBox(IDOK, "no/such");
  EXPECT_TRUE(Run(dlg, [&](HWND h) {
    // 16 is the full channel count of the file, and a new band must be smaller than that.
    SetDlgItemText(h, IDC_BAND_SIZE, "16");
    PressButton(h, IDOK);
    SetDlgItemText(h, IDC_BAND_SIZE, "8");
    // With 8 channels a window from 10 would end at 17, beyond channel 16. The start is put back
    // to 1 afterwards so that the next refusal has only one cause.
    dlg.m_table.setCellStr(1, 2, "10");
    PressButton(h, IDOK);
    dlg.m_table.setCellStr(1, 2, "1");
    SetDlgItemText(h, IDC_OUTPUT, in.c_str());
    PressButton(h, IDOK);
    SetDlgItemText(h, IDC_OUTPUT, TempPath("no/such/out.zid").str().c_str());
    PressButton(h, IDOK);
    EXPECT_EQ(ItemText(h, IDC_PROGRESS), "Error");
  }));
  // One box for each refusal, so no failure is reported twice.
  EXPECT_EQ(Boxes().size(), 4u);
}

// "Break" (the Cancel button during a run, or the close box) stops the run: no message, the old output, the
// dialog open with its buttons back; a failed write is told once and the dialog stays too.
TEST_F(ChansliceDialogTest, BreakOrAFailedWriteKeepsTheOldOutputAndTheDialog) {
  const std::string in = WriteInput(), out = TempPath("obs_bc.zid").str();
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Break");
    writeAll(out, "old");
    CChansliceDlg dlg(in.c_str());
    EXPECT_TRUE(Run(dlg, [&](HWND h) {
      // Waiting in the run's loop, it arrives as the run's first progress is served.
      if (closeBox) PostMessage(h, WM_CLOSE, 0, 0);
      else PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(h, IDCANCEL));
      // The message posted above is still in the queue when the press begins, so the run meets it
      // only when it serves messages itself.
      PressButton(h, IDOK);
      EXPECT_EQ(ItemText(h, IDC_PROGRESS), "Stopped");
      // The button reads "Break" during a run and must have its usual caption back afterwards.
      EXPECT_EQ(ItemText(h, IDCANCEL), "Cancel");
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDOK)));
      EXPECT_TRUE(dlg.m_lastMessage.IsEmpty());
    }));
    EXPECT_EQ(readAll(out), "old");
  }
  writeAll(out, "old");
  // The fault is picked by its position in kFaults, so reordering that table changes what is
  // tested here.
  const writefaults::Fault& full = writefaults::kFaults[1];
  ExpectBox(IDOK, writefaults::Message(out, full).c_str());
  CChansliceDlg dlg(in.c_str());
  EXPECT_TRUE(Run(dlg, [&](HWND h) {
    // Stays armed until the callback ends, which covers the whole run started by the button.
    writefaults::Armed fault(full);
    PressButton(h, IDOK);
    EXPECT_EQ(ItemText(h, IDC_PROGRESS), "Error");
  }));
  // The count covers the two stopped runs as well: they showed no box, and the failed write showed
  // exactly one.
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(readAll(out), "old");
  std::set<std::string> files;
  // Scratch files are recognised by the extension ".$$$"; none may remain from the stopped runs or
  // the failed one.
  for (const auto& e : std::filesystem::directory_iterator(TempFolder().str()))
    if (e.path().extension() == ".$$$") files.insert(e.path().filename().string());
  EXPECT_TRUE(files.empty());
}

// With PLAT_SHOTS naming a folder the pictures are kept there (and under a display the screen too).
TEST_F(ChansliceDialogTest, Pictures) {
  CChansliceDlg dlg(WriteInput().c_str());
  Run(dlg, [&](HWND h) {
    // One IF is unticked and a run is completed first, so the picture shows both row states and a
    // finished bar.
    dlg.m_table.changeCell(2, 1);
    PressButton(h, IDOK);
    Pump();
    KeepPicture(h, "chanslice-main");
  });
}

}  // namespace

}  // namespace chanslice_dialog_test
