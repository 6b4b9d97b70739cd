// The print preview: the page fitted and at its true size, scrolling and zooming, the page list, the copy to the
// clipboard.
#include <QImage>

#include <platgui/CPrintDialog.h>
#include <platgui/clipboard.h>
#include <platgui/qtbridge.h>
#include <plattest/GuiTest.h>

#include "print/APrintOut.h"
#include "print/APrnPreviewDlg.h"
#include "print_test_util.h"

namespace print_preview_test {

namespace {

using printtest::PagedPane;

// A print-out that records the pages and captions PrintPage lays out.
class RecordingOut : public APrintOut {
public:
  RecordingOut() : APrintOut("Preview") {}
  void PrintPage(CDC& dc, int page, const CRect& rect, APrnAddInfo& info) override {
    int flags;
    // The caption is recorded with the page number filled in, before the base class draws: page 4
    // gives "Figure 4 of five". FormatStr needs flags for a result that is not used here.
    laidOut.push_back({page, FormatStr(info.subscriptFormat, page, flags)});
    APrintOut::PrintPage(dc, page, rect, info);
  }
  std::vector<std::pair<int, CString>> laidOut;
};

// The rows and columns of an image that hold the paper colour.
struct Extent {
  // -1 means that no paper pixel was found, and the sizes are then 0. right and bottom are
  // inclusive, hence the + 1.
  int left = -1, top = -1, right = -1, bottom = -1;
  int width() const { return left < 0 ? 0 : right - left + 1; }
  int height() const { return top < 0 ? 0 : bottom - top + 1; }
};
Extent paperIn(const QImage& img) {
  Extent e;
  QRgb paper = qRgb(255, 255, 232);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == (paper & 0xFFFFFF)) {
        // Rows are scanned from the top, so the first hit fixes top and the latest one bottom.
        // left and right have to be compared in every row.
        if (e.left < 0 || x < e.left) e.left = x;
        if (x > e.right) e.right = x;
        if (e.top < 0) e.top = y;
        e.bottom = y;
      }
  return e;
}

// SendMessage returns after the dialog has handled the command, so a check may follow directly.
void click(HWND dlg, int id) { SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dlg, id)); }

class PreviewTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = printtest::kJobGuardMs;
    printer = plat::CreatePrinterDC(plat::DefaultDevMode());
    ASSERT_NE(printer, nullptr);
    pane.pages = 5;
    out.SetPrintWindow(&pane);
    out.addInfo.pageNumbers = 1;
    out.addInfo.subscriptFormat = "Figure %d of five";
    par.paperRect = CRect(0, 0, GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES));
    par.printRect = out.PrintRect(printer);
    par.firstPage = 1;
    par.lastPage = 5;
    // Only lent to the dialog: the fixture deletes the context in TearDown, after the dialogs have
    // closed.
    par.printerDC = printer;
    par.printOut = &out;
  }
  void TearDown() override {
    DeleteDC(printer);
    GuiTest::TearDown();
  }
  // Runs the preview dialog with fn inside it.
  void inPreview(std::function<void(HWND, APrnPreviewDlg&)> fn) {
    APrnPreviewDlg dlg(par);
    OnNextDialog(APrnPreviewDlg::IDD, [&](HWND h) {
      // A failed ASSERT inside fn leaves fn only, so the click on OK still follows and DoModal
      // returns.
      fn(h, dlg);
      click(h, IDOK);
    });
    dlg.DoModal();
  }
  HDC printer = nullptr;
  PagedPane pane;
  RecordingOut out;
  APrnPreviewPar par;
};

TEST_F(PreviewTest, ZoomOneFitsThePageAndZoomThreeShowsItsTrueSize) {
  inPreview([&](HWND dlg, APrnPreviewDlg& preview) {
    HWND wnd = preview.preview.m_hWnd;
    ASSERT_NE(wnd, nullptr);
    char cls[64];
    GetClassName(wnd, cls, sizeof cls);
    EXPECT_STREQ(cls, "APrnPreviewWnd");
    EXPECT_EQ(SendDlgItemMessage(dlg, APrnPreviewDlg::IDC_PAGES, CB_GETCOUNT, 0, 0), 5);
    char total[16];
    GetDlgItemText(dlg, APrnPreviewDlg::IDC_TOTAL, total, sizeof total);
    EXPECT_STREQ(total, "5");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, APrnPreviewDlg::IDC_ZOOM_OUT)));

    // zoom 1: the whole page, centred, as high as the window (the paper is taller than the window is wide)
    RECT c;
    GetClientRect(wnd, &c);
    Extent e = paperIn(Capture(wnd));
    double aspect = (double)par.paperRect.Width() / par.paperRect.Height();
    // The page takes the full height first, and if that makes it too wide the width decides. With
    // an aspect of 0.7, a window of 600 x 500 gives 350 x 500, and one of 300 x 500 gives 300 x
    // 429.
    int ph = c.bottom, pw = (int)(ph * aspect);
    if ((double)c.right / c.bottom < aspect) ph = (int)(c.right / aspect + 0.5), pw = (int)(ph * aspect);
    EXPECT_NEAR(e.height(), ph, 1);
    EXPECT_NEAR(e.width(), pw, 1);
    EXPECT_NEAR(e.left, (c.right - pw) / 2, 1);
    EXPECT_FALSE(GetWindowLong(wnd, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));

    // zoom 3: the paper's height on the screen is its height in inches at the screen's resolution
    click(dlg, APrnPreviewDlg::IDC_ZOOM_IN);
    click(dlg, APrnPreviewDlg::IDC_ZOOM_IN);
    EXPECT_EQ(preview.preview.GetZoom(), 3);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, APrnPreviewDlg::IDC_ZOOM_IN)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, APrnPreviewDlg::IDC_ZOOM_OUT)));
    Capture(wnd);
    Capture(wnd);  // the bars appeared: a second paint
    HDC screen = GetDC(wnd);
    // Printer pixels turned into inches and then into screen pixels: 6600 at 600 dots per inch are
    // 11 inches, or 1056 at 96.
    double trueHeight = (double)par.paperRect.Height() * GetDeviceCaps(screen, LOGPIXELSY) / GetDeviceCaps(printer, LOGPIXELSY);
    ReleaseDC(wnd, screen);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(wnd, SB_VERT, &si));
    // The scroll range runs from 0 to nMax inclusive, so it covers nMax + 1 pixels.
    EXPECT_NEAR(si.nMax + 1, trueHeight, 1.0);
    GetClientRect(wnd, &c);
    EXPECT_EQ((int)si.nPage, c.bottom);
    // the top of the page is at the top of the window
    Extent top = paperIn(Capture(wnd));
    EXPECT_EQ(top.top, 0);
  });
}

TEST_F(PreviewTest, ScrollingThenZoomingGoesBackToTheTopLeftCorner) {
  inPreview([&](HWND dlg, APrnPreviewDlg& preview) {
    HWND wnd = preview.preview.m_hWnd;
    click(dlg, APrnPreviewDlg::IDC_ZOOM_IN);
    click(dlg, APrnPreviewDlg::IDC_ZOOM_IN);
    Capture(wnd);
    Capture(wnd);
    QImage atTop = Capture(wnd);
    struct {
      UINT bar, code;
      int pos;
    } steps[] = {{WM_VSCROLL, SB_PAGEDOWN, 500}, {WM_VSCROLL, SB_LINEDOWN, 550}, {WM_VSCROLL, SB_LINEUP, 500},
                 {WM_HSCROLL, SB_LINEDOWN, 50}};
    for (auto& s : steps) {
      SendMessage(wnd, s.bar, MAKEWPARAM(s.code, 0), 0);
      EXPECT_EQ(GetScrollPos(wnd, s.bar == WM_VSCROLL ? SB_VERT : SB_HORZ), s.pos);
    }
    QImage scrolled = Capture(wnd);
    EXPECT_NE(scrolled, atTop);
    // Out to zoom 2 and in again to 3, the zoom of atTop, so that the two pictures can be compared
    // and a scroll position left over would show.
    click(dlg, APrnPreviewDlg::IDC_ZOOM_OUT);
    click(dlg, APrnPreviewDlg::IDC_ZOOM_IN);
    Capture(wnd);
    EXPECT_EQ(GetScrollPos(wnd, SB_VERT), 0);
    EXPECT_EQ(GetScrollPos(wnd, SB_HORZ), 0);
    EXPECT_EQ(Capture(wnd), atTop);
  });
}

TEST_F(PreviewTest, ChoosingAPageRedrawsItWithItsNumberAndCaption) {
  inPreview([&](HWND dlg, APrnPreviewDlg& preview) {
    HWND wnd = preview.preview.m_hWnd;
    HWND pages = GetDlgItem(dlg, APrnPreviewDlg::IDC_PAGES);
    // Capturing paints the window, and painting lays the page out through PrintPage; that is how
    // laidOut gets its entries.
    QImage first = Capture(wnd);
    ASSERT_FALSE(out.laidOut.empty());
    EXPECT_EQ(out.laidOut.back().first, 1);
    Select(pages, 3);
    QImage fourth = Capture(wnd);
    EXPECT_EQ(preview.preview.GetShownPage(), 4);
    EXPECT_EQ(out.laidOut.back(), std::make_pair(4, CString("Figure 4 of five")));
    EXPECT_EQ(pane.PageNumbers().back(), 4);
    EXPECT_NE(fourth, first);
    Select(pages, 0);
    // Equal to the first picture down to the pixel, so nothing of page 4 is left over.
    EXPECT_EQ(Capture(wnd), first);
    Select(pages, 3);
    EXPECT_EQ(Capture(wnd), fourth);
  });
}

TEST_F(PreviewTest, TheClipboardGetsThePageAtThreeHundredDotsPerInch) {
  // The sizes below are halved because 300 is half of this resolution; another printer resolution
  // would need another divisor.
  ASSERT_EQ(GetDeviceCaps(printer, LOGPIXELSX), 600);
  inPreview([&](HWND dlg, APrnPreviewDlg&) { click(dlg, APrnPreviewDlg::IDC_TO_CLIPBOARD); });
  HBITMAP bmp = plat::ClipboardGetBitmap();
  ASSERT_NE(bmp, nullptr);
  BITMAP bm{};
  GetObject(bmp, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, par.printRect.Width() / 2);
  EXPECT_EQ(bm.bmHeight, par.printRect.Height() / 2);
  // the page as printed: the pane's frame inside, white paper around it
  QImage img = plat::BitmapToImage(bmp);
  DeleteObject(bmp);
  EXPECT_EQ(img.pixel(bm.bmWidth / 2, bm.bmHeight / 2) & 0xFFFFFF, 0xFFFFFFu);
  int ink = 0;
  // Black pixels along the middle row, where the frame's left and right sides are crossed.
  for (int x = 0; x < bm.bmWidth; ++x) ink += (img.pixel(x, bm.bmHeight / 2) & 0xFFFFFF) == 0;
  EXPECT_GE(ink, 2);  // the frame's two sides
}

}  // namespace

}  // namespace print_preview_test
