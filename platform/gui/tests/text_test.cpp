// Fonts and text: face substitution, character and cell heights, extents, DrawText layout, alignment, clipping,
// rotation and background. Pixels are only counted or bounded, never compared with pictures.
#include <QFontDatabase>
#include <QFontInfo>

#include <cstring>

#include "gdi_test_util.h"
#include "platgui/qtbridge.h"

namespace text_test {

using namespace gditest;

namespace {

// The serif family is not required here: the one test that names it only compares the substituted
// name.
bool HaveLiberation() {
  return QFontDatabase::hasFamily("Liberation Sans") && QFontDatabase::hasFamily("Liberation Mono");
}

// Height follows the GDI sign rule, negative for character height and positive for cell height,
// and escapement is in tenths of a degree. The zeroed structure and the limit of LF_FACESIZE - 1
// keep the face name terminated even when it is cut.
LOGFONT Face(const char* face, int height, int weight = FW_NORMAL, int escapement = 0) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfEscapement = escapement;
  lf.lfCharSet = RUSSIAN_CHARSET;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

class Text : public DrawTest {
protected:
  Text() : DrawTest(160, 100) {}
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so a machine without these fonts reports
    // a skip and not false metric failures.
    if (!HaveLiberation()) GTEST_SKIP() << "Liberation fonts are not installed";
  }
  void Use(const LOGFONT& lf) {
    font.DeleteObject();
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    dc.SelectObject(&font);
  }
  // bounding box of the pixels that are not white
  CRect Ink() const {
    // The box starts inside out so that the first inked pixel sets all four edges; a single pixel
    // at (3, 4) gives (3, 4, 4, 5), with right and bottom exclusive. With no ink it stays
    // inverted: the width is negative and right is -1, so a check of an upper bound alone would
    // pass on a blank surface.
    CRect r(1 << 20, 1 << 20, -1, -1);
    CSize sz = surface.GetSize();
    for (int y = 0; y < sz.cy; ++y)
      for (int x = 0; x < sz.cx; ++x)
        if (At(x, y) != kWhite) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
  // The font member is destroyed before the base class's context, so the context is given a stock
  // font first and does not hold a deleted one.
  void TearDown() override { dc.SelectStockObject(SYSTEM_FONT); }
  CFont font;
};

TEST_F(Text, FacesAreSubstitutedByTheLiberationFamilies) {
  struct Case {
    const char* face;
    const char* family;
  } cases[] = {{"Arial", "Liberation Sans"},       {"Arial Bold", "Liberation Sans"},
               {"MS Sans Serif", "Liberation Sans"}, {"MS Shell Dlg", "Liberation Sans"},
               {"Tahoma", "Liberation Sans"},     {"Courier New", "Liberation Mono"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(plat::SubstituteFaceName(c.face), c.family);
    CFont f;
    LOGFONT lf = Face(c.face, -12);
    f.CreateFontIndirect(&lf);
    QFont q = plat::FontToQFont(f);
    EXPECT_EQ(QFontInfo(q).family(), QString(c.family)) << c.face;
    // Every case asks for FW_NORMAL, so the bold of "Arial Bold" can come only from the face name.
    EXPECT_EQ(q.bold(), std::strcmp(c.face, "Arial Bold") == 0) << c.face;
  }
  EXPECT_STREQ(plat::SubstituteFaceName("", FF_MODERN), "Liberation Mono");
  // For an unknown face the family hint decides, here FF_ROMAN for the serif family.
  EXPECT_STREQ(plat::SubstituteFaceName("NoSuchFace", FF_ROMAN), "Liberation Serif");
}

TEST_F(Text, NegativeHeightIsCharacterHeightPositiveIsCellHeight) {
  Use(Face("Arial", -20));
  TEXTMETRIC tm{};
  ASSERT_TRUE(dc.GetTextMetrics(&tm));
  // Cell height less internal leading is the character height, which is what a negative lfHeight
  // asks for; the positive 20 further down is compared with tmHeight itself.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  Use(Face("Arial", 20));
  dc.GetTextMetrics(&tm);
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  EXPECT_GT(tm.tmInternalLeading, 0);
  Use(Face("Arial", 20, FW_BOLD));
  dc.GetTextMetrics(&tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set for variable pitch
  Use(Face("Courier New", -16));
  dc.GetTextMetrics(&tm);
  EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
}

TEST_F(Text, ExtentsAddUpAndScaleWithTheMapping) {
  Use(Face("Courier New", -16));
  CSize one = dc.GetTextExtent("a", 1), five = dc.GetTextExtent(CString("abcde"));
  EXPECT_GT(one.cx, 0);
  // This holds exactly only because the face has a fixed pitch.
  EXPECT_EQ(five.cx, 5 * one.cx);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  EXPECT_EQ(five.cy, tm.tmHeight);
  EXPECT_EQ(dc.GetTextExtent("", 0).cx, 0);
  // the same logical font on a context mapped at twice the scale measures the same in logical units
  dc.SetMapMode(MM_ANISOTROPIC);
  // The extents count only in a scalable mapping mode, so the mode is set before them. With 1 to
  // 2, each logical unit covers two pixels; the font is then measured at double size and scaled
  // back, hence the small tolerances below.
  dc.SetWindowExt(1, 1);
  dc.SetViewportExt(2, 2);
  CSize scaled = dc.GetTextExtent("abcde", 5);
  EXPECT_NEAR(scaled.cx, five.cx, 2);
  EXPECT_NEAR(scaled.cy, five.cy, 1);
}

TEST_F(Text, DrawTextCalcRectMeasuresSingleAndWrappedLines) {
  Use(Face("Arial", -14));
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  CString s = "alpha beta gamma delta";
  CRect one(10, 10, 10, 10);
  int h = dc.DrawText(s, &one, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(h, tm.tmHeight);
  EXPECT_EQ(one.Width(), dc.GetTextExtent(s).cx);
  EXPECT_EQ(one.Height(), tm.tmHeight);
  // The width is chosen to force one break: "alpha beta" fits in the room of "gamma delta", but
  // "alpha beta gamma" does not, so exactly two lines result.
  CRect narrow(0, 0, dc.GetTextExtent("gamma delta", 11).cx, 0);
  h = dc.DrawText(s, &narrow, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(h, 2 * tm.tmHeight);
  EXPECT_LE(narrow.Width(), dc.GetTextExtent("gamma delta", 11).cx);
  // a word wider than the rectangle widens it
  CRect tiny(0, 0, 5, 0);
  dc.DrawText("wordwordword", -1, &tiny, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(tiny.Width(), dc.GetTextExtent("wordwordword", 12).cx);
  // explicit line breaks, and mnemonic prefixes that take no room
  CRect lines(0, 0, 100, 0);
  // The pair \r\n counts as one break, so the text has three lines and not four.
  EXPECT_EQ(dc.DrawText("a\r\nb\nc", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
  CRect pre(0, 0, 0, 0);
  dc.DrawText("&File", -1, &pre, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(pre.Width(), dc.GetTextExtent("File", 4).cx);
  dc.DrawText("&File", -1, &pre, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  // With DT_NOPREFIX the ampersand is an ordinary character and takes room, so all five characters
  // count.
  EXPECT_EQ(pre.Width(), dc.GetTextExtent("&File", 5).cx);
  EXPECT_EQ(CountNot(kWhite), 0);  // measuring draws nothing
}

TEST_F(Text, DrawTextPlacesAndClipsToTheRectangle) {
  Use(Face("Arial", -14));
  dc.SetBkMode(TRANSPARENT);
  CRect r(20, 20, 140, 60);
  dc.DrawText("Centred text", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  CRect ink = Ink();
  EXPECT_TRUE(r.PtInRect(ink.TopLeft()) && ink.right <= r.right && ink.bottom <= r.bottom);
  EXPECT_NEAR((ink.left + ink.right) / 2.0, (r.left + r.right) / 2.0, 3);
  // The text cell is centred, not the ink, and the room kept for ascent and descent is not filled
  // evenly, so the vertical tolerance is the wider one.
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, (r.top + r.bottom) / 2.0, 4);
  surface.Fill(kWhite);
  CRect small(20, 20, 40, 30);
  dc.DrawText("A long line that will not fit", -1, &small, DT_LEFT | DT_SINGLELINE);
  EXPECT_TRUE(OnlyInside(small));
  surface.Fill(kWhite);
  // Same text and rectangle with DT_NOCLIP: the ink must now pass the right edge, which proves the
  // earlier result came from clipping and not from short text.
  dc.DrawText("A long line that will not fit", -1, &small, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(Ink().right, small.right);
}

TEST_F(Text, AlignmentPutsTheReferencePointWhereItSays) {
  Use(Face("Arial", -16));
  dc.SetBkMode(TRANSPARENT);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  struct Case {
    UINT align;
    bool leftOf, rightOf, above, below;  // ink lies left/right of x, above/below y
    int slack;                           // descenders may pass a baseline
  } cases[] = {{TA_LEFT | TA_TOP, false, true, false, true, 0},
               {TA_RIGHT | TA_TOP, true, false, false, true, 0},
               {TA_LEFT | TA_BOTTOM, false, true, true, false, 0},
               {TA_RIGHT | TA_BASELINE, true, false, true, false, (int)tm.tmDescent}};
  // Each case draws at (80, 50) on a cleared surface, because Ink looks at the whole of it. The
  // limits allow a pixel at most edges, and the baseline case adds tmDescent because the y hangs
  // below the line.
  for (const Case& c : cases) {
    surface.Fill(kWhite);
    dc.SetTextAlign(c.align);
    dc.TextOut(80, 50, "Hxy", 3);
    CRect ink = Ink();
    SCOPED_TRACE(c.align);
    if (c.leftOf) {
      EXPECT_LE(ink.right, 81);
    }
    if (c.rightOf) {
      EXPECT_GE(ink.left, 79);
    }
    if (c.above) {
      EXPECT_LE(ink.bottom, 51 + c.slack);
    }
    if (c.below) {
      EXPECT_GE(ink.top, 50);
    }
  }
  surface.Fill(kWhite);
  dc.SetTextAlign(TA_CENTER | TA_TOP);
  dc.TextOut(80, 10, "HHHH", 4);
  CRect ink = Ink();
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 80, 2);
  dc.SetTextAlign(TA_LEFT | TA_TOP | TA_UPDATECP);
  dc.MoveTo(10, 70);
  dc.TextOut(0, 0, "abc", 3);
  // With TA_UPDATECP the 0, 0 passed to TextOut is ignored: the text starts at the current
  // position (10, 70) and moves x on by its own extent.
  EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10 + dc.GetTextExtent("abc", 3).cx, 70));
  dc.SetTextAlign(TA_LEFT | TA_TOP);
}

TEST_F(Text, EscapementTurnsTheTextAboutTheReferencePoint) {
  // 900 tenths of a degree is a quarter turn anticlockwise, so the text climbs from (40, 90).
  Use(Face("Arial", -16, FW_NORMAL, 900));
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(40, 90, "Rotated", 7);
  CRect ink = Ink();
  EXPECT_GT(ink.Height(), ink.Width());  // vertical
  EXPECT_LE(ink.bottom, 91);             // runs upwards from the reference point
  EXPECT_GE(ink.left, 39);               // the top of the letters faces left: ink right of x
}

TEST_F(Text, OpaqueBackgroundFillsTheTextCell) {
  Use(Face("Arial", -16));
  dc.SetBkColor(kRed);
  dc.SetBkMode(OPAQUE);
  dc.TextOut(10, 10, "Cell", 4);
  CSize ext = dc.GetTextExtent("Cell", 4);
  CRect cell(10, 10, 10 + ext.cx, 10 + ext.cy);
  // The glyphs cover part of the cell in black, so only more than half of it is expected to be
  // red.
  EXPECT_GT(Count(kRed, &cell), ext.cx * ext.cy / 2);
  EXPECT_TRUE(OnlyInside(cell));
  surface.Fill(kWhite);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(10, 10, "Cell", 4);
  EXPECT_EQ(Count(kRed), 0);
  EXPECT_GT(Count(kBlack), 0);
  // ETO_OPAQUE fills the given rectangle and ETO_CLIPPED keeps the text inside it
  surface.Fill(kWhite);
  CRect box(50, 50, 70, 60);
  // The mode is still TRANSPARENT here, so the red can come only from ETO_OPAQUE, which fills the
  // box regardless of the background mode.
  dc.ExtTextOut(50, 50, ETO_OPAQUE | ETO_CLIPPED, &box, "Clipped text", 12, nullptr);
  EXPECT_TRUE(OnlyInside(box));
  EXPECT_GT(Count(kRed, &box), 0);
}

TEST_F(Text, TextIsAntialiasedInGreyWhileLinesStayExact) {
  Use(Face("Arial", -20));
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(10, 10, "Wave 8", 6);
  int grey = 0, coloured = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 160; ++x) {
      COLORREF c = At(x, y);
      // Pure white and pure black say nothing about shading; only the values between them are
      // sorted into grey and coloured.
      if (c == kWhite || c == kBlack) continue;
      if (GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) ++grey;
      else ++coloured;
    }
  EXPECT_GT(grey, 10);       // the edges of the glyphs are shaded
  EXPECT_EQ(coloured, 0);    // in grey, not in the colours of subpixels
  surface.Fill(kWhite);
  CPen pen(PS_SOLID, 1, kBlack);
  dc.SelectObject(&pen);
  dc.MoveTo(5, 5);
  dc.LineTo(60, 40);
  EXPECT_EQ(Count(kBlack) + Count(kWhite), 160 * 100);  // a line has no shaded pixels
  dc.SelectStockObject(BLACK_PEN);
}

TEST_F(Text, EllipsisShortensLinesToTheRectangle) {
  Use(Face("Arial", -14));
  dc.SetBkMode(TRANSPARENT);
  CRect r(10, 10, 70, 30);
  // DT_NOCLIP is there so that clipping cannot hide an overlong line: only the shortening itself
  // can keep the ink within the 60 pixels. The lower bound of half the width rules out a result of
  // little more than the dots.
  dc.DrawText("A rather long caption for a narrow box", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  CRect ink = Ink();
  EXPECT_LE(ink.right, r.right + 1);
  EXPECT_GT(ink.Width(), r.Width() / 2);
  surface.Fill(kWhite);
  dc.DrawText("C:\\data\\observations\\long\\file.zid", -1, &r, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(Ink().right, r.right + 1);
}

TEST_F(Text, FaceNamesAndCharacterWidths) {
  Use(Face("Courier New", -12));
  CString face;
  dc.GetTextFace(face);
  // The context reports the face that was asked for, not the Liberation family that stands in for
  // it.
  EXPECT_EQ(face, "Courier New");
  int w[3] = {};
  ASSERT_TRUE(dc.GetCharWidth('a', 'c', w));
  EXPECT_EQ(w[0], dc.GetTextExtent("a", 1).cx);
  EXPECT_EQ(w[0], w[2]);
  // 8-bit texts that are not UTF-8 are taken as Latin-1
  EXPECT_EQ(plat::ToQString("\xB5m"), QString::fromUtf8("\u00B5m"));
  // These two bytes are valid UTF-8 for one character, so they must not turn into two Latin-1
  // ones.
  EXPECT_EQ(plat::ToQString("\xC2\xB5m"), QString::fromUtf8("\u00B5m"));
}

TEST_F(Text, CharacterSpacingArrays) {
  Use(Face("Arial", -14));
  dc.SetBkMode(TRANSPARENT);
  INT dx[3] = {30, 30, 30};
  dc.ExtTextOut(10, 10, 0, nullptr, "iii", 3, dx);
  CRect ink = Ink();
  // The letters start at x = 10, 40 and 70, so the ink spans 60 pixels plus about one narrow i;
  // the last advance of 30 adds no ink.
  EXPECT_GE(ink.Width(), 60);
  EXPECT_LT(ink.Width(), 75);
}

}  // namespace

}  // namespace text_test
