/*
 * Centres a frame window on the desktop's work area, at a size given in percent or at its present
 * one, and leaves it alone when no usable area is reported.
 */
#include "frames/FramePlacement.h"

#include <algorithm>

#include <platcore/CWnd.h>
#include <platgui/winapi.h>

namespace {

bool workArea(RECT& work) {
  return ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) && work.right > work.left && work.bottom > work.top;
}

void centre(CWnd& wnd, const RECT& work, int w, int h) {
  // A window wider than the area would get a negative margin: width 1000 and w 1200 give -100,
  // raised to 0.
  const int x = work.left + std::max(0, (int)(work.right - work.left - w) / 2);
  const int y = work.top + std::max(0, (int)(work.bottom - work.top - h) / 2);
  wnd.SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void PlaceOnWorkArea(CWnd& wnd, int percent) {
  RECT work{};
  if (!workArea(work)) return;
  centre(wnd, work, (work.right - work.left) * percent / 100, (work.bottom - work.top) * percent / 100);
}

void PlaceOnWorkArea(CWnd& wnd) {
  RECT work{};
  if (!workArea(work)) return;
  RECT r{};
  wnd.GetWindowRect(&r);
  centre(wnd, work, r.right - r.left, r.bottom - r.top);
}
