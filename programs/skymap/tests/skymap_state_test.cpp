// What comes back at the next start: the bars as "View toolbars" left them and the frame's placement.
#include "skymap_test_util.h"

namespace skymap_state_test {

using namespace skymaptest;

namespace {

// Checks that bars hidden or shown in one session, and the frame's rectangle, are found again by
// the next, and that bars react only to what is meant for them. Bars are switched through the
// "View toolbars" dialog, through menu commands and by ToggleBar(). A restart is Close() followed
// by Start(): Close() saves the state, and the pointer from the earlier Start() must not be used
// after it.
class StateTest : public SkymapTest {};

TEST_F(StateTest, AWorkspaceHiddenInViewToolbarsStaysHiddenAtTheNextStart) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  // The handler has to be registered before the command below is sent, because the dialog runs
  // inside that command. It first checks that the six boxes show the bars as visible.
  OnNextDialog(IDD_TOOLBAR_VIEW, [&](HWND dlg) {
    for (int box : {IDC_SHOW_ZID_BAR, IDC_SHOW_DIR_BAR, IDC_SHOW_UV_BAR, IDC_SHOW_MAP_BAR, IDC_SHOW_PALETTE_BAR,
                    IDC_SHOW_WORKSPACE})
      EXPECT_EQ(::SendMessage(FindById(dlg, box), BM_GETCHECK, 0, 0), BST_CHECKED) << box;
    ::SendMessage(FindById(dlg, IDC_SHOW_WORKSPACE), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessage(FindById(dlg, IDC_SHOW_PALETTE_BAR), BM_SETCHECK, BST_UNCHECKED, 0);
    // Setting a check mark only changes the box; OK is what carries the marks over to the bars.
    Command(dlg, IDOK);
  });
  Command(f->m_hWnd, ID_TOOLBARS);
  EXPECT_FALSE(f->WorkspaceBar().IsVisible());
  EXPECT_FALSE(f->PaletteBar().IsVisible());
  EXPECT_TRUE(f->MapBar().IsVisible());
  f->SetWindowPos(nullptr, 40, 50, 700, 500, SWP_NOZORDER);  // on the offscreen screen (800 x 600)
  // The rectangle is read after the pending messages have run, so it is the one the frame finally
  // took and not just the one asked for.
  Pump();
  CRect placed;
  f->GetWindowRect(&placed);
  Close();

  f = Start();
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->WorkspaceBar().IsVisible());
  EXPECT_FALSE(f->PaletteBar().IsVisible());
  EXPECT_TRUE(f->ZIDBar().IsVisible());
  CRect again;
  f->GetWindowRect(&again);
  EXPECT_EQ(again, placed);

  // the toggle command brings the Workspace back, with its check mark
  Command(f->m_hWnd, ID_VIEW_WORKSPACE);
  EXPECT_TRUE(f->WorkspaceBar().IsVisible());
  Close();
  // The second restart shows that a bar made visible again is stored as well, not only a hidden
  // one.
  f = Start();
  EXPECT_TRUE(f->WorkspaceBar().IsVisible());
}

TEST_F(StateTest, CancelInViewToolbarsChangesNothing) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  OnNextDialog(IDD_TOOLBAR_VIEW, [&](HWND dlg) {
    ::SendMessage(FindById(dlg, IDC_SHOW_MAP_BAR), BM_SETCHECK, BST_UNCHECKED, 0);
    // The box was cleared just before, so a bar that is still visible shows that Cancel drops the
    // marks.
    Command(dlg, IDCANCEL);
  });
  Command(f->m_hWnd, ID_TOOLBARS);
  EXPECT_TRUE(f->MapBar().IsVisible());
}

TEST_F(StateTest, TheBarTogglesShowAndHideTheirBars) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  for (UINT id : {ID_VIEW_WORKSPACE, ID_ZID_BAR, ID_DIR_BAR, ID_MAP_BAR}) {
    // ToggleBar() hides the visible bar directly, then the menu command with the same id shows it
    // again. It returns 1 for an id that has a bar and 0 for one that has none, like 4711 below.
    EXPECT_EQ(f->ToggleBar(id), 1);
    EXPECT_FALSE(f->GetControlBar(id)->IsVisible()) << id;
    Command(f->m_hWnd, id);
    EXPECT_TRUE(f->GetControlBar(id)->IsVisible()) << id;
  }
  EXPECT_EQ(f->ToggleBar(4711), 0);
}

// The combo of the ZID files shares its id with the Workspace toggle: choosing in it toggles nothing.
TEST_F(StateTest, ACombosNotificationDoesNotRunTheCommandOfItsId) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  const std::string a = WriteFixture("a.zid"), b = WriteFixture("b.zid");
  f->SelectZIDFile(a.c_str());
  f->SelectZIDFile(b.c_str());
  // The newest file stands first, so entry 1 is a, chosen before b.
  Select(f->ZIDCombo().m_hWnd, 1);
  EXPECT_EQ(f->CurrentZID().str(), a);
  EXPECT_TRUE(f->WorkspaceBar().IsVisible());
  // Entry 0 disables the angle box and entry 3 enables it, which shows that the combo's own
  // handler did run while the command sharing its id did not.
  Select(f->GraphTypeCombo().m_hWnd, 0);
  EXPECT_FALSE(f->AngleEdit().IsWindowEnabled());
  EXPECT_TRUE(ProgramStarts().empty()) << "no Fringe Fitting from the graphic-type combo";
  Select(f->GraphTypeCombo().m_hWnd, 3);
  EXPECT_TRUE(f->AngleEdit().IsWindowEnabled());
}

}  // namespace

}  // namespace skymap_state_test
