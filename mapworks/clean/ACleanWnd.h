// One pane of "CLEAN show": the CLEAN map or the residual. While the run goes on a paint only marks the pane for
// the worker's next refresh; while it is paused the pane draws at once.
#pragma once
#include <windows/ABWindow.h>

class ACleanDlg;

class ACleanWnd : public ABWindow {
public:
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;

  ACleanDlg* dialog = nullptr;
  int32_t isComponentView = 0;
};
