// Track bar (slider) wrapper: every call is a TBM_* message.
#pragma once
#include "platcore/CWnd.h"
#include "platgui/commctrl.h"

// Drives a track bar by turning each call into one or two window messages, so the position, range
// and step sizes live in the control and nothing is cached here. Create has to succeed before the
// other calls have a control to talk to. Set the range before the position, because the control
// keeps the position inside its range.
class CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)
public:
  CSliderCtrl() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, TRACKBAR_CLASS, nullptr, style | WS_CHILD, rect, parent, id);
  }
  int GetPos() const { return (int)SendMessage(TBM_GETPOS); }
  void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, (LPARAM)pos); }
  // Two messages carry full int limits, where TBM_SETRANGE would pack both into 16-bit words. The
  // first asks for no redraw, so the bar is repainted only once both limits are in place.
  void SetRange(int minPos, int maxPos, BOOL redraw = FALSE) {
    SendMessage(TBM_SETRANGEMIN, FALSE, (LPARAM)minPos);
    SendMessage(TBM_SETRANGEMAX, (WPARAM)redraw, (LPARAM)maxPos);
  }
  void GetRange(int& minPos, int& maxPos) const {
    minPos = GetRangeMin();
    maxPos = GetRangeMax();
  }
  int GetRangeMin() const { return (int)SendMessage(TBM_GETRANGEMIN); }
  int GetRangeMax() const { return (int)SendMessage(TBM_GETRANGEMAX); }
  void SetRangeMin(int minPos, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMIN, (WPARAM)redraw, (LPARAM)minPos); }
  void SetRangeMax(int maxPos, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMAX, (WPARAM)redraw, (LPARAM)maxPos); }
  // Has an effect only with the TBS_AUTOTICKS style.
  void SetTicFreq(int freq) { SendMessage(TBM_SETTICFREQ, (WPARAM)freq); }
  int SetPageSize(int size) { return (int)SendMessage(TBM_SETPAGESIZE, 0, (LPARAM)size); }
  int GetPageSize() const { return (int)SendMessage(TBM_GETPAGESIZE); }
  int SetLineSize(int size) { return (int)SendMessage(TBM_SETLINESIZE, 0, (LPARAM)size); }
  int GetLineSize() const { return (int)SendMessage(TBM_GETLINESIZE); }
  void GetThumbRect(LPRECT rect) const { SendMessage(TBM_GETTHUMBRECT, 0, (LPARAM)rect); }
  void GetChannelRect(LPRECT rect) const { SendMessage(TBM_GETCHANNELRECT, 0, (LPARAM)rect); }
};
