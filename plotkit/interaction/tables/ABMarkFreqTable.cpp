/*
 * Shows a channel by IF grid whose marks live in the caller's bit array. Layout fixes the grid
 * size and fits the array to it; after that, clicks and the mark commands reach the bits through
 * GridBit, which rejects cells outside the grid. Derived classes supply the frequencies through
 * GetFreq, and cellAsStr delivers text and mark together for drawing.
 */
#include "interaction/tables/ABMarkFreqTable.h"

#include <algorithm>
#include <vector>

#include <foundation/ABitArray.h>

#include "interaction/tables/MarkTableDraw.h"

CString FreqGridHeader(int row, int col, int hasIFs) {
  CString s;
  if (row == 0 && col >= 1) {
    if (hasIFs)
      s.Format("IF %d [MHz]", col);
    else
      s = "No IF [MHz]";
  } else if (row >= 1 && col == 0) {
    s.Format(hasIFs ? "Ch. %d" : "Freq. %d", row);
  }
  return s;
}

void DrawFreqGridHeader(CDC& dc, CRect& rect, int row, const CString& text) {
  if (text.IsEmpty()) return;
  if (row == 0)
    marktables::DrawCentred(dc, rect, text);
  else
    marktables::DrawRowHeader(dc, rect, text);
}

void ABMarkFreqTable::Layout(int IFs, int channels, ABitArray* bits, int columnChars) {
  ifCount = IFs < 0 ? 0 : IFs;
  channelCount = channels < 0 ? 0 : channels;
  marks = bits;
  int columns = std::max(ifCount, 1);
  // One column more than the body needs, for the row headers in column 0.
  std::vector<ATableColumn> cols((size_t)columns + 1, ATableColumn{(int16_t)columnChars, cfUnits});
  cols[0].width = 9;
  setColumnPar(cols.data(), (long)cols.size());
  setRows(channelCount);
  setOpt(optHeaderRow | optVertLines | optHorzLines | optMultiSelect, 1);
  selection = ASelectRect{1, 1, 1, 1};
  int bitsWanted = columns * channelCount;
  // Marks survive a new layout only when the total number of bits is unchanged.
  if (marks && marks->count() != bitsWanted) marks->reSize(bitsWanted);
}

void ABMarkFreqTable::SetParameters(int IFs, int channels, ABitArray* bits) { Layout(IFs, channels, bits, 12); }

int ABMarkFreqTable::nSelected() const { return marks ? marks->GetMarks() : 0; }

int ABMarkFreqTable::GetMenuID() { return IDR_MARK_FREQ_MENU; }

double ABMarkFreqTable::GetFreq(int, int) { return 0.0; }

int GridBit(const ABitArray* marks, int channels, int columns, int row, int col) {
  if (!marks || row < 1 || row > channels || col < 1 || col > columns) return -1;
  // Bits run down the channels first: with 8 channels, row 3 of column 2 is bit 2 + 8 * 1 = 10.
  int bit = (row - 1) + channels * (col - 1);
  // An array shorter than the grid gives -1 instead of an index past its end.
  return bit < marks->count() ? bit : -1;
}

void MarkGrid(ABitArray* marks, int channels, int columns, int r0, int r1, int c0, int c1, int mark) {
  // Clamping keeps header row 0 and column 0 out when a selection includes them.
  for (int c = std::max(c0, 1); c <= std::min(c1, columns); ++c)
    for (int r = std::max(r0, 1); r <= std::min(r1, channels); ++r) {
      int bit = GridBit(marks, channels, columns, r, c);
      if (bit >= 0) (*marks)(bit, mark ? 1 : 0);
    }
}

int ABMarkFreqTable::BitOf(int row, int col) const {
  return GridBit(marks, channelCount, std::max(ifCount, 1), row, col);
}

int ABMarkFreqTable::IsMarked(int row, int col) const {
  int bit = BitOf(row, col);
  return bit >= 0 ? (*marks)(bit) : 0;
}

CString ABMarkFreqTable::hdrCellAsStr(int row, int col, void*) { return FreqGridHeader(row, col, ifCount > 0); }

CString ABMarkFreqTable::cellAsStr(int row, int col, void* spare) {
  if (spare) *(int*)spare = IsMarked(row, col);
  // Table cells count from 1, GetFreq from 0.
  return marktables::FreqToStr(GetFreq(row - 1, col - 1));
}

void ABMarkFreqTable::changeCell(int row, int col) {
  int bit = BitOf(row, col);
  // Clicks on headers or without a bit array change nothing.
  if (bit < 0) return;
  (*marks)(bit, (*marks)(bit) ? 0 : 1);
  RepaintToggled();
}

void ABMarkFreqTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  DrawFreqGridHeader(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void ABMarkFreqTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  DrawMarkedCell(dc, rect, row, col, 0, 5, 0, 26);
}

int ABMarkFreqTable::cmMark(int mark) {
  // The loops in MarkGrid run upwards, so the corners must be in ascending order whichever way the
  // selection was dragged.
  ASelectRect s = NormalSelection();
  MarkGrid(marks, channelCount, std::max(ifCount, 1), s.anchorRow, s.endRow, s.anchorCol, s.endCol, mark);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

int ABMarkFreqTable::cmMarkAll(int mark) {
  MarkGrid(marks, channelCount, std::max(ifCount, 1), 1, channelCount, 1, std::max(ifCount, 1), mark);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}
