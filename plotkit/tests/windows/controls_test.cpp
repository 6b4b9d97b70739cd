/*
 * Checks the kit's progress bar, static text, combo box, list box and tip window one at a time,
 * each as a child of a plain coloured backdrop window. Painting is judged by reading exact pixels
 * from a capture of the control or a grab of the backdrop; behaviour is judged by sending mouse,
 * key and timer input and asking the control and its tip. The tip tests share one pattern: a mouse
 * move shows the tip, and timer 1 hides it once the cursor has been placed elsewhere. Several
 * tests build on state left by their earlier steps, so the order of the steps matters.
 */
#include <QImage>

#include <string>
#include <vector>

#include <platgui/framework.h>
#include <plattest/GuiTest.h>

#include "colour/HLS.h"
#include "kit_test_util.h"
#include "windows/AComboBox.h"
#include "windows/AListBox.h"
#include "windows/AProgressCtrl.h"
#include "windows/AStatic.h"
#include "windows/AToolTip.h"

namespace windows_controls_test {

namespace {

// Qt keeps red in the high colour byte and COLORREF in the lowest, so pixels are repacked before
// they are compared with RGB values or system colours.
COLORREF Px(const QImage& img, int x, int y) {
  QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// A top-level window in one colour that records the mouse messages it gets.
class Backdrop : public CWnd {
public:
  // A strong red, unlike the button face colour, so a control that lets its parent through can be
  // told from one that paints its default background.
  COLORREF colour = RGB(200, 30, 30);
  // Holds mouse moves as well as clicks, so a test clears it just before the input it wants to
  // check.
  std::vector<MSG> mouse;

  BOOL Make(int cx = 400, int cy = 300) {
    // A popup without caption or border: client and window coordinates differ just by the window's
    // place on the screen, and a child at (10, 10) is found at pixel (10, 10) of the grab.
    return CreateEx(0, AfxRegisterWndClass(0), "backdrop", WS_POPUP | WS_VISIBLE, 40, 40, cx, cy, nullptr, nullptr);
  }

protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    // Recorded first and then passed on, so the window still behaves normally. lParam is kept as
    // received, with the position in client coordinates; time and screen point are left at zero.
    if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) mouse.push_back(MSG{m_hWnd, m, w, l, 0, {0, 0}});
    return CWnd::WindowProc(m, w, l);
  }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, colour);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Backdrop, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

class ControlsTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // A failed assertion in SetUp keeps the test body from running, so the tests can rely on the
    // parent window being there.
    ASSERT_TRUE(parent.Make());
  }
  Backdrop parent;
};

// ---------------------------------------------------------------- progress bar

class ProgressTest : public ControlsTest {
protected:
  // A bar of cx x cy at (10, 10) of the backdrop, range 0..100.
  void MakeBar(AProgressCtrl& bar, int cx, int cy, DWORD style = 0) {
    // A failed assertion ends just this helper, not the test that called it.
    ASSERT_TRUE(bar.Create(WS_VISIBLE | style, CRect(10, 10, 10 + cx, 10 + cy), &parent, 100));
    bar.SetRange(0, 100);
  }
  // Solid bar, distinct text colours.
  static void Plain(AProgressCtrl& bar) {
    // Bar, text over the bar and text beside it get three clearly different colours, so a pixel
    // can be assigned by its exact colour.
    bar.Set_NG_NG_StyleBar(kBar);
    bar.textOnColour = kOn;
    bar.textOffColour = kOff;
  }
  static constexpr COLORREF kBar = RGB(0, 0, 160), kOn = RGB(255, 255, 0), kOff = RGB(200, 0, 0);
};

TEST_F(ProgressTest, PercentTextIsExpandedNeverFormatted) {
  struct Case {
    const char* text;
    int pos;
    const char* shown;
  };
  const Case cases[] = {
      {"%d%%", 42, "42%"},     {"%s%n%d", 42, "%s%n42"}, {"%5d|%x", 7, "%5d|%x"},
      {"%", 1, "%"},           {"100%%%d", 3, "100%3"},  {"", 5, ""},
      {"%d of %d", 9, "9 of 9"},
  };
  // Just %d and %% are replaced, everything else is copied. In "100%%%d" with 3, the first pair
  // becomes one percent sign and %d becomes 3, giving "100%3"; %5d, %s, %n and a lone percent sign
  // stay as they are.
  for (const Case& c : cases) EXPECT_EQ(AProgressCtrl::PercentText(c.text, c.pos), CString(c.shown)) << c.text;
  CString longText(std::string(200, 'x').c_str());
  EXPECT_EQ(AProgressCtrl::PercentText(longText, 0).GetLength(), 127);
  CString manyPositions;
  for (int i = 0; i < 60; ++i) manyPositions += "%d";
  // The limit of 127 applies to the result: the text itself has 120 characters, but 60 times "100"
  // would make 180.
  EXPECT_EQ(AProgressCtrl::PercentText(manyPositions, 100).GetLength(), 127);
}

TEST_F(ProgressTest, FilledLengthAndTextInTwoColours) {
  AProgressCtrl bar;
  MakeBar(bar, 52, 24);
  Plain(bar);
  bar.SetWindowText("%d%%");
  bar.SetPos(42);
  QImage img = Capture(bar.m_hWnd);
  ASSERT_EQ(img.width(), 52);
  // inset 1: the area is 50 long, 21 of it filled
  const int filled = (int)(50 * 0.42 + 0.5), end = 1 + filled;
  ASSERT_EQ(filled, 21);
  EXPECT_EQ(Px(img, 1, 1), kBar);
  EXPECT_EQ(Px(img, end - 1, 1), kBar);
  EXPECT_EQ(Px(img, end, 1), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(Px(img, 0, 1), GetSysColor(COLOR_3DFACE));  // the inset
  int onOverBar = 0, offOverBar = 0, onOverEmpty = 0, offOverEmpty = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      COLORREF c = Px(img, x, y);
      // The text is centred near column 26 and so crosses the end of the bar at 22. Each exact
      // text colour is counted by side; smoothed edge pixels match neither colour and are left
      // out.
      if (c == kOn) ++(x < end ? onOverBar : onOverEmpty);
      if (c == kOff) ++(x < end ? offOverBar : offOverEmpty);
    }
  EXPECT_GT(onOverBar, 0);
  EXPECT_GT(offOverEmpty, 0);
  EXPECT_EQ(offOverBar, 0);
  EXPECT_EQ(onOverEmpty, 0);

  // what is drawn is the expansion of the text, whatever "%" sequences it holds
  auto drawn = [&](const char* text) {
    bar.SetWindowText(text);
    return Capture(bar.m_hWnd);
  };
  // The position is still 42, so the literal text and the earlier "%d%%" must give the same
  // picture, pixel for pixel.
  EXPECT_EQ(drawn("42%"), img);
  EXPECT_EQ(drawn("%s%n%d"), drawn("%s%n42"));
  EXPECT_NE(drawn("%s%n%d"), img);
}

TEST_F(ProgressTest, PositionOutsideTheRangePaintsNeitherBarNorText) {
  AProgressCtrl bar;
  MakeBar(bar, 60, 20);
  Plain(bar);
  // Set apart from the button face colour, so the loop shows that the whole control, inset
  // included, is painted in bkColour.
  bar.bkColour = RGB(250, 250, 250);
  bar.SetWindowText("%d%%");
  bar.SetPos(100);
  // the position stays at 100, above the end of a reversed range; an empty range has no inside
  const int ranges[][2] = {{100, 0}, {5, 5}};
  for (const auto& r : ranges) {
    bar.SetRange32(r[0], r[1]);
    QImage img = Capture(bar.m_hWnd);
    // ASSERT stops at the first wrong pixel; EXPECT could report all 1200 of them.
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) ASSERT_EQ(Px(img, x, y), bar.bkColour) << x << "," << y << " from " << r[0];
  }
}

// Every band of the gradient along the bar is one column wide at least, every step across one row.
TEST_F(ProgressTest, GradientBandsMatchTheStyleColoursExactly) {
  const COLORREF base = RGB(20, 60, 150);
  // The expected colours come from the same HLS_TRANSFORM the kit offers, so the test checks how
  // they are used, not the transform itself.
  const COLORREF l50 = HLS_TRANSFORM(base, 50, 0), crossEnd = HLS_TRANSFORM(l50, 70, 0);
  // The largest difference in any one channel, which is the number of steps a gradient between the
  // two colours needs.
  auto diff = [](COLORREF a, COLORREF b) {
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
  };
  // Integer steps cut toward zero: from 20 to 80 in 90 steps, step 45 gives 20 + 60 * 45 / 90 =
  // 50. Step 0 is exactly a, and the last step n - 1 stops just short of b.
  auto mix = [](COLORREF a, COLORREF b, int i, int n) {
    return RGB(GetRValue(a) + (GetRValue(b) - GetRValue(a)) * i / n, GetGValue(a) + (GetGValue(b) - GetGValue(a)) * i / n,
               GetBValue(a) + (GetBValue(b) - GetBValue(a)) * i / n);
  };
  // Both gradients share one number of bands, taken from whichever needs more. With n of 1 or less
  // there would be no gradient to check, and zero would divide by zero in mix.
  const int n = std::max(diff(base, l50), diff(l50, crossEnd));
  ASSERT_GT(n, 1);

  AProgressCtrl bar;
  // Inside the inset of 1 the area is 2n columns by 390 rows: each band is exactly two columns
  // wide and each third of the height exactly 130 rows, so no rounding blurs the expected places.
  MakeBar(bar, 2 + 2 * n, 2 + 3 * 130);
  bar.Set_G_G_StyleBar(base);
  EXPECT_EQ(bar.bkColour, GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(bar.barEnd, l50);
  EXPECT_EQ(bar.crossStart, l50);
  EXPECT_EQ(bar.crossEnd, crossEnd);
  EXPECT_EQ(bar.inset, 1);
  bar.SetPos(100);
  QImage img = Capture(bar.m_hWnd);
  // The area covers rows 1 to 390, so bottom is 390. Counted upwards, the upper third begins at
  // 390 - 260 = 130.
  const int length = 2 * n, bottom = img.height() - 2, third = 130;
  // band i starts at column 1 + trunc(length i / n); its bottom row is the band colour, the first row of the
  // upper third the centre colour
  for (int i : {0, n - 1}) {
    int x = 1 + length * i / n;
    EXPECT_EQ(Px(img, x, bottom), mix(base, l50, i, n)) << "band " << i;
    EXPECT_EQ(Px(img, x, bottom - 2 * third), mix(l50, crossEnd, i, n)) << "band " << i;
  }

  // without a gradient across: one colour per band, vertical bars grow from the bottom
  AProgressCtrl up;
  // 512 rows, of which 510 lie inside the inset. The range is not set here, so position 50 means
  // half of the default 0 to 100.
  ASSERT_TRUE(up.Create(WS_VISIBLE | PBS_VERTICAL, CRect(10, 10, 40, 12 + 2 * 255), &parent, 101));
  up.Set_G_NG_StyleBar(base);
  const COLORREF l70 = HLS_TRANSFORM(base, 70, 0);
  const int m = diff(base, l70);
  up.SetPos(50);
  img = Capture(up.m_hWnd);
  // 510 * 0.5 + 0.5 is cut to 255, so rows 256 to 510 are filled and row 255 is the first empty
  // one above.
  const int height = img.height() - 2, filled = (int)(height * 0.5 + 0.5);
  EXPECT_EQ(Px(img, 15, height), base);
  EXPECT_EQ(Px(img, 1, height), base);
  // Band i starts height * i / m rows above the bottom; the loop goes on while the next band has
  // started by the last filled row, offset 254. If m were 102, bands would be 5 rows high and the
  // answer 50, covering offsets 250 to 254.
  int i = 0;  // the band of the last filled row
  while (height * (i + 1) / m <= filled - 1) ++i;
  EXPECT_EQ(Px(img, 15, 1 + height - filled), mix(base, l70, i, m));
  EXPECT_EQ(Px(img, 15, height - filled), GetSysColor(COLOR_3DFACE));
}

TEST_F(ProgressTest, SubclassedControlShowsItsOwnPaintingAndNoText) {
  HWND h = CreateWindowEx(0, PROGRESS_CLASS, "%d%%", WS_CHILD | WS_VISIBLE, 20, 40, 120, 16, parent.m_hWnd,
                          (HMENU)102, nullptr, nullptr);
  ASSERT_TRUE(h);
  ::SendMessage(h, PBM_SETPOS, 50, 0);
  AProgressCtrl bar;
  // The window had a text and a position before it was bound. Subclassing drops the text but keeps
  // the position of 50, as the checks below show.
  ASSERT_TRUE(bar.SubclassWindow(h));
  Plain(bar);
  CString text;
  bar.GetWindowText(text);
  EXPECT_EQ(text, "");
  QImage seen = Grab(parent.m_hWnd);
  // At 50 the bar reaches about column 59 of 120, so column 5 is filled and 110 is not; at 90 it
  // reaches about 106, which puts column 100 inside.
  EXPECT_EQ(Px(seen, 20 + 5, 40 + 8), kBar);
  EXPECT_EQ(Px(seen, 20 + 110, 40 + 8), GetSysColor(COLOR_3DFACE));
  bar.SetBorderAround(0);  // a one-pixel border outside the client area
  CRect c;
  bar.GetClientRect(&c);
  EXPECT_EQ(c.Size(), CSize(118, 14));
  bar.DeleteBorderAround(1);
  bar.GetClientRect(&c);
  EXPECT_EQ(c.Size(), CSize(120, 16));
  bar.SetPos(90);
  seen = Grab(parent.m_hWnd);
  EXPECT_EQ(Px(seen, 20 + 100, 40 + 8), kBar);
  // With no text there must be no text colour anywhere along the middle row, filled or not.
  for (int x = 20; x < 140; ++x) EXPECT_NE(Px(seen, x, 40 + 8), kOn);
}

// ---------------------------------------------------------------- static text

class StaticTest : public ControlsTest {};

TEST_F(StaticTest, ClippedTextShowsInATipUntilTheMouseHasLeft) {
  AStatic st;
  const char* text = "A label much longer than its control";
  ASSERT_TRUE(st.Create(text, WS_VISIBLE, CRect(10, 10, 70, 30), &parent, 200));
  EXPECT_TRUE(st.IsTipNeeded());
  // The tip window exists from creation on and is shown and hidden, not made anew, so this
  // reference holds for the whole test.
  const AToolTip& tip = st.GetToolTip();
  ASSERT_TRUE(tip.m_hWnd);
  EXPECT_FALSE(tip.IsWindowVisible());

  MouseMove(st.m_hWnd, {5, 5});
  ASSERT_TRUE(tip.IsWindowVisible());
  EXPECT_EQ(tip.GetText(), text);
  CRect tr, sr;
  tip.GetWindowRect(&tr);
  st.GetWindowRect(&sr);
  // The tip lies exactly over the control, so the clipped text seems to run on past its edge.
  EXPECT_EQ(tr.TopLeft(), sr.TopLeft());
  EXPECT_GT(tr.Width(), sr.Width());

  FireTimer(st.m_hWnd, 1);  // the mouse is still on the control
  EXPECT_TRUE(tip.IsWindowVisible());
  // The timer looks at where the cursor is, not at mouse messages: moving the cursor alone does
  // nothing until the timer fires.
  SetCursorPos(sr.left + 200, sr.top + 200);
  FireTimer(st.m_hWnd, 1);
  EXPECT_FALSE(tip.IsWindowVisible());
  EXPECT_FALSE(st.IsTipShown());

  st.SetWindowText("fits");
  EXPECT_FALSE(st.IsTipNeeded());
  MouseMove(st.m_hWnd, {5, 5});
  EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(StaticTest, OwnBackgroundOrTheParentThrough) {
  AStatic st;
  ASSERT_TRUE(st.Create("", WS_VISIBLE, CRect(20, 20, 80, 50), &parent, 201));
  // The text is empty, so the middle of the control, at (50, 35), shows pure background.
  EXPECT_EQ(Px(Grab(parent.m_hWnd), 50, 35), GetSysColor(COLOR_3DFACE));
  st.SetBkColor(RGB(0, 90, 255));
  EXPECT_EQ(Px(Grab(parent.m_hWnd), 50, 35), RGB(0, 90, 255));
  EXPECT_EQ(st.GetToolTip().GetBkColor(), HLS_TRANSFORM(RGB(0, 90, 255), 25, 0));
  // No RGB value sets the high byte, so this marker cannot be mistaken for a colour; it makes the
  // control show its parent.
  st.SetBkColor(0xFFFFFFFF);
  EXPECT_EQ(Px(Grab(parent.m_hWnd), 50, 35), parent.colour);
}

TEST_F(StaticTest, SubclassingTurnsAStaticEdgeIntoABorder) {
  HWND h = CreateWindowEx(WS_EX_STATICEDGE, "STATIC", "text", WS_CHILD | WS_VISIBLE, 10, 60, 100, 20, parent.m_hWnd,
                          (HMENU)202, nullptr, nullptr);
  AStatic st;
  // The same setup has to happen when a window is taken over as when it is created: the tip gets
  // its window here too.
  ASSERT_TRUE(st.SubclassWindow(h));
  EXPECT_FALSE(st.GetExStyle() & WS_EX_STATICEDGE);
  EXPECT_TRUE(st.GetStyle() & WS_BORDER);
  EXPECT_TRUE(st.GetToolTip().m_hWnd);
}

// ---------------------------------------------------------------- combo box

class ComboTest : public ControlsTest {
protected:
  // A string at least px wide in the box's font.
  static CString WideString(CWnd& box, int px) {
    // Measured with the font the box reports, or the default GUI font when it reports none, so the
    // width asked for holds whatever fonts are installed. The old font goes back before the device
    // context is released.
    CClientDC dc(&box);
    HGDIOBJ font = (HGDIOBJ)box.SendMessage(WM_GETFONT);
    HGDIOBJ old = dc.SelectObject(font ? font : GetStockObject(DEFAULT_GUI_FONT));
    CString s = "Wide";
    while (dc.GetTextExtent(s).cx < px) s += " item";
    dc.SelectObject(old);
    return s;
  }
  static HWND DroppedList() { return kittest::VisibleTopWindow("LISTBOX"); }
};

TEST_F(ComboTest, DroppedListIsAsWideAsTheWidestItem) {
  AComboBox box;
  ASSERT_TRUE(box.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE, CRect(10, 10, 110, 200), &parent, 300));
  box.AddString("A");
  CString wide = WideString(box, 300);
  box.AddString(wide);
  // The field holds the plain width of the widest text; GetDroppedWidth is what the list really
  // gets, which is never below the width of the box.
  EXPECT_EQ(box.GetDroppedWidthField(), box.GetTextExtent(wide));
  EXPECT_GE(box.GetDroppedWidth(), 300);
  box.ShowDropDown(TRUE);
  Pump();
  HWND list = DroppedList();
  ASSERT_TRUE(list);
  CRect r;
  ::GetWindowRect(list, &r);
  EXPECT_GE(r.Width(), 300);
  box.ShowDropDown(FALSE);

  // Removing the widest item makes the box measure the remaining ones again, so the field falls
  // back to the width of "A".
  box.DeleteString(1);
  EXPECT_EQ(box.GetDroppedWidthField(), box.GetTextExtent("A"));
  EXPECT_EQ(box.GetDroppedWidth(), 100);  // no wider than the box
  box.ShowDropDown(TRUE);
  Pump();
  ASSERT_TRUE(list = DroppedList());
  ::GetWindowRect(list, &r);
  EXPECT_EQ(r.Width(), 100);
  box.ShowDropDown(FALSE);
  box.InsertString(0, wide);
  EXPECT_GE(box.GetDroppedWidth(), 300);
  box.ResetContent();
  EXPECT_EQ(box.GetDroppedWidthField(), 0);
}

TEST_F(ComboTest, SubclassedBoxMeasuresTheItemsItHas) {
  HWND h = CreateWindowEx(0, "COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 40, 100, 150,
                          parent.m_hWnd, (HMENU)301, nullptr, nullptr);
  ASSERT_TRUE(h);
  // The items go in through a plain CComboBox, so AComboBox cannot measure them as they are added
  // and has to do so when it takes over the window.
  CComboBox plain;
  plain.Attach(h);
  plain.AddString("short");
  plain.AddString(WideString(plain, 300));
  // A window can belong to one CWnd at a time, and a still attached plain would destroy it at the
  // end of its scope.
  plain.Detach();
  AComboBox box;
  ASSERT_TRUE(box.SubclassWindow(h));
  EXPECT_GE(box.GetDroppedWidth(), 300);
  EXPECT_TRUE(box.GetToolTip().m_hWnd);
  EXPECT_EQ(box.GetToolTip().GetTextOffset(), CRect(3, 0, -2, 0));
}

TEST_F(ComboTest, ClippedChoiceShowsInATipOverTheField) {
  AComboBox box;
  ASSERT_TRUE(box.Create(CBS_DROPDOWNLIST | WS_VISIBLE, CRect(10, 10, 110, 200), &parent, 302));
  box.AddString("A");
  CString wide = WideString(box, 300);
  box.AddString(wide);
  box.SetCurSel(0);
  EXPECT_FALSE(box.IsTipNeeded());
  // Whether a tip is needed follows the chosen item, not the widest one in the list.
  box.SetCurSel(1);
  EXPECT_TRUE(box.IsTipNeeded());
  const AToolTip& tip = box.GetToolTip();
  MouseMove(box.m_hWnd, {20, 5});
  ASSERT_TRUE(tip.IsWindowVisible());
  EXPECT_EQ(tip.GetText(), wide);
  CRect tr;
  tip.GetWindowRect(&tr);
  EXPECT_GE(tr.Width(), 300);

  Key(box.m_hWnd, VK_SHIFT);  // any key hides it
  EXPECT_FALSE(tip.IsWindowVisible());
  MouseMove(box.m_hWnd, {20, 5});
  ASSERT_TRUE(tip.IsWindowVisible());
  FireTimer(box.m_hWnd, 1);
  EXPECT_TRUE(tip.IsWindowVisible());
  CRect br;
  box.GetWindowRect(&br);
  SetCursorPos(br.left, br.bottom + 100);
  FireTimer(box.m_hWnd, 1);
  EXPECT_FALSE(tip.IsWindowVisible());
}

// ---------------------------------------------------------------- list box

TEST_F(ControlsTest, ListTipShowsAClippedItemInItsSelectionLook) {
  AListBox list;
  // Called before the list has a window; the tip gets its own window when the list is created.
  list.CreateDefaultToolTip();
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY, CRect(10, 10, 90, 110), &parent, 400));
  AListToolTip* tip = list.GetToolTip();
  ASSERT_TRUE(tip && tip->m_hWnd);
  EXPECT_EQ(tip->selBkNoFocus, tip->selBkFocus);
  EXPECT_EQ(tip->selTextNoFocus, tip->selTextFocus);
  list.AddString("short");
  const char* longText = "an item far too long for this list";
  list.AddString(longText);
  CRect item;
  list.GetItemRect(1, &item);

  MouseMove(list.m_hWnd, {item.left + 3, item.top + 2});
  ASSERT_TRUE(tip->IsWindowVisible());
  EXPECT_EQ(tip->GetText(), longText);
  EXPECT_EQ(list.GetTipItem(), 1);
  EXPECT_EQ(list.GetCurrentTipRect().left, item.left);
  // The tip is wider than the text by 4 pixels in all and starts at the item's left edge.
  EXPECT_EQ(list.GetCurrentTipRect().Width(), list.GetStringWidth(longText) + 4);
  // Bit 2 is clear here because the item is not selected yet; after the click below the flags are
  // 3.
  EXPECT_EQ(tip->GetShowFlags() & 2u, 0u);
  MouseMove(list.m_hWnd, {item.left + 3, 3});  // the short item fits
  EXPECT_FALSE(tip->IsWindowVisible());
  EXPECT_EQ(list.GetTipItem(), -1);

  MouseMove(list.m_hWnd, {item.left + 6, item.top + 2});
  ASSERT_TRUE(tip->IsWindowVisible());
  Click(tip->m_hWnd, {5, 3});  // the click goes to the list below the tip
  EXPECT_EQ(list.GetCurSel(), 1);
  EXPECT_EQ(tip->GetShowFlags(), 3u);  // shown again as the selected caret item

  CRect lr;
  list.GetWindowRect(&lr);
  SetCursorPos(lr.left, lr.bottom + 80);
  FireTimer(list.m_hWnd, 1);
  EXPECT_FALSE(tip->IsWindowVisible());

  // From here on tip points to a deleted object, so the check asks the list for its tip again. The
  // list owns the new one.
  list.SetToolTip(new AListToolTip);  // replaced: the old one is deleted, the new one gets its window
  ASSERT_TRUE(list.GetToolTip() && list.GetToolTip()->m_hWnd);
}

// ---------------------------------------------------------------- tip window

TEST_F(ControlsTest, TipIsMovedIntoTheWorkAreaAndPassesClicksToItsOwner) {
  AToolTip tip;
  ASSERT_TRUE(tip.Create(&parent, WS_BORDER));
  char cls[32] = {0};
  GetClassName(tip.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "ATOOLTIP");
  EXPECT_TRUE(tip.GetExStyle() & WS_EX_TOPMOST);
  EXPECT_TRUE(tip.GetExStyle() & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(tip.GetStyle() & WS_POPUP);
  CRect work;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  CPoint origin(0, 0);
  parent.ClientToScreen(&origin);
  // partly left of the work area: moved right, not down
  CRect r(work.left - 30 - origin.x, work.top + 50 - origin.y, work.left + 70 - origin.x, work.top + 70 - origin.y);
  // The rectangle is in the parent's client coordinates, hence the origin taken off above. It
  // starts 30 pixels left of the work area and is pushed right by 30, keeping its size of 100 x
  // 20.
  tip.Show(r, "tip", 0);
  ASSERT_TRUE(tip.IsWindowVisible());
  CRect w;
  tip.GetWindowRect(&w);
  EXPECT_EQ(w, CRect(work.left, work.top + 50, work.left + 100, work.top + 70));
  // partly below: moved up
  CRect low(10, work.bottom - origin.y - 5, 60, work.bottom - origin.y + 15);
  tip.Show(low, "tip", 0);
  tip.GetWindowRect(&w);
  // The rectangle ended 15 pixels below the work area and moves up by just that much, while its
  // left edge stays at 10.
  EXPECT_EQ(w.bottom, work.bottom);
  EXPECT_EQ(w.left, origin.x + 10);

  parent.mouse.clear();
  Click(tip.m_hWnd, {4, 6});
  RightClick(tip.m_hWnd, {4, 6});
  std::vector<UINT> got;
  for (const MSG& m : parent.mouse) got.push_back(m.message);
  // The parent gets the left press, the left release and the right press, in this order and
  // nothing else.
  EXPECT_EQ(got, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN}));
  ASSERT_FALSE(parent.mouse.empty());
  // Positions are converted from the tip to the parent: x = 4 in the tip, whose left edge is at
  // 10, arrives as 14.
  EXPECT_EQ(GET_X_LPARAM(parent.mouse[0].lParam), w.left + 4 - origin.x);
  EXPECT_EQ(GET_Y_LPARAM(parent.mouse[0].lParam), w.top + 6 - origin.y);
  // With the switch off, clicks on the tip no longer reach the parent.
  tip.SetEnablePreTranslate(0);
  parent.mouse.clear();
  Click(tip.m_hWnd, {4, 6});
  EXPECT_TRUE(parent.mouse.empty());
}

}  // namespace

}  // namespace windows_controls_test
