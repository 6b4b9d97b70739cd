// A popup menu of numbered colour swatches, one owner-drawn item per colour of an array (ids 2001, 2002, ...).
#pragma once
#include <foundation/AArray.h>
#include <platgui/CMenu.h>

struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;
class CDC;

// Paints one swatch item: its number as "%d:" right-aligned in a square at the left as wide as the item is high,
// then the colour framed in black; selected items on the highlight colours. The context's colours are restored.
void DrawColorItem(CDC& dc, const RECT& item, int index, COLORREF colour, bool selected, COLORREF back,
                   COLORREF text);

class AColorMenu : public CMenu {
public:
  static constexpr UINT kFirstId = 2001;

  explicit AColorMenu(AArray<unsigned long>* colors = nullptr, int itemWidth = 100)
      : colours(colors), width(itemWidth) {}
  void SetColors(AArray<unsigned long>* colors) { colours = colors; }

  // The popup with an item per colour; 1 on success.
  int Create();
  virtual void MeasureItem(MEASUREITEMSTRUCT* mis);
  virtual void DrawItem(DRAWITEMSTRUCT* dis);

protected:
  AArray<unsigned long>* colours;  // not owned
  int width;
};
