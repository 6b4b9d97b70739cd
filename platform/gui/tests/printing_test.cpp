// Contexts over paint devices (the printing hook): drawing reaches the device, documents make pages.
#include <QImage>
#include <QPdfWriter>

#include "gdi_test_util.h"
#include "platgui/qtbridge.h"

using namespace gditest;

namespace {

TEST(PaintDevices, DrawingCallsReachTheDevice) {
  QImage page(200, 100, QImage::Format_RGB32);
  page.fill(Qt::white);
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
  dc.FillSolidRect(90, 50, 20, 20, kRed);  // half clipped away
  dc.SelectStockObject(WHITE_BRUSH);
  dc.Detach();
  DeleteDC(h);  // ends painting
  EXPECT_EQ(page.pixel(15, 15), qRgb(255, 0, 0));
  EXPECT_EQ(page.pixel(30, 30), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(65, 25), qRgb(0, 0, 255));
  EXPECT_EQ(page.pixel(50, 25), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(95, 60), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(105, 60), qRgb(255, 0, 0));
}

TEST(PaintDevices, DocumentsAndPagesOnAPdfWriter) {
  TempFolder tmp;
  std::string path = tmp.path("job.pdf");
  {
    QPdfWriter pdf(QString::fromStdString(path));
    pdf.setResolution(300);
    int pagesAsked = 0;
    plat::PrintHooks hooks;
    hooks.newPage = [&] {
      ++pagesAsked;
      return pdf.newPage();
    };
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
  if (!pages)
    for (size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
      pages += bytes.compare(at, 12, "/Type /Pages") != 0;
  EXPECT_EQ(pages, 3u);
}

}  // namespace
