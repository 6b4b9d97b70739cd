/*
 * Shows a list of frequencies as a grid with channels down the rows and IFs across the columns.
 * SetParameters keeps the list pointer, sizes the grid and turns a flat index into the selected
 * cell, and Selection turns that cell back into an index. Painting asks for each cell's text when
 * needed, so the list must outlive its use by the table. The freqgrid functions hold the index
 * arithmetic, with the channel running fastest.
 */
#include "interaction/tables/AFreqTable.h"

#include <algorithm>
#include <vector>

#include <zid/AUVXFreqs.h>

#include "interaction/tables/ABMarkFreqTable.h"
#include "interaction/tables/MarkTableDraw.h"

namespace freqgrid {

void Layout(ATableWnd& table, const AUVXFreqs* freqs, int columnChars, int headerChars) {
  // Without a list or IFs one data column remains; the extra entry made below is the row header.
  int columns = std::max(freqs ? freqs->IFs() : 0, 1);
  std::vector<ATableColumn> cols((size_t)columns + 1, ATableColumn{(int16_t)columnChars, ATableWnd::cfUnits});
  cols[0].width = (int16_t)headerChars;
  table.setColumnPar(cols.data(), (long)cols.size());
  table.setRows(freqs ? freqs->channels() : 0);
}

ASelectRect CellOf(const AUVXFreqs* freqs, long flat) {
  int channels = freqs ? freqs->channels() : 0;
  // This also keeps the modulo and division below from running with zero channels.
  if (channels < 1 || flat < 0) return ASelectRect{1, 1, 1, 1};
  // With 4 channels, index 6 gives row 3, column 2, and FlatOf returns 2 + 4 * 1 = 6.
  int row = (int)(flat % channels) + 1, col = (int)(flat / channels) + 1;
  return ASelectRect{row, col, row, col};
}

long FlatOf(const AUVXFreqs* freqs, const ASelectRect& sel) {
  long channels = freqs ? freqs->channels() : 0;
  return (sel.anchorRow - 1) + channels * (sel.anchorCol - 1);
}

CString CellText(const AUVXFreqs* freqs, int row, int col) {
  if (!freqs || row < 1 || row > freqs->channels() || col < 1) return CString();
  long k = (row - 1) + (long)freqs->channels() * (col - 1);
  // The list may end before the grid does, and cells past its end stay empty.
  return k < freqs->count() ? marktables::FreqToStr((*freqs)((int)k)) : CString();
}

}  // namespace freqgrid

void AFreqTable::SetParameters(AUVXFreqs* f, long selected, int highlight) {
  freqs = f;
  freqgrid::Layout(*this, f, 10, 9);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
  setOpt(optNoSelColour, highlight ? 0 : 1);
  selection = freqgrid::CellOf(f, selected);
}

long AFreqTable::Selection() const { return freqgrid::FlatOf(freqs, selection); }

int AFreqTable::GetMenuID() { return IDR_TABLE_MENU; }

CString AFreqTable::hdrCellAsStr(int row, int col, void*) {
  return FreqGridHeader(row, col, freqs && freqs->IFs() > 0);
}

CString AFreqTable::cellAsStr(int row, int col, void*) { return freqgrid::CellText(freqs, row, col); }

void AFreqTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  DrawFreqGridHeader(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void AFreqTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}
