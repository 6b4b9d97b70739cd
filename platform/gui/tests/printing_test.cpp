// Contexts over paint devices (the printing hook): drawing reaches the device, documents make pages; printers
// and their documents.
#include <QImage>
#include <QPdfWriter>

#include <algorithm>
#include <thread>
#include <vector>

#include "gdi_test_util.h"
#include "platgui/CPrintDialog.h"
#include "platgui/qtbridge.h"
#include "plattest/PdfReader.h"

namespace printing_test {

using namespace gditest;

namespace {

TEST(PaintDevices, DrawingCallsReachTheDevice) {
  QImage page(200, 100, QImage::Format_RGB32);
  page.fill(Qt::white);
  // The last argument false makes the context answer as a display; the PDF test leaves it out and
  // gets a printer.
  HDC h = plat::CreatePaintDeviceDC(&page, plat::PrintHooks(), false);
  ASSERT_NE(h, nullptr);
  CDC dc;
  dc.Attach(h);
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 200);
  EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
  dc.FillSolidRect(10, 10, 20, 20, kRed);
  CBrush blue(kBlue);
  dc.SelectObject(&blue);
  dc.Rectangle(50, 10, 80, 40);
  dc.IntersectClipRect(100, 0, 200, 100);
  // Covers x 90 to 109 while the clip starts at 100, so x = 95 stays white and x = 105 turns red.
  dc.FillSolidRect(90, 50, 20, 20, kRed);  // half clipped away
  dc.SelectStockObject(WHITE_BRUSH);
  // Detached first, so that the wrapper's destructor doesn't delete the handle a second time. The
  // pixels are read only after DeleteDC has finished the painting.
  dc.Detach();
  DeleteDC(h);  // ends painting
  EXPECT_EQ(page.pixel(15, 15), qRgb(255, 0, 0));
  // Right and bottom edges are exclusive: the fill from 10 with size 20 ends at 29.
  EXPECT_EQ(page.pixel(30, 30), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(65, 25), qRgb(0, 0, 255));
  // The left edge belongs to the black outline, not the blue inside.
  EXPECT_EQ(page.pixel(50, 25), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(95, 60), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(105, 60), qRgb(255, 0, 0));
}

TEST(PaintDevices, DocumentsAndPagesOnAPdfWriter) {
  TempFolder tmp;
  std::string path = tmp.path("job.pdf");
  {
    // The block ends before the file is read, as the writer completes it when destroyed. dc is
    // declared after the writer and so goes before it.
    QPdfWriter pdf(QString::fromStdString(path));
    pdf.setResolution(300);
    int pagesAsked = 0;
    plat::PrintHooks hooks;
    // A PDF writer begins with its first page open, so the hook is asked only between pages: three
    // pages, two calls.
    hooks.newPage = [&] {
      ++pagesAsked;
      return pdf.newPage();
    };
    // An answer of -1 leaves the question to the context itself, as the resolution of 300 below
    // shows.
    hooks.caps = [](int i) { return i == PHYSICALOFFSETX ? 42 : -1; };
    CDC dc;
    dc.Attach(plat::CreatePaintDeviceDC(&pdf, hooks));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 42);
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), 2000);
    EXPECT_EQ(dc.StartPage(), SP_ERROR);  // no document yet
    ASSERT_GT(dc.StartDoc("job"), 0);
    EXPECT_EQ(dc.StartDoc("again"), SP_ERROR);
    for (int page = 0; page < 3; ++page) {
      ASSERT_GT(dc.StartPage(), 0);
      dc.Rectangle(100, 100, 1000, 600);
      dc.TextOut(100, 700, "Page", 4);
      ASSERT_GT(dc.EndPage(), 0);
    }
    EXPECT_GT(dc.EndDoc(), 0);
    EXPECT_EQ(pagesAsked, 2);
  }
  std::string bytes = ReadFile(path);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  size_t pages = 0;
  for (size_t at = bytes.find("/Type /Page\n"); at != std::string::npos; at = bytes.find("/Type /Page\n", at + 1)) ++pages;
  // If no page object is followed directly by a line break, count the looser match instead,
  // leaving out "/Type /Pages", which is the page tree and not a page.
  if (!pages)
    for (size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
      pages += bytes.compare(at, 12, "/Type /Pages") != 0;
  EXPECT_EQ(pages, 3u);
}

}  // namespace

// ---------------------------------------------------------------- printers
namespace {

// Directory order is unspecified, so the names are sorted for comparison.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The device name picks the printer, so it has to match the PDF printer's name exactly.
DEVMODE PdfMode(short orientation = DMORIENT_PORTRAIT) {
  DEVMODE dm;
  snprintf(dm.dmDeviceName, sizeof dm.dmDeviceName, "%s", plat::PdfPrinterName().GetString());
  dm.dmOrientation = orientation;
  return dm;
}

// Two pages with a line of text each.
bool PrintTwoPages(CDC& dc) {
  for (const char* text : {"First page", "Second page"}) {
    // These calls report errors as zero or less, and the first one stops the job.
    if (dc.StartPage() <= 0) return false;
    dc.Rectangle(300, 300, 1200, 900);
    dc.TextOut(300, 1000, text);
    if (dc.EndPage() <= 0) return false;
  }
  return true;
}

TEST(Printers, ThePdfFilePrinterAnswersItsPaperAndResolution) {
  // Leaves only the built-in PDF printer, so the result doesn't depend on the printers installed
  // on the machine.
  plat::UseSystemPrinters(false);
  auto printers = plat::Printers();
  ASSERT_EQ(printers.size(), 1u);
  EXPECT_TRUE(printers[0].pdfFile);
  EXPECT_TRUE(printers[0].isDefault);
  EXPECT_STREQ(plat::DefaultDevMode().dmDeviceName, plat::PdfPrinterName().GetString());
  struct {
    short orientation;
    int mmW, mmH;
  } cases[] = {{DMORIENT_PORTRAIT, 210, 297}, {DMORIENT_LANDSCAPE, 297, 210}};
  for (auto& c : cases) {
    CDC dc;
    ASSERT_TRUE(dc.Attach(plat::CreatePrinterDC(PdfMode(c.orientation))));
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), c.mmW);
    EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), c.mmH);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    // 210 mm at 600 dpi is 210 * 600 / 25.4 = 4960.6 pixels; the tolerance of 4 covers rounding of
    // the page size.
    EXPECT_NEAR(dc.GetDeviceCaps(HORZRES), c.mmW * 600 / 25.4, 4);
    EXPECT_NEAR(dc.GetDeviceCaps(VERTRES), c.mmH * 600 / 25.4, 4);
    // its own font is 12 points at the printer's resolution, and stands for the stock device fonts
    for (int stockFont : {-1, DEVICE_DEFAULT_FONT, SYSTEM_FONT}) {
      // -1 stands for the font the context starts with, so nothing is selected.
      if (stockFont >= 0) dc.SelectStockObject(stockFont);
      TEXTMETRIC tm{};
      dc.GetTextMetrics(&tm);
      // 12 points at 600 dpi are 100 pixels. A font sized for a 96 dpi screen would be about 16
      // and fail here.
      EXPECT_GT(tm.tmHeight, 90) << stockFont;
      EXPECT_LT(tm.tmHeight, 150) << stockFont;
    }
  }
  DEVMODE unknown;
  snprintf(unknown.dmDeviceName, sizeof unknown.dmDeviceName, "no such printer");
  EXPECT_EQ(plat::CreatePrinterDC(unknown), nullptr);
  plat::UseSystemPrinters(true);
}

TEST(Printers, AFileIsWrittenThroughAScratchFileAndReplacedOnlyWhenTheDocumentEnds) {
  plat::UseSystemPrinters(false);
  TempFolder tmp;
  std::string target = tmp.path("job.pdf");
  WriteFile(target, "an older file");
  DOCINFO di{sizeof(DOCINFO), "Visibility amplitudes", target.c_str(), nullptr, 0};

  // The document's two pages, then how it ends: aborted, left open when the context goes, or ended.
  enum class End { Abort, Leave, End };
  // dc is local to the job, so with End::Leave the context is destroyed with its document still
  // open, which must discard the output just as an abort does.
  auto job = [&](End end) {
    CDC dc;
    ASSERT_TRUE(dc.Attach(plat::CreatePrinterDC(PdfMode())));
    ASSERT_GT(dc.StartDoc(&di), 0);
    ASSERT_TRUE(PrintTwoPages(dc));
    EXPECT_EQ(FilesIn(tmp.path("")).size(), 2u);  // the target and the scratch file
    // Both pages are finished by now, yet the target must be untouched until EndDoc.
    EXPECT_EQ(ReadFile(target), "an older file");
    if (end == End::Abort) {
      EXPECT_GT(dc.AbortDoc(), 0);
    } else if (end == End::End) {
      EXPECT_GT(dc.EndDoc(), 0);
    }
  };
  // The two discarded jobs run first because they rely on the older file, which the completed job
  // then replaces.
  for (End end : {End::Abort, End::Leave}) {
    job(end);
    EXPECT_EQ(FilesIn(tmp.path("")), std::vector<std::string>{"job.pdf"});
    EXPECT_EQ(ReadFile(target), "an older file");
  }
  job(End::End);
  EXPECT_EQ(FilesIn(tmp.path("")), std::vector<std::string>{"job.pdf"});
  EXPECT_EQ(ReadFile(target).substr(0, 5), "%PDF-");
  std::string missing = plat::test::PdfToolsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  EXPECT_EQ(plat::test::PdfPageCount(target), 2);
  EXPECT_EQ(plat::test::PdfInfoField(target, "Title"), "Visibility amplitudes");
  EXPECT_NE(plat::test::PdfPageText(target, 2).find("Second page"), std::string::npos);
  plat::UseSystemPrinters(true);
}

TEST(Printers, ADocumentThatCannotGoAnywhereDoesNotStart) {
  plat::UseSystemPrinters(false);
  TempFolder tmp;
  // Three outputs that can't work: a file in a folder that doesn't exist, no file name at all, and
  // a folder in place of a file.
  std::string nowhere = tmp.path("missing/job.pdf"), folder = tmp.path("");
  struct {
    const char* output;
  } cases[] = {{nowhere.c_str()}, {nullptr}, {folder.c_str()}};
  for (auto& c : cases) {
    CDC dc;
    ASSERT_TRUE(dc.Attach(plat::CreatePrinterDC(PdfMode())));
    DOCINFO di{sizeof(DOCINFO), "job", c.output, nullptr, 0};
    EXPECT_EQ(dc.StartDoc(&di), SP_ERROR) << (c.output ? c.output : "(no file)");
    // A refused StartDoc leaves no document open, so there is nothing to end.
    EXPECT_EQ(dc.EndDoc(), SP_ERROR);
  }
  // A refused start must not leave a scratch file behind either.
  EXPECT_TRUE(FilesIn(tmp.path("")).empty());
  plat::UseSystemPrinters(true);
}

// A printer context made on the GUI thread prints a document on a worker thread (which ends it: the fonts of
// its pages belong to that thread).
TEST(Printers, ADocumentPrintedOnAWorkerThread) {
  plat::UseSystemPrinters(false);
  TempFolder tmp;
  std::string target = tmp.path("worker.pdf");
  CDC dc;
  ASSERT_TRUE(dc.Attach(plat::CreatePrinterDC(PdfMode())));
  // Written by the worker and read only after join, which orders the two accesses without a lock.
  bool ended = false;
  std::thread worker([&] {
    DOCINFO di{sizeof(DOCINFO), "worker", target.c_str(), nullptr, 0};
    CFont font;
    font.CreateFont(-120, 0, 0, 0, FW_BOLD, 0, 0, 0, 204, OUT_TT_PRECIS, 0, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS,
                    "Arial Bold");
    if (dc.StartDoc(&di) <= 0) return;
    CFont* old = dc.SelectObject(&font);
    bool painted = PrintTwoPages(dc);
    // The font is local to the worker, so the context gets its old one back before this one is
    // destroyed.
    dc.SelectObject(old);
    // EndDoc is called only if both pages succeeded, and `ended` is true only if it succeeded too.
    ended = painted && dc.EndDoc() > 0;
  });
  worker.join();
  ASSERT_TRUE(ended);
  std::string missing = plat::test::PdfToolsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  EXPECT_EQ(plat::test::PdfPageCount(target), 2);
  EXPECT_NE(plat::test::PdfPageText(target, 1).find("First page"), std::string::npos);
  plat::UseSystemPrinters(true);
}

}  // namespace

}  // namespace printing_test
