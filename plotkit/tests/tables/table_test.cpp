/*
 * Drives real table windows through direct calls, window messages, timer ticks and captured
 * pictures, and checks layout, scrolling, painting and selection. A window is made from column
 * descriptions, a row count, option bits and a size, and is often resized in multiples of the cell
 * height so that expected counts do not depend on the font. Row 0 and column 0 are the headers;
 * data rows, data columns and scroll positions start at 1. In a selection rectangle the first pair
 * is the current cell and the second pair the opposite corner. Many step tables build on the state
 * left by the step before, so their order matters.
 */
#include <QImage>

#include <vector>

#include <platgui/framework.h>
#include <plattest/GuiTest.h>

#include "colour/HLS.h"
#include "kit_test_util.h"
#include "table_test_util.h"

namespace tables_table_test {

namespace {

using namespace tabletest;

// Added to window sizes so that the area left beside or above a bar comes out exact. The expected
// counts hold only while the system's bars have this thickness.
constexpr int kBar = 17;  // scroll bar thickness

// Shared helpers for measuring the font, reading pixels, comparing pictures and reading bar
// ranges. The class keeps no state, so each test owns its tables.
class TableTest : public plat::test::GuiTest {
protected:
  // Average character width and height of the table's default font.
  static TEXTMETRIC Metrics() {
    HDC dc = plat::CreateMeasuringDC();
    // The previous font is kept because a DC must get its original objects back before it is
    // deleted. The stock font itself needs no deletion.
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm;
  }
  // QRgb and COLORREF store red and blue in opposite order, so the colour is rebuilt channel by
  // channel before it is compared with system colours.
  static COLORREF Px(const QImage& img, int x, int y) {
    QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }
  // The bounding box of the pixels where two pictures differ.
  static QRect Difference(const QImage& a, const QImage& b) {
    // A null rectangle united with a pixel becomes that pixel, so the box grows from the first
    // difference. Equal pictures leave it null, which is why callers compare the result with
    // QRect(). Only the area both pictures share is looked at.
    QRect r;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
      for (int x = 0; x < std::min(a.width(), b.width()); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
    return r;
  }
  // Returned as a pair so that one expectation checks both ends of the range.
  static std::pair<int, int> BarRange(HWND h, int bar) {
    int lo = 0, hi = 0;
    GetScrollRange(h, bar, &lo, &hi);
    return {lo, hi};
  }
};

TEST_F(TableTest, RegistersItsClassWithTheWindowColourAsBackground) {
  // These values hold before any window exists: no rows or columns, yet the selection already
  // names cell (1, 1).
  TestTable t;
  EXPECT_EQ(t.IsFlagSet(ABWindow::wfNoWaitCursor), 1);
  EXPECT_EQ(t.rows(), 0);
  EXPECT_EQ(t.columns(), 0);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{1, 1, 1, 1}));
  ASSERT_TRUE(t.Make(Columns(30, 3, 50), 10, 0, 300, 200));
  char cls[32] = {0};
  GetClassName(t.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "ATableWnd");
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), "ATableWnd", &wc));
  // Win32 takes a system colour index plus one in place of a brush handle, since index 0 would
  // otherwise look like no brush.
  EXPECT_EQ(wc.hbrBackground, (HBRUSH)(UINT_PTR)(COLOR_WINDOW + 1));
  // Without CS_DBLCLKS the window would get no double-click messages; the two redraw flags repaint
  // it fully when its size changes.
  EXPECT_EQ(wc.style, (UINT)(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS));
  EXPECT_STREQ(t.GetSubscript(), "Table 1. ~U~C");
  EXPECT_EQ(t.rows(), 10);
  EXPECT_EQ(t.columns(), 3);

  // base hooks of a plain table
  ATableWnd& base = t;
  // The qualified calls bypass virtual dispatch, so they reach the base implementations even where
  // TestTable overrides them.
  EXPECT_EQ(base.ATableWnd::setCellStr(1, 1, "ab"), 1);
  EXPECT_EQ(base.ATableWnd::setCellStr(1, 1, "abc"), 0);
  EXPECT_STREQ(base.ATableWnd::strCell(1, 1), "");
  EXPECT_EQ(base.ATableWnd::isEnableAutoEdit(1, 1), 1);
  EXPECT_EQ(base.ATableWnd::isEnableAutoComboBox(1, 1), 1);
  EXPECT_EQ(base.ATableWnd::FillComboBox(nullptr, 1, 1), 0);
  EXPECT_EQ(base.ATableWnd::getFromComboBox(nullptr, 1, 1), 1);
  EXPECT_EQ(t.GetWindowBkColor(), HLS_TRANSFORM(GetSysColor(COLOR_3DFACE), 35, 0));
  EXPECT_EQ(t.GetCellBkColor(1, 1, 0), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(t.GetCellBkColor(1, 1, ATableWnd::csSelected), HLS_TRANSFORM(GetSysColor(COLOR_HIGHLIGHT), 90, 0));
  // With this option the selected and current states no longer affect the background, so the cell
  // has the plain window colour again.
  t.setOptions(ATableWnd::optNoSelColour);
  EXPECT_EQ(t.GetCellBkColor(1, 1, ATableWnd::csSelected | ATableWnd::csCurrent), GetSysColor(COLOR_WINDOW));
}

TEST_F(TableTest, UnitWidthsBecomePixelsOnceTheFontIsKnown) {
  TEXTMETRIC tm = Metrics();
  // One width unit is the average character width plus one pixel. With an average of 6 the unit is
  // 7, so 10 units give 70 pixels and 7 quarter units give 7 * 7 / 4 = 12, rounded down.
  int unit = tm.tmAveCharWidth + 1;
  std::vector<ATableColumn> cols{{10, ATableWnd::cfUnits}, {7, ATableWnd::cfQuarterUnits}, {40, 0},
                                 {5, ATableWnd::cfUnits | 0x10}};
  TestTable t;
  // The header unit counts eighths of the font height, so 16 makes a cell two font heights high:
  // 26 pixels for a font of 13. It is set before Make so that the first layout already uses it.
  t.SetCellHeaderUnit(16);
  ASSERT_TRUE(t.Make(cols, 5, 0, 300, 200));
  EXPECT_EQ(t.Desc(0).width, 10 * unit);
  EXPECT_EQ(t.Desc(1).width, unit * 7 / 4);
  EXPECT_EQ(t.Desc(2).width, 40);
  EXPECT_EQ(t.Desc(3).width, 5 * unit);
  EXPECT_EQ(t.Desc(3).flags, 0x10);  // the unit flag goes, free bits stay
  EXPECT_EQ(t.Desc(0).flags, 0);
  EXPECT_EQ(t.getColumnsWidth(), 15 * unit + unit * 7 / 4 + 40);
  // Conversion clears the unit flags, which makes a second call harmless: the width checked next
  // would be multiplied again if the flag were still there. The call returns the font height
  // either way.
  EXPECT_EQ(t.ColumnToPixel(), (int)tm.tmHeight);  // nothing left to convert
  EXPECT_EQ(t.Desc(0).width, 10 * unit);
  EXPECT_EQ(t.GetCellHeight(), (int)tm.tmHeight * 16 / 8);

  // descriptions given to an existing window are converted at once
  std::vector<ATableColumn> later{{2, ATableWnd::cfUnits}, {8, ATableWnd::cfQuarterUnits}};
  t.setColumnPar(later.data(), 2);
  // The first description given is the row header, so two descriptions make one data column.
  EXPECT_EQ(t.columns(), 1);
  EXPECT_EQ(t.Desc(0).width, 2 * unit);
  EXPECT_EQ(t.Desc(1).width, unit * 8 / 4);

  // a stored height does not outlive the next layout
  t.SetCellHeight(40);
  EXPECT_EQ(t.GetCellHeight(), (int)tm.tmHeight * 16 / 8);
  // a negative unit: one row as high as the window
  t.SetCellHeaderUnit(-1);
  // The changed unit takes effect through a new layout, so the table is rebuilt with its present
  // selection before the height is read.
  t.ReConstruct(t.getSelectRect());
  CRect c;
  t.GetClientRect(&c);
  EXPECT_EQ(t.GetCellHeight(), c.Height());
}

TEST_F(TableTest, AddingAndDeletingColumnDescriptions) {
  TestTable t;
  ATableColumn head{20, 0}, a{30, 1}, b{40, 8};
  // The first description added becomes the row header and leaves the column count at 0. Its width
  // still counts in the total: 20 + 30 + 40 = 90.
  t.addColumn(head);
  EXPECT_EQ(t.columns(), 0);
  t.addColumn(a);
  t.addColumn(b);
  EXPECT_EQ(t.columns(), 2);
  EXPECT_EQ(t.getColumnsWidth(), 90);
  t.deleteColumn(1);
  EXPECT_EQ(t.columns(), 1);
  // Later descriptions move down to close the gap, so the column of width 40 now has index 1 and
  // keeps its flags.
  EXPECT_EQ(t.Desc(1).width, 40);
  EXPECT_EQ(t.Desc(1).flags, 8);
  t.deleteColumn(5);  // no such description
  EXPECT_EQ(t.columns(), 1);
}

TEST_F(TableTest, LayoutCountsScrollPositionsAndShowsTheBarsTheyNeed) {
  TestTable t;
  ASSERT_TRUE(t.Make(Columns(40, 5, 60), 100, ATableWnd::optHeaderRow, 300, 200));
  const int ch = t.GetCellHeight();
  ASSERT_GT(ch, 4);
  // The area without bars holds 40 + 3 x 60 beside the vertical bar and 1 + 10 rows above the horizontal one.
  t.MoveWindow(0, 0, 40 + 180 + kBar, kBar + 11 * ch);
  // A count is the number of valid first positions. With 10 of 100 rows shown the last first row
  // is 91, which shows rows 91 to 100; with 3 of 5 columns shown the last first column is 3.
  EXPECT_EQ(t.VCount(), 100 - 10 + 1);
  EXPECT_EQ(t.HCount(), 3);  // from column 3 on the last three columns fit
  EXPECT_EQ(BarRange(t.m_hWnd, SB_VERT), std::make_pair(1, 91));
  EXPECT_EQ(BarRange(t.m_hWnd, SB_HORZ), std::make_pair(1, 3));
  EXPECT_NE(t.GetStyle() & WS_VSCROLL, 0u);
  EXPECT_NE(t.GetStyle() & WS_HSCROLL, 0u);
  CRect c;
  t.GetClientRect(&c);
  EXPECT_EQ(c, CRect(0, 0, 220, 11 * ch));

  // a view scrolled to the end is kept within the new counts when the window grows
  t.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 91));
  t.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3));
  EXPECT_EQ(t.FirstRow(), 91);
  EXPECT_EQ(t.FirstCol(), 3);
  t.MoveWindow(0, 0, 40 + 300 + kBar, 31 * ch);
  // The width of 340 now holds the header and all five columns, so the horizontal bar goes and its
  // strip is free for rows. That leaves 31 cell heights, a header and 30 data rows, so the first
  // row drops from 91 to 71.
  EXPECT_EQ(t.HCount(), 1);
  EXPECT_EQ(t.FirstCol(), 1);
  EXPECT_EQ(t.VCount(), 100 - 30 + 1);
  EXPECT_EQ(t.FirstRow(), 71);
  EXPECT_EQ(GetScrollPos(t.m_hWnd, SB_VERT), 71);
  EXPECT_EQ(t.GetStyle() & WS_HSCROLL, 0u);

  // everything fits: no bars
  t.MoveWindow(0, 0, 400, 102 * ch);
  EXPECT_EQ(t.VCount(), 1);
  EXPECT_EQ(t.HCount(), 1);
  EXPECT_EQ(t.GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
  t.GetClientRect(&c);
  EXPECT_EQ(c, CRect(0, 0, 400, 102 * ch));
}

TEST_F(TableTest, OneRowOrOneColumnNeverScrollsThatWay) {
  {
    TestTable rowT;
    ASSERT_TRUE(rowT.Make(Columns(40, 20, 60), 1, 0, 200, 10));  // one row higher than the window
    // A single row gives one vertical position even though it does not fit in the height of 10,
    // because no other row could be scrolled to.
    EXPECT_EQ(rowT.VCount(), 1);
    EXPECT_GT(rowT.HCount(), 1);
    Wheel(rowT.m_hWnd, -120, {5, 5});  // no rows to scroll: the wheel moves the columns
    EXPECT_EQ(rowT.FirstRow(), 1);
    EXPECT_EQ(rowT.FirstCol(), 2);
  }
  TestTable colT;
  ASSERT_TRUE(colT.Make(Columns(40, 1, 600), 50, 0, 200, 100));  // one column wider than the window
  EXPECT_EQ(colT.HCount(), 1);
  EXPECT_GT(colT.VCount(), 1);
  // With a single position the message has nowhere to go, so the column stays at 1 although part
  // of it is cut off.
  colT.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0));
  EXPECT_EQ(colT.FirstCol(), 1);
}

TEST_F(TableTest, ScrollBarsOfHugeTablesMapProportionally) {
  TestTable t;
  ASSERT_TRUE(t.Make(Columns(40, 2, 60), 40000, 0, 200, 100));
  t.MoveWindow(0, 0, 200, 20 * t.GetCellHeight());
  EXPECT_EQ(t.VCount(), 40000 - 20 + 1);
  // The bar range stops at 32767, so the 39981 row positions are scaled onto it; scroll messages
  // carry the thumb position in only 16 bits.
  EXPECT_EQ(BarRange(t.m_hWnd, SB_VERT), std::make_pair(1, 32767));
  t.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 32767));
  EXPECT_EQ(t.FirstRow(), t.VCount());  // the last rows show
  EXPECT_EQ(GetScrollPos(t.m_hWnd, SB_VERT), 32767);
  t.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 16384));
  // Bar position 16384 lies 16383 / 32766, exactly half, along the range. Half of 39980 is 19990,
  // and adding 1.5 and cutting off the fraction gives row 19991.
  EXPECT_EQ(t.FirstRow(), (int)((40000 - 20) * 16383.0 / 32766 + 1.5));
  t.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 1));
  EXPECT_EQ(t.FirstRow(), 1);
  // One bar step covers about 1.22 rows, so converting a row to the bar and back may miss by one
  // row but no more. The last value, 39981, is the greatest first row.
  for (int pos : {1, 2, 1000, 20000, 39981}) {
    int bar = t.ToVPos(pos);
    EXPECT_GE(bar, 1);
    EXPECT_LE(bar, 32767);
    EXPECT_LE(std::abs(t.VPosTo(bar) - pos), 1) << pos;
  }
  // small counts map one to one
  EXPECT_EQ(t.ToHPos(1), 1);
  EXPECT_EQ(t.HPosTo(1), 1);
}

TEST_F(TableTest, StretchColumnsShareTheRoomAndKeepFillingItAcrossResizes) {
  TestTable t;
  std::vector<ATableColumn> cols{{30, 0}, {100, ATableWnd::cfStretch}, {50, 0}, {100, ATableWnd::cfStretch}};
  ASSERT_TRUE(t.Make(cols, 3, 0, 200, 300));  // narrower than the 280 of the columns
  EXPECT_EQ(t.HCount(), 1);
  EXPECT_EQ(t.Desc(1).width, 60);  // both lose (200 - 280) / 2
  EXPECT_EQ(t.Desc(3).width, 60);
  EXPECT_EQ(t.Desc(2).width, 50);
  // The sizes go up and down to show that rounding errors do not pile up from one resize to the
  // next.
  for (int w : {333, 181, 640, 257, 200}) {
    t.MoveWindow(0, 0, w, 300);
    CRect c;
    t.GetClientRect(&c);
    EXPECT_EQ(c.Width(), w);
    // The stretch columns stay equal, so an odd remainder cannot be shared out. At 333 the fixed
    // columns take 80 and leave 253, which two equal widths can only meet to within one pixel.
    EXPECT_LE(std::abs(t.getColumnsWidth() - w), 1) << w;
    EXPECT_LE(std::abs(t.Desc(1).width - t.Desc(3).width), 0) << w;
  }
}

TEST_F(TableTest, CellRectanglesFollowTheScrollPosition) {
  TestTable t;
  ASSERT_TRUE(t.Make({{40, 0}, {50, 0}, {60, 0}, {70, 0}, {80, 0}}, 30, ATableWnd::optHeaderRow, 150, 100));
  const int ch = t.GetCellHeight();
  // Left is the header width plus the columns from the first shown one up to the cell. For first
  // row 5, first column 3 and cell (6, 4) that is 40 + 70 = 110, and top is (6 - 5 + 1) cell
  // heights. Row 0 and column 0 ignore the scroll position.
  struct {
    int first, firstCol, row, col;
    CRect expect;
  } cases[] = {
      {1, 1, 1, 1, CRect(40, ch, 90, 2 * ch)},
      {1, 1, 3, 2, CRect(90, 3 * ch, 150, 4 * ch)},
      {1, 1, 0, 3, CRect(150, 0, 220, ch)},
      {1, 1, 2, 0, CRect(0, 2 * ch, 40, 3 * ch)},
      {5, 3, 6, 4, CRect(110, 2 * ch, 190, 3 * ch)},
      {5, 3, 5, 3, CRect(40, ch, 110, 2 * ch)},
      {5, 3, 4, 1, CRect(40, 0, 90, ch)},  // scrolled out: left of the view, above the first shown row
      {5, 3, 0, 0, CRect(0, 0, 40, ch)},
  };
  for (auto& c : cases) {
    t.SetFirst(c.first, c.firstCol);
    EXPECT_EQ(t.cellRect(c.row, c.col), c.expect) << c.first << "," << c.firstCol << " " << c.row << "," << c.col;
  }
  TestTable plain;  // no header row
  ASSERT_TRUE(plain.Make({{40, 0}, {50, 0}}, 30, 0, 150, 100));
  EXPECT_EQ(plain.cellRect(1, 1), CRect(40, 0, 90, ch));
  // Without a header row, row 0 has no height, which puts row 1 at the top of the window.
  EXPECT_EQ(plain.cellRect(0, 1), CRect(40, 0, 90, 0));

  // touching rectangles intersect; containment includes the edges
  EXPECT_TRUE(TestTable::Intersects(CRect(0, 0, 10, 10), CRect(10, 10, 20, 20)));
  EXPECT_FALSE(TestTable::Intersects(CRect(0, 0, 10, 10), CRect(11, 0, 20, 10)));
  EXPECT_TRUE(TestTable::Contains(CRect(0, 0, 10, 10), CRect(0, 0, 10, 10)));
  EXPECT_FALSE(TestTable::Contains(CRect(0, 0, 10, 10), CRect(0, 0, 11, 10)));
}

TEST_F(TableTest, PaintsHeadersCellsGridAndIndicators) {
  TestTable t;
  std::vector<ATableColumn> cols{{40, 0}, {50, 0}, {50, 0}, {50, ATableWnd::cfEdit}, {50, ATableWnd::cfCombo}};
  ASSERT_TRUE(t.Make(cols, 5, ATableWnd::optHeaderRow | ATableWnd::optVertLines | ATableWnd::optHorzLines |
                                  ATableWnd::optMultiSelect, 300, 200));
  const int ch = t.GetCellHeight();
  t.MoveWindow(0, 0, 260, 7 * ch);
  ASelectRect sel{2, 2, 3, 3};
  t.SetSelectRect(sel);
  // Focus is taken away so that no focus frame is drawn over the probed pixels.
  SetFocus(nullptr);
  t.Invalidate();
  QImage img = Capture(t.m_hWnd);
  const COLORREF face = GetSysColor(COLOR_3DFACE), window = GetSysColor(COLOR_WINDOW);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF selected = HLS_TRANSFORM(GetSysColor(COLOR_HIGHLIGHT), 90, 0);
  // Columns end at x = 40, 90, 140, 190 and 240, and grid lines lie on the last pixel of a cell,
  // such as x = 89. The indicators start 15 pixels left of the right edge of their column: 190 -
  // 15 = 175 for editing and 240 - 15 = 225 for the combo box.
  struct {
    int x, y;
    COLORREF expect;
    const char* what;
  } probes[] = {
      {250, 3 * ch, t.GetWindowBkColor(), "right of the columns"},
      {60, ch / 2, face, "column header"},
      {60, 0, GetSysColor(COLOR_BTNHIGHLIGHT), "column header top edge"},
      {60, ch - 1, GetSysColor(COLOR_WINDOWFRAME), "column header bottom edge"},
      {39, ch / 2, GetSysColor(COLOR_WINDOWFRAME), "corner right edge"},
      {20, 2 * ch + ch / 2, face, "row header"},
      {60, ch + ch / 2, window, "plain cell"},
      {89, ch + ch / 2, shadow, "vertical grid line"},
      {60, 2 * ch - 1, shadow, "horizontal grid line"},
      {110, 2 * ch + ch / 2, selected, "selected cell"},
      {160, 3 * ch + ch / 2, selected, "selected cell"},
      {110, 4 * ch + ch / 2, window, "below the selection"},
      {175 + 6, ch + 2 + 1, RGB(0, 0, 0), "text cursor"},
      {175, ch + 2, window, "indicator background"},
      {225 + 6, ch + 1 + (ch - 1 - 12) / 2 + 7, RGB(0, 0, 0), "drop-down arrow"},
  };
  for (auto& p : probes) EXPECT_EQ(Px(img, p.x, p.y), p.expect) << p.what << " at " << p.x << "," << p.y;

  // editors not allowed: grey indicators
  t.noEdit = t.noCombo = true;
  t.Invalidate();
  img = Capture(t.m_hWnd);
  EXPECT_EQ(Px(img, 175 + 6, ch + 3), RGB(128, 128, 128));
  EXPECT_EQ(Px(img, 225 + 6, ch + 1 + (ch - 13) / 2 + 7), RGB(128, 128, 128));

  // the flat look (printing) leaves body cells unfilled and fills headers light grey
  t.setOpt(ATableWnd::optFlat, 1);
  t.Invalidate();
  img = Capture(t.m_hWnd);
  EXPECT_EQ(Px(img, 60, ch / 2), RGB(0xE8, 0xE8, 0xE8));
  EXPECT_EQ(Px(img, 60, ch + ch / 2), t.GetWindowBkColor());
  t.setOpt(ATableWnd::optFlat, 0);
}

TEST_F(TableTest, TheCurrentCellShowsItsFocusFrameOnlyWhileFocused) {
  TestTable t;
  ASSERT_TRUE(t.Make(Columns(40, 3, 60), 5, ATableWnd::optDoubleFocus, 300, 200));
  const int ch = t.GetCellHeight();
  t.SetFocus();
  QImage focused = Capture(t.m_hWnd);
  SetFocus(nullptr);
  QImage unfocused = Capture(t.m_hWnd);
  const COLORREF selected = HLS_TRANSFORM(GetSysColor(COLOR_HIGHLIGHT), 90, 0);
  // The current cell is (1, 1), which spans x from 40 to 99 and starts at y = 0 because there is
  // no header row. The frame is dotted, so the changed pixels are only required to exceed a low
  // number.
  int framePixels = 0, innerFrame = 0;
  for (int x = 40; x < 99; ++x) {
    EXPECT_EQ(Px(unfocused, x, 0), selected) << x;
    if (Px(focused, x, 0) != selected) ++framePixels;
    if (Px(focused, x, 1) != selected) ++innerFrame;
  }
  EXPECT_GT(framePixels, 10);
  EXPECT_GT(innerFrame, 10);  // the second, inset frame
  EXPECT_EQ(Px(focused, 70, ch / 2), selected);
  t.SetFocus();
  EXPECT_EQ(Capture(t.m_hWnd), focused);
}

// Scrolling moves pixels and repaints the uncovered strip: the result is what a full repaint shows. (The table
// is not focused: a dotted focus frame moved by an odd number of rows shows its dots one pixel along.)
TEST_F(TableTest, LineScrollingShowsWhatAFullRepaintShows) {
  // The frame holds the focus while the table scrolls. It is declared before the table so that it
  // is destroyed after it.
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                             nullptr));
  TestTable t;
  std::vector<ATableColumn> cols{{30, 0}, {40, 0}, {55, ATableWnd::cfEdit}, {45, 0}, {60, 0}, {35, 0}, {50, 0}};
  ASSERT_TRUE(t.Make(cols, 60, ATableWnd::optHeaderRow | ATableWnd::optVertLines | ATableWnd::optHorzLines |
                                   ATableWnd::optMultiSelect, 200, 150, &frame, 7));
  ASelectRect sel{3, 2, 9, 4};
  t.SetSelectRect(sel);
  frame.SetFocus();
  // A picture is taken before the first step, so that scrolling starts from a painted window.
  Capture(t.m_hWnd);
  ASSERT_FALSE(GetFocus() == t.m_hWnd);
  struct {
    UINT msg;
    int code;
    int firstRow, firstCol;
  } steps[] = {
      {WM_VSCROLL, SB_LINEDOWN, 2, 1}, {WM_VSCROLL, SB_LINEDOWN, 3, 1}, {WM_HSCROLL, SB_LINERIGHT, 3, 2},
      {WM_HSCROLL, SB_LINERIGHT, 3, 3}, {WM_VSCROLL, SB_LINEUP, 2, 3},  {WM_HSCROLL, SB_LINELEFT, 2, 2},
      {WM_MOUSEWHEEL, -120, 3, 2},       {WM_MOUSEWHEEL, -60, 2, 2},      {WM_MOUSEWHEEL, 240, 1, 2},
  };
  for (auto& s : steps) {
    if (s.msg == WM_MOUSEWHEEL)
      Wheel(t.m_hWnd, s.code, {20, 20});
    else
      t.SendMessage(s.msg, MAKEWPARAM(s.code, 0));
    EXPECT_EQ(t.FirstRow(), s.firstRow);
    EXPECT_EQ(t.FirstCol(), s.firstCol);
    EXPECT_EQ(GetScrollPos(t.m_hWnd, SB_VERT), s.firstRow);
    EXPECT_EQ(GetScrollPos(t.m_hWnd, SB_HORZ), s.firstCol);
    // This picture must be taken before Invalidate, or a full repaint would be compared with
    // itself and a wrongly moved strip would go unnoticed.
    QImage scrolled = Capture(t.m_hWnd);
    t.Invalidate();
    EXPECT_EQ(Difference(scrolled, Capture(t.m_hWnd)), QRect()) << s.msg << " " << s.code;
  }
  // no further than the ends
  t.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0));
  EXPECT_EQ(t.FirstRow(), 1);
  t.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, t.VCount()));
  t.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
  EXPECT_EQ(t.FirstRow(), t.VCount());
}

TEST_F(TableTest, PageStepsOfTheBars) {
  TestTable t;
  ASSERT_TRUE(t.Make({{30, 0}, {60, 0}, {60, 0}, {60, 0}, {60, 0}, {60, 0}, {60, 0}}, 50, ATableWnd::optHeaderRow, 300,
                     200));
  const int ch = t.GetCellHeight();
  t.MoveWindow(0, 0, 30 + 3 * 60 + 10 + kBar, kBar + 11 * ch);  // 10 data rows, 3 whole columns shown
  ASSERT_EQ(t.VCount(), 41);
  ASSERT_EQ(t.HCount(), 4);
  // A page is one less than the whole rows or columns shown, so one stays in view for orientation.
  // With 10 rows shown the first row goes 1, 10, 19, 28, 37, and then 41 because 46 lies past the
  // end. With 3 columns shown the step is 2.
  struct {
    UINT msg;
    int code, firstRow, firstCol;
  } steps[] = {
      {WM_VSCROLL, SB_PAGEDOWN, 10, 1}, {WM_VSCROLL, SB_PAGEDOWN, 19, 1}, {WM_VSCROLL, SB_PAGEDOWN, 28, 1},
      {WM_VSCROLL, SB_PAGEDOWN, 37, 1}, {WM_VSCROLL, SB_PAGEDOWN, 41, 1}, {WM_VSCROLL, SB_PAGEUP, 32, 1},
      {WM_HSCROLL, SB_PAGERIGHT, 32, 3}, {WM_HSCROLL, SB_PAGERIGHT, 32, 4}, {WM_HSCROLL, SB_PAGERIGHT, 32, 4},
      {WM_HSCROLL, SB_PAGELEFT, 32, 2},  {WM_HSCROLL, SB_PAGELEFT, 32, 1},  {WM_VSCROLL, SB_PAGEUP, 23, 1},
  };
  for (auto& s : steps) {
    t.SendMessage(s.msg, MAKEWPARAM(s.code, 0));
    EXPECT_EQ(t.FirstRow(), s.firstRow) << s.msg << " " << s.code;
    EXPECT_EQ(t.FirstCol(), s.firstCol) << s.msg << " " << s.code;
  }
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{1, 1, 1, 1}));  // page steps of the bars keep the selection
}

// A table of 30 rows and 6 columns of 50 beside a row-header column of 40, 10 data rows under a header row.
// The selection timers are driven by the test alone, so a slow machine cannot add ticks of its own.
class SelectTest : public TableTest {
protected:
  // Manual timers are switched on before the table is made, and TearDown switches them off last.
  void SetUp() override {
    plat::SetManualTimers(true);
    TableTest::SetUp();
    ASSERT_TRUE(t.Make(Columns(40, 6, 50), 30, ATableWnd::optHeaderRow, 300, 200));
    ch = t.GetCellHeight();
    t.MoveWindow(0, 0, 40 + 300 + kBar, 11 * ch);
    t.SetFocus();
    Pump();
  }
  void TearDown() override {
    TableTest::TearDown();
    plat::SetManualTimers(false);
  }
  // The middle of a cell as shown now.
  POINT At(int row, int col) {
    CRect r = t.cellRect(row, col);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  TestTable t;
  int ch = 0;
};

TEST_F(SelectTest, PressesSelectCellsRowsAndColumns) {
  // Selecting a whole column or row puts the current cell at its far end and the corner at 1, as
  // in {30, 3, 1, 3} for column 3 of 30 rows. Each case starts again from cell (1, 1), so unlike
  // other step tables these are independent.
  struct {
    int opts;
    UINT keys;
    int row, col;
    ASelectRect expect;
  } cases[] = {
      {0, 0, 3, 2, {3, 2, 3, 2}},                                   // a body cell
      {0, 0, 0, 3, {1, 1, 1, 1}},                                   // a header without multi-select: nothing
      {0, MK_CONTROL, 0, 3, {1, 1, 1, 1}},                          // also with Ctrl
      {ATableWnd::optMultiSelect, 0, 0, 3, {1, 1, 1, 1}},           // multi-select without Ctrl: nothing
      {ATableWnd::optMultiSelect, MK_CONTROL, 0, 3, {30, 3, 1, 3}}, // the whole column
      {ATableWnd::optMultiSelect, MK_CONTROL, 4, 0, {4, 6, 4, 1}},  // the whole row
      {ATableWnd::optMultiSelect, MK_CONTROL, 5, 4, {1, 1, 5, 4}},  // the corner moves, the current cell stays
      {ATableWnd::optMultiSelect, 0, 5, 4, {5, 4, 5, 4}},           // without Ctrl a single cell
  };
  for (auto& c : cases) {
    t.setOpt(ATableWnd::optMultiSelect, c.opts & ATableWnd::optMultiSelect);
    t.SetSelectOneCell(1, 1);
    Click(t.m_hWnd, At(c.row, c.col), c.keys);
    EXPECT_EQ(t.getSelectRect(), c.expect) << c.opts << " " << c.keys << " " << c.row << "," << c.col;
    EXPECT_EQ(t.isOptSet(ATableWnd::optMouseSelecting), 0);  // released
  }
  // the hit test at the edges: (y + 1) / height rows down, the first column whose right edge is beyond x
  t.SetSelectOneCell(1, 1);
  // With y = 2 * ch - 1 the division gives 2 * ch / ch = 2, so the bottom pixel line of row 1
  // already counts as row 2. One pixel higher it gives row 1. Across, x = 89 is still column 1 and
  // x = 90 is column 2.
  Click(t.m_hWnd, {40, 2 * ch - 1});
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{2, 1, 2, 1}));
  Click(t.m_hWnd, {89, 2 * ch - 2});
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{1, 1, 1, 1}));
  Click(t.m_hWnd, {90, 2 * ch - 2});
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{1, 2, 1, 2}));
}

TEST_F(SelectTest, AVetoedPressKeepsTheSelection) {
  t.SetSelectOneCell(2, 2);
  t.changes.clear();
  // One veto refuses one change, so the first click is turned down without being reported and the
  // same click repeated below succeeds.
  t.vetoes = 1;
  Click(t.m_hWnd, At(5, 5));
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{2, 2, 2, 2}));
  EXPECT_TRUE(t.changes.empty());
  EXPECT_EQ(t.isOptSet(ATableWnd::optMouseSelecting), 0);
  Click(t.m_hWnd, At(5, 5));
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{5, 5, 5, 5}));
  ASSERT_EQ(t.changes.size(), 1u);
  EXPECT_EQ(t.changes[0].first, (ASelectRect{2, 2, 2, 2}));
  EXPECT_EQ(t.changes[0].second, (ASelectRect{5, 5, 5, 5}));
}

TEST_F(SelectTest, HoldingTheButtonOutsideTheWindowExtendsTheSelectionStepByStep) {
  t.setOptions(ATableWnd::optMultiSelect);
  POINT press = At(8, 2);
  // The press is posted alone, without a release, because the button has to stay down while the
  // ticks are fired.
  PostMessage(t.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
  Pump();
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{8, 2, 8, 2}));
  EXPECT_EQ(t.isOptSet(ATableWnd::optMouseSelecting | ATableWnd::optSlowTimer), 1);

  // below the window: one row per tick of the fast timer
  POINT below{press.x, 11 * ch + 30};
  ClientToScreen(t.m_hWnd, &below);
  // A tick goes by the cursor's place on the screen, not by a mouse message, so the cursor itself
  // is moved.
  SetCursorPos(below.x, below.y);
  for (int i = 1; i <= 4; ++i) {
    FireTimer(t.m_hWnd, 11);
    EXPECT_EQ(t.getSelectRect(), (ASelectRect{8, 2, 8 + i, 2})) << i;
    EXPECT_EQ(t.isOptSet(ATableWnd::optFastTimer), 1);
    EXPECT_EQ(t.isOptSet(ATableWnd::optSlowTimer), 0);
  }
  // Row 12 is the last of 10 shown rows, so the first one is 12 - 10 + 1 = 3.
  EXPECT_EQ(t.FirstRow(), 3);  // the last selected row shows at the bottom
  // right of the window: one column per tick
  POINT right{400 + 40, At(12, 2).y};
  ClientToScreen(t.m_hWnd, &right);
  SetCursorPos(right.x, right.y);
  FireTimer(t.m_hWnd, 11);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{8, 2, 8 + 4, 3}));
  // back inside: the cell under the cursor, at the slow rate
  POINT in = At(6, 4);
  ClientToScreen(t.m_hWnd, &in);
  SetCursorPos(in.x, in.y);
  FireTimer(t.m_hWnd, 11);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{8, 2, 6, 4}));
  EXPECT_EQ(t.isOptSet(ATableWnd::optSlowTimer), 1);
  EXPECT_EQ(t.isOptSet(ATableWnd::optFastTimer), 0);
  FireTimer(t.m_hWnd, 11);  // nothing moved
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{8, 2, 6, 4}));

  PostMessage(t.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(press.x, press.y));
  Pump();
  EXPECT_EQ(t.isOptSet(ATableWnd::optMouseSelecting), 0);
  EXPECT_EQ(t.isOptSet(ATableWnd::optSlowTimer), 0);
  FireTimer(t.m_hWnd, 11);  // a late tick changes nothing
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{8, 2, 6, 4}));
}

TEST_F(SelectTest, InSingleSelectionTheCurrentCellFollowsAndAVetoStopsTheTimer) {
  POINT press = At(2, 2);
  PostMessage(t.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
  Pump();
  POINT above{press.x, -20};
  ClientToScreen(t.m_hWnd, &above);
  SetCursorPos(above.x, above.y);
  FireTimer(t.m_hWnd, 11);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{1, 2, 1, 2}));
  FireTimer(t.m_hWnd, 11);  // no row above row 1
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{1, 2, 1, 2}));
  POINT left{10, press.y};
  ClientToScreen(t.m_hWnd, &left);
  SetCursorPos(left.x, left.y);
  // The refused change ends the whole drag: the selecting state and both timer flags are cleared
  // although the button is still down.
  t.vetoes = 1;
  FireTimer(t.m_hWnd, 11);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{1, 2, 1, 2}));
  EXPECT_EQ(t.isOptSet(ATableWnd::optMouseSelecting), 0);
  EXPECT_EQ(t.isOptSet(ATableWnd::optSlowTimer) | t.isOptSet(ATableWnd::optFastTimer), 0);
  PostMessage(t.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(press.x, press.y));
  Pump();

  // no drag timer in single selection when the table asks for none
  t.setOptions(ATableWnd::optNoDragTimer);
  Click(t.m_hWnd, At(4, 4));
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{4, 4, 4, 4}));
  PostMessage(t.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
  Pump();
  // The press still starts a mouse selection; the option only keeps the timer from running.
  EXPECT_EQ(t.isOptSet(ATableWnd::optMouseSelecting), 1);
  EXPECT_EQ(t.isOptSet(ATableWnd::optSlowTimer), 0);
  PostMessage(t.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(press.x, press.y));
  Pump();
}

TEST_F(SelectTest, ASelectionChangeRepaintsOnlyTheCellsWhoseStateChanged) {
  t.setOptions(ATableWnd::optMultiSelect);
  t.SetSelectOneCell(2, 2);
  Pump();
  // Each drawn entry is row, column and state: 3 for the selected current cell, 2 for other
  // selected cells, 0 for cells that left. The current cell is drawn in every step, even when it
  // stays. In the last step (2, 3) is selected before and after, so it is not drawn.
  struct {
    ASelectRect to;
    std::vector<Drawn> drawn;
  } steps[] = {
      {{2, 2, 2, 4}, {{2, 2, 3}, {2, 3, 2}, {2, 4, 2}}},          // cells join
      {{2, 2, 2, 5}, {{2, 2, 3}, {2, 5, 2}}},                     // (2, 3) and (2, 4) stay selected
      {{2, 2, 2, 3}, {{2, 2, 3}, {2, 4, 0}, {2, 5, 0}}},          // cells leave
      {{3, 3, 2, 3}, {{2, 2, 0}, {3, 3, 3}}},                     // a new current cell
  };
  for (auto& s : steps) {
    ASelectRect old = t.getSelectRect();
    // The new rectangle is stored before recording starts, so only what setSelectCell draws when
    // it compares old and new is collected.
    t.SetSelectRect(s.to);
    t.drawn.clear();
    t.recordDraws = true;
    t.setSelectCell(old, s.to.anchorRow, s.to.anchorCol);
    t.recordDraws = false;
    EXPECT_EQ(t.drawn, s.drawn) << Str(s.to);
    ASSERT_FALSE(t.changes.empty());
    EXPECT_EQ(t.changes.back().first, old);
    EXPECT_EQ(t.changes.back().second, s.to);
  }
  // and the picture is what a full repaint gives
  QImage direct = Capture(t.m_hWnd);
  t.Invalidate();
  EXPECT_EQ(Difference(direct, Capture(t.m_hWnd)), QRect());
}

TEST_F(SelectTest, SelectingACellOutOfViewScrollsToIt) {
  // A row below the view becomes the last one shown and a row above it the first. Row 25 gives 25
  // - 10 + 1 = 16; row 12 then lies above 16 and becomes the first row itself. The cases run on
  // from each other and depend on this order.
  struct {
    int row, col, firstRow, firstCol;
  } cases[] = {{25, 1, 16, 1}, {12, 1, 12, 1}, {30, 6, 21, 1}, {1, 1, 1, 1}, {13, 3, 4, 1}};
  for (auto& c : cases) {
    t.changes.clear();
    t.SetSelectOneCell(c.row, c.col);
    EXPECT_EQ(t.getSelectRect(), (ASelectRect{c.row, c.col, c.row, c.col}));
    EXPECT_EQ(t.FirstRow(), c.firstRow) << c.row << "," << c.col;
    EXPECT_EQ(t.FirstCol(), c.firstCol) << c.row << "," << c.col;
    EXPECT_EQ(GetScrollPos(t.m_hWnd, SB_VERT), c.firstRow);
    EXPECT_EQ(t.changes.size(), 1u);
    CRect client, cell = t.cellRect(c.row, c.col);
    t.GetClientRect(&client);
    EXPECT_TRUE(TestTable::Contains(client, cell)) << c.row << "," << c.col;
  }
  t.SetSelectOneCell(99, -4);  // clamped into the table
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{30, 1, 30, 1}));
  // a narrower window: a column right of the view becomes the last one shown
  t.MoveWindow(0, 0, 40 + 120 + kBar, 11 * ch + kBar);
  t.SetSelectOneCell(5, 6);
  // The 120 pixels beside the header hold two whole columns of 50, so columns 5 and 6 are shown.
  // Column 2 then lies left of the view and becomes the first one.
  EXPECT_EQ(t.FirstCol(), 5);
  t.SetSelectOneCell(5, 2);
  EXPECT_EQ(t.FirstCol(), 2);
}

TEST_F(SelectTest, ReConstructBringsTheSelectionBackIntoTheTable) {
  t.setOptions(ATableWnd::optMultiSelect);
  ASelectRect wide{20, 2, 28, 5};
  t.SetSelectRect(wide);
  t.setRows(12);
  ASelectRect keep = t.getSelectRect();
  t.changes.clear();
  t.ReConstruct(keep);
  // Both rows of the selection, 20 and 28, are cut to the last row, 12, while the columns stay.
  // With 10 rows shown, 12 - 10 + 1 = 3 positions remain.
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{12, 2, 12, 5}));
  EXPECT_EQ(t.VCount(), 3);
  EXPECT_LE(t.FirstRow(), 3);
  t.setRows(0);
  t.ReConstruct(ASelectRect{4, 4, 4, 4});
  // Even with no rows the selection keeps row 1 as its lowest value, so it never names the header
  // row.
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{1, 4, 1, 4}));
  Capture(t.m_hWnd);  // an empty table paints
}

}  // namespace

}  // namespace tables_table_test
