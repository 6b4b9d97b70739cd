// skymap's main frame: its bars with their buttons and controls, the status bar with the progress bar in pane 2,
// the Workspace dock, the buttons that need a window, and the default palette.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <colour/APalette.h>
#include <platgui/CMenu.h>
#include <platgui/qtbridge.h>

#include "skymap_test_util.h"

namespace skymap_frame_test {

using namespace skymaptest;

namespace {

// Checks the live main frame rather than its resources: bars by their item ids, hosted controls by
// their parents, the menu and the dock through the Qt widgets behind the window handles. Each test
// calls Start() for its frame and then acts on it with window messages, direct calls or Qt mouse
// events. Where an action takes effect only later, Pump() runs before the check. The last test
// also closes the frame and starts it again, so it depends on what the first run stored.
class FrameTest : public SkymapTest {};

TEST_F(FrameTest, StartsWithItsBarsAndWorkspace) {
  CMainFrame* f = Start();
  ASSERT_NE(f, nullptr);
  char cls[64] = {0};
  ::GetClassName(f->m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "QelImageFrameWnd");
  struct {
    UINT id;
    // Compared position by position, so the order counts. A separator reports id 0, hence the
    // zeros.
    std::vector<UINT> items;
  } bars[] = {
      {ID_ZID_BAR, {IDC_ZID_COMBO, ID_FILE_OPEN_ZID, ID_EDIT_ZID_LIST, ID_ZID_INFO, 1, IDC_SOURCE_COMBO, 0, IDC_FREQSEL_COMBO}},
      {ID_DIR_BAR, {IDC_DIR_COMBO, 0, ID_BROWSE_DIR, ID_EDIT_DIR_LIST}},
      {ID_MAP_BAR, {ID_COLOR_MAP, 0, IDC_LEVELS_EDIT, ID_CONTOUR_MAP, ID_COLOR_CONTOUR_MAP, 0, ID_POLARIZATION, 0,
                    ID_INTERSECT, ID_PRINT_WINDOWS, 0, ID_FREQ_TIME_MAP}},
      {ID_UV_BAR, {ID_VIS_PARAMETERS, 0, IDC_VISPART_COMBO, IDC_VS_LABEL, IDC_GRAPHTYPE_COMBO, IDC_ANGLE_EDIT,
                   ID_DRAW_GRAPHIC, 0, ID_UV_PLANE_ED}},
      {ID_PALETTE_BAR, {ID_SELECT_PALETTE, ID_COLOR_FUNCTION, ID_CONTOUR_FUNCTION}},
  };
  for (auto& b : bars) {
    auto* bar = dynamic_cast<CToolBar*>(f->GetControlBar(b.id));
    ASSERT_NE(bar, nullptr) << b.id;
    EXPECT_TRUE(bar->IsVisible()) << b.id;
    // The count includes separators and is asserted first, so the loop below never asks for an
    // item beyond the end.
    ASSERT_EQ(bar->GetCount(), (int)b.items.size()) << b.id;
    for (size_t i = 0; i < b.items.size(); ++i) EXPECT_EQ(bar->GetItemID((int)i), b.items[i]) << b.id << " " << i;
  }
  // the hosted controls sit on their bars
  EXPECT_EQ(::GetParent(f->ZIDCombo().m_hWnd), f->ZIDBar().m_hWnd);
  EXPECT_EQ(::GetParent(f->DirCombo().m_hWnd), f->DirBar().m_hWnd);
  EXPECT_EQ(::GetParent(f->LevelsEdit().m_hWnd), f->MapBar().m_hWnd);
  // a fresh profile's values: 8 levels, the real part against U
  EXPECT_EQ(TitleOf(&f->LevelsEdit()), "8");
  ASSERT_EQ(f->VisPartCombo().GetCount(), 4);
  EXPECT_EQ(ComboText(f->VisPartCombo(), f->VisPartCombo().GetCurSel()), "Re. part");
  ASSERT_EQ(f->GraphTypeCombo().GetCount(), 7);
  EXPECT_EQ(ComboText(f->GraphTypeCombo(), f->GraphTypeCombo().GetCurSel()), "U");
  // The angle field is off while the graph type is still the starting "U".
  EXPECT_FALSE(f->AngleEdit().IsWindowEnabled());
  EXPECT_EQ(ComboText(f->GraphTypeCombo(), 6), "Color UV-plane");
  EXPECT_EQ(TitleOf(&f->MapBar()), "Map bar");
  EXPECT_EQ(TitleOf(&f->PaletteBar()), "Pallete and transfer funcion");

  CControlBar* ws = f->GetControlBar(ID_VIEW_WORKSPACE);
  ASSERT_NE(ws, nullptr);
  EXPECT_TRUE(ws->IsVisible());
  EXPECT_EQ(TitleOf(ws), "Workspace");
  EXPECT_EQ(::GetParent(f->Tree().m_hWnd), ws->m_hWnd);
  EXPECT_EQ(f->Tree().GetDlgCtrlID(), IDC_MAPS_TREE);
  // CBRS_ALIGN_ANY masks all four sides, so equality means the left side and no other.
  EXPECT_EQ(ws->m_dwStyle & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_LEFT);

  EXPECT_EQ(f->StatusBar().GetCount(), 4);
  EXPECT_EQ(f->StatusBar().GetItemID(2), (UINT)ID_INDICATOR_NUM);
  EXPECT_EQ(f->StatusBar().GetItemID(3), (UINT)ID_INDICATOR_SCRL);
  EXPECT_EQ(::GetParent(f->Progress().m_hWnd), f->StatusBar().m_hWnd);
  CRect pane, bar;
  f->StatusBar().GetItemRect(2, &pane);
  f->Progress().GetWindowRect(&bar);
  // GetItemRect answers in the status bar's client coordinates and GetWindowRect in screen
  // coordinates, so one must be converted before they can be compared.
  f->StatusBar().ScreenToClient(&bar);
  // Two pixels go from each side: a pane 100 wide leaves 96 for the progress bar.
  pane.DeflateRect(2, 2);
  EXPECT_EQ(bar, pane) << "the progress bar fills pane 2 less 2 pixels";

  // No child window is open yet, so these six buttons and the levels field must be off.
  for (UINT id : {ID_PRINT_WINDOWS, ID_INTERSECT, ID_COLOR_MAP, ID_CONTOUR_MAP, ID_COLOR_CONTOUR_MAP, ID_POLARIZATION})
    EXPECT_FALSE(f->MapBar().GetToolBarCtrl().IsButtonEnabled(id)) << id;
  EXPECT_FALSE(f->LevelsEdit().IsWindowEnabled());
  EXPECT_NE(*GetGlobalPalette(), nullptr) << "the default palette is loaded";
}

// The File menu holds fourteen items: its count in the popup's state must not hide it as a separator.
TEST_F(FrameTest, TheMenuBarShowsEveryPopup) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  QMenuBar* bar = plat::MenuBarOf(f->m_hWnd);
  ASSERT_NE(bar, nullptr);
  QStringList titles;
  for (QAction* a : bar->actions()) titles << a->text();
  // QAction keeps the ampersand of the mnemonic in its text, so the titles are compared with it,
  // in bar order.
  EXPECT_EQ(titles, QStringList({"&File", "&Map", "&Tools", "&View", "&Window", "Language", "&Help"}));
  QMenu* file = bar->actions()[0]->menu();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->actions().size(), 14);
}

TEST_F(FrameTest, TheFirstWindowEnablesPrintingAndIntersectTheLastDisablesThem) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  AChildFrame* a = f->OpenChildWindow(nullptr, "Map");
  ASSERT_TRUE(a);
  AChildFrame* b = f->OpenChildWindow(nullptr, "Beam");
  Pump();
  EXPECT_TRUE(f->MapBar().GetToolBarCtrl().IsButtonEnabled(ID_PRINT_WINDOWS));
  EXPECT_TRUE(f->MapBar().GetToolBarCtrl().IsButtonEnabled(ID_INTERSECT));
  // Closing the older window first shows that the buttons follow whether a window remains, not the
  // one that enabled them.
  a->SendMessage(WM_CLOSE);
  Pump();
  EXPECT_TRUE(f->MapBar().GetToolBarCtrl().IsButtonEnabled(ID_PRINT_WINDOWS)) << "one is still open";
  b->SendMessage(WM_CLOSE);
  Pump();
  EXPECT_FALSE(f->MapBar().GetToolBarCtrl().IsButtonEnabled(ID_PRINT_WINDOWS));
  EXPECT_FALSE(f->MapBar().GetToolBarCtrl().IsButtonEnabled(ID_INTERSECT));
}

// The Workspace's dock widget is sized at the separator between it and the frame's centre.
TEST_F(FrameTest, TheWorkspaceCanBeSizedAtItsInnerEdge) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  CCJControlBar& ws = f->WorkspaceBar();
  // Only direct children are searched, so a main window nested deeper cannot be taken for the
  // frame's own.
  auto* main = plat::WindowWidget(f->m_hWnd)->findChild<QMainWindow*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(main, nullptr);
  QWidget* dock = plat::WindowWidget(ws.m_hWnd)->parentWidget();
  ASSERT_NE(dock, nullptr);
  CRect r;
  ws.GetClientRect(&r);
  const int before = r.Width();
  // QRect::right() is the last pixel inside the dock. With the dock ending at 199 and the centre
  // starting at 204, the gap is 200 to 203 and the result is 403 / 2 + 1 = 202, which lies on the
  // separator.
  QPoint at((dock->geometry().right() + main->centralWidget()->geometry().left()) / 2 + 1, dock->geometry().center().y());
  auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
    // A move carries no changed button but still reports the left one as held; without that Qt
    // would not see a drag. The release is the reverse: left as the changed button, none held.
    QMouseEvent e(type, QPointF(p), QPointF(p), QPointF(main->mapToGlobal(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(main, &e);
  };
  send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  // Each position is counted from the press point, so the steps do not add up: the last move
  // stands at 60, not at 210.
  for (int dx = 10; dx <= 60; dx += 10) {
    send(QEvent::MouseMove, at + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
    Pump();  // the main window moves its separator at its next turn
  }
  send(QEvent::MouseButtonRelease, at + QPoint(60, 0), Qt::LeftButton, Qt::NoButton);
  Pump();
  ws.GetClientRect(&r);
  // The dock is on the left, so dragging its inner edge 60 pixels to the right widens the client
  // area by the same 60.
  EXPECT_EQ(r.Width(), before + 60);
}

}  // namespace

TEST_F(FrameTest, AFirstStartTakesMostOfTheScreenAndARestartItsStoredPlace) {
  RECT work{};
  ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  CRect r;
  f->GetWindowRect(&r);
  const int ww = work.right - work.left, wh = work.bottom - work.top;
  // On a work area 1920 wide the frame takes 1728 and starts (1920 - 1728) / 2 = 96 from its left
  // edge. The 2 pixels of tolerance absorb integer rounding.
  EXPECT_NEAR(r.Width(), ww * 9 / 10, 2);
  EXPECT_NEAR(r.Height(), wh * 9 / 10, 2);
  EXPECT_NEAR(r.left - work.left, (ww - r.Width()) / 2, 2) << "centred";
  EXPECT_NEAR(r.top - work.top, (wh - r.Height()) / 2, 2);

  // The size must be set before Close(), and must differ from nine tenths of the screen, or the
  // restart could not tell a stored placement from the default.
  f->SetWindowPos(nullptr, 40, 30, 500, 400, SWP_NOZORDER);
  Close();
  f = Start();
  ASSERT_TRUE(f);
  f->GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 500) << "the stored placement wins";
  EXPECT_EQ(r.Height(), 400);
}

}  // namespace skymap_frame_test
