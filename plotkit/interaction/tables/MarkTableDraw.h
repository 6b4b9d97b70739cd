// Texts of the mark tables (frequencies in megahertz cut to 10 kHz, header and cell text placements) and the
// setting of whole bit arrays.
#pragma once
#include <platcore/CString.h>
#include <platcore/geometry.h>

class ABitArray;
class CDC;

namespace marktables {

// Hz as MHz with at most two decimals, cut (not rounded) to 10 kHz: 1660499999 reads "1660.49".
CString FreqToStr(double hz);

// One line, centred both ways.
void DrawCentred(CDC& dc, const CRect& r, const CString& text);
// A row header: the text and a blank, right-aligned and vertically centred.
void DrawRowHeader(CDC& dc, const CRect& r, const CString& text);
// A header text as it stands: centred in the header row, right-aligned beside the rows.
void DrawHeaderText(CDC& dc, const CRect& r, int row, const CString& text);
// The text of a marked cell: centred in the cell less the first dx pixels.
void DrawAfterMark(CDC& dc, const CRect& r, const CString& text, int dx = 24);

// Sets or clears every bit of the array, and no byte beyond its last bit.
void SetAllBits(ABitArray& bits, int on);

// Lists whose items carry a use flag (0 = in use, marked): the number in use, and marking rows first to
// last (1-based, clamped to the list).
template <class List>
int CountInUse(const List* list) {
  int n = 0;
  if (list)
    for (int k = 0; k < list->count(); ++k) n += (*list)(k).flag == 0 ? 1 : 0;
  return n;
}
template <class List>
void MarkRows(List* list, int first, int last, int mark) {
  if (!list) return;
  for (int r = first < 1 ? 1 : first; r <= last && r <= list->count(); ++r) (*list)(r - 1).flag = mark ? 0 : 1;
}

}  // namespace marktables
