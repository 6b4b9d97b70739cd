#include "clean/ACleanWnd.h"

#include <platgui/CDC.h>

#include "clean/ACleanDlg.h"

void ACleanWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  if (!dialog) return;
  if (dialog->IsPause()) {
    if (isComponentView) {
      dialog->FullDrawWnd1(dc);
      dialog->redrawComponents &= ~1;
    } else {
      dialog->FullDrawWnd2(dc);
      dialog->markerRow = dialog->markerCol = -1;
      dialog->redrawResidual &= ~1;
    }
  } else if (isComponentView) {
    dialog->redrawComponents |= 1;
  } else {
    dialog->redrawResidual |= 1;
  }
}
