// The area selection dialog: its tool bar and status bar over the template, the tools and the area list driving
// the tracker array, the zoom factor drop-down, zooming back, and the layout after resizing; without a tracker
// array the dialog has no bars and keeps its template size.
#include <cstring>
#include <vector>

#include <platgui/CComboBox.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "axes/A2_3DAxis.h"
#include "axis_test_util.h"
#include "interaction/dialogs/AAreaSelectDlg.h"
#include "interaction/trackers/ATrackerArrayInAxis.h"
#include "interaction/trackers/TrackerIds.h"

namespace interaction_area_select_test {

using namespace axistest;

namespace {

// Positions are taken in client coordinates of the dialog, so they compare between two dialogs or
// before and after a resize, wherever the window stands on the screen.
CRect placeIn(CWnd& dlg, HWND child) {
  CRect r;
  ::GetWindowRect(child, &r);
  dlg.ScreenToClient(&r);
  return r;
}

class AreaSelectTest : public plat::test::GuiTest {
protected:
  // SetParameters has to come before Create, since whether an array was given decides if the
  // dialog builds its bars. Pump then handles pending messages, so the tests measure a finished
  // layout.
  void open(bool withTrackers) {
    TMinMax r = rangeOf(-32, 32, -32, 32, 0, 1);
    dlg.SetParameters(new A2_3DAxis(1, 1, &r, 0), withTrackers ? &boxes : nullptr, 1);
    ASSERT_TRUE(dlg.Create(AAreaSelectDlg::IDD, nullptr));
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT leaves its window open; it is destroyed here, before
    // the base class tears down.
    if (dlg.m_hWnd) dlg.DestroyWindow();
    GuiTest::TearDown();
  }
  ABAxis* axis() { return dlg.axisWnd.GetAxis(); }
  // Uses the axis as it is at the call: after a zoom the same world point lies on another pixel,
  // so a result must not be kept.
  CPoint at(double x, double y) { return CPoint(axis()->RPXtoGPX(x), axis()->RPYtoGPY(y)); }
  CToolBarCtrl& bar() { return dlg.toolBar.GetToolBarCtrl(); }
  CRect item(UINT id) {
    CRect r;
    dlg.toolBar.GetItemRect(dlg.toolBar.CommandToIndex(id), &r);
    return r;
  }
  // The centre of the zoom button belongs to the tool itself; its drop-down arrow at the right
  // edge has to be clicked separately.
  void press(UINT id) { Click(dlg.toolBar.m_hWnd, item(id).CenterPoint()); }
  CString listText(int i) {
    CString s;
    dlg.toolBar.areaList.GetLBText(i, s);
    return s;
  }

  // Declared before the dialog, which gets a pointer to it: members are destroyed in reverse
  // order, so the array outlives the dialog.
  ATrackerArrayInAxis boxes;
  AAreaSelectDlg dlg;
};

TEST_F(AreaSelectTest, TheBarsTakeTheirRoomAndStartInSelectMode) {
  // The same template without a tracker array: no bars, the template's size.
  AAreaSelectDlg plain;
  TMinMax r = rangeOf(-1, 1, -1, 1);
  plain.SetParameters(new A2_3DAxis(1, 1, &r, 0), nullptr, 1);
  ASSERT_TRUE(plain.Create(AAreaSelectDlg::IDD, nullptr));
  EXPECT_EQ(plain.toolBar.m_hWnd, nullptr);
  EXPECT_EQ(plain.statusBar.m_hWnd, nullptr);
  CRect plainClient, plainOk;
  plain.GetClientRect(&plainClient);
  plainOk = placeIn(plain, ::GetDlgItem(plain.m_hWnd, IDOK));
  EXPECT_TRUE(::IsWindow(plain.axisWnd.m_hWnd));
  plain.DestroyWindow();

  open(true);
  ASSERT_TRUE(::IsWindow(dlg.toolBar.m_hWnd));
  ASSERT_TRUE(::IsWindow(dlg.statusBar.m_hWnd));
  CRect client, tb, sb;
  dlg.GetClientRect(&client);
  tb = placeIn(dlg, dlg.toolBar.m_hWnd);
  sb = placeIn(dlg, dlg.statusBar.m_hWnd);
  EXPECT_EQ(tb.top, 0);
  EXPECT_EQ(sb.bottom, client.bottom);
  EXPECT_EQ(client.Width(), plainClient.Width());
  // With bars of 30 and 20 pixels, say, the client area is 50 higher, while the OK button moves
  // down by only the 30 of the tool bar above it.
  EXPECT_EQ(client.Height(), plainClient.Height() + tb.Height() + sb.Height()) << "the dialog grew by the bars";
  EXPECT_EQ(placeIn(dlg, ::GetDlgItem(dlg.m_hWnd, IDOK)), plainOk + CPoint(0, tb.Height()));
  EXPECT_GE(placeIn(dlg, dlg.axisWnd.m_hWnd).top, tb.bottom);
  EXPECT_EQ(dlg.statusBar.GetCount(), 2);

  // The buttons of the resource; the area list over its 90-pixel separator, centred on it.
  const UINT ids[] = {ID_TRK_SELECT, ID_TRK_RECT,        ID_TRK_AREA, ID_TRK_ROTATE_RECT, ID_TRK_ELLIPSE,
                      0,             ID_TRK_ZOOM,        ID_TRK_ZOOM_BACK, 0,            ID_TRK_AREA_LIST,
                      ID_TRK_DELETE_AREA, 0,             ID_TRK_COPY_AREA};
  ASSERT_EQ(dlg.toolBar.GetCount(), 13);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(dlg.toolBar.GetItemID(i), ids[i]) << i;
  // Item 9 carries the command id of the area list but is a separator: it only reserves the room
  // over which the combo box lies.
  EXPECT_TRUE(dlg.toolBar.GetButtonStyle(9) & TBBS_SEPARATOR);
  const CRect slot = item(ID_TRK_AREA_LIST);
  EXPECT_EQ(slot.Width(), 90);
  ASSERT_TRUE(::IsWindow(dlg.toolBar.areaList.m_hWnd));
  CRect field;
  dlg.toolBar.areaList.GetWindowRect(&field);
  dlg.toolBar.ScreenToClient(&field);
  EXPECT_EQ(field.left, slot.left);
  EXPECT_EQ(field.Width(), 90);
  // One pixel of difference is allowed because an odd remainder cannot be halved: a field of 21
  // pixels in a slot of 22 leaves 0 above and 1 below.
  EXPECT_LE(std::abs((field.top - slot.top) - (slot.bottom - field.bottom)), 1) << "centred on the slot";
  EXPECT_GT(item(ID_TRK_ZOOM).Width(), item(ID_TRK_RECT).Width()) << "the drop-down arrow";

  EXPECT_TRUE(bar().IsButtonChecked(ID_TRK_SELECT));
  for (int id : {ID_TRK_ZOOM_BACK, ID_TRK_DELETE_AREA, ID_TRK_COPY_AREA}) EXPECT_FALSE(bar().IsButtonEnabled(id)) << id;
  // A hidden child of the dialog, not the dialog itself, is the bar's owner and so gets the bar's
  // WM_COMMAND messages.
  ASSERT_NE(dlg.toolBar.ownerWnd, nullptr);
  EXPECT_EQ(dlg.toolBar.ownerWnd->GetParent(), &dlg);
  EXPECT_FALSE(dlg.toolBar.ownerWnd->IsWindowVisible());
  EXPECT_EQ(dlg.toolBar.GetOwner(), dlg.toolBar.ownerWnd);
  EXPECT_EQ(dlg.toolBar.setupArg, 0);
  EXPECT_EQ(boxes.GetToolBar(&dlg.axisWnd), &dlg.toolBar);
  EXPECT_EQ(boxes.GetComboBox(&dlg.axisWnd), &dlg.toolBar.areaList);
  EXPECT_EQ(boxes.GetToolBar(&dlg), nullptr) << "only for a window inside the dialog";
}

TEST_F(AreaSelectTest, ToolsAndTheAreaListActOnTheArray) {
  open(true);
  // Buttons 0 to 6 are one radio group; each sets its tool.
  const struct {
    UINT id;
    int mode;
  } tools[] = {{ID_TRK_RECT, TRK_MODE_RECT},       {ID_TRK_AREA, TRK_MODE_AREA}, {ID_TRK_ROTATE_RECT, TRK_MODE_ROTATE_RECT},
               {ID_TRK_ELLIPSE, TRK_MODE_ELLIPSE}, {ID_TRK_ZOOM, TRK_MODE_ZOOM}, {ID_TRK_SELECT, TRK_MODE_EDIT}};
  // Select is pressed last, so the array is back in TRK_MODE_EDIT when the loop ends and no later
  // drag draws by accident.
  for (auto t : tools) {
    press(t.id);
    EXPECT_EQ(boxes.mode, t.mode) << t.id;
    for (auto u : tools) EXPECT_EQ(bar().IsButtonChecked(u.id) != 0, u.id == t.id) << t.id << " " << u.id;
  }

  press(ID_TRK_RECT);
  Drag(dlg.axisWnd.m_hWnd, at(-10, 10), at(10, -5));
  ASSERT_EQ(boxes.count(), 1);
  CComboBox& list = dlg.toolBar.areaList;
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(listText(0), "Area 1");
  EXPECT_EQ(list.GetCurSel(), 0);
  EXPECT_TRUE(bar().IsButtonEnabled(ID_TRK_DELETE_AREA));
  EXPECT_TRUE(bar().IsButtonEnabled(ID_TRK_COPY_AREA));
  EXPECT_TRUE(bar().IsButtonChecked(ID_TRK_SELECT));
  EXPECT_FALSE(bar().IsButtonChecked(ID_TRK_RECT));

  // A click without a drag makes nothing and keeps the tool.
  press(ID_TRK_RECT);
  Click(dlg.axisWnd.m_hWnd, at(20, 20));
  EXPECT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.mode, TRK_MODE_RECT);
  EXPECT_TRUE(bar().IsButtonChecked(ID_TRK_RECT));
  press(ID_TRK_SELECT);

  Select(dlg.toolBar.areaList.m_hWnd, 0);
  EXPECT_TRUE(bar().IsButtonEnabled(ID_TRK_COPY_AREA));
  press(ID_TRK_COPY_AREA);
  ASSERT_EQ(boxes.count(), 2);
  EXPECT_EQ(listText(1), "Area 2");
  EXPECT_EQ(list.GetCurSel(), 1);
  EXPECT_EQ(boxes.current, 1);

  // Choosing in the list makes that shape active; clearing the choice disables delete and duplicate only.
  Select(list.m_hWnd, 0);
  EXPECT_EQ(boxes.current, 0);
  EXPECT_TRUE(boxes(0)->IsActive());
  EXPECT_FALSE(boxes(1)->IsActive());
  Select(list.m_hWnd, -1);
  EXPECT_EQ(boxes.current, 0);
  EXPECT_TRUE(boxes(0)->IsActive());
  EXPECT_FALSE(bar().IsButtonEnabled(ID_TRK_DELETE_AREA));
  EXPECT_FALSE(bar().IsButtonEnabled(ID_TRK_COPY_AREA));
  Select(list.m_hWnd, 1);
  EXPECT_TRUE(bar().IsButtonEnabled(ID_TRK_DELETE_AREA));

  press(ID_TRK_DELETE_AREA);
  EXPECT_EQ(boxes.count(), 1);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_FALSE(bar().IsButtonEnabled(ID_TRK_DELETE_AREA));
  // Delete in the axis window removes the active shape.
  Select(list.m_hWnd, 0);
  Key(dlg.axisWnd.m_hWnd, VK_DELETE);
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(AreaSelectTest, ZoomFactorsFromTheDropDownAndZoomingBack) {
  open(true);
  const CRect zoom = item(ID_TRK_ZOOM);
  // The answer is set before the click, because the menu is modal and opens and closes within it.
  // The factors are x2, x3, x4, x6 and x8, so an offset of 3 means x6.
  ChooseInNextMenu(ID_TRK_ZOOM_X2 + 3);  // x6
  Click(dlg.toolBar.m_hWnd, CPoint(zoom.right - 3, zoom.CenterPoint().y));
  ASSERT_EQ(Menus().size(), 1u);
  EXPECT_EQ(boxes.GetZoomScaleNo(), 3);
  EXPECT_EQ(boxes.mode, TRK_MODE_EDIT) << "the arrow is no click on the tool";
  // The menu belongs one pixel left of and one above the button's lower left corner: left 140 and
  // bottom 28 give (139, 27), then turned into screen coordinates.
  CPoint corner(zoom.left - 1, zoom.bottom - 1);
  dlg.toolBar.ClientToScreen(&corner);
  EXPECT_EQ(CPoint(Menus()[0].call.point), corner);
  std::vector<CString> texts;
  for (auto& m : Menus()[0].items) texts.push_back(m.text);
  EXPECT_EQ(texts, (std::vector<CString>{"x2", "x3", "x4", "x6", "x8"}));
  // The items were recorded as the menu opened, so the check mark is still on x2, the factor
  // before the choice; only the second menu shows it on x6.
  EXPECT_TRUE(Menus()[0].items[0].state & MF_CHECKED);
  ChooseInNextMenu(0);
  Click(dlg.toolBar.m_hWnd, CPoint(zoom.right - 3, zoom.CenterPoint().y));
  ASSERT_EQ(Menus().size(), 2u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ((Menus()[1].items[(size_t)i].state & MF_CHECKED) != 0, i == 3) << i;
  ChooseInNextMenu(ID_TRK_ZOOM_X2);
  Click(dlg.toolBar.m_hWnd, CPoint(zoom.right - 3, zoom.CenterPoint().y));
  EXPECT_EQ(boxes.GetZoomScaleNo(), 0);

  // Three zoom clicks at the left edge, then zoom out three times: the ranges come back in reverse order.
  press(ID_TRK_ZOOM);
  std::vector<TMinMax> seen{axis()->getMinMax()};
  for (int i = 0; i < 3; ++i) {
    const CRect graph = axis()->getGraphRect();
    Click(dlg.axisWnd.m_hWnd, CPoint(graph.left, graph.CenterPoint().y));
    seen.push_back(axis()->getMinMax());
    EXPECT_TRUE(bar().IsButtonEnabled(ID_TRK_ZOOM_BACK));
  }
  // A half-width range centred on the clicked x = -32 would run from -48 to -16. Expected is -32
  // to 0: the range keeps its width of 32 and is moved inside the old limits.
  EXPECT_DOUBLE_EQ(seen[1].x.min, -32);
  EXPECT_DOUBLE_EQ(seen[1].x.max, 0);
  // seen[3] is the range now on show, so the first step back must give seen[2], then seen[1] and
  // seen[0].
  for (int i = 2; i >= 0; --i) {
    press(ID_TRK_ZOOM_BACK);
    // Compared byte by byte: a range worked out again by multiplying could differ in the last
    // bits, a stored one cannot.
    EXPECT_EQ(std::memcmp(&axis()->getMinMax(), &seen[(size_t)i], sizeof(TMinMax)), 0) << i;
  }
  EXPECT_FALSE(bar().IsButtonEnabled(ID_TRK_ZOOM_BACK));
}

TEST_F(AreaSelectTest, ResizingMovesTheButtonsAndGrowsTheAxisWindow) {
  for (bool withTrackers : {false, true}) {
    SCOPED_TRACE(withTrackers);
    // One dialog object serves both passes, so the first window must be gone before Create is
    // called again; previous is reset too, lest the second pass start from a rectangle left by the
    // first.
    if (dlg.m_hWnd) dlg.DestroyWindow();
    dlg.previous = CRect(-1, -1, -1, -1);
    open(withTrackers);
    // Taken after open(), so the shift by the tool bar is already in them and the same sums hold
    // with and without bars.
    const CRect axis0 = placeIn(dlg, dlg.axisWnd.m_hWnd), ok0 = placeIn(dlg, ::GetDlgItem(dlg.m_hWnd, IDOK)),
                cancel0 = placeIn(dlg, ::GetDlgItem(dlg.m_hWnd, IDCANCEL));
    CRect win;
    dlg.GetWindowRect(&win);
    dlg.SetWindowPos(nullptr, 0, 0, win.Width() + 40, win.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    const CRect axis1 = placeIn(dlg, dlg.axisWnd.m_hWnd);
    EXPECT_EQ(axis1.TopLeft(), axis0.TopLeft());
    EXPECT_EQ(axis1.Size(), axis0.Size() + CSize(40, 30));
    EXPECT_EQ(placeIn(dlg, ::GetDlgItem(dlg.m_hWnd, IDOK)), ok0 + CPoint(40, 30));
    EXPECT_EQ(placeIn(dlg, ::GetDlgItem(dlg.m_hWnd, IDCANCEL)), cancel0 + CPoint(40, 30));
    if (withTrackers) {
      CRect client;
      dlg.GetClientRect(&client);
      EXPECT_EQ(placeIn(dlg, dlg.toolBar.m_hWnd).Width(), client.Width());
      EXPECT_EQ(placeIn(dlg, dlg.statusBar.m_hWnd).bottom, client.bottom);
    }
  }
}

TEST_F(AreaSelectTest, CommandsWithoutAnArrayOrWindowDoNothing) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr));
  {
    // The inner scope destroys the bar while its host window lives on, so that the host can be
    // asked afterwards which children are left.
    ATrackerToolBar tb;
    ASSERT_TRUE(tb.CreateEx(&host));
    ASSERT_TRUE(tb.LoadToolBar(IDR_TRK_TOOLBAR));
    tb.SetupButtons(7);
    ASSERT_NE(tb.ownerWnd, nullptr);
    // Sent straight to the owner window, the commands get past the disabled state of the buttons,
    // as a click would not.
    for (int id : {ID_TRK_RECT, ID_TRK_ZOOM_BACK, ID_TRK_DELETE_AREA, ID_TRK_COPY_AREA, ID_TRK_ZOOM_X8})
      tb.ownerWnd->SendMessage(WM_COMMAND, id, 0);
    Select(tb.areaList.m_hWnd, -1);
    EXPECT_TRUE(tb.GetToolBarCtrl().IsButtonChecked(ID_TRK_SELECT));
    EXPECT_EQ(tb.setupArg, 7);
    // A second set-up keeps its owner window.
    CWnd* owner = tb.ownerWnd;
    tb.SetupButtons(8);
    EXPECT_EQ(tb.ownerWnd, owner);
  }
  // The bar deleted its owner window with itself.
  EXPECT_EQ(host.GetWindow(GW_CHILD), nullptr);
  // Delete in an axis window without an array does nothing.
  AAxisTrkSelWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "map", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
  Key(wnd.m_hWnd, VK_DELETE);
  wnd.DestroyWindow();
  host.DestroyWindow();
}

}  // namespace

}  // namespace interaction_area_select_test
