// Window sets printed to PDF and read back with poppler: the captions of the places and of the page, the
// windows in their bands, and the page drawn into a memory bitmap for the cases of captions and blank places.
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <sstream>

#include <platgui/CBitmap.h>
#include <platgui/CPrintInfo.h>
#include <platgui/qtbridge.h>
#include <plattest/PdfReader.h>
#include <print/APrinter.h>

#include "mdi_print_util.h"
#include "print/AMDIPrintSubscriptDlg.h"
#include "print/APrnAddDlg.h"
#include "print/ATile.h"

namespace print_mdi_print_job_test {

namespace {

using namespace mdiprint;

const COLORREF kColours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    size_t a = line.find_first_not_of(" \f\t"), b = line.find_last_not_of(" \f\t\r");
    if (a == std::string::npos) continue;
    // columns of text come apart by runs of blanks: one blank is kept
    std::istringstream words(line.substr(a, b - a + 1));
    std::string joined;
    for (std::string w; words >> w;) joined += (joined.empty() ? "" : " ") + w;
    out.push_back(joined);
  }
  return out;
}

// The bounding box of the pixels near a colour.
QRect boxOf(const QImage& img, QRgb c) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QRgb p = img.pixel(x, y);
      if (std::abs(qRed(p) - qRed(c)) < 40 && std::abs(qGreen(p) - qGreen(c)) < 40 && std::abs(qBlue(p) - qBlue(c)) < 40)
        box |= QRect(x, y, 1, 1);
    }
  return box;
}

class MdiPrintJobTest : public MdiPrintTest {
protected:
  void SetUp() override {
    MdiPrintTest::SetUp();
    ASSERT_TRUE(mdi.Make(*this, {{"Map 3C 345", kColours[0]}, {"Beam", kColours[1]}, {"Residual", kColours[2]}}));
    missing = plat::test::PdfToolsMissing();
  }
  // Prints every frame, tiled as asked, under the page caption, to path.
  void print(AMDIPrintOut& job, const char* caption, int horizontal, const CString& path) {
    job.SetParameters(&mdi.list);
    OnNextDialog(AMDIPrintOut::IDD, [&](HWND dlg) {
      OnNextDialog(APrnAddDlg::IDD, [&](HWND add) {
        SendMessage(GetDlgItem(add, APrnAddDlg::IDC_FRAMES), LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 2));
        Press(add, IDOK);
      });
      Press(dlg, AMDIPrintOut::IDC_ADD);
      CheckDlgButton(dlg, AMDIPrintOut::IDC_TILE_HORIZONTALLY, horizontal ? BST_CHECKED : BST_UNCHECKED);
      Press(dlg, AMDIPrintOut::IDC_TILE_HORIZONTALLY);
      OnNextDialog(AMDIPrintSubscriptDlg::IDD, [&](HWND sub) {
        SetDlgItemText(sub, AMDIPrintSubscriptDlg::IDC_TEXT, caption);
        Press(sub, IDOK);
      });
      Press(dlg, AMDIPrintOut::IDC_SUBSCRIPT);
      Press(dlg, IDOK);
    });
    AnswerFileDialog(path);
    APrinter(AfxGetApp()).Printing(&job);
  }
  Mdi mdi;
  std::string missing;
};

TEST_F(MdiPrintJobTest, ThreeWindowsPrintInThreeBandsUnderTheirCaptions) {
  AMDIPrintOut job("Maps of 3C 345");
  CString path = TempPath("three.pdf");
  print(job, "Three maps of 3C 345~U", 1, path);
  ASSERT_EQ(job.places.count(), 3);
  for (ColourPane* pane : mdi.panes) EXPECT_EQ(pane->Printed().size(), 1u);
  if (!missing.empty()) GTEST_SKIP() << missing;
  ASSERT_EQ(plat::test::PdfPageCount(path.GetString()), 1);
  auto text = lines(plat::test::PdfPageText(path.GetString(), 1));
  EXPECT_EQ(text, (std::vector<std::string>{"Three maps of 3C 345", "Figure 1", "Figure 2", "Figure 3"}));

  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
  CString picture = TempPath("three");
  ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "40", "-png", "-singlefile", path.GetString(), picture.GetString()}), 0);
  QImage page(QString(picture.GetString()) + ".png");
  ASSERT_FALSE(page.isNull());
  QRect bands[3];
  for (int i = 0; i < 3; ++i) {
    bands[i] = boxOf(page, qRgb(GetRValue(kColours[i]), GetGValue(kColours[i]), GetBValue(kColours[i])));
    ASSERT_FALSE(bands[i].isEmpty()) << "band " << i << " missing";
    EXPECT_GT(bands[i].width(), page.width() * 7 / 10) << "band " << i << " is not full width";
    EXPECT_GT(bands[i].height(), page.height() / 6) << "band " << i;
  }
  for (int i = 1; i < 3; ++i) {
    EXPECT_GT(bands[i].top(), bands[i - 1].bottom()) << "band " << i << " is not below band " << i - 1;
    EXPECT_EQ(bands[i].left(), bands[0].left());
    EXPECT_EQ(bands[i].width(), bands[0].width());
  }
}

// A page caption of one character is not printed; one of two is.
TEST_F(MdiPrintJobTest, AOneCharacterPageCaptionIsNotPrinted) {
  AMDIPrintOut one("One"), two("Two");
  CString onePath = TempPath("one.pdf"), twoPath = TempPath("two.pdf");
  print(one, "Q~U", 0, onePath);
  print(two, "QZ~U", 0, twoPath);
  if (!missing.empty()) GTEST_SKIP() << missing;
  EXPECT_EQ(lines(plat::test::PdfPageText(onePath.GetString(), 1)).front(), "Figure 1 Figure 2 Figure 3");
  EXPECT_EQ(lines(plat::test::PdfPageText(twoPath.GetString(), 1)).front(), "QZ");
}

// The page drawn into a bitmap: a blank place shows only its caption, a place without a caption gets its whole
// cell, one with a caption gives the strip under the window to it.
TEST_F(MdiPrintJobTest, BlankPlacesAndPlacesWithoutCaptions) {
  AMDIPrintOut job("Cells");
  job.SetParameters(&mdi.list);
  job.tileHorizontally = 0;
  APrnSelWndItem blank, plain, captioned;
  blank.subscript = "Figure %d";
  plain.frame = mdi.frames[0];
  captioned.frame = mdi.frames[1];
  captioned.subscript = "Figure %d";
  job.places.Add(blank);
  job.places.Add(plain);
  job.places.Add(captioned);
  job.addInfo.subscriptFormat = "~U";

  const CRect page(0, 0, 900, 400);
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateCompatibleBitmap(&mem, page.Width(), page.Height()));
  CBitmap* old = mem.SelectObject(&bmp);
  mem.FillSolidRect(&page, RGB(255, 255, 255));
  *GetAPrinterAbort() = 0;  // an earlier job of the process may have left it raised
  job.PrintPage(mem, 1, page, job.addInfo);
  mem.SelectObject(old);
  QImage img = plat::BitmapToImage((HBITMAP)bmp.m_hObject);

  ATile tile(page, 3, 0);
  ASSERT_EQ(mdi.panes[0]->Printed(), std::vector<CRect>{tile.CalcRect(1)});
  ASSERT_EQ(mdi.panes[1]->Printed().size(), 1u);
  CRect cell = tile.CalcRect(2), printed = mdi.panes[1]->Printed()[0];
  EXPECT_EQ(printed.left, cell.left);
  EXPECT_EQ(printed.right, cell.right);
  EXPECT_EQ(printed.top, cell.top);
  EXPECT_LT(printed.bottom, cell.bottom - 5);
  EXPECT_TRUE(mdi.panes[2]->Printed().empty());

  auto dark = [&](const CRect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += qGray(img.pixel(x, y)) < 100;
    return n;
  };
  CRect first = tile.CalcRect(0);
  EXPECT_GT(dark(CRect(first.left, first.bottom - 40, first.right, first.bottom)), 20) << "no caption under the blank place";
  EXPECT_EQ(dark(CRect(first.left, first.top, first.right, first.bottom - 40)), 0) << "a blank place drew more than its caption";
  EXPECT_GT(dark(CRect(cell.left, printed.bottom, cell.right, cell.bottom)), 20) << "no caption under the window";
}

}  // namespace

}  // namespace print_mdi_print_job_test
