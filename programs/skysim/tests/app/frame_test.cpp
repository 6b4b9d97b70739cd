// skysim's frame: first start, task switches by the table, the stored task, closing, and its size.
#include <gtest/gtest.h>

#include <platcore/files.h>
#include <platcore/profile.h>

#include "skysim_frame_util.h"


namespace app_frame_test {
using namespace skysimtest;

namespace {
class SkysimFrame : public FrameTest {};
}  // namespace

TEST_F(SkysimFrame, FirstStartShowsTheConfigurationTaskUntitledWithAFixedBorder) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(frame->CurrentTask(), 1);
  EXPECT_EQ(MenuEnds(), std::make_pair((UINT)ID_OBS_NEW, (UINT)ID_APP_QUIT));
  EXPECT_EQ(VisibleBar(), 0);
  EXPECT_EQ(Title(frame->m_hWnd), "Untitled (VLBI configuration) - Skysim");
  EXPECT_TRUE(frame->pagesWnd.page1.IsWindowVisible());
  EXPECT_EQ(frame->GetStyle() & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0u);
  EXPECT_NE(frame->GetStyle() & WS_MINIMIZEBOX, 0u);
  // The default observation: products {RR}, one setup, step 20 s.
  EXPECT_EQ(Text(Page1().m_hWnd, IDC_STEP), "20");
  EXPECT_EQ(Text(Page1().m_hWnd, IDC_REF_FREQ), "1665");
  ASSERT_EQ(frame->obs.products.count(), 1);
  EXPECT_EQ(frame->obs.products(0), -1);
  // The pages window is as large as the largest page after the fit.
  ASSERT_TRUE(PumpUntil([&] {
    CRect r;
    frame->pagesWnd.GetWindowRect(&r);
    return r.Width() == frame->pagesWnd.width && r.Height() == frame->pagesWnd.height;
  }));
  CRect p1;
  Page1().GetWindowRect(&p1);
  EXPECT_EQ(frame->pagesWnd.width, p1.Width());
  // "Create empty" has no handler: its button is disabled on every bar.
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(frame->ToolBar(k).GetToolBarCtrl().IsButtonEnabled(ID_CREATE_EMPTY)) << k;
  EXPECT_TRUE(frame->ToolBar(0).GetToolBarCtrl().IsButtonEnabled(ID_OBS_NEW));
}

// A first start (no profile): the frame fitted to its pages before it appears, centred on the work area and wholly
// on it.
TEST_F(SkysimFrame, FirstStartPlacesTheWholeFrameFittedToItsPagesOnTheWorkArea) {
  ASSERT_FALSE(plat::fileExists(Profile()));
  RECT work{};
  ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  frame = CSkysimApp::Start(*AfxGetApp(), Profile());  // as shown, before any message
  ASSERT_TRUE(frame);
  CRect r, pane;
  frame->GetWindowRect(&r);
  frame->pagesWnd.GetWindowRect(&pane);
  EXPECT_GE(r.left, work.left);
  EXPECT_GE(r.top, work.top);
  EXPECT_LE(r.right, work.right);
  EXPECT_LE(r.bottom, work.bottom);
  EXPECT_NEAR(r.left - work.left, work.right - r.right, 1);
  EXPECT_NEAR(r.top - work.top, work.bottom - r.bottom, 1);
  EXPECT_EQ(pane.Width(), frame->pagesWnd.width);
  EXPECT_EQ(pane.Height(), frame->pagesWnd.height);
  Pump();  // the fit posted at creation changes nothing
  CRect after;
  frame->GetWindowRect(&after);
  frame->pagesWnd.GetWindowRect(&pane);
  EXPECT_EQ(after.Size(), r.Size());
  EXPECT_EQ(pane.Size(), CSize(frame->pagesWnd.width, frame->pagesWnd.height));
}

TEST_F(SkysimFrame, TheTaskTableSwitchesPageMenuBarAndTitle) {
  ASSERT_TRUE(Start());
  const int h = frame->taskTbl.GetCellHeight();
  // Row r lies below the header row.
  auto clickRow = [&](int r) { Click(frame->taskTbl.m_hWnd, {40, h * r + h / 2}); };
  clickRow(3);
  EXPECT_EQ(frame->CurrentTask(), 3);
  EXPECT_TRUE(frame->pagesWnd.page3.IsWindowVisible());
  EXPECT_FALSE(Page1().IsWindowVisible());
  EXPECT_EQ(MenuEnds(), std::make_pair((UINT)ID_APP_QUIT, (UINT)ID_APP_QUIT));
  EXPECT_EQ(VisibleBar(), 2);
  EXPECT_EQ(Title(frame->m_hWnd), " (Errors) - Skysim");
  HMENU menu = ::GetMenu(frame->m_hWnd);
  clickRow(3);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), menu) << "the same row again changes nothing";
  EXPECT_EQ(frame->CurrentTask(), 3);
  clickRow(2);
  EXPECT_EQ(MenuEnds(), std::make_pair((UINT)ID_MODEL_NEW, (UINT)ID_APP_QUIT));
  EXPECT_EQ(VisibleBar(), 1);
  EXPECT_EQ(Title(frame->m_hWnd), "Untitled (Source modeling) - Skysim");
}

TEST_F(SkysimFrame, TheStoredTaskIsRestoredAndOutOfRangeGivesTheFirst) {
  const struct {
    const char* stored;
    int task;
  } cases[] = {{"2", 2}, {"4", 4}, {"0", 1}, {"5", 1}, {"-3", 1}, {"x", 1}};
  for (const auto& c : cases) {
    WriteProfile((std::string("[SKYSIM-COMMON]\nCUR TASK=") + c.stored + "\n").c_str());
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame->CurrentTask(), c.task) << c.stored;
    EXPECT_EQ(frame->taskTbl.getSelectRect().anchorRow, c.task) << c.stored;
    EXPECT_TRUE(frame->pagesWnd.pages(c.task - 1)->IsWindowVisible()) << c.stored;
    Close();
  }
}

TEST_F(SkysimFrame, CloseWithUnsavedDataAndCancelKeepsTheFrameAndWritesNothing) {
  ASSERT_TRUE(Start());
  SetText(::GetDlgItem(Page1().m_hWnd, IDC_SRC_NAME), "3C84");
  ExpectBox(IDCANCEL, "VLBI configuration\n\nDo you want save changes?");
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
  EXPECT_FALSE(plat::fileExists(Profile()));
  // No: the frame closes and the profile holds the task and the placement.
  Click(frame->taskTbl.m_hWnd, {40, frame->taskTbl.GetCellHeight() * 4 + 4});
  ExpectBox(IDNO, "Do you want save changes?");
  HWND h = frame->m_hWnd;
  frame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(::IsWindow(h));
  frame = nullptr;
  EXPECT_EQ(GetPrivateProfileInt("SKYSIM-COMMON", "CUR TASK", 0, Profile()), 4u);
  char obsFile[64] = "x";
  GetPrivateProfileString("SKYSIM-PROCESS1", "OBS FILE", "x", obsFile, sizeof obsFile, Profile());
  EXPECT_STREQ(obsFile, "");
}

TEST_F(SkysimFrame, AStoredObservationFileOpensAndAMissingOneIsIgnored) {
  // Saved by a first run, reopened by the second from the profile.
  ASSERT_TRUE(Start());
  frame->obs.tlscs.Add(AMTlscItem(Page1().catalogue(0)));
  const CString path = TempPath("run.obs");
  AnswerFileDialog(path);
  ASSERT_EQ(Page1().SaveObs(), 1);
  EXPECT_EQ(Title(frame->m_hWnd), path + " (VLBI configuration) - Skysim");
  HWND h = frame->m_hWnd;
  frame->SendMessage(WM_CLOSE);
  ASSERT_FALSE(::IsWindow(h));
  frame = nullptr;
  ASSERT_TRUE(Start());
  EXPECT_EQ(Page1().filePath, path);
  EXPECT_EQ(frame->obs.tlscs.count(), 1);
  Close();
  WriteProfile("[SKYSIM-PROCESS1]\nOBS FILE=/no/such/file.obs\n");
  ASSERT_TRUE(Start());  // no box
  EXPECT_TRUE(Page1().filePath.IsEmpty());
}

}  // namespace app_frame_test
