/*
 * Fills the sample page's text area itself and returns 1, so the platform draws no sample text
 * there.
 */
#include "print/APrnPageSetupDlg.h"

#include <platgui/CDC.h>

UINT APrnPageSetupDlg::OnDrawPage(CDC* dc, UINT message, LPRECT rect) {
  if (message != WM_PSD_GREEKTEXTRECT || !dc || !rect) return CPageSetupDialog::OnDrawPage(dc, message, rect);
  dc->FillSolidRect(rect, RGB(255, 255, 232));
  return 1;
}
