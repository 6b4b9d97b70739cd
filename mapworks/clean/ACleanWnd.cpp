#include "clean/ACleanWnd.h"

#include <platgui/CDC.h>

#include "clean/ACleanDlg.h"

void ACleanWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  if (!dialog) return;
  // The worker is suspended while the run is paused, so the pane is drawn here; else the worker's next refresh
  // draws it.
  if (dialog->IsPause()) {
    if (isComponentView) {
      dialog->TakeComponentRedraw();
      dialog->FullDrawWnd1(dc);
    } else {
      dialog->TakeResidualRedraw();
      dialog->FullDrawWnd2(dc);
      dialog->markerRow = dialog->markerCol = -1;
    }
  } else if (isComponentView) {
    dialog->AskRedraw(ACleanDlg::kRedrawFull, 0);
  } else {
    dialog->AskRedraw(0, ACleanDlg::kRedrawFull);
  }
}
