// The Qt window backend: surfaces painted through WM_PAINT, input turned into messages, capture, timers,
// scroll bars and scrolling.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWindow>

#include "window_test_util.h"

// Exercises the window backend from both of its sides: Win32 and MFC calls create and change
// panes, while plat::WindowWidget gives the Qt widget behind a handle, to which events are sent
// directly. The message map routes WM_PAINT to the pane's OnPaint, so painting can be checked in
// the surface. Input becomes queued messages that reach a pane's log only when they are
// dispatched. A typical test therefore creates panes, pumps, clears the log of start-up messages,
// acts, pumps again and then reads the log.
BEGIN_MESSAGE_MAP(RecordingPane, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

QPoint widgetPoint(HWND h, int x, int y) {
  // client coordinates to the widget's own (the widget includes the nonclient insets)
  RECT w;
  ::GetWindowRect(h, &w);
  POINT p{x, y};
  ::ClientToScreen(h, &p);
  // Both points are in screen coordinates, so their difference is the nonclient inset plus the
  // client point: with an inset of 1 pixel, client (12, 34) becomes widget (13, 35).
  return QPoint(p.x - w.left, p.y - w.top);
}

// Delivers one mouse event straight to the widget of h. b is the button that caused the event and
// bs the buttons held after it, so a release of the only button passes NoButton for bs.
void sendMouse(HWND h, QEvent::Type t, int x, int y, Qt::MouseButton b, Qt::MouseButtons bs,
               Qt::KeyboardModifiers m = Qt::NoModifier) {
  QWidget* w = plat::WindowWidget(h);
  // A failed ASSERT returns from this helper only; the calling test runs on.
  ASSERT_NE(w, nullptr);
  QPoint local = widgetPoint(h, x, y);
  QMouseEvent e(t, QPointF(local), QPointF(w->mapToGlobal(local)), b, bs, m);
  // sendEvent is synchronous and does not take ownership, so the event can live on the stack. The
  // resulting window messages still have to be pumped.
  QCoreApplication::sendEvent(w, &e);
}

TEST_F(WindowTest, PaneIsPaintedThroughWmPaintIntoItsSurface) {
  RecordingPane pane;
  ASSERT_TRUE(pane.CreatePane(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 220, 170)));
  ASSERT_TRUE(PumpFor([&] { return pane.paints > 0; }));
  auto surface = plat::WindowSurface(pane.m_hWnd);
  ASSERT_TRUE(surface);
  CRect rc;
  pane.GetClientRect(&rc);
  EXPECT_EQ(surface->GetSize(), CSize(rc.Width(), rc.Height()));
  QImage img = plat::SurfaceImage(*surface);
  // The mask drops alpha. QImage holds red in the high byte and COLORREF in the low one, so the
  // default fill RGB(0, 0, 255) reads as 0x0000FF here.
  EXPECT_EQ(img.pixel(rc.Width() / 2, rc.Height() / 2) & 0xFFFFFFu, 0x0000FFu);
  EXPECT_TRUE(plat::WindowWidget(pane.m_hWnd)->isVisible());

  // A resize gives a new surface size, WM_SIZE and a fresh paint in the new colour.
  pane.fill = RGB(0, 255, 0);
  // Paints so far are counted first, so the wait below ends only on a paint made after the resize.
  int before = pane.paints;
  pane.MoveWindow(20, 20, 300, 200);
  ASSERT_TRUE(PumpFor([&] { return pane.paints > before; }));
  // The surface fetched before the resize is asked again: the same object must follow the window's
  // new size.
  EXPECT_EQ(surface->GetSize(), CSize(300, 200));
  // The last pixel of the 300 x 200 area, which lies outside the old surface, shows that the
  // repaint covers the newly gained part too.
  EXPECT_EQ(surface->GetPixel(299, 199), RGB(0, 255, 0));
  auto sizes = pane.with(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().lp, MAKELPARAM(300, 200));
}

TEST_F(WindowTest, QtMouseEventsBecomeButtonMessagesInClientCoordinates) {
  RecordingPane parent, child;
  ASSERT_TRUE(parent.CreatePane(WS_POPUP | WS_VISIBLE, CRect(50, 50, 350, 250)));
  // The border makes widget and client coordinates differ, so the positions checked below also
  // prove that the inset is taken off again.
  ASSERT_TRUE(child.CreatePane(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(30, 20, 130, 120), &parent));
  PumpPending();
  child.log.clear();
  sendMouse(child.m_hWnd, QEvent::MouseButtonPress, 12, 34, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  sendMouse(child.m_hWnd, QEvent::MouseButtonRelease, 12, 34, Qt::LeftButton, Qt::NoButton);
  sendMouse(child.m_hWnd, QEvent::MouseButtonDblClick, 12, 34, Qt::LeftButton, Qt::LeftButton);
  sendMouse(child.m_hWnd, QEvent::MouseButtonPress, 5, 6, Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
  PumpPending();
  auto downs = child.with(WM_LBUTTONDOWN);
  // One press only: the double click must arrive as WM_LBUTTONDBLCLK and not as a second
  // WM_LBUTTONDOWN.
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].lp, MAKELPARAM(12, 34));
  EXPECT_EQ(downs[0].wp, (WPARAM)(MK_LBUTTON | MK_SHIFT));
  ASSERT_EQ(child.with(WM_LBUTTONUP).size(), 1u);
  EXPECT_EQ(child.with(WM_LBUTTONUP)[0].wp, 0u);
  ASSERT_EQ(child.with(WM_LBUTTONDBLCLK).size(), 1u);  // the class has CS_DBLCLKS
  auto right = child.with(WM_RBUTTONDOWN);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_EQ(right[0].lp, MAKELPARAM(5, 6));
  EXPECT_EQ(right[0].wp, (WPARAM)(MK_RBUTTON | MK_CONTROL));
  EXPECT_FALSE(child.with(WM_SETCURSOR).empty());
  // A click on the child must not be passed on to its parent.
  EXPECT_TRUE(parent.with(WM_LBUTTONDOWN).empty());
}

TEST_F(WindowTest, CaptureLoopSeesMovesUntilButtonUp) {
  RecordingPane a, b;
  ASSERT_TRUE(a.CreatePane(WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200)));
  ASSERT_TRUE(b.CreatePane(WS_POPUP | WS_VISIBLE, CRect(300, 0, 500, 200)));
  PumpPending();
  a.SetCapture();
  EXPECT_EQ(GetCapture(), a.m_hWnd);
  // moves over another window go to the capture window, in its client coordinates
  sendMouse(b.m_hWnd, QEvent::MouseMove, 10, 10, Qt::NoButton, Qt::LeftButton);
  // Two moves wait in the queue together; the count of 2 below requires that they are not merged
  // into one.
  sendMouse(b.m_hWnd, QEvent::MouseMove, 20, 15, Qt::NoButton, Qt::LeftButton);
  sendMouse(b.m_hWnd, QEvent::MouseButtonRelease, 25, 15, Qt::LeftButton, Qt::NoButton);
  std::vector<POINT> moves;
  POINT up{-1, -1};
  MSG m;
  // Capture is tested before GetMessage, so the loop ends right after ReleaseCapture instead of
  // blocking on an empty queue.
  while (GetCapture() == a.m_hWnd && GetMessage(&m, nullptr, 0, 0)) {
    if (m.hwnd == a.m_hWnd && m.message == WM_MOUSEMOVE) {
      moves.push_back(POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)});
      EXPECT_TRUE(m.wParam & MK_LBUTTON);
    } else if (m.hwnd == a.m_hWnd && m.message == WM_LBUTTONUP) {
      up = POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
      ReleaseCapture();
    } else {
      // Everything else goes to its window. A move wrongly addressed to b would pass through here
      // into b's log, which is what the last check relies on.
      DispatchMessage(&m);
    }
  }
  ASSERT_EQ(moves.size(), 2u);
  // b starts at screen x 300 and a at 0, so x 10 in b is 310 in a, beyond a's own width of 200.
  EXPECT_EQ(moves[0].x, 310);
  EXPECT_EQ(moves[1].x, 320);
  EXPECT_EQ(moves[1].y, 15);
  EXPECT_EQ(up.x, 325);
  EXPECT_TRUE(b.with(WM_MOUSEMOVE).empty());
}

TEST_F(WindowTest, AChildMadeHiddenStaysHiddenWhenItsParentIsShown) {
  RecordingPane parent, hidden, shown;
  ASSERT_TRUE(parent.CreatePane(WS_POPUP, CRect(0, 0, 200, 100)));
  ASSERT_TRUE(hidden.CreatePane(WS_CHILD, CRect(0, 0, 50, 50), &parent));
  ASSERT_TRUE(shown.CreatePane(WS_CHILD | WS_VISIBLE, CRect(50, 0, 100, 50), &parent));
  parent.ShowWindow(SW_SHOW);
  PumpPending();
  // Qt shows the children along with a parent unless they were hidden explicitly, so a child
  // created without WS_VISIBLE must be marked hidden in Qt as well.
  EXPECT_FALSE(plat::WindowWidget(hidden.m_hWnd)->isVisible());
  EXPECT_TRUE(plat::WindowWidget(shown.m_hWnd)->isVisible());
  hidden.ShowWindow(SW_SHOW);
  PumpPending();
  EXPECT_TRUE(plat::WindowWidget(hidden.m_hWnd)->isVisible());
}

TEST_F(WindowTest, LeavingAWindowIsAMessage) {
  RecordingPane pane;
  ASSERT_TRUE(pane.CreatePane(WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100)));
  PumpPending();
  pane.log.clear();
  // The test never calls TrackMouseEvent; the Qt event alone must give exactly one WM_MOUSELEAVE.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(plat::WindowWidget(pane.m_hWnd), &leave);
  ASSERT_TRUE(PumpFor([&] { return !pane.with(WM_MOUSELEAVE).empty(); }));
  EXPECT_EQ(pane.with(WM_MOUSELEAVE).size(), 1u);
}

TEST_F(WindowTest, KeysBecomeKeyDownCharAndKeyUp) {
  RecordingPane pane;
  ASSERT_TRUE(pane.CreatePane(WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100)));
  pane.SetFocus();
  PumpPending();
  pane.log.clear();
  QWidget* w = plat::WindowWidget(pane.m_hWnd);
  // The left arrow carries no text, so the three keys give three WM_KEYDOWN but only two WM_CHAR.
  for (auto [key, text] : {std::pair{Qt::Key_A, QString("a")}, std::pair{Qt::Key_Tab, QString("\t")},
                           std::pair{Qt::Key_Left, QString()}}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &down);
    QCoreApplication::sendEvent(w, &up);
  }
  PumpPending();
  auto downs = pane.with(WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 3u);
  // WM_KEYDOWN carries the virtual key, the capital 'A' even without Shift; the typed 'a' appears
  // in WM_CHAR.
  EXPECT_EQ(downs[0].wp, (WPARAM)'A');
  EXPECT_EQ(LOWORD(downs[0].lp), 1);  // repeat count
  EXPECT_EQ(downs[1].wp, (WPARAM)VK_TAB);
  EXPECT_EQ(downs[2].wp, (WPARAM)VK_LEFT);
  EXPECT_TRUE(downs[2].lp & (1 << 24));  // extended key
  auto chars = pane.with(WM_CHAR);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].wp, (WPARAM)'a');
  EXPECT_EQ(chars[1].wp, (WPARAM)'\t');
  auto ups = pane.with(WM_KEYUP);
  ASSERT_EQ(ups.size(), 3u);
  // Bit 31 marks a key being released. The cast keeps the low 32 bits, so sign extension of a
  // wider LPARAM does not matter.
  EXPECT_TRUE((DWORD)ups[0].lp & 0x80000000u);
}

TEST_F(WindowTest, TimerFiresWmTimer) {
  RecordingPane pane;
  ASSERT_TRUE(pane.CreatePane(WS_POPUP, CRect(0, 0, 50, 50)));
  pane.SetTimer(11, 20);
  // Waiting for two ticks shows that the timer repeats; the pane is never shown, so it must run
  // for a hidden window too.
  ASSERT_TRUE(PumpFor([&] { return pane.with(WM_TIMER).size() >= 2; }));
  EXPECT_EQ(pane.with(WM_TIMER)[0].wp, 11u);
  pane.KillTimer(11);
}

TEST_F(WindowTest, ScrollWindowMovesPixelsAndInvalidatesTheUncoveredStrip) {
  RecordingPane pane;
  ASSERT_TRUE(pane.CreatePane(WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 80)));
  // The first paint has to be over before the stripes are drawn, or it would cover them with the
  // fill colour.
  ASSERT_TRUE(PumpFor([&] { return pane.paints > 0; }));
  PumpPending();
  {
    CClientDC dc(&pane);
    dc.FillSolidRect(0, 0, 100, 40, RGB(255, 0, 0));
    dc.FillSolidRect(0, 40, 100, 40, RGB(0, 255, 0));
  }
  auto s = plat::WindowSurface(pane.m_hWnd);
  struct Case {
    int dx, dy;
    RECT strip;
    POINT probe;
    COLORREF expect;
  };
  // Each probe lies where the scroll brings in a known colour. With dy = 10, (5, 45) receives the
  // pixel from (5, 35), which is red; with dy = -10, (5, 35) receives (5, 45), green. With dx = -7
  // the columns 93 to 99 are uncovered.
  for (const Case& c : {Case{0, 10, {0, 0, 100, 10}, {5, 45}, RGB(255, 0, 0)},
                        Case{0, -10, {0, 70, 100, 80}, {5, 35}, RGB(0, 255, 0)},
                        Case{-7, 0, {93, 0, 100, 80}, {5, 35}, RGB(255, 0, 0)}}) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    {
      // The stripes are drawn anew for each case because the previous scroll has shifted them.
      CClientDC dc(&pane);
      dc.FillSolidRect(0, 0, 100, 40, RGB(255, 0, 0));
      dc.FillSolidRect(0, 40, 100, 40, RGB(0, 255, 0));
    }
    // Emptying the update region first leaves only the strip uncovered by this scroll. Nothing is
    // pumped before the checks, so no WM_PAINT can consume it.
    ValidateRect(pane.m_hWnd, nullptr);
    pane.ScrollWindow(c.dx, c.dy);
    CRect upd;
    ASSERT_TRUE(pane.GetUpdateRect(&upd));
    EXPECT_EQ(upd, CRect(c.strip));
    EXPECT_EQ(s->GetPixel(c.probe.x, c.probe.y), c.expect);
  }
  ValidateRect(pane.m_hWnd, nullptr);
  // a scroll rectangle limits the move and the strip
  CRect area(0, 20, 100, 80);
  pane.ScrollWindow(0, 15, &area, &area);
  CRect upd;
  ASSERT_TRUE(pane.GetUpdateRect(&upd));
  // Moving the area down by 15 uncovers its top rows, 20 to 34; rows above 20 stay out of the
  // update region.
  EXPECT_EQ(upd, CRect(0, 20, 100, 35));
}

TEST_F(WindowTest, ScrollBarsFollowTheirRangeAndReportQtActions) {
  RecordingPane pane;
  ASSERT_TRUE(pane.CreatePane(WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100)));
  PumpPending();
  pane.log.clear();
  // Minimum 1, maximum 100, page 10 and a position of 500, deliberately out of range.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 1, 100, 10, 500, 0};
  pane.SetScrollInfo(SB_VERT, &si);
  EXPECT_TRUE(pane.GetStyle() & WS_VSCROLL);
  CRect rc;
  pane.GetClientRect(&rc);
  EXPECT_EQ(rc.Width(), 200 - GetSystemMetrics(SM_CXVSCROLL));
  // Nothing has been pumped since the log was cleared, so WM_SIZE must be sent from within
  // SetScrollInfo.
  ASSERT_FALSE(pane.with(WM_SIZE).empty());
  EXPECT_EQ(pane.with(WM_SIZE).back().lp, MAKELPARAM(rc.Width(), 100));
  // 100 - 10 + 1 = 91, the last position at which a full page still fits.
  EXPECT_EQ(pane.GetScrollPos(SB_VERT), 91);  // limited to max - page + 1
  EXPECT_EQ(pane.GetScrollLimit(SB_VERT), 91);
  pane.SetScrollPos(SB_VERT, 40);
  int lo = 0, hi = 0;
  pane.GetScrollRange(SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 100);

  // the user's action on the Qt bar arrives as WM_VSCROLL; the bar keeps the program's position
  auto* bar = plat::WindowWidget(pane.m_hWnd)->findChild<QScrollBar*>("platVBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->value(), 40);
  // Left to itself, Qt would step the bar's value. Here the action must only be reported, as a
  // line down followed by the end of scrolling; the pane has no handler that moves the position,
  // so it stays at 40.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  PumpPending();
  auto v = pane.with(WM_VSCROLL);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(LOWORD(v[0].wp), SB_LINEDOWN);
  EXPECT_EQ(LOWORD(v[1].wp), SB_ENDSCROLL);
  EXPECT_EQ(pane.GetScrollPos(SB_VERT), 40);

  // an empty range hides the bar again
  pane.SetScrollRange(SB_VERT, 0, 0);
  EXPECT_FALSE(pane.GetStyle() & WS_VSCROLL);
  pane.GetClientRect(&rc);
  EXPECT_EQ(rc.Width(), 200);
}

TEST_F(WindowTest, PlacementRemembersTheNormalRectangleAndRestoreToMaximized) {
  RecordingPane pane;
  ASSERT_TRUE(pane.CreatePane(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 80, 500, 380)));
  pane.ShowWindow(SW_MAXIMIZE);
  pane.ShowWindow(SW_MINIMIZE);
  WINDOWPLACEMENT wp{};
  ASSERT_TRUE(pane.GetWindowPlacement(&wp));
  EXPECT_EQ(wp.showCmd, (UINT)SW_SHOWMINIMIZED);
  // The window was maximized before it was minimized, and this flag is what keeps that fact while
  // it is an icon.
  EXPECT_TRUE(wp.flags & WPF_RESTORETOMAXIMIZED);
  EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(100, 80, 500, 380));
  EXPECT_EQ(wp.ptMinPosition.x, -1);
  pane.ShowWindow(SW_RESTORE);
  CRect r;
  pane.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(100, 80, 500, 380));
  WINDOWPLACEMENT set = wp;
  set.showCmd = SW_SHOWNORMAL;
  // The copied flags still hold WPF_RESTORETOMAXIMIZED, so they are cleared for a plain normal
  // placement.
  set.flags = 0;
  // A negative left edge checks that coordinates are kept signed; the size becomes 400 x 200.
  set.rcNormalPosition = RECT{-300, 10, 100, 210};
  ASSERT_TRUE(pane.SetWindowPlacement(&set));
  pane.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(-300, 10, 100, 210));
}

TEST_F(WindowTest, StandardCursorsAndMetricsAreFixed) {
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
  EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  // Loading a standard cursor twice must give the same handle, so cursors can be compared by
  // handle.
  EXPECT_EQ(arrow, LoadCursor(nullptr, IDC_ARROW));
  EXPECT_NE(arrow, LoadCursor(nullptr, IDC_SIZEWE));
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
  HCURSOR old = SetCursor(arrow);
  EXPECT_EQ(GetCursor(), arrow);
  // The cursor outlives this test, so the earlier one is put back.
  SetCursor(old);
}

}  // namespace

namespace {

TEST_F(WindowTest, WindowSystemResizeAndCloseBecomeMessages) {
  RecordingPane pane;
  ASSERT_TRUE(pane.CreatePane(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 30, 240, 130)));
  PumpPending();
  pane.log.clear();
  QWidget* w = plat::WindowWidget(pane.m_hWnd);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->windowHandle(), nullptr);
  // Changing the QWindow bypasses the Win32 calls, so the new size has to travel from Qt back into
  // the window rectangle, WM_SIZE and the surface.
  w->windowHandle()->setGeometry(QRect(40, 30, 260, 150));  // as the window manager would
  ASSERT_TRUE(PumpFor([&] {
    CRect r;
    pane.GetWindowRect(&r);
    return r.Width() == 260 && r.Height() == 150;
  }));
  auto sizes = pane.with(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().lp, MAKELPARAM(260, 150));
  EXPECT_EQ(plat::WindowSurface(pane.m_hWnd)->GetSize(), CSize(260, 150));

  w->close();
  ASSERT_TRUE(PumpFor([&] { return !pane.m_hWnd; }));  // WM_CLOSE took the default: the window is gone
  bool closed = false;
  // The log belongs to the pane object and can still be read after the window is destroyed; w is
  // not used again.
  for (auto& r : pane.log) closed = closed || r.msg == WM_CLOSE;
  EXPECT_TRUE(closed);
}

TEST_F(WindowTest, AChildMadeHiddenStaysHiddenWhenItsParentShows) {
  RecordingPane top, shown, hidden;
  ASSERT_TRUE(top.CreatePane(WS_POPUP, CRect(0, 0, 200, 100)));
  ASSERT_TRUE(shown.CreatePane(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top));
  ASSERT_TRUE(hidden.CreatePane(WS_CHILD, CRect(60, 0, 110, 50), &top));
  top.ShowWindow(SW_SHOW);
  PumpPending();
  EXPECT_TRUE(plat::WindowWidget(shown.m_hWnd)->isVisible());
  EXPECT_FALSE(plat::WindowWidget(hidden.m_hWnd)->isVisible());
  hidden.ShowWindow(SW_SHOW);
  // Checked without pumping: ShowWindow has to show the widget before it returns.
  EXPECT_TRUE(plat::WindowWidget(hidden.m_hWnd)->isVisible());
}

TEST_F(WindowTest, TabOrderOfADialogWrapsAround) {
  RecordingPane dlg, a, b, c;
  ASSERT_TRUE(dlg.CreatePane(WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100)));
  ASSERT_TRUE(a.CreatePane(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 10, 10), &dlg));
  ASSERT_TRUE(b.CreatePane(WS_CHILD | WS_VISIBLE, CRect(20, 0, 30, 10), &dlg));
  ASSERT_TRUE(c.CreatePane(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(40, 0, 50, 10), &dlg));
  // b lacks WS_TABSTOP and is skipped. From c the search wraps forward to a, and from a it wraps
  // backward to c.
  EXPECT_EQ(GetNextDlgTabItem(dlg, a, FALSE), c.m_hWnd);
  EXPECT_EQ(GetNextDlgTabItem(dlg, c, FALSE), a.m_hWnd);
  EXPECT_EQ(GetNextDlgTabItem(dlg, a, TRUE), c.m_hWnd);
  WNDCLASS wc{};
  wc.lpfnWndProc = ::DefWindowProc;
  wc.lpszClassName = "ABWindowProbe";
  EXPECT_TRUE(AfxRegisterClass(&wc));
  EXPECT_TRUE(AfxRegisterClass(&wc));  // already there
}

}  // namespace
