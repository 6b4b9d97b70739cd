// The window of the UV-plane dialog: an axis window that prints through an off-screen picture on devices
// other than the screen, so that the crosses print as they are shown.
#pragma once
#include <windows/AAxisWnd.h>

class AUVPLaneWnd : public AAxisWnd {
public:
  void PrintWindow(CDC& dc, CRect& area, int page) override;
};
