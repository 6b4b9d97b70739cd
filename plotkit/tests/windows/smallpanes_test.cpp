/*
 * Paints small controls into windows or canvases and checks single pixels, alongside the values
 * and notices they hand back: a curve editor with draggable points, a beam ellipse, a text line,
 * an image strip viewer, a colour swatch, and menu, list and combo items drawn by their owner.
 * Painting is part of the control flow, not just a result: the curve editor takes its pixel scale
 * from its first paint, so the fixture captures it before sending keys or clicks. Modal colour
 * dialogs are answered in advance, since the key or click that opens one returns after it closes.
 */
#include <QImage>

#include <vector>

#include <platgui/framework.h>
#include <plattest/GuiTest.h>

#include "colour/AColorMenu.h"
#include "colour/HLS.h"
#include "kit_test_util.h"
#include "tables/AColorComboBox.h"
#include "tables/ADrawListBox.h"
#include "windows/AColorShowEditWnd.h"
#include "windows/AImageListWnd.h"
#include "windows/AInfoTextWnd.h"
#include "windows/ALineWnd.h"
#include "windows/AShowBeamWnd.h"

namespace windows_smallpanes_test {

namespace {

// A COLORREF has red in its lowest byte and a QRgb in its third, so the parts are repacked; alpha
// is dropped.
COLORREF Px(const QImage& img, int x, int y) {
  QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

class SmallPaneTest : public plat::test::GuiTest {
protected:
  template <class W>
  BOOL Make(W& w, int cx, int cy) {
    // A popup style without border or caption makes the client area the full cx by cy, so pixel
    // positions can be counted from the window corner.
    return w.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, nullptr, nullptr);
  }
};

// ---------------------------------------------------------------- transfer function editor

class LinePane : public ALineWnd {
public:
  // Focus moves and edits arrive through separate calls and are kept apart.
  std::vector<int> points, changes;
  void SendAboutPoint(int i) override { points.push_back(i); }
  void SendAboutChange(int i) override { changes.push_back(i); }
  const APoint<double>& P(int i) const { return GetFunc()[i]; }
};

class LineWndTest : public SmallPaneTest {
protected:
  void SetUp() override {
    SmallPaneTest::SetUp();
    ASSERT_TRUE(Make(w, 110, 110));
    w.SetFocus();
    Capture(w.m_hWnd);  // the first paint sets the plot rectangle: 0..109 both ways
  }
  // index has to be an inner point: the focus stops at the last one and the loop would not end.
  void Focus(int index) {
    while (w.GetFocusPoint() < index) Key(w.m_hWnd, VK_RIGHT, MK_CONTROL);
  }
  LinePane w;
};

TEST_F(LineWndTest, DrawsTheDefaultFunctionAndMapsValuesToPixels) {
  char cls[32] = {0};
  GetClassName(w.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "ALINEWND_");
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), "ALINEWND_", &wc));
  EXPECT_EQ(wc.hCursor, LoadCursor(nullptr, IDC_CROSS));
  EXPECT_EQ(w.SendMessage(WM_GETDLGCODE), (LRESULT)DLGC_WANTARROWS);
  ASSERT_EQ(w.GetFuncPts(), 3);
  EXPECT_EQ(w.P(1), APoint<double>(0.5, 0.5));
  // The plot spans 0 to 109, so 0.5 is 54.5 and rounds to 55. y counts downwards, which makes the
  // same value 109 - 55 = 54.
  EXPECT_EQ(w.RXtoGX(0.5), 55);
  EXPECT_EQ(w.RYtoGY(0.5), 109 - 55);
  EXPECT_EQ(w.RXtoGX(1.0), 109);
  EXPECT_EQ(w.RYtoGY(1.0), 0);
  EXPECT_DOUBLE_EQ(w.GXtoRX(109), 1.0);
  EXPECT_DOUBLE_EQ(w.GYtoRY(109), 0.0);
  QImage img = Capture(w.m_hWnd);
  const COLORREF mark = RGB(0, 0, 0xBF);
  EXPECT_EQ(Px(img, 55, 54), mark);    // the middle point's square
  // Three pixels up and left of the centre, so still in the square but off the line.
  EXPECT_EQ(Px(img, 52, 51), mark);
  EXPECT_EQ(Px(img, 80, 29), mark);    // on the line
  EXPECT_EQ(Px(img, 80, 80), RGB(255, 255, 255));
}

TEST_F(LineWndTest, ArrowKeysMoveTheFocusedPointBetweenItsNeighbours) {
  // Points 1 and 2 lie just 2 pixels apart, so a longer step must be cut short.
  APoint<double> f[] = {{0, 0}, {0.2, 0.2}, {0.2 + 2.0 / 109, 0.3}, {1, 1}};
  w.SetFunc(f, 4);
  Capture(w.m_hWnd);
  Key(w.m_hWnd, VK_RIGHT, MK_CONTROL);
  Key(w.m_hWnd, VK_RIGHT, MK_CONTROL);
  EXPECT_EQ(w.GetFocusPoint(), 2);
  EXPECT_EQ(w.points, (std::vector<int>{1, 2}));
  Key(w.m_hWnd, VK_RIGHT, MK_CONTROL);  // the last inner point
  EXPECT_EQ(w.GetFocusPoint(), 2);
  Key(w.m_hWnd, VK_LEFT, 0, 5);  // 5 pixels, but only 2 to the neighbour
  EXPECT_DOUBLE_EQ(w.P(2).x, 0.2);
  EXPECT_DOUBLE_EQ(w.P(2).y, 0.3);
  EXPECT_EQ(w.changes, (std::vector<int>{2}));
  Key(w.m_hWnd, VK_UP, 0, 200);  // no higher than the next point
  EXPECT_DOUBLE_EQ(w.P(2).y, 1.0);
  Key(w.m_hWnd, VK_DOWN, 0, 1000);  // no lower than the previous one
  EXPECT_DOUBLE_EQ(w.P(2).y, 0.2);
  Key(w.m_hWnd, VK_RIGHT, 0, 3);
  // Steps are made in whole pixels: 0.2 is 21.8, so pixel 22, and three more give 25 and x = 25 /
  // 109.
  EXPECT_DOUBLE_EQ(w.P(2).x, w.GXtoRX(w.RXtoGX(0.2) + 3));
  Key(w.m_hWnd, VK_UP, MK_CONTROL);  // nothing with Ctrl
  EXPECT_DOUBLE_EQ(w.P(2).y, 0.2);
  Key(w.m_hWnd, VK_LEFT, MK_CONTROL);
  Key(w.m_hWnd, VK_LEFT, MK_CONTROL);  // point 1 is the first inner point
  EXPECT_EQ(w.GetFocusPoint(), 1);
  EXPECT_EQ(w.P(0), APoint<double>(0, 0));
  EXPECT_EQ(w.P(3), APoint<double>(1, 1));
}

TEST_F(LineWndTest, InsertAndDeleteKeys) {
  Focus(1);
  Key(w.m_hWnd, VK_INSERT);  // after the focused point
  ASSERT_EQ(w.GetFuncPts(), 4);
  // Halfway between the focused 0.5 and the next point at 1; with Ctrl below it is halfway between
  // 0.5 and 0.75.
  EXPECT_EQ(w.P(2), APoint<double>(0.75, 0.75));
  EXPECT_EQ(w.GetFocusPoint(), 2);
  Key(w.m_hWnd, VK_INSERT, MK_CONTROL);  // before it
  ASSERT_EQ(w.GetFuncPts(), 5);
  EXPECT_EQ(w.P(2), APoint<double>(0.625, 0.625));
  // The new point takes index 2 and pushes the old one to 3, so the focus number stays the same.
  EXPECT_EQ(w.GetFocusPoint(), 2);
  Focus(3);
  Key(w.m_hWnd, VK_DELETE);  // the last inner point: the focus moves back
  ASSERT_EQ(w.GetFuncPts(), 4);
  EXPECT_EQ(w.GetFocusPoint(), 2);
  EXPECT_EQ(w.P(3), APoint<double>(1, 1));
  EXPECT_EQ(w.changes.back(), 2);
  // Two inner points are left, 0.5 and 0.625; these presses remove both.
  Key(w.m_hWnd, VK_DELETE);
  Key(w.m_hWnd, VK_DELETE);
  EXPECT_EQ(w.GetFuncPts(), 2);  // both ends stay
  Key(w.m_hWnd, VK_DELETE);
  EXPECT_EQ(w.GetFuncPts(), 2);

  // 64 points is the limit: an insert into a full function is dropped and a longer array is cut to
  // 64.
  std::vector<APoint<double>> full(64);
  for (int i = 0; i < 64; ++i) full[i] = APoint<double>(i / 63.0, i / 63.0);
  w.SetFunc(full.data(), 64);
  Focus(5);
  Key(w.m_hWnd, VK_INSERT);
  EXPECT_EQ(w.GetFuncPts(), 64);  // no more than 64
  std::vector<APoint<double>> more(70, APoint<double>(0.5, 0.5));
  w.SetFunc(more.data(), 70);
  EXPECT_EQ(w.GetFuncPts(), 64);
  w.SetFunc(more.data(), 1);  // too few: kept as it was
  EXPECT_EQ(w.GetFuncPts(), 64);
}

TEST_F(LineWndTest, TheMouseGrabsDragsAndAddsPoints) {
  APoint<double> f[] = {{0, 0}, {0.3, 0.2}, {0.6, 0.7}, {1, 1}};
  w.SetFunc(f, 4);
  Capture(w.m_hWnd);
  POINT p1{w.RXtoGX(0.3), w.RYtoGY(0.2)};
  Drag(w.m_hWnd, {p1.x + 3, p1.y - 3}, {p1.x + 200, p1.y - 200}, 3);  // grabbed 3 pixels off
  EXPECT_EQ(w.GetFocusPoint(), 1);
  EXPECT_DOUBLE_EQ(w.P(1).x, 0.6);  // no further than the next point
  EXPECT_DOUBLE_EQ(w.P(1).y, 0.7);
  // One notice for each of the three moves, though the point is held at its neighbour.
  EXPECT_EQ(w.changes.size(), 3u);
  w.changes.clear();
  Drag(w.m_hWnd, {20, 100}, {60, 60}, 2);  // nothing near a point: nothing moves
  EXPECT_TRUE(w.changes.empty());

  // A right click adds a point when its value fits between the neighbours: at x = 0.8 these are
  // 0.7 and 1, so 0.9 is taken and a value above 1 refused.
  struct {
    POINT at;
    int count;
  } clicks[] = {
      {{0, 50}, 4},                                     // left of the first point: nothing
      {{w.RXtoGX(0.8), w.RYtoGY(1.0) - 3}, 4},          // above the next point's value: nothing
      {{w.RXtoGX(0.8), w.RYtoGY(0.9)}, 5},              // between the neighbours' values
  };
  for (auto& c : clicks) {
    RightClick(w.m_hWnd, c.at);
    EXPECT_EQ(w.GetFuncPts(), c.count) << c.at.x << "," << c.at.y;
  }
  EXPECT_EQ(w.GetFocusPoint(), 3);
  // One pixel is 1 / 109, about 0.009, so the stored values are near 0.8 and 0.9, not exact.
  EXPECT_NEAR(w.P(3).x, 0.8, 0.01);
  EXPECT_NEAR(w.P(3).y, 0.9, 0.01);
  EXPECT_EQ(w.changes, (std::vector<int>{3}));
}

// ---------------------------------------------------------------- beam sketch

TEST_F(SmallPaneTest, BeamSketchIsAnEllipseAtThePositionAngle) {
  AShowBeamWnd b;
  ASSERT_TRUE(Make(b, 100, 80));
  const COLORREF grey = RGB(192, 192, 192), white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  QImage img = Capture(b.m_hWnd);  // no beam yet: the cross only
  EXPECT_EQ(Px(img, 5, 40), black);
  EXPECT_EQ(Px(img, 50, 5), black);
  EXPECT_EQ(Px(img, 60, 30), white);

  // The shorter side of 80 sets the scale, giving a radius of 32. The probes keep off x = 50 and y
  // = 40, where the cross runs.
  b.SetParameters(2, 2, 0);  // a circle of 0.8 x 80 across
  img = Capture(b.m_hWnd);
  EXPECT_EQ(Px(img, 50 + 20, 40 - 20), grey);   // 28 from the middle
  EXPECT_EQ(Px(img, 50 + 24, 40 - 24), white);  // 34 from it
  EXPECT_EQ(Px(img, 50 - 30, 40 + 5), grey);
  EXPECT_EQ(Px(img, 50 - 35, 40 + 5), white);

  // Half axes of 32 and 16: 28 up is inside the upright ellipse, 25 to the right outside it. At 90
  // degrees the two swap.
  b.SetParameters(2, 1, 0);  // position angle 0: the large axis upright
  img = Capture(b.m_hWnd);
  EXPECT_EQ(Px(img, 55, 40 - 28), grey);
  EXPECT_EQ(Px(img, 50 + 25, 35), white);
  b.SetParameters(2, 1, 90);  // and lying at 90 degrees
  img = Capture(b.m_hWnd);
  EXPECT_EQ(Px(img, 55, 40 - 28), white);
  EXPECT_EQ(Px(img, 50 + 25, 35), grey);
  b.SetParameters(0, 1, 0);  // no large axis: no beam
  img = Capture(b.m_hWnd);
  EXPECT_EQ(Px(img, 60, 30), white);
}

// ---------------------------------------------------------------- information line

TEST_F(SmallPaneTest, InfoLineShowsItsTextsOnTheirBackground) {
  AInfoTextWnd info;
  ASSERT_TRUE(Make(info, 200, 24));
  EXPECT_EQ(info.IsFlagSet(ABWindow::wfBuffered | ABWindow::wfNoWaitCursor), 1);
  QImage img = Capture(info.m_hWnd);
  EXPECT_EQ(Px(img, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(Px(img, 100, 12), GetSysColor(COLOR_3DFACE));

  info.SetInfoStr("Pos: ", 0);
  info.SetTextStr("12.5 Jy   ", 1);
  // Blanks at the end of the text are cut, while the info string keeps its own.
  EXPECT_STREQ(info.GetTextStr(), "12.5 Jy");
  EXPECT_STREQ(info.GetInfoStr(), "Pos: ");
  img = Capture(info.m_hWnd);
  // With a text set, the background turns from the dialog face to a colour derived from the
  // highlight.
  const COLORREF back = HLS_TRANSFORM(GetSysColor(COLOR_HIGHLIGHT), 95, 0);
  EXPECT_EQ(Px(img, 2, 12), back);
  EXPECT_EQ(Px(img, 199, 23), GetSysColor(COLOR_WINDOWFRAME));
  // Counts pixels that differ from the background, since exact glyph shapes depend on the font.
  int ink = 0;
  for (int y = 2; y < 22; ++y)
    for (int x = 3; x < 197; ++x) ink += Px(img, x, y) != back;
  EXPECT_GT(ink, 20);  // some text is drawn

  info.SetWindowText("set by message");
  EXPECT_STREQ(info.GetTextStr(), "set by message");
  info.SetTextStr("", 1);
  img = Capture(info.m_hWnd);
  EXPECT_EQ(Px(img, 100, 12), GetSysColor(COLOR_3DFACE));
}

// ---------------------------------------------------------------- image viewer

TEST_F(SmallPaneTest, ImageViewerShowsOneImageOfTheStripCentred) {
  AImageListWnd v;
  ASSERT_TRUE(Make(v, 33, 31));
  const COLORREF back = HLS_TRANSFORM(GetSysColor(COLOR_3DFACE), 30, 0);
  EXPECT_EQ(v.GetCurImage(), -1);
  EXPECT_EQ(Px(Capture(v.m_hWnd), 16, 15), back);
  v.SetNewList(10003, 13, 4, RGB(255, 255, 255));  // the table's indicators
  EXPECT_EQ(v.GetCurImage(), 0);
  QImage img = Capture(v.m_hWnd);
  // (33 - 13) / 2 = 10 pixels are free at each side, so pixel (6, 7) of the image lands at (16,
  // 17).
  EXPECT_EQ(Px(img, 10 + 6, 10 + 7), RGB(0, 0, 0));  // the tip of the black arrow
  EXPECT_EQ(Px(img, 10, 10), back);                  // white is left out
  // An index past the end is held at the last image, 3, and -1 shows none.
  struct {
    int index, shown;
    COLORREF at13x10;
  } cases[] = {{2, 2, RGB(0, 0, 0)}, {3, 3, RGB(128, 128, 128)}, {99, 3, RGB(128, 128, 128)}, {-1, -1, back}};
  for (auto& c : cases) {
    v.SetCurImage(c.index);
    EXPECT_EQ(v.GetCurImage(), c.shown);
    EXPECT_EQ(Px(Capture(v.m_hWnd), 13, 10), c.at13x10) << c.index;
  }
  v.SetNewList(10003, 0, 1, RGB(255, 255, 255));  // one image: the whole strip, wider than the pane
  EXPECT_EQ(v.GetCurImage(), 0);
  v.SetNewList(4242, 13, 4, RGB(255, 255, 255));  // no such bitmap
  // A failed load drops the list shown before instead of keeping it.
  EXPECT_EQ(v.GetCurImage(), -1);
  EXPECT_EQ(Px(Capture(v.m_hWnd), 16, 15), back);
}

// ---------------------------------------------------------------- colour swatch

class SwatchTest : public SmallPaneTest {
protected:
  void SetUp() override {
    SmallPaneTest::SetUp();
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr));
    ASSERT_TRUE(s.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 40, 30, frame.m_hWnd,
                           (HMENU)10));
    // Created after the swatch, which makes it the next tab stop, where Tab and refused focus go.
    after = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 100, 10, 20, 20, frame.m_hWnd,
                           (HMENU)11, nullptr, nullptr);
  }
  // Declared before s, so the child is destroyed before its parent.
  CWnd frame;
  AColorShowEditWnd s;
  HWND after = nullptr;
};

TEST_F(SwatchTest, ShowsItsColourAndTheFocus) {
  EXPECT_EQ(s.GetColor(), RGB(255, 0, 0));
  QImage img = Capture(s.m_hWnd);
  EXPECT_EQ(Px(img, 20, 15), RGB(255, 0, 0));
  EXPECT_EQ(s.SetColor(RGB(0, 128, 0)), RGB(255, 0, 0));
  EXPECT_EQ(Px(Capture(s.m_hWnd), 20, 15), RGB(0, 128, 0));
  s.SetFocus();
  img = Capture(s.m_hWnd);
  // The focus frame is dotted, so its pixels are counted rather than checked one by one.
  int frameDots = 0;
  for (int x = 0; x < 40; ++x) frameDots += Px(img, x, 0) != RGB(0, 128, 0);
  EXPECT_GT(frameDots, 5);
  after ? (void)::SetFocus(after) : (void)0;
  EXPECT_EQ(Px(Capture(s.m_hWnd), 1, 0), RGB(0, 128, 0));
  // Asks the dialog for all keys; otherwise Return and Tab would be handled by the dialog and not
  // reach the swatch.
  EXPECT_EQ(s.SendMessage(WM_GETDLGCODE), (LRESULT)DLGC_WANTALLKEYS);
}

TEST_F(SwatchTest, ReturnSpaceAndDoubleClicksOpenTheColourDialog) {
  s.SetFocus();
  // Each answer serves one dialog, and a dialog without one counts as cancelled.
  AnswerColorDialog(RGB(0, 0, 255));
  Key(s.m_hWnd, VK_RETURN);
  ASSERT_EQ(ColorDialogs().size(), 1u);
  EXPECT_EQ(ColorDialogs()[0].initial, RGB(255, 0, 0));
  EXPECT_EQ(ColorDialogs()[0].flags & (CC_RGBINIT | CC_FULLOPEN), (DWORD)(CC_RGBINIT | CC_FULLOPEN));
  EXPECT_EQ(ColorDialogs()[0].owner, s.m_hWnd);
  EXPECT_EQ(s.GetColor(), RGB(0, 0, 255));
  EXPECT_EQ(s.IsModify(), 1);
  EXPECT_EQ(Px(Capture(s.m_hWnd), 20, 15), RGB(0, 0, 255));
  s.ClearModify();
  AnswerColorDialog(RGB(0, 0, 255));  // the same colour: not a change
  Key(s.m_hWnd, VK_SPACE);
  EXPECT_EQ(s.IsModify(), 0);
  Key(s.m_hWnd, VK_SPACE);  // cancelled
  EXPECT_EQ(s.GetColor(), RGB(0, 0, 255));
  AnswerColorDialog(RGB(1, 2, 3));
  DoubleClick(s.m_hWnd, {5, 5});
  EXPECT_EQ(s.GetColor(), RGB(1, 2, 3));
  // Return, Space twice and the double click: the cancelled dialog and the unchanged colour count
  // too.
  EXPECT_EQ(ColorDialogs().size(), 4u);
  s.SetColor(RGB(9, 9, 9));
  // A colour set by code is not a user's change, so the mark is cleared.
  EXPECT_EQ(s.IsModify(), 0);

  s.editable = 0;  // not editable: no dialog
  Key(s.m_hWnd, VK_RETURN);
  Key(s.m_hWnd, VK_SPACE);
  DoubleClick(s.m_hWnd, {5, 5});
  EXPECT_EQ(ColorDialogs().size(), 4u);
}

TEST_F(SwatchTest, TabAndAnUnfocusableSwatchPassTheFocusOn) {
  s.SetFocus();
  Key(s.m_hWnd, VK_TAB);
  EXPECT_EQ(GetFocus(), after);
  // An unfocusable swatch answers as static text and passes on focus given by code or by a click.
  s.focusable = 0;
  EXPECT_EQ(s.SendMessage(WM_GETDLGCODE), (LRESULT)DLGC_STATIC);
  s.SetFocus();
  EXPECT_EQ(GetFocus(), after);
  Click(s.m_hWnd, {5, 5});
  EXPECT_EQ(GetFocus(), after);
}

// ---------------------------------------------------------------- colour menu

TEST_F(SmallPaneTest, ColourMenuItemsAreNumberedSwatches) {
  AArray<unsigned long> colours;
  colours.Add(RGB(255, 0, 0));
  colours.Add(RGB(0, 255, 0));
  colours.Add(RGB(0, 0, 255));
  AColorMenu menu(&colours);
  ASSERT_EQ(menu.Create(), 1);
  ASSERT_EQ(menu.GetMenuItemCount(), 3u);
  // The id is 2001 plus the colour's index, so 2003 below draws colour 2, blue.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(menu.GetMenuItemID(i), 2001u + i);
  MEASUREITEMSTRUCT mis{ODT_MENU, 0, 2002, 0, 0, 0};
  menu.MeasureItem(&mis);
  EXPECT_EQ(mis.itemWidth, 100u);
  EXPECT_EQ(mis.itemHeight, (UINT)(GetSystemMetrics(SM_CYMENU) * 5 / 6));

  kittest::Canvas canvas(120, 40);
  // A marker colour: DrawItem has to put the text colour back, as the DC belongs to its caller.
  canvas.dc.SetTextColor(RGB(1, 1, 1));
  for (bool selected : {false, true}) {
    DRAWITEMSTRUCT dis{ODT_MENU, 0, 2003, ODA_DRAWENTIRE, selected ? (UINT)ODS_SELECTED : 0u, nullptr,
                       canvas.dc.m_hDC, RECT{0, 10, 100, 26}, 0};
    menu.DrawItem(&dis);
    EXPECT_EQ(canvas.At(16 + 4 + 10, 18), RGB(0, 0, 255)) << selected;  // the swatch of colour 2
    EXPECT_EQ(canvas.At(16 + 4, 12), RGB(0, 0, 0)) << selected;         // its frame
    EXPECT_EQ(canvas.At(100 - 8, 18), selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_MENU));
    EXPECT_EQ(canvas.At(50, 30), RGB(255, 255, 255));  // outside the item
    EXPECT_EQ(canvas.dc.GetTextColor(), RGB(1, 1, 1));
  }
  AColorMenu none;
  EXPECT_EQ(none.Create(), 0);
}

// Checks that the base class has prepared the DC before it calls for the content: transparent
// background mode and the text colour for the state.
class ItemList : public ADrawListBox {
public:
  std::vector<CRect> drawn;
  void DrawOneItem(CDC& dc, CRect r, DRAWITEMSTRUCT* dis) override {
    drawn.push_back(r);
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.GetTextColor(), GetSysColor((dis->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  }
};

TEST_F(SmallPaneTest, OwnerDrawnListItemsAreAFontHighOnTheirSelectionColours) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
  CFont font;
  ASSERT_TRUE(font.CreateFont(-17, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
  // Set before the list is created, because a fixed-height owner-drawn list asks for its item
  // height at creation. The list has no font of its own and measures with that of the frame.
  frame.SetFont(&font, FALSE);
  ItemList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY, CRect(10, 10, 150, 150), &frame, 20));
  TEXTMETRIC tm{};
  {
    HDC dc = plat::CreateMeasuringDC();
    HGDIOBJ old = SelectObject(dc, font.m_hObject);
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  MEASUREITEMSTRUCT mis{ODT_LISTBOX, 20, 0, 0, 0, 0};
  list.MeasureItem(&mis);
  EXPECT_EQ(mis.itemHeight, (UINT)std::abs((int)tm.tmHeight));

  kittest::Canvas canvas(100, 40);
  DRAWITEMSTRUCT dis{ODT_LISTBOX, 20, 0, ODA_DRAWENTIRE, ODS_SELECTED | ODS_FOCUS, list.m_hWnd, canvas.dc.m_hDC,
                     RECT{0, 0, 80, 20}, 0};
  list.DrawItem(&dis);
  EXPECT_EQ(canvas.At(40, 10), GetSysColor(COLOR_HIGHLIGHT));
  // The focus frame is dotted: of two neighbouring pixels at least one differs from the
  // background.
  EXPECT_NE(canvas.At(1, 0) == GetSysColor(COLOR_HIGHLIGHT) && canvas.At(2, 0) == GetSysColor(COLOR_HIGHLIGHT), true);
  ASSERT_EQ(list.drawn.size(), 1u);
  EXPECT_EQ(list.drawn[0], CRect(0, 0, 80, 20));
  unsigned long long framed = canvas.surface.Hash(RECT{0, 0, 80, 20});
  // The frame is drawn by inversion, so a second drawing restores the hash, and the content is not
  // drawn again.
  dis.itemAction = ODA_FOCUS;  // a focus change alone toggles the frame
  list.DrawItem(&dis);
  EXPECT_NE(canvas.surface.Hash(RECT{0, 0, 80, 20}), framed);
  list.DrawItem(&dis);
  EXPECT_EQ(canvas.surface.Hash(RECT{0, 0, 80, 20}), framed);
  EXPECT_EQ(list.drawn.size(), 1u);
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = 0;
  list.DrawItem(&dis);
  EXPECT_EQ(canvas.At(40, 10), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_WINDOW));  // no frame

  // through the control: items as high as measured, their content drawn by the derived list
  list.drawn.clear();
  list.AddString("a");
  list.AddString("b");
  list.SetCurSel(1);
  QImage img = Capture(list.m_hWnd);
  ASSERT_GE(list.drawn.size(), 2u);
  EXPECT_EQ(list.GetItemHeight(0), (int)mis.itemHeight);
  EXPECT_EQ(Px(img, 60, (int)mis.itemHeight + 3), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(Px(img, 60, 3), GetSysColor(COLOR_WINDOW));
}

TEST_F(SmallPaneTest, ColourComboFillsItselfWithSwatchesWhenBound) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
  HWND h = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 10, 10,
                          120, 150, frame.m_hWnd, (HMENU)30, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  SendMessage(h, CB_ADDSTRING, 0, (LPARAM) "old");
  // Read before binding, which shrinks the field to 5/6 of this height.
  int field = (int)SendMessage(h, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
  AArray<unsigned long> colours;
  for (COLORREF c : {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(9, 9, 9)}) colours.Add(c);
  AColorComboBox box(&colours);
  ASSERT_TRUE(box.SubclassWindow(h));
  // The old entry is gone; one item stands for each of the four colours.
  EXPECT_EQ(box.GetCount(), 4);
  EXPECT_EQ(box.GetItemHeight(-1), field * 5 / 6);
  MEASUREITEMSTRUCT mis{ODT_COMBOBOX, 30, 1, 0, 0, 0};
  box.MeasureItem(&mis);
  EXPECT_EQ(mis.itemHeight, (UINT)(field * 5 / 6));
  kittest::Canvas canvas(120, 30);
  DRAWITEMSTRUCT dis{ODT_COMBOBOX, 30, 2, ODA_DRAWENTIRE, 0, h, canvas.dc.m_hDC, RECT{0, 0, 100, 16}, 0};
  box.DrawItem(&dis);
  EXPECT_EQ(canvas.At(16 + 4 + 10, 8), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(100 - 4, 8), GetSysColor(COLOR_WINDOW));
  dis.itemState = ODS_SELECTED;
  box.DrawItem(&dis);
  EXPECT_EQ(canvas.At(100 - 4, 8), GetSysColor(COLOR_HIGHLIGHT));
  // The window belongs to frame, so box lets go of it before it is destroyed.
  box.UnsubclassWindow();
}

}  // namespace

}  // namespace windows_smallpanes_test
