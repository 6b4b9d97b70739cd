// Objects and handles: stock objects, stale handles, deletion while selected, wrappers, system colours, caps.
#include <cstring>

#include "gdi_test_util.h"

namespace objects_test {

using namespace gditest;

namespace {

// DeleteObject reports success on a stock object but leaves it alone, so the type is asked for
// again after the deletion.
TEST(Objects, StockObjectsHaveTheirTypesAndOutliveDeletion) {
  struct Case {
    int id;
    DWORD type;
  } cases[] = {{WHITE_BRUSH, OBJ_BRUSH}, {NULL_BRUSH, OBJ_BRUSH}, {BLACK_PEN, OBJ_PEN}, {NULL_PEN, OBJ_PEN},
               {DEFAULT_GUI_FONT, OBJ_FONT}, {SYSTEM_FONT, OBJ_FONT}, {DEVICE_DEFAULT_FONT, OBJ_FONT},
               {DEFAULT_PALETTE, OBJ_PAL}};
  for (const Case& c : cases) {
    HGDIOBJ h = GetStockObject(c.id);
    EXPECT_EQ(GetObjectType(h), c.type) << c.id;
    EXPECT_TRUE(DeleteObject(h));
    EXPECT_EQ(GetObjectType(h), c.type) << "stock object deleted " << c.id;
  }
  // The stock object numbers have a gap at 9, so it must give null and not a neighbour.
  EXPECT_EQ(GetStockObject(9), nullptr);
  LOGBRUSH lb{};
  GetObject(GetStockObject(NULL_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, (UINT)BS_NULL);
}

TEST(Objects, StaleHandlesAreRefused) {
  HPEN p = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  EXPECT_TRUE(DeleteObject(p));
  EXPECT_FALSE(DeleteObject(p));
  EXPECT_EQ(GetObjectType(p), 0u);
  // The new pen has the same description as the deleted one, so only the handle value can tell
  // them apart. If the two were equal, the old handle would silently reach the new pen.
  HPEN q = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));  // may reuse the slot, never the handle
  EXPECT_NE(p, q);
  HDC dc = plat::CreateMeasuringDC();
  EXPECT_EQ(SelectObject(dc, p), nullptr);
  EXPECT_EQ(SelectObject(dc, (HGDIOBJ)(uintptr_t)0x1234), nullptr);
  // The refusal must leave the context alive, which the successful DeleteDC after it shows; the
  // second DeleteDC then finds a stale handle.
  EXPECT_FALSE(DeleteObject(dc));  // contexts go with DeleteDC
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  DeleteObject(q);
}

TEST(Objects, DeletingASelectedObjectKeepsTheContextDrawing) {
  plat::Surface s(10, 10);
  HDC dc = s.CreateDC();
  HPEN pen = CreatePen(PS_SOLID, 0, kRed);
  HGDIOBJ old = SelectObject(dc, pen);
  EXPECT_TRUE(DeleteObject(pen));
  // The pen's handle is already dead here, yet the line must still come out red: the context goes
  // on using the pen it selected.
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 5, 0);
  EXPECT_EQ(s.GetPixel(2, 0), kRed);
  EXPECT_EQ(SelectObject(dc, old), pen);  // the old handle comes back, though it is gone
  DeleteDC(dc);
}

TEST(Objects, DescriptionsComeBackFromGetObject) {
  CPen pen(PS_DASH, 0, kBlue);
  LOGPEN lp{};
  EXPECT_EQ(pen.GetLogPen(&lp), (int)sizeof lp);
  EXPECT_EQ(lp.lopnStyle, (UINT)PS_DASH);
  EXPECT_EQ(lp.lopnColor, kBlue);
  CBrush hatch(HS_CROSS, kRed);
  LOGBRUSH lb{};
  hatch.GetLogBrush(&lb);
  EXPECT_EQ(lb.lbStyle, (UINT)BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, (ULONG_PTR)HS_CROSS);
  LOGFONT lf{};
  lf.lfHeight = -13;
  lf.lfEscapement = 900;
  std::strcpy(lf.lfFaceName, "Arial");
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  LOGFONT back{};
  font.GetLogFont(&back);
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_EQ(back.lfEscapement, 900);
  EXPECT_STREQ(back.lfFaceName, "Arial");
  // With no buffer the call only reports how many bytes the description needs.
  EXPECT_EQ(font.GetObject(0, nullptr), (int)sizeof(LOGFONT));
}

TEST(Objects, WrappersMapHandlesBackToTheirObjects) {
  HDC h = plat::CreateMeasuringDC();
  CDC* dc = CDC::FromHandle(h);
  ASSERT_NE(dc, nullptr);
  // Asking twice must give the same wrapper, as callers compare these pointers.
  EXPECT_EQ(CDC::FromHandle(h), dc);
  CPen red(PS_SOLID, 0, kRed);
  CPen* old = dc->SelectObject(&red);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->m_hObject, GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc->SelectObject(old), &red);  // the attached object itself, not a copy
  EXPECT_EQ(CGdiObject::FromHandle(nullptr), nullptr);
  DeleteDC(h);  // the temporary wrapper goes with the handle
  // The wrappers made on the fly by FromHandle and SelectObject are cleared here so that they
  // don't carry over into later tests.
  CGdiObject::DeleteTempMap();
  CDC::DeleteTempMap();
}

TEST(Objects, ObjectsScopeCleanly) {
  // Fetched before the first count, so that setting up stock objects can't pass for a leak.
  GetStockObject(WHITE_BRUSH);
  int before = plat::GdiObjectCount();
  {
    // Locals go in reverse order: the pen, brush and font are destroyed while still selected in
    // dc, then dc, and the surface last. The count must come back to its start even so.
    plat::Surface s(8, 8);
    CDC dc;
    dc.Attach(s.CreateDC());
    CPen pen(PS_SOLID, 2, kRed);
    CBrush brush(kBlue);
    CFont font;
    font.CreatePointFont(90, "Arial");
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 4, 4);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 4, 4);
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    dc.SelectObject(&font);
    dc.Rectangle(0, 0, 8, 8);
    EXPECT_GT(plat::GdiObjectCount(), before);
  }
  // SelectObject returned temporary wrappers for the previous objects; they are dropped before the
  // final count.
  CGdiObject::DeleteTempMap();
  EXPECT_EQ(plat::GdiObjectCount(), before);
}

TEST(Objects, PointFontsConvertThroughTheResolution) {
  CFont f;
  // The size is in tenths of a point: 80 is 8 points, and 8 * 96 / 72 = 10.67 rounds to 11. The
  // minus sign marks a character height, not a cell height.
  ASSERT_TRUE(f.CreatePointFont(80, "MS Shell Dlg"));
  LOGFONT lf{};
  f.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -11);  // 8 points at 96 dpi
}

TEST(SystemColours, ClassicSchemeAndStockBrushes) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
  EXPECT_EQ(GetSysColor(COLOR_3DSHADOW), RGB(128, 128, 128));
  HBRUSH b = GetSysColorBrush(COLOR_HIGHLIGHT);
  LOGBRUSH lb{};
  GetObject(b, sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(0, 0, 128));
  // System colour brushes behave like stock objects: deletion claims success and the handle stays
  // a brush.
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_EQ(GetObjectType(b), (DWORD)OBJ_BRUSH);
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
}

TEST(DeviceCaps, ScreenLikeContextsReportNinetySixDpiAndTrueColour) {
  plat::Surface s(10, 10);
  // A context for measuring, one on a surface and one in memory must all give the same answers.
  HDC dcs[] = {plat::CreateMeasuringDC(), s.CreateDC(), CreateCompatibleDC(nullptr)};
  for (HDC dc : dcs) {
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    // -1 is the answer for devices with more than 8 bits per pixel.
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
    int w = GetDeviceCaps(dc, HORZRES);
    EXPECT_GT(w, 0);
    // The width in millimetres follows from pixels at 96 dpi; the tolerance of 1 allows for
    // rounding to a whole number.
    EXPECT_NEAR(GetDeviceCaps(dc, HORZSIZE), w * 25.4 / 96, 1.0);
    EXPECT_GT(GetDeviceCaps(dc, VERTRES), 0);
    EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB);
    DeleteDC(dc);
  }
}

}  // namespace

}  // namespace objects_test
