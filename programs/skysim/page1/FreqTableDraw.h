// Drawing and menu helpers of the frequency dialog's tables.
#pragma once
#include <platgui/CDC.h>
#include <platgui/CMenu.h>

namespace skysim {
// The text on one line, vertically centred.
inline void Centred(CDC& dc, const CRect& rect, const CString& text, UINT align = DT_CENTER) {
  CRect t = rect;
  dc.DrawText(text, &t, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
// Greys the item of the popup when grey is set.
inline void Grey(CMenu* popup, UINT id, bool grey) {
  if (popup && grey) popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
}
}  // namespace skysim
