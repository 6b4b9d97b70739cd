#include "frames/FramePlacement.h"

#include <platcore/CWnd.h>
#include <platgui/winapi.h>

void PlaceOnWorkArea(CWnd& wnd, int percent) {
  RECT work{};
  if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) || work.right <= work.left || work.bottom <= work.top) return;
  const int w = (work.right - work.left) * percent / 100, h = (work.bottom - work.top) * percent / 100;
  wnd.SetWindowPos(nullptr, work.left + (work.right - work.left - w) / 2, work.top + (work.bottom - work.top - h) / 2,
                   w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}
