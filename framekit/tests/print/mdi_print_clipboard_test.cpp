// "Into clipboard": the page as one bitmap at the screen's resolution; a clipboard that cannot be had and a
// bitmap that cannot be made each give one message and leave no bitmap behind.
#include <platgui/CPrintInfo.h>
#include <platgui/clipboard.h>
#include <platgui/gdi.h>
#include <platgui/qtbridge.h>
#include <print/APrinter.h>

#include "mdi_print_util.h"
#include "print/APrnAddDlg.h"

namespace print_mdi_print_clipboard_test {

namespace {

using namespace mdiprint;

class MdiPrintClipboardTest : public MdiPrintTest {
protected:
  void SetUp() override {
    MdiPrintTest::SetUp();
    ASSERT_TRUE(mdi.Make(*this, {{"Map", RGB(255, 0, 0)}, {"Beam", RGB(0, 0, 255)}}));
    plat::ClipboardSetText("before");
  }
  // Runs the print dialog with both frames as places, then fn, then Cancel.
  void inDialog(AMDIPrintOut& job, const std::function<void(HWND)>& fn) {
    job.SetParameters(&mdi.list);
    OnNextDialog(AMDIPrintOut::IDD, [&](HWND dlg) {
      OnNextDialog(APrnAddDlg::IDD, [&](HWND add) {
        SendMessage(GetDlgItem(add, APrnAddDlg::IDC_FRAMES), LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 1));
        Press(add, IDOK);
      });
      Press(dlg, AMDIPrintOut::IDC_ADD);
      fn(dlg);
      Press(dlg, IDCANCEL);
    });
    APrinter(AfxGetApp()).Printing(&job);
  }
  Mdi mdi;
};

TEST_F(MdiPrintClipboardTest, ThePageGoesToTheClipboardAtScreenResolution) {
  AMDIPrintOut job("Maps");
  int before = 0, after = 0;
  inDialog(job, [&](HWND dlg) {
    Press(dlg, AMDIPrintOut::IDC_INTO_CLIPBOARD);  // the first copy may make the layer's lasting objects
    before = plat::GdiObjectCount();
    Press(dlg, AMDIPrintOut::IDC_INTO_CLIPBOARD);
    after = plat::GdiObjectCount();
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, AMDIPrintOut::IDC_INTO_CLIPBOARD)));
  });
  EXPECT_EQ(after, before) << "the copy left objects behind";
  EXPECT_TRUE(Boxes().empty());
  HBITMAP got = plat::ClipboardGetBitmap();
  ASSERT_NE(got, nullptr);
  QImage img = plat::BitmapToImage(got);
  DeleteObject(got);
  // A4 inside margins of 20 and 10 mm: 180 x 277 mm at 96 dots per inch
  EXPECT_NEAR(img.width(), 180 / 25.4 * 96, 2);
  EXPECT_NEAR(img.height(), 277 / 25.4 * 96, 2);
  // the two windows, one above the other (horizontal tiling is off: side by side)
  EXPECT_EQ(img.pixel(img.width() / 4, img.height() / 2) & 0xffffff, 0xff0000u);
  EXPECT_EQ(img.pixel(3 * img.width() / 4, img.height() / 2) & 0xffffff, 0x0000ffu);
}

TEST_F(MdiPrintClipboardTest, FailuresGiveOneMessageAndLeakNoBitmap) {
  // the clipboard held open by someone else
  static int other;
  AMDIPrintOut job("Maps");
  int before = 0, after = 0;
  inDialog(job, [&](HWND dlg) {
    Press(dlg, AMDIPrintOut::IDC_INTO_CLIPBOARD);  // the first copy may make the layer's lasting objects
    plat::ClipboardSetText("before");
    ASSERT_TRUE(OpenClipboard(&other));
    before = plat::GdiObjectCount();
    ExpectBox(IDOK, "Can` copy bitmap to clipboard.");
    Press(dlg, AMDIPrintOut::IDC_INTO_CLIPBOARD);
    after = plat::GdiObjectCount();
    CloseClipboard();
  });
  EXPECT_EQ(after, before) << "the refused bitmap was not deleted";
  ASSERT_EQ(Boxes().size(), 1u);
  CString text;
  EXPECT_TRUE(plat::ClipboardGetText(text));
  EXPECT_EQ(text, "before");

  // margins wider than the paper: no bitmap can be made
  AMDIPrintOut wide("Wide");
  wide.margins = CRect(12000, 1000, 12000, 1000);
  inDialog(wide, [&](HWND dlg) {
    before = plat::GdiObjectCount();
    ExpectBox(IDOK, "Error create compatible BitMap. Printer");
    Press(dlg, AMDIPrintOut::IDC_INTO_CLIPBOARD);
    after = plat::GdiObjectCount();
  });
  EXPECT_EQ(after, before);
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_TRUE(plat::ClipboardGetText(text));
  EXPECT_EQ(text, "before");
}

}  // namespace

}  // namespace print_mdi_print_clipboard_test
