// The map view dialogs: the value label from the unit, the map window over its placeholder with the map's menu,
// and the two-map dialog sharing a width change between its maps.
#include <cmath>

#include <platcore/msgqueue.h>
#include <plattest/DialogChecks.h>
#include <plattest/GuiTest.h>

#include "axes/A2_3DAxis.h"
#include "axes/ABMapGraph.h"
#include "clean_shots.h"
#include "interaction/dialogs/AMapViewDlg.h"

namespace interaction_map_view_dialogs_test {

namespace {

// The maps and ranges are built here to fit each other: 64 columns and 48 rows, with the cell at
// column 32, row 24 lying at the origin of the axes.
class MapViewTest : public plat::test::GuiTest {
protected:
  // A smooth bump over 64 x 48 cells.
  static AMatrix<float> Bump(double cx) {
    // Rows come first, in the constructor and in m(j, i). The peak is 1 at column cx, row 24, and
    // ten cells away the value is exp(-100 / 80), about 0.29.
    AMatrix<float> m(48, 64);
    for (unsigned j = 0; j < 48; ++j)
      for (unsigned i = 0; i < 64; ++i) m(j, i) = (float)std::exp(-((i - cx) * (i - cx) + (j - 24.0) * (j - 24.0)) / 80);
    return m;
  }
  static TMinMax Range() {
    TMinMax r;
    // From -32 to 31 are 64 whole steps, one for each column; the 48 rows run from -24 to 23 in
    // the same way.
    r.x = TMnMx(-32, 31);
    r.y = TMnMx(-24, 23);
    r.z = TMnMx(0, 1);
    return r;
  }
  static CRect RectIn(HWND dlg, int id) {
    RECT r;
    ::GetWindowRect(FindById(dlg, id), &r);
    // Both corners are converted to client coordinates, so a rectangle does not depend on where
    // the dialog stands on the screen.
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ::ScreenToClient(dlg, &a);
    ::ScreenToClient(dlg, &b);
    return CRect(a.x, a.y, b.x, b.y);
  }
};

// An empty unit has to give an empty label and not a bare pair of brackets. No dialog is opened:
// SetParameters alone builds the axis and its graph.
TEST_F(MapViewTest, ValueLabelIsTheUnitInBrackets) {
  for (const char* unit : {"", "Jy"}) {
    AMatrix<float> m = Bump(32);
    TMinMax r = Range();
    AMapViewDlg dlg;
    dlg.SetParameters(m, r, unit, 0);
    auto* axis = dynamic_cast<A2_3DAxis*>(dlg.mapWnd.GetAxis());
    ASSERT_TRUE(axis);
    EXPECT_EQ(axis->getNameOZ(), *unit ? CString("[Jy]") : CString());
    // The name is compared with its %s still in place, as the axis stores it unformatted.
    EXPECT_EQ(axis->getNameOX(), CString("Right ascension [%sas]"));
    EXPECT_EQ(axis->getNameOY(), CString("Declination [%sas]"));
    ASSERT_EQ(axis->childCount(), 1);
    EXPECT_TRUE(dynamic_cast<AColorsGraph*>(axis->child(0)));
    EXPECT_EQ(axis->child(0)->GetOZName(), axis->getNameOZ()) << "the colour bar's name, which the graph gives";
    EXPECT_TRUE(axis->isFlagSet(ABAxis::afDIB) && axis->isFlagSet(ABAxis::afEqualScale));
  }
}

TEST_F(MapViewTest, MapFillsTheDialogAndFollowsItsSize) {
  AMatrix<float> m = Bump(32);
  TMinMax r = Range();
  AMapViewDlg dlg;
  dlg.title = "Beam";
  dlg.SetParameters(m, r, "Jy", 0);
  // Proves that the callback ran. Without it, a dialog that did not open would skip the checks
  // inside and the test would pass.
  bool seen = false;
  OnNextDialog(AMapViewDlg::IDD, [&](HWND h) {
    seen = true;
    char text[64] = {};
    ::GetWindowText(h, text, sizeof text);
    EXPECT_STREQ(text, "Beam");
    // The control found by its id must be the dialog's own map window, which shows that mapWnd has
    // taken the placeholder's place.
    EXPECT_EQ(CWnd::FromHandle(FindById(h, AMapViewDlg::IDC_MAP)), &dlg.mapWnd);
    EXPECT_EQ(dlg.mapWnd.GetMenuID(), IDR_MAP_VIEW_MENU);
    EXPECT_FALSE(::IsWindowVisible(FindById(h, IDCANCEL)));
    Pump();
    KeepCleanShot(*this, h, "map-view");
    CRect before = RectIn(h, AMapViewDlg::IDC_MAP);
    RECT w;
    ::GetWindowRect(h, &w);
    ::MoveWindow(h, w.left, w.top, w.right - w.left + 40, w.bottom - w.top + 20, TRUE);
    Pump();
    CRect after = RectIn(h, AMapViewDlg::IDC_MAP);
    EXPECT_EQ(after.TopLeft(), before.TopLeft());
    // The map takes the whole growth of the dialog, 40 across and 20 down, while its upper left
    // corner stays.
    EXPECT_EQ(after.Width(), before.Width() + 40);
    EXPECT_EQ(after.Height(), before.Height() + 20);
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_TRUE(seen);
}

TEST_F(MapViewTest, TwoMapsShareAWidthChange) {
  // The peaks lie at columns 20 and 44, twelve to either side of the middle, so the two maps can
  // be told apart in the picture.
  AMatrix<float> a = Bump(20), b = Bump(44);
  TMinMax r1 = Range(), r2 = Range();
  AShow2MapDlg dlg;
  dlg.SetParameters(a, r1, "", b, r2, "Jy/beam");
  auto* right = dynamic_cast<A2_3DAxis*>(dlg.mapWnd2.GetAxis());
  ASSERT_TRUE(right);
  EXPECT_EQ(right->getNameOZ(), CString("[Jy/beam]"));
  bool seen = false;
  OnNextDialog(AShow2MapDlg::IDD, [&](HWND h) {
    seen = true;
    plat::test::ExpectControlsInsideClient(h, "two maps");
    Pump();
    KeepCleanShot(*this, h, "two-maps");
    CRect l0 = RectIn(h, AShow2MapDlg::IDC_MAP1), r0 = RectIn(h, AShow2MapDlg::IDC_MAP2), c0 = RectIn(h, IDCANCEL);
    RECT w;
    ::GetWindowRect(h, &w);
    ::MoveWindow(h, w.left, w.top, w.right - w.left + 31, w.bottom - w.top + 10, TRUE);
    Pump();
    CRect l1 = RectIn(h, AShow2MapDlg::IDC_MAP1), r1 = RectIn(h, AShow2MapDlg::IDC_MAP2), c1 = RectIn(h, IDCANCEL);
    EXPECT_EQ(l1.left, l0.left);
    // The dialog grows by 31, an odd number: each map gets 31 / 2 = 15 and the right one also
    // moves by 15. The remaining pixel goes to neither map.
    EXPECT_EQ(l1.Width(), l0.Width() + 15);
    EXPECT_EQ(r1.left, r0.left + 15);
    EXPECT_EQ(r1.Width(), r0.Width() + 15);
    EXPECT_EQ(l1.Height(), l0.Height() + 10);
    EXPECT_EQ(r1.Height(), r0.Height() + 10);
    // The button moves by the full 31 and 10, so it keeps its distance from the lower right
    // corner.
    EXPECT_EQ(c1.TopLeft(), CPoint(c0.left + 31, c0.top + 10));
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_TRUE(seen);
}

}  // namespace

}  // namespace interaction_map_view_dialogs_test
