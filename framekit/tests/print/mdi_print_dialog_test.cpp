// The print dialog of window sets: choosing, adding blank places, deleting, the buttons that need a place, the
// tile check box, and the jobs that end without printing.
#include <platgui/CPrintInfo.h>
#include <print/APrinter.h>

#include "mdi_print_util.h"
#include "print/AMDIPrintSubscriptDlg.h"
#include "print/APrnAddDlg.h"

namespace print_mdi_print_dialog_test {

namespace {

using namespace mdiprint;

constexpr int kPlaceButtons[] = {AMDIPrintOut::IDC_PREVIEW, AMDIPrintOut::IDC_DELETE, AMDIPrintOut::IDC_ORDER,
                                 IDOK, AMDIPrintOut::IDC_SUBSCRIPT, AMDIPrintOut::IDC_INTO_CLIPBOARD};

void expectPlaceButtons(HWND dlg, bool on, const char* when) {
  for (int id : kPlaceButtons) EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE, on) << "button " << id << " " << when;
}

// Chooses the lines of the add dialog and presses OK.
void chooseInAdd(HWND add, std::initializer_list<int> lines) {
  HWND list = GetDlgItem(add, APrnAddDlg::IDC_FRAMES);
  for (int i : lines) SendMessage(list, LB_SETSEL, TRUE, i);
  Press(add, IDOK);
}

class MdiPrintDialogTest : public MdiPrintTest {
protected:
  void SetUp() override {
    MdiPrintTest::SetUp();
    ASSERT_TRUE(mdi.Make(*this, {{"Map 3C 345", RGB(255, 0, 0)}, {"Beam", RGB(0, 160, 0)}, {"Residual", RGB(0, 0, 255)}}));
  }
  Mdi mdi;
};

TEST_F(MdiPrintDialogTest, AddingDeletingAndTheButtonsThatNeedAPlace) {
  AMDIPrintOut job("Maps");
  job.SetParameters(&mdi.list);
  bool ran = false;
  OnNextDialog(AMDIPrintOut::IDD, [&](HWND dlg) {
    ran = true;
    HWND list = GetDlgItem(dlg, AMDIPrintOut::IDC_PLACES);
    expectPlaceButtons(dlg, false, "at the start");
    EXPECT_EQ(IsDlgButtonChecked(dlg, AMDIPrintOut::IDC_TILE_HORIZONTALLY), (UINT)BST_UNCHECKED);

    // the add dialog lists every frame; OK with nothing chosen keeps it open
    OnNextDialog(APrnAddDlg::IDD, [&](HWND add) {
      EXPECT_EQ(ListBoxLines(GetDlgItem(add, APrnAddDlg::IDC_FRAMES)),
                (std::vector<std::string>{"Map 3C 345", "Beam", "Residual"}));
      Press(add, IDOK);
      EXPECT_TRUE(IsWindow(add)) << "OK with nothing chosen closed the dialog";
      chooseInAdd(add, {0, 2});
    });
    Press(dlg, AMDIPrintOut::IDC_ADD);
    EXPECT_EQ(ListBoxLines(list), (std::vector<std::string>{"Map 3C 345", "Residual"}));
    expectPlaceButtons(dlg, true, "after Add...");

    // a blank place, then the same frames again and one more: only the new one is added
    Press(dlg, AMDIPrintOut::IDC_ADD_EMPTY);
    OnNextDialog(APrnAddDlg::IDD, [&](HWND add) { chooseInAdd(add, {0, 1, 2}); });
    Press(dlg, AMDIPrintOut::IDC_ADD);
    EXPECT_EQ(ListBoxLines(list), (std::vector<std::string>{"Map 3C 345", "Residual", "Blank window", "Beam"}));
    ASSERT_EQ(job.places.count(), 4);
    EXPECT_EQ(job.places(0).subscript, "Figure %d");
    EXPECT_EQ(job.places(2).frame, nullptr);
    EXPECT_EQ(job.places(2).subscript, "");
    EXPECT_EQ(job.places(3).frame, mdi.frames[1]);

    // Delete: nothing selected does nothing; then the line at the same index, or the last, is selected
    Press(dlg, AMDIPrintOut::IDC_DELETE);
    EXPECT_EQ(job.places.count(), 4);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    Press(dlg, AMDIPrintOut::IDC_DELETE);
    EXPECT_EQ(ListBoxLines(list), (std::vector<std::string>{"Map 3C 345", "Blank window", "Beam"}));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    SendMessage(list, LB_SETCURSEL, 2, 0);
    Press(dlg, AMDIPrintOut::IDC_DELETE);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    Press(dlg, AMDIPrintOut::IDC_DELETE);
    expectPlaceButtons(dlg, true, "with one place left");
    Press(dlg, AMDIPrintOut::IDC_DELETE);
    EXPECT_EQ(job.places.count(), 0);
    expectPlaceButtons(dlg, false, "after the last place was deleted");

    // the check box sets the flag
    CheckDlgButton(dlg, AMDIPrintOut::IDC_TILE_HORIZONTALLY, BST_CHECKED);
    Press(dlg, AMDIPrintOut::IDC_TILE_HORIZONTALLY);
    EXPECT_EQ(job.tileHorizontally, 1);
    Press(dlg, IDCANCEL);
  });
  APrinter(AfxGetApp()).Printing(&job);
  EXPECT_TRUE(ran);
  EXPECT_EQ(job.addInfo.subscriptFormat, "~U");
  EXPECT_EQ(job.addInfo.subscript, 1);
}

// No frames: no dialog. Cancel, or OK with every place deleted: nothing printed. The page caption typed into
// "Subscript..." is kept; the dialog starts with the tile flag the job has.
TEST_F(MdiPrintDialogTest, JobsThatEndWithoutPrinting) {
  AChildWndList none;
  AMDIPrintOut empty("Nothing");
  empty.SetParameters(&none);
  APrinter(AfxGetApp()).Printing(&empty);
  EXPECT_TRUE(PrintDialogs().empty());

  AMDIPrintOut job("Maps");
  job.SetParameters(&mdi.list);
  job.tileHorizontally = 1;
  OnNextDialog(AMDIPrintOut::IDD, [&](HWND dlg) {
    EXPECT_EQ(IsDlgButtonChecked(dlg, AMDIPrintOut::IDC_TILE_HORIZONTALLY), (UINT)BST_CHECKED);
    Press(dlg, AMDIPrintOut::IDC_ADD_EMPTY);
    OnNextDialog(AMDIPrintSubscriptDlg::IDD, [&](HWND sub) {
      EXPECT_EQ(GetWindowTextLength(GetDlgItem(sub, AMDIPrintSubscriptDlg::IDC_TEXT)), 2);  // "~U"
      SetDlgItemText(sub, AMDIPrintSubscriptDlg::IDC_TEXT, "Maps of 3C 345~U");
      Press(sub, IDOK);
    });
    Press(dlg, AMDIPrintOut::IDC_SUBSCRIPT);
    SendMessage(GetDlgItem(dlg, AMDIPrintOut::IDC_PLACES), LB_SETCURSEL, 0, 0);
    Press(dlg, AMDIPrintOut::IDC_DELETE);
    Press(dlg, IDOK);  // the button is greyed; the command still comes
  });
  APrinter(AfxGetApp()).Printing(&job);
  EXPECT_EQ(job.addInfo.subscriptFormat, "Maps of 3C 345~U");
  EXPECT_TRUE(FileDialogs().empty()) << "a job without places asked where to print";

  AMDIPrintOut cancelled("Maps");
  cancelled.SetParameters(&mdi.list);
  OnNextDialog(AMDIPrintOut::IDD, [&](HWND dlg) {
    Press(dlg, AMDIPrintOut::IDC_ADD_EMPTY);
    Press(dlg, IDCANCEL);
  });
  APrinter(AfxGetApp()).Printing(&cancelled);
  EXPECT_TRUE(FileDialogs().empty()) << "a cancelled job asked where to print";
}

}  // namespace

}  // namespace print_mdi_print_dialog_test
