/*
 * Checks that a progress object sends its control the range once and a position only when the
 * whole percentage changes. A spy window takes the control's place, and its procedure records the
 * messages in two globals. The test empties them before it builds the object, because the range is
 * sent during construction.
 */
#include <gtest/gtest.h>

#include <vector>

#include <platcore/CProgressCtrl.h>
#include <platcore/messages.h>

#include "drawing/AProgress.h"

namespace {

std::vector<int> g_pos;
std::vector<LPARAM> g_ranges;

LRESULT spyProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == PBM_SETPOS) g_pos.push_back((int)wp);
  if (msg == PBM_SETRANGE) g_ranges.push_back(lp);
  return DefWindowProc(h, msg, wp, lp);
}

HWND makeSpy() {
  // The static keeps registration to one run, as a class name can't be registered twice.
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = spyProc;
    wc.lpszClassName = "AProgressSpy";
    return RegisterClass(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowEx(0, "AProgressSpy", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(AProgress, SendsEachPercentageOnce) {
  HWND h = makeSpy();
  ASSERT_NE(h, nullptr);
  CProgressCtrl bar;
  bar.Attach(h);
  g_pos.clear();
  g_ranges.clear();
  AProgress p(&bar, 250.0);
  ASSERT_EQ(g_ranges.size(), 1u);
  EXPECT_EQ(g_ranges[0], MAKELPARAM(0, 100));
  p.SetPos(125);
  // 125 of 250 is 50 per cent and 125.4 is 50.16, still 50, so nothing is sent.
  p.SetPos(125.4);
  p.SetPos(250);
  EXPECT_EQ(g_pos, (std::vector<int>{50, 100}));
  bar.DestroyWindow();

  AProgress none(nullptr, 10);
  none.SetPos(5);  // no control: nothing to send, no crash
  AProgress zero(nullptr, 0);
  zero.SetPos(1);
}
