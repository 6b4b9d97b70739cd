/*
 * Gives the combo box one blank item per colour when it is bound, then paints each item from the
 * colour array by its index. The array is read again at each drawing, so it must outlive the
 * control.
 */
#include "tables/AColorComboBox.h"

#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>

#include "colour/AColorMenu.h"

IMPLEMENT_DYNAMIC(AColorComboBox, CComboBox)

void AColorComboBox::PreSubclassWindow() {
  CComboBox::PreSubclassWindow();
  ResetContent();
  // Five sixths of the standard height, rounded down: 18 gives 90 / 6 = 15. Multiplying first
  // matters, as 5 / 6 alone is 0 in integers.
  itemHeight = GetItemHeight(-1) * 5 / 6;
  if (colours)
    for (int i = 0; i < colours->count(); ++i) AddString("");
  SetItemHeight(-1, (UINT)itemHeight);
}

void AColorComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (mis && itemHeight > 0) mis->itemHeight = (UINT)itemHeight;
}

void AColorComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis || !dis->hDC || !colours) return;
  int index = (int)dis->itemID;
  // An empty combo box is drawn with item id -1, and the array may have shrunk since the items
  // were added.
  if (index < 0 || index >= colours->count()) return;
  DrawColorItem(*CDC::FromHandle(dis->hDC), dis->rcItem, index, (COLORREF)(*colours)(index),
                (dis->itemState & ODS_SELECTED) != 0, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT));
}
