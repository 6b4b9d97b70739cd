// The region bar: its template, the typed bounds applied to the active map window, each window's own texts,
// and the narrower bar without the Z or Y column.
#include <cmath>

#include "frames/frames_test_util.h"

namespace frames_region_bar_test {

using namespace framestest;

namespace {

// Each test drives the main frame's single bar, m_wndSelRectBar, which the map windows share. What
// the bar shows therefore depends on the active window, so tests open or activate a window before
// they read or fill the edits.
class RegionBarTest : public FramesTest {
protected:
  ASelRectBar& Bar() { return frame.m_wndSelRectBar; }
  HWND Edit(UINT id) { return ::GetDlgItem(Bar().m_hWnd, (int)id); }
  // Arguments come in pairs per axis, while BarTexts and SavedText run X1, Y1, X2, Y2, Z1, Z2.
  // Fill("1", "2", "3", "4", "5", "6") thus reads back as 1, 3, 2, 4, 5, 6.
  void Fill(const char* x1, const char* x2, const char* y1, const char* y2, const char* z1, const char* z2) {
    const UINT ids[] = {IDC_SELRECT_X1, IDC_SELRECT_X2, IDC_SELRECT_Y1, IDC_SELRECT_Y2, IDC_SELRECT_Z1, IDC_SELRECT_Z2};
    const char* texts[] = {x1, x2, y1, y2, z1, z2};
    for (int i = 0; i < 6; ++i) SetText(Edit(ids[i]), texts[i]);
  }
  std::vector<std::string> BarTexts() {
    return {(const char*)Bar().GetX1(), (const char*)Bar().GetY1(), (const char*)Bar().GetX2(),
            (const char*)Bar().GetY2(), (const char*)Bar().GetZ1(), (const char*)Bar().GetZ2()};
  }
  // A map window in its rubber-band rectangle mode, its frame active.
  MapWnd* OpenInMode(const char* title, TMinMax r) {
    auto* w = new MapWnd(r);
    AMDIChildFrame* f = Open(title, w);
    if (!f) return nullptr;
    // The command goes to the child frame, which offers it to the hosted window. That switches the
    // window into its mode and shows the bar.
    Command(f->m_hWnd, ID_AXIS_SEL_RECT_ALT);
    return w;
  }
  // Tests the control's own style bit. IsWindowVisible would also need a visible parent, and the
  // column test below runs while the bar itself is hidden.
  static bool Shown(HWND h) { return (::GetWindowLong(h, GWL_STYLE) & WS_VISIBLE) != 0; }
  // Exact comparison is sound here because the bounds used, such as 0.25 and 0.5, have exact
  // binary values.
  static bool Same(const TMnMx& a, double lo, double hi) { return a.min == lo && a.max == hi; }
};

TEST_F(RegionBarTest, TheBarIsMadeHiddenFromItsTemplate) {
  ASelRectBar& bar = Bar();
  ASSERT_TRUE(bar.m_hWnd);
  CString text;
  bar.GetWindowText(text);
  EXPECT_STREQ(text, "Region cutting parameters");
  EXPECT_EQ(bar.GetDlgCtrlID(), ID_SELRECT_BAR);
  EXPECT_EQ(bar.GetBarStyle() & CBRS_ALL, 0x8220u);
  EXPECT_FALSE(bar.IsVisible());
  // One horizontal unit is 1.5 pixels and one vertical unit 1.625: 234 * 1.5 = 351, and 46 * 1.625
  // = 74.75, rounded to 75.
  EXPECT_EQ(bar.m_sizeDefault, CSize(351, 75)) << "234 x 46 dialog units";
  EXPECT_EQ(bar.GetFullRect().Width(), 351);
  // Columns of 75 units at 3, 79 and 155 dialog units: edits 1026 (x1) .. 1031 (z2).
  CRect x1, y1, z2;
  ::GetWindowRect(Edit(IDC_SELRECT_X1), &x1);
  ::GetWindowRect(Edit(IDC_SELRECT_Y1), &y1);
  ::GetWindowRect(Edit(IDC_SELRECT_Z2), &z2);
  bar.ScreenToClient(&x1);
  bar.ScreenToClient(&y1);
  bar.ScreenToClient(&z2);
  // Position and size are rounded separately: left 4.5 becomes 5 and width 112.5 becomes 113, so
  // the right edge is 118, although 78 units taken at once would give 117.
  EXPECT_EQ(x1, CRect(5, 15, 118, 35));  // 3, 9, 75 x 12 units, rounded
  EXPECT_EQ(y1.left, 119);
  EXPECT_EQ(z2.left, 233);
  EXPECT_EQ(z2.top, 49);
}

// Whole-text numbers: leading blanks pass, trailing characters do not, and an empty edit reads as 0.
TEST_F(RegionBarTest, OnlyWholeNumbersAreValid) {
  struct Case {
    const char* text;
    int ok;
    double value;
  } cases[] = {{"", 1, 0}, {"12.5", 1, 12.5}, {"  -3", 1, -3}, {"1e3", 1, 1000}, {"1e3 ", 0, 0}, {"5x", 0, 0},
               {"abc", 0, 0}, {" ", 0, 0}};
  for (const Case& c : cases) {
    SetText(Edit(IDC_SELRECT_Y2), c.text);
    // No case expects -99, so an accepted text that leaves v unwritten fails, the empty one
    // included.
    double v = -99;
    EXPECT_EQ(Bar().IsValidY2(v), c.ok) << '"' << c.text << '"';
    if (c.ok) { EXPECT_EQ(v, c.value) << '"' << c.text << '"'; }
  }
}

// One window serves the whole test. Each refused attempt must leave the axis at 0 ... 10 and the
// mode on, or the next attempt would start from a different state.
TEST_F(RegionBarTest, TypedBoundsAreAppliedInAscendingOrder) {
  MapWnd* w = OpenInMode("Map", rangeOf(0, 10, 0, 10, 0, 1));
  ASSERT_TRUE(w);
  EXPECT_TRUE(Bar().IsVisible()) << "the rectangle command shows the bar";
  EXPECT_EQ(w->infos, 1) << "with the window's captions";
  CString info;
  ::GetWindowText(::GetDlgItem(Bar().m_hWnd, IDC_SELRECT_Z1_INFO), info.GetBuffer(64), 64);
  info.ReleaseBuffer();
  EXPECT_STREQ(info, "Level min");
  EXPECT_EQ(BarTexts(), std::vector<std::string>({"", "", "", "", "0", "1"})) << "Z from the axis' range";

  // Right after the start both X texts are empty: 0 = 0 spans nothing.
  Command(w->GetParentFrame()->m_hWnd, ID_AXIS_EXECUTE);
  EXPECT_TRUE(w->inMode());
  EXPECT_TRUE(Same(w->GetAxis()->getMinMax().x, 0, 10));

  Fill("10", "10", "0", "4", "0", "1");
  Command(w->GetParentFrame()->m_hWnd, ID_AXIS_EXECUTE);
  EXPECT_TRUE(Same(w->GetAxis()->getMinMax().x, 0, 10)) << "x1 = x2 does nothing";
  EXPECT_TRUE(w->inMode());
  EXPECT_TRUE(Bar().IsVisible()) << "and the bar stays";

  // The trailing blank makes X1 invalid. It also counts as a character, hence the selection 0 ...
  // 4 checked below.
  Fill("1e3 ", "2", "0", "4", "0", "1");
  Command(w->GetParentFrame()->m_hWnd, ID_AXIS_EXECUTE);
  EXPECT_TRUE(Same(w->GetAxis()->getMinMax().x, 0, 10));
  EXPECT_EQ(::GetFocus(), Edit(IDC_SELRECT_X1)) << "the faulty edit has the focus";
  DWORD from = 0, to = 0;
  ::SendMessage(Edit(IDC_SELRECT_X1), EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
  EXPECT_EQ(from, 0u);
  EXPECT_EQ(to, 4u) << "its whole text selected";
  EXPECT_TRUE(w->inMode());

  // NaN compares unequal to 3, so a test for x1 == x2 alone would let this pair through to the
  // axis.
  Fill("nan", "3", "0", "4", "0", "1");
  Command(w->GetParentFrame()->m_hWnd, ID_AXIS_EXECUTE);
  EXPECT_TRUE(Same(w->GetAxis()->getMinMax().x, 0, 10)) << "NaN spans nothing";

  // All three pairs are typed in descending order, so each axis must be sorted by itself: 5, 1
  // becomes 1 ... 5, and 4, 0.5 becomes 0.5 ... 4.
  Fill("5", "1", "4", "0.5", "0.75", "0.25");
  Command(w->GetParentFrame()->m_hWnd, ID_AXIS_EXECUTE);
  const TMinMax& r = w->GetAxis()->getMinMax();
  EXPECT_TRUE(Same(r.x, 1, 5));
  EXPECT_TRUE(Same(r.y, 0.5, 4));
  EXPECT_TRUE(Same(r.z, 0.25, 0.75));
  EXPECT_FALSE(w->inMode()) << "the command ends the mode";
  EXPECT_FALSE(Bar().IsVisible()) << "and hides the bar";
  EXPECT_EQ(w->region, CRect(-1, -1, -1, -1));
}

TEST_F(RegionBarTest, EachWindowKeepsItsOwnTextsAcrossActivation) {
  MapWnd* a = OpenInMode("Map", rangeOf(0, 10, 0, 10, 0, 1));
  Fill("1", "2", "3", "4", "5", "6");
  // Opening b deactivates a, and that is the moment a's texts are saved from the shared bar. The
  // bar is then set up for b, with Z taken from b's own range, -1 ... 1.
  MapWnd* b = OpenInMode("Map", rangeOf(0, 20, 0, 20, -1, 1));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(BarTexts(), std::vector<std::string>({"", "", "", "", "-1", "1"})) << "b starts afresh";
  // These texts belong to b, the active window, and must not reach the copy a has saved.
  Fill("10", "20", "30", "40", "50", "60");
  EXPECT_EQ(a->SavedText(0), "1");
  EXPECT_EQ(a->SavedText(1), "3") << "saved in the order X1, Y1, X2, Y2, Z1, Z2";

  AMDIChildFrame* fa = static_cast<AMDIChildFrame*>(a->GetParentFrame());
  AMDIChildFrame* fb = static_cast<AMDIChildFrame*>(b->GetParentFrame());
  frame.MDIActivate(fa);
  Pump();
  EXPECT_EQ(BarTexts(), std::vector<std::string>({"1", "3", "2", "4", "5", "6"}));
  EXPECT_TRUE(Bar().IsVisible());
  // Leaving a saves its texts again, and b gets back what was typed before a was activated.
  frame.MDIActivate(fb);
  Pump();
  EXPECT_EQ(BarTexts(), std::vector<std::string>({"10", "30", "20", "40", "50", "60"}));

  // A window in no rectangle mode hides the bar when it is activated.
  AMDIChildFrame* plain = Open("Beam", new MapWnd(rangeOf(0, 1, 0, 1)));
  EXPECT_FALSE(Bar().IsVisible());
  frame.MDIActivate(fa);
  Pump();
  EXPECT_TRUE(Bar().IsVisible());
  EXPECT_EQ(BarTexts()[0], "1");

  // The minimize notice saves nothing while two or more frames are open; the restore notice puts the texts back.
  Fill("7", "8", "9", "10", "11", "12");
  // wParam 0 is the minimize notice, 1 the restore notice. With three frames open, the first
  // leaves a's saved "1" alone although the edit now reads "7"; the second then overwrites that
  // "7" with the saved text.
  fa->GetChild()->SendMessage(WM_AM_MINIMIZE_RESTORE, 0, 0);
  EXPECT_EQ(a->SavedText(0), "1");
  fa->GetChild()->SendMessage(WM_AM_MINIMIZE_RESTORE, 1, 0);
  EXPECT_EQ(BarTexts()[0], "1");
  EXPECT_EQ(a->IsActive(), 1);
  (void)plain;
}

TEST_F(RegionBarTest, ClosingTheLastMapWindowHidesTheBar) {
  MapWnd* a = OpenInMode("Map", rangeOf(0, 10, 0, 10));
  MapWnd* b = OpenInMode("Map", rangeOf(0, 10, 0, 10));
  ASSERT_TRUE(a && b);
  // The remaining window a is still in its rectangle mode, so the bar has a window to serve until
  // a closes too.
  Close(b->GetParentFrame());
  EXPECT_TRUE(Bar().IsVisible()) << "one map window is left";
  Close(a->GetParentFrame());
  EXPECT_FALSE(Bar().IsVisible());
  EXPECT_EQ(frame.m_ChildList.count(), 0);
}

TEST_F(RegionBarTest, HidingAColumnNarrowsTheBarAndShowingItRestoresItExactly) {
  ASelRectBar& bar = Bar();
  // The full width and the edit positions are taken before any column is hidden, since hiding
  // changes the layout they are compared with. Screen coordinates will do because just differences
  // are used.
  const int full = bar.m_sizeDefault.cx;
  CRect x1, y1, z1;
  ::GetWindowRect(Edit(IDC_SELRECT_X1), &x1);
  ::GetWindowRect(Edit(IDC_SELRECT_Y1), &y1);
  ::GetWindowRect(Edit(IDC_SELRECT_Z1), &z1);
  bar.EnableZ(0);
  // The bar loses the distance between the right edges of the Y and Z columns. With the template's
  // pixels that is 346 - 232 = 114, leaving 351 - 114 = 237.
  EXPECT_EQ(bar.m_sizeDefault.cx, full - (z1.right - y1.right));
  EXPECT_FALSE(Shown(Edit(IDC_SELRECT_Z2)));
  EXPECT_FALSE(Shown(::GetDlgItem(bar.m_hWnd, IDC_SELRECT_Z1_INFO)));
  EXPECT_TRUE(Shown(Edit(IDC_SELRECT_Y2)));
  // The frame's layout asks CalcFixedLayout for the docked size, so it has to agree with
  // m_sizeDefault after each change.
  EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE).cx, bar.m_sizeDefault.cx);
  // A repeated call must not subtract the column again, which would give 123 instead of 237.
  bar.EnableZ(0);
  EXPECT_EQ(bar.m_sizeDefault.cx, full - (z1.right - y1.right)) << "the same again changes nothing";
  bar.EnableZ(1);
  EXPECT_EQ(bar.m_sizeDefault.cx, full);
  EXPECT_TRUE(Shown(Edit(IDC_SELRECT_Z2)));

  // Hiding Y takes Z with it, so the bar shrinks to the X column: 351 - (346 - 118) = 123.
  bar.EnableY(0);
  EXPECT_EQ(bar.m_sizeDefault.cx, full - (z1.right - x1.right));
  EXPECT_FALSE(Shown(Edit(IDC_SELRECT_Y1)));
  EXPECT_FALSE(Shown(Edit(IDC_SELRECT_Z1)));
  // Showing Y brings Z back as well, without a call of EnableZ.
  bar.EnableY(1);
  EXPECT_EQ(bar.m_sizeDefault.cx, full);
  EXPECT_EQ(bar.IsZShown(), 1);
  EXPECT_EQ(bar.IsYShown(), 1);
}

}  // namespace

}  // namespace frames_region_bar_test
