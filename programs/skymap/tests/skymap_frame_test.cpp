// skymap's main frame: its bars, status bar and Workspace dock, the buttons that need a window, and the palette.
#include <gtest/gtest.h>

#include <plattest/GuiTest.h>

#include <colour/APalette.h>
#include <platcore/CWinApp.h>

#include "CMainFrame.h"
#include "CSkymapApp.h"
#include "res/resource.h"

namespace {

class SkymapFrameTest : public plat::test::GuiTest {
protected:
  void TearDown() override {
    if (frame_ && ::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
    GuiTest::TearDown();
  }
  CMainFrame* Start() {
    frame_ = CSkymapApp::CreateMainFrame(SW_SHOW);
    Pump();
    return frame_;
  }
  CMainFrame* frame_ = nullptr;
};

}  // namespace

TEST_F(SkymapFrameTest, StartsWithItsBarsAndWorkspace) {
  CMainFrame* f = Start();
  ASSERT_NE(f, nullptr);
  CString cls;
  ::GetClassName(f->m_hWnd, cls.GetBuffer(64), 64);
  cls.ReleaseBuffer();
  EXPECT_EQ(cls.str(), "QelImageFrameWnd");
  struct {
    UINT id;
    int buttons;
  } bars[] = {{ID_ZID_BAR, 8}, {ID_DIR_BAR, 4}, {ID_MAP_BAR, 12}, {ID_UV_BAR, 9}, {ID_PALETTE_BAR, 3}};
  for (auto& b : bars) {
    auto* bar = dynamic_cast<CToolBar*>(f->GetControlBar(b.id));
    ASSERT_NE(bar, nullptr) << b.id;
    EXPECT_TRUE(bar->IsVisible()) << b.id;
    EXPECT_EQ(bar->GetCount(), b.buttons) << b.id;
  }
  CControlBar* ws = f->GetControlBar(ID_VIEW_WORKSPACE);
  ASSERT_NE(ws, nullptr);
  EXPECT_TRUE(ws->IsVisible());
  CString title;
  ws->GetWindowText(title);
  EXPECT_EQ(title.str(), "Workspace");
  EXPECT_NE(FindById(ws->m_hWnd, IDC_MAPS_TREE), nullptr);
  EXPECT_EQ(f->MapBar().GetItemID(0), (UINT)ID_COLOR_MAP);
  EXPECT_EQ(f->ZIDBar().GetItemID(5), (UINT)IDC_SOURCE_COMBO);
  EXPECT_EQ(f->UVBar().GetItemID(3), (UINT)IDC_VS_LABEL);
  EXPECT_EQ(f->StatusBar().GetCount(), 4);
  EXPECT_EQ(::GetParent(f->Progress().m_hWnd), f->StatusBar().m_hWnd);
  EXPECT_FALSE(f->MapBar().GetToolBarCtrl().IsButtonEnabled(ID_PRINT_WINDOWS));
  EXPECT_FALSE(f->MapBar().GetToolBarCtrl().IsButtonEnabled(ID_INTERSECT));
  EXPECT_NE(*GetGlobalPalette(), nullptr);
}
