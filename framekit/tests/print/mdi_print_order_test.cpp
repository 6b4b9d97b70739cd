// The order dialog: the numbered places, the caption of the current place kept across changes, renumbering,
// the page drawing with its current cell, and swapping through the drawing.
#include <platgui/CPrintInfo.h>
#include <print/APrinter.h>

#include "mdi_print_util.h"
#include "print/APrnNewWndNum.h"
#include "print/APrnOrderDlg.h"
#include "print/APrnOrderSelDlg.h"

namespace print_mdi_print_order_test {

namespace {

using namespace mdiprint;

class MdiPrintOrderTest : public MdiPrintTest {
protected:
  void SetUp() override {
    MdiPrintTest::SetUp();
    ASSERT_TRUE(mdi.Make(*this, {{"Map", RGB(255, 0, 0)}, {"Beam", RGB(0, 160, 0)}, {"Residual", RGB(0, 0, 255)}}));
    for (int i = 0; i < 3; ++i) {
      APrnSelWndItem item;
      item.frame = mdi.frames[(size_t)i];
      item.subscript.Format("Caption %d", i + 1);
      places.Add(item);
    }
  }
  // The order dialog on the places, with fn run inside it.
  void order(int horizontal, const std::function<void(HWND, APrnOrderDlg&)>& fn) {
    APrnOrderDlg dlg(places, CRect(0, 0, 4960, 7016), horizontal, &mdi.frame);
    OnNextDialog(APrnOrderDlg::IDD, [&](HWND h) { fn(h, dlg); });
    dlg.DoModal();
  }
  CString edit(HWND dlg) {
    char buf[256] = {0};
    GetDlgItemText(dlg, APrnOrderDlg::IDC_SUBSCRIPT, buf, sizeof buf);
    return buf;
  }
  // The client point at the middle of a cell of the drawing.
  CPoint middle(APrnOrderDlg& dlg, int i) {
    CRect client;
    dlg.preview.GetClientRect(&client);
    return dlg.preview.PageTile(client).CalcRect(i).CenterPoint();
  }
  Mdi mdi;
  APrnSelWndArray places;
};

TEST_F(MdiPrintOrderTest, TypedCaptionsStayWithTheirPlacesAcrossChanges) {
  order(1, [&](HWND dlg, APrnOrderDlg& d) {
    HWND list = GetDlgItem(dlg, APrnOrderDlg::IDC_PLACES);
    EXPECT_EQ(ListBoxLines(list), (std::vector<std::string>{"1 Map", "2 Beam", "3 Residual"}));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(edit(dlg), "Caption 1");

    // typed, then another cell clicked in the drawing
    SetDlgItemText(dlg, APrnOrderDlg::IDC_SUBSCRIPT, "Clean map");
    Click(d.preview.m_hWnd, middle(d, 2));
    EXPECT_EQ(d.GetCurrent(), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(edit(dlg), "Caption 3");
    EXPECT_EQ(places(0).subscript, "Clean map");

    // typed, then another line chosen
    SetDlgItemText(dlg, APrnOrderDlg::IDC_SUBSCRIPT, "Residuals");
    Select(list, 1);
    EXPECT_EQ(edit(dlg), "Caption 2");
    EXPECT_EQ(places(2).subscript, "Residuals");

    // place 2 renumbered 1: the two swap, captions included, and the moved place stays current
    SetDlgItemText(dlg, APrnOrderDlg::IDC_SUBSCRIPT, "The beam");
    OnNextDialog(APrnNewWndNum::IDD, [&](HWND num) {
      EXPECT_EQ(GetDlgItemInt(num, APrnNewWndNum::IDC_NUMBER, nullptr, FALSE), 2u);
      SetDlgItemText(num, APrnNewWndNum::IDC_NUMBER, "4");  // beyond the places: refused, the dialog stays
      ExpectBox(IDOK);
      Press(num, IDOK);
      EXPECT_TRUE(IsWindow(num));
      SetDlgItemText(num, APrnNewWndNum::IDC_NUMBER, "1");
      Press(num, IDOK);
    });
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(APrnOrderDlg::IDC_PLACES, LBN_DBLCLK), (LPARAM)list);
    EXPECT_EQ(ListBoxLines(list), (std::vector<std::string>{"1 Beam", "2 Map", "3 Residual"}));
    EXPECT_EQ(d.GetCurrent(), 0);
    EXPECT_EQ(edit(dlg), "The beam");

    SetDlgItemText(dlg, APrnOrderDlg::IDC_SUBSCRIPT, "Beam, typed last");
    Press(dlg, IDOK);
  });
  ASSERT_EQ(places.count(), 3);
  EXPECT_EQ(places(0).frame, mdi.frames[1]);
  EXPECT_EQ(places(0).subscript, "Beam, typed last");
  EXPECT_EQ(places(1).frame, mdi.frames[0]);
  EXPECT_EQ(places(1).subscript, "Clean map");
  EXPECT_EQ(places(2).subscript, "Residuals");
}

TEST_F(MdiPrintOrderTest, TheDrawingShowsTheCurrentCellAndSwapsByDoubleClick) {
  order(0, [&](HWND dlg, APrnOrderDlg& d) {
    Pump();
    QImage img = Capture(d.preview.m_hWnd);
    CRect client;
    d.preview.GetClientRect(&client);
    ATile tile = d.preview.PageTile(client);
    // three columns of the page's shape, centred on grey; the current one highlighted
    EXPECT_EQ(tile.CalcRect(0).top, tile.CalcRect(2).top);
    EXPECT_LT(tile.CalcRect(0).right, tile.CalcRect(1).right);
    EXPECT_EQ(img.pixel(1, 1) & 0xffffff, 0x808080u);
    auto at = [&](int i) { CRect r = tile.CalcRect(i); return img.pixel(r.left + 3, r.top + 3) & 0xffffff; };
    EXPECT_EQ(at(0), (QRgb)(qRgb(GetRValue(GetSysColor(COLOR_HIGHLIGHT)), GetGValue(GetSysColor(COLOR_HIGHLIGHT)),
                                 GetBValue(GetSysColor(COLOR_HIGHLIGHT))) & 0xffffff));
    EXPECT_EQ(at(1), (QRgb)(qRgb(GetRValue(GetSysColor(COLOR_WINDOW)), GetGValue(GetSysColor(COLOR_WINDOW)),
                                 GetBValue(GetSysColor(COLOR_WINDOW))) & 0xffffff));

    // a double click on cell 3 offers the places with 3 chosen; choosing 1 swaps them
    OnNextDialog(APrnOrderSelDlg::IDD, [&](HWND sel) {
      HWND list = GetDlgItem(sel, APrnOrderSelDlg::IDC_PLACES);
      EXPECT_EQ(ListBoxLines(list), (std::vector<std::string>{"1 Map", "2 Beam", "3 Residual"}));
      EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
      SendMessage(list, LB_SETCURSEL, 0, 0);
      SendMessage(sel, WM_COMMAND, MAKEWPARAM(APrnOrderSelDlg::IDC_PLACES, LBN_DBLCLK), (LPARAM)list);
    });
    DoubleClick(d.preview.m_hWnd, middle(d, 2));
    EXPECT_EQ(ListBoxLines(GetDlgItem(dlg, APrnOrderDlg::IDC_PLACES)),
              (std::vector<std::string>{"1 Residual", "2 Beam", "3 Map"}));
    Press(dlg, IDOK);
  });
  EXPECT_EQ(places(0).subscript, "Caption 3");
  EXPECT_EQ(places(2).subscript, "Caption 1");
}

}  // namespace

}  // namespace print_mdi_print_order_test
