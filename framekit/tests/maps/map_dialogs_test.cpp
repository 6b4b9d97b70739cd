// The small dialogs and tables of the map windows: projection parameters, the statistics text, and the table
// dialog with the samples of a profile inside a range.
#include <gtest/gtest.h>

#include <plattest/GuiTest.h>

#include <foundation/Convert.h>
#include <maps/Framekit_BTblDlg.h>
#include <maps/Framekit_CrossRectTbl.h>
#include <maps/Framekit_ProjectMeanTbl.h>
#include <maps/Framekit_ProjectiveDlg.h>
#include <maps/Framekit_TextDlg.h>

namespace maps_map_dialogs_test {

namespace {

// Checks the dialogs and their tables from the caller's side: a test fills the object's fields,
// then runs it and looks at the result. OnNextDialog has to be given its handler before DoModal,
// because the handler does its checks while the dialog is up. The handler also ends the dialog
// with IDOK or IDCANCEL, which lets DoModal return to the test.
class MapDialogs : public plat::test::GuiTest {};

CString text(HWND h) {
  char buf[512] = {0};
  ::GetWindowText(h, buf, sizeof buf);
  // The CString made from buf holds its own copy, so the local buffer may go; text beyond 511
  // characters is cut off.
  return buf;
}

TEST_F(MapDialogs, ChoosingRadiusHidesMeanAndDisablesTheAngle) {
  Framekit_ProjectiveDlg dlg;
  dlg.kind = 3;
  dlg.angle = 30;
  OnNextDialog(Framekit_ProjectiveDlg::IDD, [&](HWND d) {
    EXPECT_STREQ(text(d), "Projection parameters");
    HWND kind = FindById(d, IDC_FK_PRJ_KIND), mean = FindById(d, IDC_FK_CHECK), angle = FindById(d, IDC_FK_PRJ_ANGLE),
         label = FindById(d, IDC_FK_PLACE);
    EXPECT_EQ(::SendMessage(kind, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(::SendMessage(kind, CB_GETCURSEL, 0, 0), 3);
    EXPECT_TRUE(::IsWindowEnabled(angle));
    EXPECT_FALSE(::IsWindowVisible(mean));
    EXPECT_STREQ(text(angle), "30");
    Select(kind, 2);  // "Radius"
    EXPECT_FALSE(::IsWindowVisible(mean));
    EXPECT_FALSE(::IsWindowEnabled(angle));
    EXPECT_FALSE(::IsWindowEnabled(label));
    Select(kind, 0);  // "Axis X"
    EXPECT_TRUE(::IsWindowVisible(mean));
    EXPECT_FALSE(::IsWindowEnabled(angle));
    Select(kind, 3);
    // Half a degree past the upper limit, so the first IDOK is refused and the second, with -45,
    // closes the dialog.
    SetText(angle, "180.5");
    // Has to come before the IDOK below, since the message box appears while that message is being
    // handled.
    ExpectBox(IDOK);  // outside -180 ... 180: the dialog stays
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(::IsWindow(d));
    SetText(angle, "-45");
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.kind, 3);
  // The accepted entry replaces the 30 set at the start, and the refused 180.5 leaves no trace.
  EXPECT_EQ(dlg.angle, -45);
}

TEST_F(MapDialogs, StatisticsTextAndTitle) {
  Framekit_TextDlg dlg;
  dlg.text = "Mean = 1\r\nSigma = 0";
  OnNextDialog(Framekit_TextDlg::IDD, [&](HWND d) {
    EXPECT_STREQ(text(d), "");  // the title the caller left empty
    EXPECT_STREQ(text(FindById(d, IDC_FK_EDIT)), "Mean = 1\r\nSigma = 0");
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  dlg.DoModal();
}

TEST_F(MapDialogs, SamplesTableListsTheSamplesInsideTheRange) {
  ACrossItems items;
  ACrossMapItem a, b;
  // Both series have a sample at x = 4, so there only the y range decides: (4, 40) is too high,
  // (4, -4) fits.
  for (int k = 0; k < 5; ++k) a.xs.Add(k), a.ys.Add(10 * k);
  for (int k = 4; k < 8; ++k) b.xs.Add(k), b.ys.Add(-k);
  items.Add(a);
  items.Add(b);
  Framekit_BTblDlg dlg;
  auto* t = new Framekit_CrossRectTbl;
  TMinMax r;
  r.x = TMnMx(1, 5);
  // Range ends count as inside: y = 30 stays, while -5 at x = 5 falls below -4.5.
  r.y = TMnMx(-4.5, 30);
  r.z = TMnMx(0, 1);
  t->SetParameters(&items, r, "", "Flux");
  dlg.table = t;
  EXPECT_EQ(t->rows(), 3 + 1);  // (1, 10) (2, 20) (3, 30) and (4, -4)
  EXPECT_STREQ(t->hdrCellAsStr(0, 1, nullptr), "X");
  EXPECT_STREQ(t->hdrCellAsStr(0, 2, nullptr), "Flux");
  // Row numbers run on across the items: the fourth row comes from b, the second series.
  EXPECT_STREQ(t->hdrCellAsStr(4, 0, nullptr), "4 ");
  EXPECT_STREQ(t->cellAsStr(3, 2, nullptr), valToStr(30.0));
  EXPECT_STREQ(t->cellAsStr(4, 1, nullptr), valToStr(4.0));
  OnNextDialog(Framekit_BTblDlg::IDD, [&](HWND d) {
    EXPECT_STREQ(text(d), "Table");
    ASSERT_NE(t->m_hWnd, nullptr);
    EXPECT_TRUE(::IsWindowVisible(t->m_hWnd));
    EXPECT_EQ(::GetParent(t->m_hWnd), d);
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  dlg.DoModal();

  AArray<double> xs, means;
  xs.Add(-1), xs.Add(1);
  means.Add(2.5), means.Add(3.5);
  Framekit_ProjectMeanTbl m(&xs, &means);
  EXPECT_EQ(m.rows(), 2);
  EXPECT_EQ(m.GetMenuID(), 10005);
  // Data cells count from 1, so row 2, column 2 is the second mean.
  EXPECT_STREQ(m.cellAsStr(2, 2, nullptr), valToStr(3.5));
  EXPECT_STREQ(m.hdrCellAsStr(0, 1, nullptr), "X");
}

}  // namespace

}  // namespace maps_map_dialogs_test
