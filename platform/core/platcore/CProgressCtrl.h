// Progress bar wrapper: every call is a PBM_* message to its window, so it works from any thread.
#pragma once
#include "CWnd.h"

// Creates a progress control and turns typed calls into its messages. Range, position and step
// live in the control, not in this object, so the window must exist before they are set.
#define PROGRESS_CLASS "msctls_progress32"

class CProgressCtrl : public CWnd {
public:
  CProgressCtrl() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, PROGRESS_CLASS, nullptr, style | WS_CHILD, rect, parent, id);
  }
  // Both limits are packed into 16 bits each; larger ranges need SetRange32.
  void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
  void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, (WPARAM)lower, (LPARAM)upper); }
  void GetRange(int& lower, int& upper) const {
    // The zeros are what the caller gets if nothing fills the structure.
    PBRANGE r{0, 0};
    SendMessage(PBM_GETRANGE, FALSE, (LPARAM)&r);
    lower = r.iLow;
    upper = r.iHigh;
  }
  int GetPos() const { return (int)SendMessage(PBM_GETPOS); }
  // Returns the previous position cut to a signed 16-bit value: 40000 comes back as -25536. GetPos
  // returns the full int.
  int SetPos(int pos) { return (int)(short)LOWORD(SendMessage(PBM_SETPOS, (WPARAM)pos)); }
  int OffsetPos(int delta) { return (int)(short)LOWORD(SendMessage(PBM_DELTAPOS, (WPARAM)delta)); }
  int SetStep(int step) { return (int)(short)LOWORD(SendMessage(PBM_SETSTEP, (WPARAM)step)); }
  int StepIt() { return (int)(short)LOWORD(SendMessage(PBM_STEPIT)); }
  COLORREF SetBarColor(COLORREF c) { return (COLORREF)SendMessage(PBM_SETBARCOLOR, 0, (LPARAM)c); }
  COLORREF SetBkColor(COLORREF c) { return (COLORREF)SendMessage(PBM_SETBKCOLOR, 0, (LPARAM)c); }
};
