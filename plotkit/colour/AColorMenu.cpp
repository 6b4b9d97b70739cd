/*
 * Builds a popup with one owner-drawn item per array colour and paints each item as a number and a
 * swatch. The item id carries the array index from Create() to DrawItem(), which looks the colour
 * up again at each paint, so the array must outlive the menu.
 */
#include "colour/AColorMenu.h"

#include <foundation/Convert.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

void DrawColorItem(CDC& dc, const RECT& item, int index, COLORREF colour, bool selected, COLORREF back,
                   COLORREF text) {
  COLORREF oldText = dc.SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
  COLORREF oldBack = dc.SetBkColor(selected ? GetSysColor(COLOR_HIGHLIGHT) : back);
  int oldMode = dc.SetBkMode(TRANSPARENT);
  CRect r(item);
  // The brush reads back the background colour set above, so the same fill serves selected and
  // plain items.
  CBrush fill(dc.GetBkColor());
  dc.FillRect(&r, &fill);
  CRect label(r.left, r.top, r.left + r.Height(), r.bottom);
  dc.DrawText(toStr(index, "%d:"), &label, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  CRect swatch(label.right + 4, r.top + 2, r.right - 8, r.bottom - 2);
  if (swatch.Width() > 0 && swatch.Height() > 0) {
    CBrush c(colour), black(RGB(0, 0, 0));
    dc.FillRect(&swatch, &c);
    dc.FrameRect(&swatch, &black);
  }
  dc.SetBkMode(oldMode);
  dc.SetBkColor(oldBack);
  dc.SetTextColor(oldText);
}

int AColorMenu::Create() {
  if (!colours || !CreatePopupMenu()) return 0;
  for (int i = 0; i < colours->count(); ++i)
    if (!AppendMenu(MF_OWNERDRAW, kFirstId + (UINT)i, nullptr)) return 0;
  return 1;
}

void AColorMenu::MeasureItem(MEASUREITEMSTRUCT* mis) {
  if (!mis) return;
  mis->itemWidth = (UINT)width;
  mis->itemHeight = (UINT)(GetSystemMetrics(SM_CYMENU) * 5 / 6);
}

void AColorMenu::DrawItem(DRAWITEMSTRUCT* dis) {
  if (!dis || !colours) return;
  // Id 2003 gives index 2; an id beyond the array's present end draws nothing.
  int index = (int)dis->itemID - (int)kFirstId;
  if (index < 0 || index >= colours->count()) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  DrawColorItem(*dc, dis->rcItem, index, (COLORREF)(*colours)(index), (dis->itemState & ODS_SELECTED) != 0,
                GetSysColor(COLOR_MENU), GetSysColor(COLOR_MENUTEXT));
}
