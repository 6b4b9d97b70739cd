/*
 * Keeps one brush for the value statics; For gives null until Create has run, and its text
 * background repeats the brush colour so both blend.
 */
#include "import/ImportDlgItems.h"

#include <platgui/CDC.h>
#include <platgui/gdi.h>

#include "colour/HLS.h"

void AValueBackground::Create() {
  if (!brush.m_hObject) brush.CreateSolidBrush(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), percent, 0));
}

HBRUSH AValueBackground::For(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor != CTLCOLOR_STATIC || !wnd || !brush.m_hObject) return nullptr;
  for (int id : ids)
    if (wnd->GetDlgCtrlID() == id) {
      dc->SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), percent, 0));
      return brush;
    }
  return nullptr;
}
