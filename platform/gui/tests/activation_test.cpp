// Activation by the window system: a window that a modal dialog disabled is not activated.
#include <QCoreApplication>

#include "window_test_util.h"

namespace activation_test {

namespace {

TEST_F(WindowTest, ADisabledWindowIsNotActivatedWhenItsShowArrives) {
  RecordingPane owner, other;
  ASSERT_TRUE(other.CreatePane(WS_POPUP | WS_VISIBLE, CRect(300, 0, 400, 60)));
  PumpPending();
  ASSERT_EQ(GetActiveWindow(), other.m_hWnd);
  ASSERT_TRUE(owner.CreatePane(WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 60)));
  owner.EnableWindow(FALSE);  // before the activation posted by the show is served
  PumpPending();
  EXPECT_EQ(GetActiveWindow(), other.m_hWnd);
  owner.EnableWindow(TRUE);
  owner.ShowWindow(SW_SHOW);
  PumpPending();
  EXPECT_EQ(GetActiveWindow(), owner.m_hWnd);
}

TEST_F(WindowTest, TwoShownWindowsLeaveTheQueueIdle) {
  RecordingPane a, b;
  ASSERT_TRUE(a.CreatePane(WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 60)));
  ASSERT_TRUE(b.CreatePane(WS_POPUP | WS_VISIBLE, CRect(200, 0, 300, 60)));
  int served = 0;
  MSG m;
  for (int round = 0; round < 50; ++round) {
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      ++served;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    QCoreApplication::processEvents();
  }
  EXPECT_LT(served, 20) << "the windows kept taking the activation from each other";
  EXPECT_EQ(GetActiveWindow(), b.m_hWnd) << "the last one shown";
}

}  // namespace

}  // namespace activation_test
