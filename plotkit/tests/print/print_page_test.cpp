// Page layout of printing: captions, the printable rectangle, the page number and caption bands.
#include <QImage>

#include <platgui/CPrintInfo.h>
#include <platgui/framework.h>
#include <platgui/qtbridge.h>

#include "print/APrintOut.h"
#include "print_test_util.h"

namespace print_print_page_test {

namespace {

// The plain formats give the flags 10; "~U" adds 1 and "~L" adds 4, so "~UTop~L" ends at 10 + 1 +
// 4 = 15. "~C" turns into "(Continued)" on pages 2, 3 and 4 here, and into nothing on page 1.
TEST(PrintCaption, CodesAndPerCentSigns) {
  struct {
    const char* format;
    int page;
    const char* text;
    int flags;
  } cases[] = {
      {"Figure %d ~C", 3, "Figure 3 (Continued)", 10},
      {"Figure %d ~C", 1, "Figure 1 ", 10},
      {"~UTop~L", 1, "Top", 15},
      {"100% %s %n %d", 3, "100% %s %n 3", 10},       // never a printf format
      {"%%d is %d%%", 7, "%d is 7%", 10},
      {"%5d %i %", 2, "%5d %i %", 10},
      {"~C~C", 2, "(Continued)~C", 10},              // only the first
      {"~U~U~U~R right ~D", 1, "~U right ", 27},     // two "~U" go, a third stays
      {"Table 1. ~U~C", 4, "Table 1. (Continued)", 11},
      {"", 1, "", 10},
  };
  for (auto& c : cases) {
    // Starts at a value that no case expects, so a call that left the flags alone would fail the
    // check.
    int flags = -1;
    EXPECT_EQ(APrintOut::FormatStr(c.format, c.page, flags), c.text) << c.format << " page " << c.page;
    EXPECT_EQ(flags, c.flags) << c.format;
  }
}

// A device of 4960 x 7016 pixels on 210 x 297 mm (drawing lands on a small image).
struct A4Device {
  A4Device() : image(64, 64, QImage::Format_RGB32) {
    image.fill(Qt::white);
    plat::PrintHooks hooks;
    hooks.caps = [](int i) {
      switch (i) {
        case HORZRES: return 4960;
        case VERTRES: return 7016;
        case HORZSIZE: return 210;
        case VERTSIZE: return 297;
        // 4960 pixels over 210 mm are about 600 to the inch, which makes the 12 points of the font
        // below 12 * 600 / 72 = 100 pixels.
        case LOGPIXELSX:
        case LOGPIXELSY: return 600;
      }
      return -1;
    };
    dc.Attach(plat::CreatePaintDeviceDC(&image, hooks, true));
    // the printer's 12-point font
    font.CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Arial");
    dc.SelectObject(&font);
  }
  // The font must not be selected any more when it is destroyed. After this body the members go in
  // reverse order: dc, font, image.
  ~A4Device() { dc.SelectStockObject(SYSTEM_FONT); }
  // Declared before dc, so that the image outlives the device context that paints on it.
  QImage image;
  CFont font;
  CDC dc;
};

// What the page's bands take: the text height of the device font, and the caption's wrapped height.
struct Bands {
  int h, caption;
};
// DT_CALCRECT draws nothing: it keeps the given width, wraps the text to it and moves the bottom
// of the rectangle down to fit, so the height of r is the caption's height.
Bands measure(CDC& dc, const CString& caption, int width) {
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  Bands b{std::abs((int)tm.tmHeight), 0};
  CFont bold;
  bold.CreateFont(b.h, 0, 0, 0, 700, 0, 0, 0, 204, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                  VARIABLE_PITCH | FF_SWISS, "Arial Bold");
  CFont* old = dc.SelectObject(&bold);
  CRect r(0, 0, width, 0);
  dc.DrawText(caption, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_CENTER);
  // The bold font is destroyed on return, so the old one has to be back in the context before
  // that.
  dc.SelectObject(old);
  b.caption = r.Height();
  return b;
}

TEST(PrintLayout, TheDefaultMarginsAndTheBandsLeaveThePaneItsRectangle) {
  A4Device a4;
  printtest::PagedPane pane;
  APrintOut out("layout");
  out.SetPrintWindow(&pane);
  EXPECT_EQ(out.margins, CRect(2000, 1000, 1000, 1000));
  // The margins count in hundredths of a millimetre: 2000 is 20 mm, or 20 * 4960 / 210 = 472
  // pixels, and 1000 is 236. The right edge is 4960 - 236 = 4724 and the bottom 7016 - 236 = 6780.
  EXPECT_EQ(out.PrintRect(a4.dc), CRect(472, 236, 4724, 6780));
  const int w = 4724 - 472, h = 6780 - 236;

  CPrintInfo info;
  info.m_nCurPage = 3;
  struct {
    int pageNumbers;
    const char* format;
    bool captionAtTop;
  } cases[] = {{1, "Figure %d of the pane", false}, {0, "Figure %d of the pane", false},
               {1, "~UFigure %d at the top", true},   {1, "x", false} /* one character: no caption */};
  for (auto& c : cases) {
    out.addInfo.pageNumbers = c.pageNumbers;
    out.addInfo.subscriptFormat = c.format;
    int flags;
    CString caption = APrintOut::FormatStr(c.format, 3, flags);
    Bands b = measure(a4.dc, caption, w);
    // With a text height of 120, say, the page number would take 5 * 120 / 3 = 200 pixels, and a
    // caption its own height plus 40.
    int numberBand = c.pageNumbers ? 5 * b.h / 3 : 0;
    int captionBand = caption.GetLength() > 1 ? b.caption + b.h / 3 : 0;
    CRect want(0, numberBand, w, h);
    if (c.captionAtTop)
      want.top += captionBand;
    else
      want.bottom -= captionBand;

    size_t before = pane.Pages().size();
    out.OnPrintPage(&a4.dc, &info);
    auto pages = pane.Pages();
    ASSERT_EQ(pages.size(), before + 1) << c.format;
    EXPECT_EQ(pages.back().page, 3);
    EXPECT_EQ(pages.back().area, want) << c.format;
    // The pane draws from (0, 0); the mapping shifts that by the corner of the printable
    // rectangle, without scaling.
    EXPECT_EQ(pages.back().deviceArea, CRect(want.left + 472, want.top + 236, want.right + 472, want.bottom + 236))
        << c.format;
    // Makes sure that the bands were measured with the 100-pixel font and not with some small
    // default one.
    EXPECT_GT(b.h, 90);
    // the mapping is the device's own again
    EXPECT_EQ(a4.dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(a4.dc.GetViewportOrg(), CPoint(0, 0));
  }
}

TEST(PrintLayout, MarginsWiderThanThePaperPrintAnEmptyPage) {
  A4Device a4;
  printtest::PagedPane pane;
  APrintOut out("layout");
  out.SetPrintWindow(&pane);
  // 150 mm on each side are more than the 210 mm of the paper, so no width is left and the pane is
  // not asked to draw.
  out.margins = CRect(15000, 1000, 15000, 1000);
  CPrintInfo info;
  out.OnPrintPage(&a4.dc, &info);
  EXPECT_TRUE(pane.Pages().empty());
}

}  // namespace

}  // namespace print_print_page_test
