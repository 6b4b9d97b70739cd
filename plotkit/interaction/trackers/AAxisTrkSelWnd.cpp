/*
 * Paints an axis with a tracker array's shapes on top and forwards mouse and key messages to that
 * array. The array pointer may be null, in which case the window only paints and does default
 * handling.
 */
#include "interaction/trackers/AAxisTrkSelWnd.h"

#include "axes/ABAxis.h"
#include "interaction/trackers/ATrackerArrayInAxis.h"

IMPLEMENT_DYNCREATE(AAxisTrkSelWnd, AAxisWnd)

BEGIN_MESSAGE_MAP(AAxisTrkSelWnd, AAxisWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_SETCURSOR()
  ON_WM_KEYUP()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

AAxisTrkSelWnd::AAxisTrkSelWnd() { SetFlag(wfBuffered | wfNoWaitCursor, 1); }

// The pointer is dropped before the base destructor runs, so that a caller's axis is out of its
// reach; OnDestroy does the same for the base handler.
AAxisTrkSelWnd::~AAxisTrkSelWnd() {
  if (!ownsAxis) axis = nullptr;
}

void AAxisTrkSelWnd::OnDestroy() {
  if (!ownsAxis) axis = nullptr;
  AAxisWnd::OnDestroy();
}

void AAxisTrkSelWnd::OnLButtonDown(UINT flags, CPoint point) {
  Default();
  if (!trackers) return;
  // Key messages go to the window with the focus, so without this the Delete key would not arrive
  // here.
  SetFocus();
  trackers->OnLButtonDown(this, flags, point);
}

void AAxisTrkSelWnd::OnMouseMove(UINT flags, CPoint point) {
  Default();
  if (trackers) trackers->OnMouseMove(this, flags, point);
}

void AAxisTrkSelWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  Default();
  if (trackers) trackers->OnLButtonDblClk(this, flags, point);
}

BOOL AAxisTrkSelWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (trackers && trackers->OnSetCursor(wnd, hitTest, message)) return TRUE;
  return (BOOL)Default();
}

void AAxisTrkSelWnd::OnKeyUp(UINT ch, UINT, UINT) {
  if (ch == VK_DELETE && trackers) trackers->DelteTracker(this);
}

void AAxisTrkSelWnd::DrawWindow(CDC& dc, CRect& client, CRect& update) {
  AAxisWnd::DrawWindow(dc, client, update);
  // Bound anew at each paint, so the array follows when the axis pointer has been replaced.
  if (trackers) trackers->SetAxis(axis);
}

void AAxisTrkSelWnd::ServiceDraw(CDC& dc, CRect& client, CRect& update) {
  AAxisWnd::ServiceDraw(dc, client, update);
  if (axis && trackers) trackers->Draw(&dc, this);
}
