/*
 * A compact mark grid for a frequency table that draws only ticks in narrow columns and leaves the
 * cell text empty. Size and marks are handed to the inherited Layout.
 */
#include "interaction/tables/AShortMarkFreqTbl.h"

#include <zid/AUVXFqTbl.h>

void AShortMarkFreqTbl::SetParameters(AUVXFqTbl* table, ABitArray* bits) {
  fqTbl = table;
  Layout(table ? table->GetRealIFs() : 0, table ? table->GetChannels() : 0, bits, 5);
}

CString AShortMarkFreqTbl::hdrCellAsStr(int row, int col, void* spare) {
  if (row == 0 && col >= 1) {
    CString s;
    if (ifCount > 0)
      s.Format("IF %d", col);
    else
      s = "No IF";
    return s;
  }
  return ABMarkFreqTable::hdrCellAsStr(row, col, spare);
}

CString AShortMarkFreqTbl::cellAsStr(int row, int col, void* spare) {
  // The text is always empty; a caller that passes an int through spare gets the mark.
  if (spare) *(int*)spare = IsMarked(row, col);
  return CString();
}

void AShortMarkFreqTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  // Calls AMarkTable directly, passing over ABMarkFreqTable's own cell drawing.
  AMarkTable::drawCell(dc, rect, row, col, state);
  // Centres a 16-pixel image: a cell 40 wide leaves (40 - 16) / 2 = 12 pixels on the left.
  markImages.Draw(&dc, IsMarked(row, col) ? imMarked : imUnmarked,
                  CPoint(rect.left + (rect.Width() - 16) / 2, rect.top + (rect.Height() - 16) / 2), ILD_TRANSPARENT);
}
