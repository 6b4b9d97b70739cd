// An owner-drawn list box base: items one font height high, painted on the selection or window colours with
// the focus frame, their content drawn by DrawOneItem of a derived class.
#pragma once
#include <platgui/CListBox.h>

class CDC;

class ADrawListBox : public CListBox {
  DECLARE_DYNAMIC(ADrawListBox)
public:
  // Draws an item's content on its prepared background (text colour set, transparent background).
  virtual void DrawOneItem(CDC& dc, CRect rect, DRAWITEMSTRUCT* dis);
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

protected:
  int32_t itemHeight = -1;  // measured from the parent's font on first need
};
