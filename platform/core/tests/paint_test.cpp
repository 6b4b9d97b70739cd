// The invalid area as core state and the WM_PAINT it brings.
#include <gtest/gtest.h>

#include "core_test_util.h"

namespace paint_test {

namespace {

// Every test here invalidates a window, takes messages off the queue and checks when a WM_PAINT
// turns up. paintProc counts its paints in g_paints and keeps the area it was given in g_area.
// Both outlive a single test, so a test that reads the count first drains the paint caused by
// creation and then sets it to zero.
int g_paints = 0;
RECT g_area{};

LRESULT paintProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    ++g_paints;
    BOOL erase;
    // Taking the area also validates the window: after this dispatch the first test finds no
    // update rectangle and an empty queue.
    plat::BeginPaintArea(h, &g_area, &erase);
    return 0;
  }
  return DefWindowProc(h, msg, wp, lp);
}

HWND makePainted(DWORD style) {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = paintProc;
    wc.lpszClassName = "Painted";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowEx(0, "Painted", "", WS_POPUP | style, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
}

void drain() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

TEST(Paint, AVisibleInvalidWindowGetsOnePaintAfterPostedMessages) {
  HWND h = makePainted(WS_VISIBLE);
  drain();  // the first paint after showing
  g_paints = 0;
  RECT a{10, 10, 20, 20}, b{50, 5, 60, 30};
  InvalidateRect(h, &a, FALSE);
  InvalidateRect(h, &b, TRUE);
  // The two areas merge into one bounding rectangle: left 10 and bottom 30 happen to come from
  // different inputs, top 5 and right 60 from b.
  RECT u;
  ASSERT_TRUE(GetUpdateRect(h, &u, FALSE));
  EXPECT_EQ(u.left, 10);
  EXPECT_EQ(u.top, 5);
  EXPECT_EQ(u.right, 60);
  EXPECT_EQ(u.bottom, 30);
  // Posted after the invalidation, yet it must come out first, because a paint waits until the
  // posted messages are gone.
  PostMessage(h, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_USER);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_PAINT);
  DispatchMessage(&m);
  EXPECT_EQ(g_paints, 1);
  EXPECT_EQ(g_area.right, 60);
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  DestroyWindow(h);
}

TEST(Paint, HiddenWindowsWaitUntilShownAndUpdateWindowPaintsAtOnce) {
  HWND h = makePainted(0);
  drain();
  g_paints = 0;
  // The hidden window keeps this invalid area without a message, and showing it then brings
  // exactly one paint.
  InvalidateRect(h, nullptr, TRUE);
  drain();
  EXPECT_EQ(g_paints, 0);
  ShowWindow(h, SW_SHOW);
  drain();
  EXPECT_EQ(g_paints, 1);
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);  // sent, not queued
  EXPECT_EQ(g_paints, 2);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  DestroyWindow(h);
}

TEST(Paint, APaintNobodyValidatesDoesNotRepeat) {
  HWND h = makeSpy();  // the spy leaves WM_PAINT to the default, which validates
  ShowWindow(h, SW_SHOW);
  drain();
  InvalidateRect(h, nullptr, FALSE);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
  DispatchMessage(&m);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
  DestroyWindow(h);
}

}  // namespace

}  // namespace paint_test
